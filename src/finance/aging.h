#pragma once
// A customer's open debt aged against its due dates, without widgets: the printed aging
// report's data (ap_GetYaslandirma), the on-screen aging with its red rows
// (ap_GetYaslandirmaRNK), the representative's region list (ap_BolgeYaslandirmaListesi) and the
// overdue check and warning (ap_VadeKontrolSistemi). The ageing itself is the server's.

#include "database/connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TProperties;

// One open invoice of the printed aging report.
struct AgingLine {
    QDateTime tarih;
    QString fisNo;
    QString aciklama;
    QDateTime vade;
    double tutar = 0;
    double adat = 0;
    double gun = 0;
    // The running total of the open debt.
    double toplam = 0;
};

// The printed aging report (YaslandirmaRaporu): the customer's card, the open invoices, the
// total delay in days and the latest acceptable payment date.
struct AgingReport {
    QString firmaUnvan;
    QString cariKod, cariIsim, cariAdres, cariIl, cariIlce, cariTel;
    // The customer's condition code; only a representative's report shows it.
    QString kosul;
    QList<AgingLine> lines;
    int cariGun = 0;
    QDate odemeTarihi;
    // TOPLAM of the last line.
    double borcToplami = 0;
};

// ap_GetYaslandirma for a customer. No lines when the customer owes nothing. A fault reading
// the delay outputs is shown as "Hata : " + message and the report keeps zero values there.
AgingReport loadAgingReport(Connection& db, const QString& cariKodu, bool plasiyer,
                            const QString& firmaUnvan);

// The header boxes of the on-screen aging page, by box name (edtYCariKod, edtYCariisim, ...).
struct AgingHeaderBox {
    const char* box;
    const char* output; // output parameter; null for the customer code passed in
};
extern const AgingHeaderBox kAgingHeaderBoxes[];
extern const int kAgingHeaderBoxCount;

// The on-screen aging (YaslandirmaRaporu2) of a customer: the rows and, when there are rows,
// the header texts by box name and the first row's red flag.
struct AgingScreen {
    ResultSet rows;
    bool red = false;
    bool hasHeader = false;
    QList<std::pair<QString, QString>> header;
};
// The outputs as text: "@KULL8N" in the format ",0.00;-,0.00", "@ODEMEVADE" as a short date.
// A fault while reading them is shown as "Hata : " + message; the rows and the flag still come.
AgingScreen loadAgingScreen(Connection& db, const QString& cariKodu);

// The red flag of a row: the value of the field named "Kirmizimi" (any case) is true.
bool agingRowIsRed(const QStringList& fields, const QVariantList& row);
// A red-flag value as the server hands it over (a bit, a number or a text) is true.
bool agingFlag(const QVariant& value);

// ap_BolgeYaslandirmaListesi with the representative's code, Null when the code is empty.
ResultSet loadRegionAging(Connection& db, const QString& plasiyerKodu);

// VadeAsimiVar: the overdue amount of the customer (`Vade_GecmisGun` days past due) when it is
// strictly above `Vade_AltLimit`; false otherwise.
bool VadeAsimiVar(Connection& db, const QString& cariKodu, const TProperties& p, double* amount);
// The overdue warning: "Vadesi Geçmiş Ödenmeyen Borç Tutarınız " + amount + " TL Dir." + message.
QString overdueWarning(double amount, const QString& vadeMesaj);
// VadeKontrol: with the warning system on, shows the overdue warning (attention icon) when the
// check finds an amount above the limit. It only informs: the caller always carries on.
void VadeKontrol(Connection& db, const QString& cariKodu, const TProperties& p);
