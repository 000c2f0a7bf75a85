#pragma once
// The printed invoice (FaturaReport): the customer and document heads, one line per invoice
// line, the totals with the three general discounts, the amount in words, the form code and
// "Sayfa n / N", drawn with QPainter on any paged device.

#include <QDate>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QWidget;

struct InvoicePrintLine {
    QString stokKodu;
    double miktar = 0;
    QString stokAdi;
    double isk1 = 0, isk2 = 0, isk3 = 0, isk4 = 0;
    double brutFiyat = 0;
    double brutTutar = 0;
};

struct InvoiceReport {
    QString cariIsim, adres, ilce, il, cariKod, fatirsNo;
    QDate tarih;
    QList<InvoicePrintLine> lines;
    double brutToplam = 0, satirIskonto = 0;
    double genIskOran[3] = {0, 0, 0};
    double genIskTutar[3] = {0, 0, 0};
    double araToplam = 0, kdv = 0, genelToplam = 0;
    // "YALNIZ : " and the total in words.
    QString yaziIle;
};

// Draws the invoice; returns the number of pages.
int paintInvoice(const InvoiceReport& report, QPagedPaintDevice& device);
bool writeInvoicePdf(const InvoiceReport& report, const QString& path);
void showInvoicePreview(const InvoiceReport& report, QWidget* parent);
