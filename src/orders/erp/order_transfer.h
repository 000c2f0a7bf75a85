#pragma once
// The transfer of waiting orders into the ERP as customer-order documents: the batch
// "Netsis'e Aktar ve Yazdır" of the approval list (mmNetsisAktar) and the single "Netsis'e
// Aktar" of the order detail window (actTicari). No widgets: the windows hand in what the user
// chose and get back how the transfer ended.
//
// Before a document is built the order is claimed for this transfer (transfer_claim.h): one
// conditional statement takes it only while it waits, is not locked and no other transfer holds
// it, so the batch and a detail window, in this program or another, never build a document for
// one order at the same time, and a lock set after the approval list was read keeps the order
// out. The write-back and the failure are written only while the claim is held; the claim is
// given up after either. Where the database has no claim table, the transfer keeps to the
// checks of the order's state alone.
//
// Then the ERP is asked for a customer order of the order's customer whose description is the
// order number: when one exists (a transfer whose write-back failed after the save, or a
// program that died in between), the order is only written back with that document's number,
// so an order never becomes two ERP documents.
//
//   OrderTransfer transfer(context);
//   transfer.mmNetsisAktar({{1021, "H"}, {1022, "E"}});
//
// The single path's transaction covers the write-back only, and it is begun right before it:
// the ERP's own connection writes the document in between, and on the embedded database a
// transaction begun earlier would hold the write lock the ERP needs.

#include "erp/erp_interface.h"
#include "erp/netsis_helpers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class Connection;
class TransferClaim;
class TProgramUser;
class TProperties;

// The header row of an order as the transfer reads it.
struct TransferHeader {
    bool ISKOSUL = false;
    qint64 siparis_no = 0;
    QString cari_kodu, kayit_carikodu, plasiyermi, plasiyer_kodu, kart_plasiyer_kodu, muhasebe_onay;
    bool ISNAKLIYE = false;
    double NAKLIYE_TUTAR = 0;
    double CARICARPAN = 1;
    int SUBE_KODU = 0;
    QString siparis_not, SEVKTIPI, SEVKFIRMA;
};

struct TransferLine {
    QString STOK_KODU;
    double MIKTAR = 0;
    int DEPO_KODU = 0;
    double KDV_ORANI = 0;
    std::array<double, 6> isk{};
    double brutfiyat = 0;
    double netfiyat = 0;      // the order's net price: the document's line costs what the order says
    QVariant DEGISIKLIK_KODU; // null when the gross price was not changed after sending
    QString sp_not;
};

// What the document is built with beside the order itself.
struct DocumentSettings {
    QString belgeNo;
    QDate tarih;
    bool kosulKontrol = false;           // KosulKontrol's answer for the order's branch
    std::optional<QString> plasiyerKodu; // the detail window's choice (IsPlasiyerChange)
    bool kdvDahil = false;
    bool projeAktif = false;
    QString projeKodu;
    bool ekAlanEYaz = false;
};

// ReelCode: the product code as the ERP knows it, the part before the first "_K".
QString ReelCode(const QString& sKodu);
// The order note in three pieces of 100 characters (extra text fields 8, 9 and 10).
std::array<QString, 3> notePieces(const QString& note);

// Fills a new customer-order document (header, then the lines, each with its line reader) and
// saves it. Raises ErpError.
void buildDocument(ErpDocument& document, const TransferHeader& header, const QList<TransferLine>& lines,
                   const DocumentSettings& settings);

// The waiting window of the batch: told before each order; false = cancelled by the user.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void start(int total) = 0;
    virtual bool step(int done, int total) = 0;
    virtual void finish() = 0;
};

struct OrderTransferContext {
    std::function<Connection*()> connection;
    std::function<const TProgramUser*()> user;
    std::function<const TProperties*()> properties;
    ErpKernelFactory kernelFactory;
    // tmrSiparisOnay on or off; unset: no approval timer.
    std::function<void(bool)> approvalTimer;
    // The approval list re-opened after a batch.
    std::function<void()> refreshApprovalList;
    // The waiting window; unset: none.
    std::function<TransferProgress*()> progress;
    // The company profile switch EkAlanEYaz (off in this build).
    bool ekAlanEYaz = false;
    // Whether orders are claimed before their transfer; unset: where the database has the
    // claim table (TransferClaim::available).
    std::optional<bool> transferClaims;
};

// One selected row of the approval list: its order number and lock column (kilitli).
struct ApprovalRow {
    qint64 siparisNo = 0;
    QString kilitli;
};

struct BatchResult {
    int transferred = 0;
    int skipped = 0;
    int failed = 0;
    bool stopped = false;   // an error ended the batch, or the kernel could not be made/released
    bool cancelled = false; // the user stopped it between orders
    bool refused = false;   // no selection, or not confirmed
};

// What the detail window hands in.
struct SingleTransferRequest {
    qint64 siparisNo = 0;
    QString belgeNo;       // edtSiparisNo as typed
    QString seri;          // edtSeriNo
    QDate tarih;           // dtSipTarih
    QString plasiyerKodu;  // the representative choice (IsPlasiyerChange)
    QString cevap;         // edtCevap
    bool basim = false;    // "Basım"
    bool linesOpen = true; // the line list is open
};

struct SingleTransferHooks {
    std::function<void()> postHeaderEdit;
    std::function<void()> focusNumber;                      // the typed number is not 15 characters
    std::function<void(const QString& belgeNo)> showNumber; // a drawn or failed document's number
};

enum class SingleOutcome {
    Refused,       // a check stopped it; its message was shown
    NumberInvalid, // the typed number is not 15 characters; the focus went to it
    NotConfirmed,  // "Hayır" to the question
    AlreadyTransferred,
    HeldElsewhere, // another transfer holds the order now; its message was shown
    KernelFailed,
    Transferred,
    Failed,
};

class OrderTransfer {
public:
    explicit OrderTransfer(OrderTransferContext context);

    // "Netsis'e Aktar ve Yazdır": the selected rows of the approval list in selection order. The
    // waiting window closes and the list is read again however the batch ends; a database error
    // while an order is read ends the batch and is raised (DbError) after that.
    BatchResult mmNetsisAktar(const QList<ApprovalRow>& selected);
    // The same for order numbers, with each order's lock as the database holds it now.
    BatchResult mmNetsisAktar(const QList<qint64>& siparisNos);
    // "Netsis'e Aktar" of the order detail window. The window closes afterwards unless the
    // outcome is NumberInvalid (and, after Failed, it may stay to show the number).
    SingleOutcome actTicari(const SingleTransferRequest& request, const SingleTransferHooks& hooks = {});

    // "Tekrar Dene" of a failed transfer: the order is offered to the batch again.
    void tekrarDene(qint64 siparisNo);

    // The header query of the approval list; empty when the order (or its customer) is missing.
    std::optional<TransferHeader> loadHeader(qint64 siparisNo);
    QList<TransferLine> loadLines(qint64 siparisNo);

private:
    enum class Step { Done, Failed, StopAll };
    Connection& db() const;
    const TProperties& props() const;
    const TProgramUser& user() const;
    bool claimsOrders() const;
    // The customer order (kind 7, the ERP's table code 6) of the customer whose description is
    // the order number, or empty.
    QString existingDocument(ErpKernel& kernel, ErpCompany& company, qint64 siparisNo,
                             const QString& cariKodu);
    // The write-back, and the batch's failure, only while the claim is held when there is one.
    // The write-back gives the claim up in its own transaction.
    void writeBack(qint64 siparisNo, const QString& yanit, const QString& belgeNo, TransferClaim* claim);
    void markFailed(qint64 siparisNo, const QString& error, TransferClaim* claim);
    void print(NetsisHelpers& helpers, ErpKernel& kernel, ErpCompany& company, const QString& belgeNo,
               const QString& cariKodu);

    OrderTransferContext c_;
};
