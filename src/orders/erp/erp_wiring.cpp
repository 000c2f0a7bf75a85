/*
 * Builds the program's ErpKernelFactory, which chooses on every call by the current connection. An
 * SQLite connection gets the embedded ERP on that same database file. Any other connection, or
 * none, gets the COM kernel when built with ActiveQt, or an ErpError otherwise.
 */
#include "erp/erp_wiring.h"

#include "database/sqliteconnection.h"
#include "erp/com_erp.h"
#include "erp/embedded_erp.h"
#include "ui/print_preview.h"

#include <QPointer>
#include <QWidget>

ErpKernelFactory programErpFactory(std::function<Connection*()> connection, QWidget* host,
                                   QString printFolder) {
    // QPointer lets the preview callback notice a host window that has been destroyed in the
    // meantime.
    QPointer<QWidget> window(host);
    // Made on first use, once the program's connection is open, and kept (with its connections).
    auto embedded = std::make_shared<ErpKernelFactory>();
    // These are shared, so every copy of the returned factory uses one cached embedded factory and
    // the file path it was built for.
    auto path = std::make_shared<QString>();
    return [=]() -> std::unique_ptr<ErpKernel> {
        auto* sqlite = dynamic_cast<SqliteConnection*>(connection ? connection() : nullptr);
        if (!sqlite) {
#ifdef KORVENTA_ERP_ACTIVEQT
            // The distributor's own ERP through its COM library; its creation says when the
            // library is not installed.
            return comErpFactory(
                [] { return createAxDispatch(QString::fromLatin1(kNetOpenXKernelClass)); })();
#else
            throw ErpError(QStringLiteral(" NetOpenX bu bilgisayarda kurulu değil."));
#endif
        }
        // The embedded factory is rebuilt only when none exists yet or the connection now points
        // at a different file.
        if (!*embedded || *path != sqlite->path()) {
            *path = sqlite->path();
            EmbeddedErpOptions o;
            const QString file = *path;
            // Each company opening gets a fresh SqliteConnection on that file; the login argument
            // is not used.
            o.openConnection = [file](const ErpLogin&) -> std::unique_ptr<Connection> {
                auto c = std::make_unique<SqliteConnection>();
                c->open(file, QString::fromLatin1(kErpApplicationName));
                return c;
            };
            o.printFolder = printFolder;
            if (window)
                o.preview = [window](const QString& title, const QString& pdfName, PaintDocument paint) {
                    if (window)
                        showDocumentPreview(window, title, pdfName, std::move(paint));
                };
            *embedded = embeddedErpFactory(std::move(o));
        }
        return (*embedded)();
    };
}
