#pragma once
// The printed aging report (YaslandirmaReport): our own page layout drawn with QPainter on any
// paged device, for the print preview, the printer and the PDF.
//
// Page one opens with the customer's card, the firm's title and the condition code; every page
// has the column heads on a light grey fill and "Sayfa n / N" at its foot; a page that does not
// end the report closes with the open debt carried over, which the next page opens with; the
// last page ends with the debt total, the total delay in days and the acceptable payment date.

#include "finance/aging.h"
#include "ui/print_preview.h"

class QPagedPaintDevice;
class QWidget;

int paintAgingReport(const AgingReport& report, QPagedPaintDevice& device, const PageProgress& progress = {});
bool writeAgingPdf(const AgingReport& report, const QString& path, const PageProgress& progress = {});
void showAgingPreview(const AgingReport& report, QWidget* parent);
