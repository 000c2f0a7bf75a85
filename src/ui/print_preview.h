#pragma once
// The print preview every printed document of the program opens in: the pages as they
// print, "Yazdır" and "PDF olarak kaydet" side by side, and a progress window while a long
// document is laid out or written.

#include <QString>
#include <functional>

class QDialog;
class QPagedPaintDevice;
class QPrintPreviewDialog;
class QWidget;

// Told after every page drawn (pages done, pages in all); false stops the drawing.
using PageProgress = std::function<bool(int done, int total)>;
// Draws a document on a paged device; returns the number of pages drawn.
using PaintDocument = std::function<int(QPagedPaintDevice& device, const PageProgress& progress)>;

// Writes the document as an A4 PDF file; false when the file cannot be written or the drawing
// was stopped.
bool writeDocumentPdf(const QString& path, const QString& title, const PaintDocument& paint,
                      const PageProgress& progress = {});

// A progress window over `parent` for a drawing of many pages: it appears only when the work
// lasts, and its "İptal" stops the drawing.
PageProgress progressWindow(QWidget* parent, const QString& caption);

// The preview's tool bar: Qt's print button captioned "Yazdır" (actYazdir) and, beside it,
// "PDF olarak kaydet" (actPdfKaydet), which runs `savePdf`.
void addPreviewActions(QPrintPreviewDialog& preview, std::function<void()> savePdf);

// Sizes a print preview to most of its screen.
void fitPreview(QDialog& preview);

// The print preview, modal over `parent`. `pdfName` is the file name the PDF dialog proposes.
void showDocumentPreview(QWidget* parent, const QString& title, const QString& pdfName, PaintDocument paint);
