#include "erp/transfer_claim.h"

#include "database/sqldialect.h"
#include "database/sqliteconnection.h"

#include <QDateTime>
#include <QUuid>
#include <optional>

namespace {

// The statements are written in SQL both engines run; the server's clock stamps the claim, so
// that the age of a claim never depends on the clocks of the users' computers.
const char* const kClaimSql =
    "INSERT INTO TB_ORDER_TRANSFER_CLAIM (siparis_no, CLAIM_TOKEN, CLAIMED_BY, CLAIMED_AT) "
    "SELECT s.siparis_no, :claim_token, :claimed_by, %1 FROM tb_siparis s "
    "WHERE s.siparis_no = :siparis_no AND s.onaylanmis IN ('H', :also_waiting) AND s.kilitli = 'H' "
    "AND NOT EXISTS (SELECT 1 FROM TB_ORDER_TRANSFER_CLAIM c WHERE c.siparis_no = s.siparis_no)";

const char* const kStateSql =
    "SELECT s.onaylanmis AS onaylanmis, s.kilitli AS kilitli, c.CLAIM_TOKEN AS CLAIM_TOKEN, "
    "c.CLAIMED_BY AS CLAIMED_BY, c.CLAIMED_AT AS CLAIMED_AT, %1 AS SERVER_NOW "
    "FROM tb_siparis s LEFT JOIN TB_ORDER_TRANSFER_CLAIM c ON c.siparis_no = s.siparis_no "
    "WHERE s.siparis_no = :siparis_no";

// Compare-and-set on the token seen: of two transfers taking over one left-behind claim, one wins.
const char* const kTakeOverSql =
    "UPDATE TB_ORDER_TRANSFER_CLAIM SET CLAIM_TOKEN = :claim_token, CLAIMED_BY = :claimed_by, "
    "CLAIMED_AT = %1 WHERE siparis_no = :siparis_no AND CLAIM_TOKEN = :stale_token "
    "AND EXISTS (SELECT 1 FROM tb_siparis s WHERE s.siparis_no = TB_ORDER_TRANSFER_CLAIM.siparis_no "
    "AND s.onaylanmis IN ('H', :also_waiting) AND s.kilitli = 'H')";

const char* const kReleaseSql =
    "DELETE FROM TB_ORDER_TRANSFER_CLAIM WHERE siparis_no = :siparis_no AND CLAIM_TOKEN = :claim_token";

const char* const kHeldCondition =
    " AND onaylanmis IN ('H','X') AND EXISTS (SELECT 1 FROM TB_ORDER_TRANSFER_CLAIM c "
    "WHERE c.siparis_no = tb_siparis.siparis_no AND c.CLAIM_TOKEN = :claim_token)";

// A time as the server gave it: a date-time from SQL Server, text from the embedded engine.
std::optional<QDateTime> serverTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss.zzz",
                               "yyyy-MM-dd'T'HH:mm:ss"}) {
        const QDateTime t = QDateTime::fromString(s, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

} // namespace

bool TransferClaim::available(const Connection& db) {
    return dynamic_cast<const SqliteConnection*>(&db) != nullptr;
}

TransferClaim::TransferClaim(Connection& db, const QString& who, qint64 siparisNo, Waiting waiting)
    : db_(db), siparisNo_(siparisNo) {
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Params p{
        {QStringLiteral("siparis_no"), siparisNo},
        {QStringLiteral("claim_token"), token},
        {QStringLiteral("claimed_by"), who},
        {QStringLiteral("also_waiting"), QString::fromLatin1(waiting == Waiting::HOrX ? "X" : "H")}};
    const bool alsoX = waiting == Waiting::HOrX;
    // A claim given up or taken between two statements sends the reading round once more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<DbError> insertFailed;
        try {
            if (insert(p)) {
                token_ = token;
                refusal_ = Refusal::None;
                return;
            }
        } catch (const DbError& e) {
            // On a server that does not serialise the insert, the key refuses a second claim;
            // the claim is then read like any other.
            if (e.kind() != DbError::Kind::Statement)
                throw;
            insertFailed = e;
        }
        ResultSet rs = db_.query(QString::fromLatin1(kStateSql).arg(db_.dialect().currentDateTime()),
                                 {{QStringLiteral("siparis_no"), siparisNo}}, Timeout::Connection);
        if (!rs.next()) {
            refusal_ = Refusal::Missing;
            return;
        }
        const QString state = rs.text(QStringLiteral("onaylanmis"));
        if (state != QLatin1String("H") && !(alsoX && state == QLatin1String("X"))) {
            refusal_ = Refusal::NotWaiting;
            return;
        }
        if (rs.text(QStringLiteral("kilitli")) != QLatin1String("H")) {
            refusal_ = Refusal::Locked;
            return;
        }
        const QVariant staleToken = rs.value(QStringLiteral("CLAIM_TOKEN"));
        if (staleToken.isNull()) {
            if (insertFailed)
                throw *insertFailed;
            continue;
        }
        refusal_ = Refusal::Held;
        holder_ = rs.text(QStringLiteral("CLAIMED_BY"));
        const auto at = serverTime(rs.value(QStringLiteral("CLAIMED_AT")));
        const auto now = serverTime(rs.value(QStringLiteral("SERVER_NOW")));
        if (!at || !now || at->secsTo(*now) < kStaleSeconds)
            return;
        if (takeOver(staleToken.toString(), p)) {
            token_ = token;
            refusal_ = Refusal::None;
            holder_.clear();
            return;
        }
    }
}

TransferClaim::~TransferClaim() {
    try {
        release();
    } catch (const DbError&) {
        // Left behind, the claim holds the order until it is stale, and is then taken over.
    }
}

bool TransferClaim::insert(const Params& p) {
    return db_.exec(QString::fromLatin1(kClaimSql).arg(db_.dialect().currentDateTime()), p) == 1;
}

bool TransferClaim::takeOver(const QString& staleToken, const Params& p) {
    Params q = p;
    q.add(Param(QStringLiteral("stale_token"), staleToken));
    return db_.exec(QString::fromLatin1(kTakeOverSql).arg(db_.dialect().currentDateTime()), q) == 1;
}

QString TransferClaim::condition() {
    return QString::fromLatin1(kHeldCondition);
}

Params TransferClaim::params() const {
    return {{QStringLiteral("claim_token"), token_}};
}

void TransferClaim::release() {
    if (!held())
        return;
    db_.exec(QString::fromLatin1(kReleaseSql),
             {{QStringLiteral("siparis_no"), siparisNo_}, {QStringLiteral("claim_token"), token_}});
    token_.clear();
}
