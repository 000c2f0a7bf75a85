/*
 * Saves pictures of the main window and of the standard dialogs into a folder, then ends the event
 * loop. A 500 ms single-shot timer puts the work off until the main window is shown and laid out.
 * Each dialog is then shown, grabbed to a PNG and hidden in turn.
 */
#include "shell/screenshot_tour.h"

#include "shell/message_dialogs.h"
#include "shell/shell_windows.h"
#include "shell/shortcuts.h"
#include "shell/tfrmlistemain.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

namespace {

// processEvents lets the window lay out and paint before the grab; hiding it afterwards keeps the
// next picture to one window.
void save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QCoreApplication::processEvents();
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    window.hide();
}

} // namespace

void runScreenshotTour(TfrmListeMain& main, const QString& folder) {
    QDir().mkpath(folder);
    // Let the first showing and the layout settle first.
    QTimer::singleShot(500, &main, [&main, folder] {
        main.grab().save(QDir(folder).filePath(QStringLiteral("main_window.png")));
        const char* icons[] = {"uyari_olumlu", "uyari_dikkat", "uyari_uyari"};
        // Icons 0, 1 and 2 match the three file names above in the same order.
        for (int icon = 0; icon < 3; ++icon) {
            TfrmUyari uyari(&main);
            uyari.setMessage(
                QStringLiteral("Sipariş kaydedildi. Şirket çalışanı İĞÜŞÖÇ ığüşöç onayından sonra "
                               "işleme alınacaktır."),
                icon);
            save(uyari, folder, QString::fromLatin1(icons[icon]));
        }
        TfrmSorgu sorgu(&main);
        sorgu.setMessage(QStringLiteral("Programdan çıkılacak eminmisiniz?."));
        save(sorgu, folder, QStringLiteral("sorgu"));
        TfrmPreloader preloader(&main);
        save(preloader, folder, QStringLiteral("preloader"));
        TfrmTusBilgi musteri(false, &main);
        save(musteri, folder, QStringLiteral("tusbilgi_musteri"));
        TfrmTusBilgi plasiyer(true, &main);
        save(plasiyer, folder, QStringLiteral("tusbilgi_plasiyer"));
        // Ends the event loop with code 0 once every picture is saved.
        QCoreApplication::exit(0);
    });
}
