#pragma once
// Who is transferring an order into the ERP right now: one row per order in
// TB_ORDER_TRANSFER_CLAIM, taken by one conditional statement before the order's document is
// built (the order waiting, not locked, held by nobody) and given up after its write-back or
// its failure. The approval list's batch and the detail window, in this program or in another
// one on the same database, then never build two ERP documents for one order, and a lock set
// after the approval list was read still keeps the order out.
//
// The row says who holds the order and since when; the order's own state codes (onaylanmis)
// keep their meaning. A claim older than kStaleSeconds belongs to a transfer that died (its
// program was killed between the ERP's save and the write-back): the next transfer takes it
// over, finds the document already saved for the order and writes its number back.
//
// The claim table is ours, not the distributor's: the embedded database has it; on SQL Server
// it is an addition (server/sqlserver/transfer_claims.sql) that is used once the server is
// known to have it. Without it the transfer keeps to the plain checks of the order's state.
//
//   TransferClaim claim(db, user.KullaniciKodu, siparisNo, TransferClaim::Waiting::OnlyH);
//   if (!claim.held()) ... claim.refusal(), claim.holder()
//   db.exec(writeBack + claim.condition(), params + claim.params());
//   claim.release(); // or when it leaves its scope

#include "database/connection.h"

#include <QString>

class TransferClaim {
public:
    // Seconds after which a claim counts as left behind by a transfer that died.
    static constexpr int kStaleSeconds = 300;

    // Whether the connection's database has the claim table: the embedded engine always does.
    // The distributor's SQL Server may have it as an addition, which the program cannot ask
    // the server about yet, so there it is not used.
    static bool available(const Connection& db);

    // Which states count as waiting: the batch takes "H" only; the detail window also a
    // failed transfer ("X").
    enum class Waiting { OnlyH, HOrX };
    enum class Refusal { None, Missing, NotWaiting, Locked, Held };

    // Claims the order for this transfer, or finds why it cannot: the order is gone, in
    // another state, locked, or held by a transfer younger than kStaleSeconds.
    TransferClaim(Connection& db, const QString& who, qint64 siparisNo, Waiting waiting);
    // Gives the order up if it is still held.
    ~TransferClaim();
    TransferClaim(const TransferClaim&) = delete;
    TransferClaim& operator=(const TransferClaim&) = delete;

    bool held() const { return !token_.isEmpty(); }
    Refusal refusal() const { return refusal_; }
    // Who holds the order (Refusal::Held).
    const QString& holder() const { return holder_; }

    // The condition appended to the WHERE of a write to the order (its write-back or its
    // failure), so that only the transfer holding the claim writes, and only while the order
    // still waits; with its parameters.
    static QString condition();
    Params params() const;

    // Gives the order up. Inside the write-back's transaction the release commits with it.
    void release();

private:
    bool insert(const Params& p);
    bool takeOver(const QString& staleToken, const Params& p);

    Connection& db_;
    qint64 siparisNo_;
    QString token_;
    Refusal refusal_ = Refusal::None;
    QString holder_;
};
