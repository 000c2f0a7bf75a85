/*
 * Keeps the session's current customer in TProgramUser and shows it in the main window through
 * optional hooks. MusteriYukle is the one step that makes a customer current: it reads VW_CARI,
 * fills the user fields, updates the name bar and status panels, then runs the customerChanged
 * subscribers. customerContext and customerPermissions serve the first showing, while
 * ackCariSecimExecute and cariPaneliSecimi handle later changes, each calling MusteriYukle once a
 * code is chosen. Lookups go through lookup_, and an unset lookup behaves like a cancelled choice.
 */
#include "session/session_user.h"

#include "common/bit_value.h"
#include "database/required_connection.h"
#include "session/permissions.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "util/messages.h"

#include <stdexcept>

namespace {

// Calls the hook only when it is set, so an empty std::function is skipped instead of throwing
// std::bad_function_call.
template <typename Fn, typename... Args> void run(const Fn& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

// Any other state, including an empty one, gives an empty text, which kilitUyarisi reads as no
// warning.
QString lockMessage(const QString& durumu) {
    if (durumu == QLatin1String("B"))
        return QStringLiteral("Müşteri Fatura işlemlerine kilitli");
    if (durumu == QLatin1String("C"))
        return QStringLiteral("Müşteri Tüm işlemlere Kilitli");
    return {};
}

SessionUser::SessionUser(TProgramUser& user, const TProperties& properties,
                         std::function<Connection*()> connection)
    : user_(user), properties_(properties), connection_(std::move(connection)) {}

Connection& SessionUser::db() const {
    return requireConnection(connection_);
}

void SessionUser::MusteriYukle(const QString& code) {
    ResultSet row = db().query(QStringLiteral("select * from VW_CARI where cari_kod=:cari_kod"),
                               {Param(QStringLiteral("cari_kod"), code)});
    // With no matching row, every text below becomes empty and KargoLimitAktif false, yet CariKodu
    // still takes the code.
    const bool found = row.next();
    auto text = [&](const char* column) {
        return found ? row.value(QString::fromLatin1(column)).toString() : QString();
    };
    user_.CariKodu = code;
    user_.Cariisim = text("cari_isim");
    user_.CariAdres = text("adres1");
    user_.CariIl = text("il");
    user_.CariIlce = text("ilce");
    user_.CariTel = text("tel1");
    user_.Durumu = text("cari_durumu");
    user_.AyniCari = text("AYNICARI");
    user_.KargoLimitAktif = found && bitOn(row.value(QStringLiteral("IS_KARGOLIMIT")));
    user_.KosulKodu = text("KOSUL_KODU");

    // EkBilgi from the settings is appended directly to the customer name, with no separator.
    run(hooks_.customerName, user_.Cariisim + properties_.EkBilgi);
    run(hooks_.statusPanel, 0, QStringLiteral("Kodu : ") + code);
    run(hooks_.statusPanel, 1, QStringLiteral("Ünvanı : ") + user_.Cariisim);
    // TerninalNo is only shown here; loading a customer never changes it.
    run(hooks_.statusPanel, 2, QStringLiteral("Terminal No: ") + QString::number(user_.TerninalNo));
    run(hooks_.statusPanel, 3, QStringLiteral("K1 : ") + user_.KosulKodu);
    run(hooks_.statusPanel, 4, QStringLiteral("Tel: ") + user_.CariTel);
    // Subscribers run last, so they see every field already filled for the new customer.
    customerChanged_.run();
}

bool SessionUser::AyniCariVarMi(const QString& key) {
    ResultSet rs = db().query(
        QStringLiteral("select count(*) AS ADET from VW_CARI where AYNICARI <> '' AND AYNICARI =:AYNIKOD"),
        {Param(QStringLiteral("AYNIKOD"), key)});
    // The count has to exceed one because the customer's own card matches too: ADET 1 means the
    // customer alone. The `AYNICARI <> ''` filter makes an empty key count 0.
    return rs.next() && rs.value(QStringLiteral("ADET")).toInt() > 1;
}

QStringList SessionUser::linkedAccountRestriction() {
    // The key is bound, never written into the restriction: it is data of the customer card.
    return {QStringLiteral(" AND AYNICARI <> '' AND AYNICARI = :AYNIKOD")};
}

Params SessionUser::linkedAccountParams(const QString& ayniCari) {
    return {Param(QStringLiteral("AYNIKOD"), ayniCari)};
}

bool SessionUser::customerContext(UiTargets& targets) {
    if (user_.isRepresentative()) {
        targets.setEnabled(QStringLiteral("ackCariSecim"), true);
        targets.setVisible(QStringLiteral("ackCariSecim"), true);
        targets.setVisible(QStringLiteral("mmSeciliurunleriFarkliCariyeaktar"), true);
        const QString code =
            lookup_ ? lookup_(CustomerLookupKind::Cari, user_.PlasiyerCariKisit, Params()) : QString();
        if (code.isEmpty()) {
            run(hooks_.endSession);
            return false;
        }
        MusteriYukle(code);
        return true;
    }
    // Only customers with CokluCari whose key is shared by another card get the change action;
    // otherwise nothing is enabled and true is still returned.
    if (properties_.CokluCari && AyniCariVarMi(user_.AyniCari)) {
        targets.setEnabled(QStringLiteral("ackCariSecim"), true);
        targets.setVisible(QStringLiteral("ackCariSecim"), true);
    }
    return true;
}

void SessionUser::ackCariSecimExecute() {
    // Runs before the reconnect check, so the subscribers run even when the change is then
    // stopped.
    beforeCustomerChange_.run();
    // An unset reconnect hook counts as success.
    if (hooks_.reconnect && !hooks_.reconnect())
        return;
    if (user_.isRepresentative()) {
        const QString code =
            lookup_ ? lookup_(CustomerLookupKind::Cari, user_.PlasiyerCariKisit, Params()) : QString();
        if (!code.isEmpty())
            MusteriYukle(code);
        // Also after a cancelled choice: the statement is cleared and the warnings repeated
        // for the customer that stays.
        run(hooks_.clearStatement);
        kilitUyarisi();
        run(hooks_.overdueChecks);
        if (properties_.OzelYaslandirma)
            run(hooks_.agingCheck);
        return;
    }
    // Linked-account changes do not clear the statement or repeat the warnings, unlike the
    // representative path above.
    if (!properties_.CokluCari)
        return;
    const QString code = lookup_ ? lookup_(CustomerLookupKind::Musteri, linkedAccountRestriction(),
                                           linkedAccountParams(user_.AyniCari))
                                 : QString();
    if (!code.isEmpty())
        MusteriYukle(code);
}

void SessionUser::kilitUyarisi() {
    const QString text = lockMessage(user_.Durumu);
    if (!text.isEmpty())
        MesajGoster(text, ikonDikkat);
}

void SessionUser::customerPermissions(UiTargets& targets) {
    if (!user_.isRepresentative()) {
        // Customers only: their permission row is loaded for the current CariKodu and terminal.
        YetkiYukle(db(), user_, targets, user_.CariKodu, user_.TerninalNo, properties_.SanalPos);
        // Only state "B" shows FaturaMesaj here; a "C" lock gives no message on this path.
        if (properties_.FaturaKilit && user_.Durumu == QLatin1String("B"))
            MesajGoster(properties_.FaturaMesaj, ikonDikkat);
        return;
    }
    if (properties_.SepetRehber_HizliCari)
        targets.setVisible(QStringLiteral("pnlCari"), true);
    // Representatives get the lockMessage text for either "B" or "C".
    kilitUyarisi();
    targets.setVisible(QStringLiteral("mnUrunSepetMusteri"), true);
}

void SessionUser::cariPaneliSecimi(const QString& code) {
    // Unlike ackCariSecimExecute, no overdue or aging checks follow.
    MusteriYukle(code);
    run(hooks_.clearStatement);
    kilitUyarisi();
}
