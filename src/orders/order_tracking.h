#pragma once
// Order tracking without widgets: the customer's order pages ("Onaylanmamış Siparişler",
// "Onaylanmış Siparişler") and the re-add of an order to the basket, the sales-support approval
// list "Sipariş Onay" with its new-order alert, locking and the failed-transfer retry, and the
// order detail of TFrmSiparisDetay (finance, margin grade, line deletion and correction,
// accounting approval, deletion). The windows call these classes; tests drive them directly.
//
// Every staff read and change goes through a server procedure that checks the caller is a
// privileged representative and, for changes, checks the order's state and lock in the same
// statement that changes it: a refusal arrives as the server's message and is shown as it is.

#include "database/connection.h"

#include <QString>
#include <functional>
#include <optional>

class TProgramUser;

struct TrackingContext {
    std::function<Connection*()> connection;
    std::function<const TProgramUser*()> user;
};

// The customer's orders of one state and their lines ("Stok Bilgileri").
struct CustomerOrders {
    ResultSet orders;
    ResultSet lines;
};

class CustomerOrderPages {
public:
    explicit CustomerOrderPages(TrackingContext context);
    // "EXEC ap_Siparis :CARIKOD,:ONAY", then the lines when there are orders. onay "H" or "E".
    CustomerOrders load(const QString& onay) const;
    // "Sipariş içeriğini sepete ekle" for the focused order (0: none). true when added.
    bool putBackIntoBasket(qint64 siparisNo) const;

private:
    TrackingContext c_;
};

// The new-order alert after an opening of the approval list.
struct NewOrderAlert {
    bool sound = false;
    bool message = false;
    int lastRow = -1;
    QString header; // "Uyari (n)"
    QString text;   // cari_kodu + " " + cari_isim of the last row
};

// The states the lock window works on.
struct LockTarget {
    qint64 siparisNo = 0;
    QString kilitli; // "E" locked, anything else free
    QString aciklama;
    QString caption() const;
};

// What "Tamam" of the lock window led to.
enum class LockOutcome { KeepOpen, Done };

class ApprovalList {
public:
    explicit ApprovalList(TrackingContext context);

    // "EXEC ap_BekleyenSiparis :KILIT": KILIT "H" when "Kilitliler Gelmesin" is checked. Every
    // error is swallowed; the list then keeps what it held. true when the list was read.
    bool refresh(bool kilitliGelmesin);
    // The call itself, on any connection (the poll reads on a connection of its own, off the
    // window's thread). Raises DbError.
    static ResultSet read(Connection& db, bool kilitliGelmesin, const QString& kullanici);
    // The caller's user code the staff procedures check.
    QString kullanici() const;
    const ResultSet& rows() const { return rows_; }
    void setRows(ResultSet rows) { rows_ = std::move(rows); }
    int rowCount() const { return rows_.rowCount(); }
    double totalAmount() const; // footer sum of "Tutar"

    // The alert after each opening: none on the "Sipariş Onay" page of the active program, none
    // for an empty list.
    static NewOrderAlert alertFor(const ResultSet& rows, bool onPageAndActive, bool ses, bool messageText);

    // "Sipariş Aç": false (with the attention message) for a locked order.
    bool canOpen(int row) const;
    // "Kilit" cell hint: KILIT_SEBEP for a row that is not free.
    QString lockHint(int row) const;
    LockTarget lockTarget(int row) const;
    // "Tamam" of TfrmSiparisKilit. The server's refusal (the order changed meanwhile) is shown;
    // any other database error is raised (DbError).
    LockOutcome kilitTamam(const LockTarget& target, const QString& sifre, const QString& aciklama) const;
    // "Hata  Göster": the row's HATAACK when it failed in transfer; empty otherwise.
    std::optional<QString> errorDescription(int row) const;
    // "Tekrar Dene": the failed order back to waiting. true when done; a refusal is shown, any
    // other database error raised.
    bool tekrarDene(qint64 siparisNo) const;
    qint64 siparisNo(int row) const;
    QString cariKodu(int row) const;

private:
    // The lock password the list read for an order (the distributor's list carries it).
    QString storedPassword(qint64 siparisNo) const;

    TrackingContext c_;
    ResultSet rows_;
};

// The margin grade "PUAN" of an order's net and purchase totals; an order with no net total
// has no margin and gets "H".
QString siparisPuani(double nettoplam, double alistoplam);

struct OrderFinance {
    double borc = 0, alacak = 0, bakiye = 0;
    QString puan;
};

// A corrected line as TfrmSepetStokGuncel gives it.
struct LineCorrection {
    qint64 inckeyno = 0;
    double miktar = 0;
    double isk[6] = {0, 0, 0, 0, 0, 0};
    bool brutChanged = false; // only a change made after the window was filled counts
    double brutFiyat = 0;
};

class OrderDetail {
public:
    OrderDetail(TrackingContext context, qint64 siparisNo);

    // Opens header and lines; "Sipariş Açılamadı : " and the reason on failure.
    bool open();
    bool isOpen() const { return open_; }
    qint64 siparisNo() const { return no_; }
    const ResultSet& header() const { return header_; }
    const ResultSet& lines() const { return lines_; }
    const OrderFinance& finance() const { return finance_; }
    int sube() const { return sube_; }
    QVariant headerValue(const QString& field) const;
    QVariant lineValue(int row, const QString& field) const { return lines_.value(row, field); }

    // "Satir Sil" with its question; lines, totals and grade re-read afterwards. A refusal is
    // shown; any other database error is raised once the order has been re-read.
    bool satirSil(int row);
    // The line correction as the window gives it; "İşlem Tamamlanamadı.." when refused.
    bool updateLine(int row, const LineCorrection& change);
    // "Muhasebe Onay" (after the aging report when `Yaslandirma` is on): true when the window
    // closes. A refusal is shown; any other database error is raised.
    bool muhasebeOnay(const std::function<void()>& agingReport = {});
    // "Siparişi Sil": true when the window closes. A refusal is shown; any other database error
    // is raised.
    bool siparisSil();
    // "EXEC ap_GetPlasiyer": the representatives the transfer may name. Raises DbError.
    ResultSet representatives() const;

private:
    Connection& db() const;
    QString userCode() const;
    // ap_SiparisIslem with this ISLEM on the order; a refusal is shown and the order re-read.
    bool orderAction(const QString& islem);
    void reload(); // raises DbError
    // The header with the customer's ERP balance and the margin totals, by the distributor's
    // statements (a server without the program's header procedure).
    ResultSet headerByStatements(Connection& db) const;
    // The order's totals worked out again from its lines and written to the header, by the
    // distributor's statements, with the general rates of the header as it was read.
    void recalculateByStatements(Connection& db) const;

    TrackingContext c_;
    qint64 no_;
    bool open_ = false;
    int sube_ = 0;
    ResultSet header_, lines_;
    OrderFinance finance_;
};
