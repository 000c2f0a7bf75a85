#include "ui/print_preview.h"

#include "util/messages.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <memory>

void fitPreview(QDialog& preview) {
    // Most of the screen, also where no window manager maximises it.
    if (const QScreen* screen = preview.screen())
        preview.resize(screen->availableGeometry().size() * 0.9);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
}

bool writeDocumentPdf(const QString& path, const QString& title, const PaintDocument& paint,
                      const PageProgress& progress) {
    bool stopped = false;
    int pages = 0;
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Korventa"));
        const PageProgress watch = [&](int done, int total) {
            if (progress && !progress(done, total))
                stopped = true;
            return !stopped;
        };
        pages = paint(writer, watch);
    }
    // A document stopped half way is no document: the pages written so far go.
    if (stopped)
        QFile::remove(path);
    return pages > 0 && !stopped;
}

PageProgress progressWindow(QWidget* parent, const QString& caption) {
    // Shared by the copies of the returned function; the window goes with the last of them.
    auto dialog = std::make_shared<QPointer<QProgressDialog>>();
    return [dialog, parent, caption](int done, int total) {
        if (!*dialog) {
            auto* d = new QProgressDialog(caption, QStringLiteral("İptal"), 0, total, parent);
            d->setWindowTitle(caption);
            d->setWindowModality(Qt::WindowModal);
            d->setMinimumDuration(400);
            d->setAutoClose(true);
            d->setAttribute(Qt::WA_DeleteOnClose);
            *dialog = d;
        }
        QProgressDialog* d = *dialog;
        d->setMaximum(total);
        d->setValue(done);
        const bool go = !d->wasCanceled();
        if (done >= total || !go) {
            d->close();
            *dialog = nullptr;
        }
        return go;
    };
}

void addPreviewActions(QPrintPreviewDialog& preview, std::function<void()> savePdf) {
    auto* bar = preview.findChild<QToolBar*>();
    if (!bar)
        return;
    // Qt's own print button, named as the users know it and with its caption beside the icon.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : bar->actions())
        if (action->text() == print) {
            action->setText(QStringLiteral("Yazdır"));
            action->setObjectName(QStringLiteral("actYazdir"));
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    QAction* pdf = bar->addAction(QStringLiteral("PDF olarak kaydet"));
    pdf->setObjectName(QStringLiteral("actPdfKaydet"));
    QObject::connect(pdf, &QAction::triggered, &preview, std::move(savePdf));
}

void showDocumentPreview(QWidget* parent, const QString& title, const QString& pdfName, PaintDocument paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    // The progress window lets events through while the pages are drawn; a second request for
    // the pages meanwhile (a zoom, a resize) is left to the one under way.
    bool painting = false;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        if (painting)
            return;
        painting = true;
        paint(*target, progressWindow(&preview, QStringLiteral("Sayfalar hazırlanıyor")));
        painting = false;
    });
    addPreviewActions(preview, [&] {
        const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("PDF olarak kaydet"),
                                                          pdfName, QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        bool cancelled = false;
        const PageProgress window = progressWindow(&preview, QStringLiteral("PDF olarak kaydediliyor"));
        const bool written = writeDocumentPdf(path, title, paint, [&](int done, int total) {
            cancelled = !window(done, total);
            return !cancelled;
        });
        if (!written && !cancelled)
            MesajGoster(QStringLiteral("Dosya yazılamadı: ") + path, ikonUyari);
    });
    fitPreview(preview);
    preview.exec();
}
