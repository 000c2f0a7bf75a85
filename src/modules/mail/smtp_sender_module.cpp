// The module korventa_mail: one SMTP delivery through libcurl, for the error mail.

#include "support/smtp_module.h"

#include <QObject>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace {

// A read cursor over the message for libcurl's read callback. It holds only a reference, so the
// message must outlive the transfer; send keeps `delivery` for the whole call.
struct Upload {
    const QByteArray& data;
    qsizetype offset = 0;
};

// Copies at most size*count bytes, starting at offset. Returning 0 tells libcurl the upload has
// ended. For example, a 1000-byte message with 640 bytes of room gives 640, then 360, then 0.
size_t readPayload(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, up->data.size() - up->offset);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, up->data.constData() + up->offset, size_t(n));
    up->offset += n;
    return size_t(n);
}

// The progress callback, installed only when the delivery carries an abort flag. It is polled
// during the transfer, so setting the flag from another thread ends the send.
int abortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load() ? 1 : 0; // non-zero ends the transfer
}

} // namespace

class SmtpSenderModule final : public QObject, public SmtpModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorventaSmtpModule_iid)
    Q_INTERFACES(SmtpModule)

public:
    QString send(const SmtpDelivery& delivery) override {
        static std::once_flag once;
        // curl_global_init is not thread-safe, so call_once runs it once per process, even when
        // sends start on several threads.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        CURL* curl = curl_easy_init();
        if (!curl)
            return QStringLiteral("libcurl could not start");
        Upload upload{delivery.message};
        // The recipient list holds the single address delivery.to.
        curl_slist* recipients = curl_slist_append(nullptr, delivery.to.constData());
        curl_easy_setopt(curl, CURLOPT_URL, delivery.url.constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(delivery.tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        if (!delivery.user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, delivery.user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, delivery.password.constData());
        }
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, delivery.from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // This stops libcurl from using signals for its timeouts, which matters when sending off
        // the main thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(delivery.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(delivery.timeoutSeconds));
        if (delivery.abort) {
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(delivery.abort));
            // libcurl calls the transfer-info callback only when progress is switched on.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        }
        const CURLcode rc = curl_easy_perform(curl);
        // An empty string means delivered; any other result is libcurl's own text for the error
        // code.
        QString error;
        if (rc != CURLE_OK)
            error = QString::fromUtf8(curl_easy_strerror(rc));
        // The recipient list and the handle are freed on both the success and the error path,
        // after the transfer has ended.
        curl_slist_free_all(recipients);
        curl_easy_cleanup(curl);
        return error;
    }
};

#include "smtp_sender_module.moc"
