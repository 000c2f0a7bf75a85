#pragma once
// What the finance page reads and works out, without widgets: the statement and its totals,
// the due-today warning, the printed statement's data, the invoice-line keys and the web
// addresses of e-documents and cargo tracking.

#include "database/connection.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

class TProgramUser;

// The totals panel under the statement: debit and credit totals and the balance, shown as its
// absolute value under the caption "Borç Bakiye" (debit larger) or "Alacak Bakiye" (otherwise,
// an even account included).
struct StatementTotals {
    double borc = 0;
    double alacak = 0;
    double bakiye = 0;
    QString caption;
};
StatementTotals statementTotals(double borc, double alacak);

// The statement of a customer (ap_CariHareket); its outputs "TBORC" and "TALACAK" are the
// debit and credit totals.
ResultSet callStatement(Connection& db, const QString& cariKodu);
// The totals panel from the statement's outputs; raises DbError when they are missing.
StatementTotals statementTotalsOf(const ResultSet& statement);

// The due-today warning for the first due document's type.
QString dueTodayWarning(const QString& evrakTipi);
// ap_CekSenet_BuGun: the warning text when a cheque or bill of the customer falls due today,
// empty otherwise.
QString dueTodayCheck(Connection& db, const QString& cariKodu);

// One line of a printed statement.
struct StatementLine {
    QDateTime tarih;
    QString belgeNo;
    QString aciklama;
    QDateTime vadeTarihi;
    double borc = 0;
    double alacak = 0;
    double bakiye = 0;
};

// The printed statement: the customer's card, the lines and the totals.
struct StatementReport {
    QString firmaUnvan;
    QString cariKod, cariIsim, cariAdres, cariIl, cariIlce, cariTel;
    QList<StatementLine> lines;
    double toplamBorc = 0;
    double toplamAlacak = 0;
    // Debit minus credit, signed.
    double bakiye() const { return toplamBorc - toplamAlacak; }
};
QList<StatementLine> statementLines(const ResultSet& rows);
// ap_CariHareketDokumu for a customer; no lines when the customer has no movements.
StatementReport loadPrintedStatement(Connection& db, const QString& cariKodu, const QString& firmaUnvan);
// ap_OncekiSeneCariHareket and ap_OncekiSeneCariToplam, the card from the current user record;
// no lines when the previous year has none (the totals are then not asked for).
StatementReport loadPreviousYear(Connection& db, const TProgramUser& user, const QString& firmaUnvan);

// A date-time as the database hands it over (a text "yyyy-MM-dd HH:mm:ss.zzz", an ISO text or a
// date-time value); invalid when it is none.
QDateTime movementDateTime(const QVariant& value);

// The invoice lines' direction (GCKOD) and document kind (BGTIP) by the header's FTIRSIP: "C" for
// kinds 1 and 3, "G" for 2 and 4; "F" for 1 and 2, "I" for 3 and 4; both empty otherwise.
struct InvoiceLineKeys {
    QString gcKod;
    QString bgTip;
};
InvoiceLineKeys invoiceLineKeys(const QString& ftirsip);
// The calculated first line discount of an invoice line.
double lineDiscount1(double stharSatisk);
// The cargo number of a document: its last six characters (a shorter number whole).
QString cargoNumber(const QString& documentNo);

// Where the e-document portal and the cargo company's tracking live; defaults are the
// distributor's, an installation may give others.
struct FinanceAddresses {
    QString eBelgePortal = QStringLiteral("https://efatura.tervado.example");
    QString kargoTakip = QStringLiteral("https://kargotakip.tervado.example");
    QString kargoMusteriNo = QStringLiteral("118245903");

    // The installation's own values from dir/Program.ini, section [Finans]: EBelgePortal and
    // KargoTakip (http or https addresses; anything else keeps the default) and KargoMusteriNo
    // (digits only). Without the file or a key the defaults stay.
    static FinanceAddresses load(const QString& dir);
};
// The portal page of an electronic document; invalid when the base is no web address.
QUrl eDocumentAddress(const QString& portal, const QString& musteriId, const QString& uuid,
                      const QString& tip);
// The tracking page of a shipment; invalid when the base is no web address.
QUrl cargoTrackingAddress(const QString& base, const QString& kargoNo, const QString& musteriNo);
// True for an absolute http or https address: nothing else is handed to the browser.
bool isWebAddress(const QUrl& url);
