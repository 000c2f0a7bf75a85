/*
 * Loads the rows of one banner or footer strip from the database and runs that load on a thread of
 * its own. loadStripRows counts the rows that are live now, then reads them ten at a time through
 * a stored procedure, decoding each picture as it goes. StripLoader::start runs loadStripRows on a
 * new QThread. The thread's lambda and the delivery lambda share one heap Result, and that Result
 * is read only after the thread's finished signal.
 */
#include "content/strip_loader.h"

#include "content/web_fetcher.h"
#include "database/connection.h"
#include "database/sqldialect.h"

#include <QThread>

// Ten rows to a page, with examples: a count of 7 gives 1 page and a count of 25 gives 2 + 1 = 3
// pages.
int stripPages(qint64 count) {
    return count <= 10 ? 1 : int(count / 10) + 1;
}

QList<BannerRow> loadStripRows(Connection& db, const QString& konum, bool* failed) {
    QList<BannerRow> rows;
    if (failed)
        *failed = false;
    // An empty konum selects the footer table and procedure. Any other value is passed on as the
    // banner position.
    const bool footer = konum.isEmpty();
    try {
        const SqlDialect& d = db.dialect();
        // Keeps only rows whose start time has passed and whose end date has not. The dialect
        // supplies the SQL for now and today.
        const QString live = QStringLiteral(" WHERE BASLAMA_ZAMANI <= %1 AND BITIS_ZAMANI >= %2")
                                 .arg(d.currentDateTime(), d.currentDate());
        ResultSet count = footer ? db.query(QStringLiteral("SELECT COUNT(*) AS ADET FROM TB_FOOTER") + live)
                                 : db.query(QStringLiteral("SELECT COUNT(*) AS ADET FROM TB_BANNER") + live +
                                                QStringLiteral(" AND KONUM = :KONUM"),
                                            {{QStringLiteral("KONUM"), konum}});
        // A count statement that returns no row is treated as 0 live rows, so nothing is read.
        const qint64 live_ = count.next() ? count.value(QStringLiteral("ADET")).toLongLong() : 0;
        if (live_ <= 0)
            return rows;
        const int pages = stripPages(live_);
        for (int page = 0; page < pages; ++page) {
            // IPOS is the offset of the page within the result, so page 2 asks from row 20.
            ResultSet rs =
                footer ? db.call(QStringLiteral("ap_GetFooterTr"), {{QStringLiteral("IPOS"), page * 10}})
                       : db.call(QStringLiteral("ap_GetBannerTr"),
                                 {{QStringLiteral("KONUM"), konum}, {QStringLiteral("IPOS"), page * 10}});
            // The column is looked up once per page, because a procedure may not return it. When
            // it is absent, RESIM_ADRES stays empty.
            const bool hasAddress = rs.columnIndex(QStringLiteral("RESIM_ADRES")) >= 0;
            while (rs.next()) {
                BannerRow r;
                r.INCKEYNO = rs.value(QStringLiteral("INCKEYNO")).toLongLong();
                // Uses the fetcher's default pixel limit and box. Bytes that do not decode leave
                // RESIM as a null image.
                r.RESIM = WebFetcher::decodePicture(rs.value(QStringLiteral("RESIM")).toByteArray(),
                                                    WebFetcher::Limits{}.maxPixels,
                                                    WebFetcher::Limits{}.pictureBox);
                if (hasAddress)
                    r.RESIM_ADRES = rs.text(QStringLiteral("RESIM_ADRES")).trimmed();
                r.ARAMATEXT = rs.text(QStringLiteral("ARAMATEXT"));
                r.MARKA = rs.text(QStringLiteral("MARKA"));
                r.LINK = rs.text(QStringLiteral("LINK"));
                r.ISLINK = rs.text(QStringLiteral("ISLINK")).trimmed().toUpper();
                rows << r;
            }
        }
    } catch (const std::exception& e) {
        // Not shown to the user: the strip shows what it has and tries again at its next load.
        qWarning("Korventa: loading the %s strip: %s", footer ? "footer" : qPrintable(konum), e.what());
        // Rows appended before the throw stay in the result. The caller can tell a partial load
        // from a complete one only through this flag.
        if (failed)
            *failed = true;
    }
    return rows;
}

QThread* StripLoader::start(ConnectionFactory open, const QString& konum, QObject* context,
                            std::function<void(QList<BannerRow>, bool)> done) {
    struct Result {
        QList<BannerRow> rows;
        // When open is empty, returns no connection or throws, loadStripRows never runs, so done
        // receives no rows and failed set to true.
        bool failed = true; // until a load ran to its end
    };
    auto result = std::make_shared<Result>();
    // open and konum are moved or copied into the lambda, so the thread does not depend on the
    // caller's objects.
    QThread* thread = QThread::create([open = std::move(open), konum, result] {
        try {
            if (std::unique_ptr<Connection> db = open ? open() : nullptr)
                result->rows = loadStripRows(*db, konum, &result->failed);
        } catch (const std::exception& e) {
            qWarning("Korventa: the banner connection: %s", e.what());
        }
    });
    thread->setObjectName(QStringLiteral("banner loader"));
    // Delivered on the context's thread, and not at all once the context is gone.
    QObject::connect(thread, &QThread::finished, context,
                     [result, done = std::move(done)] { done(std::move(result->rows), result->failed); });
    // The thread object deletes itself on its own finished signal. A returned pointer may
    // therefore dangle once the thread has ended, unless the caller guards it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}
