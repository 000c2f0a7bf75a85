#pragma once
// The printed customer order: header (number, dates, representative), customer, lines and
// totals, in Turkish, on A4 sheets.

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>

class QPagedPaintDevice;

// Told after every page drawn (pages done, pages in all); false stops the drawing.
using PageProgress = std::function<bool(int done, int total)>;
// Draws a document on a paged device; returns the number of pages drawn.
using PaintDocument = std::function<int(QPagedPaintDevice& device, const PageProgress& progress)>;

struct PrintedOrderLine {
    QString stokKodu, stokAdi;
    double miktar = 0, brutFiyat = 0, netFiyat = 0, kdvOrani = 0, tutar = 0;
    QString iskontolar; // "10 + 5" as the line's discounts read
};

struct PrintedOrder {
    QString belgeNo;
    QDate tarih;
    QString cariKod, cariIsim, adres, ilIlce, vergi;
    QString plasiyerKodu, aciklama, sevk, not_;
    QList<PrintedOrderLine> lines;
    double brut = 0, iskonto = 0, kdv = 0, genelToplam = 0, nakliye = 0;
};

// The line's discount rates as the print reads them: the rates that are not 0, joined by
// " + ", each as the figure it is ("10 + 5 + 7,85", "20"), never with a binary tail.
QString discountRatesText(const std::array<double, 6>& rates);

// The document's drawing, for the preview and for the PDF writer.
PaintDocument paintCustomerOrder(PrintedOrder order);
