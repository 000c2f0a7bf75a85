#pragma once
// The program's look, built from the colour scheme of TProperties: form colour, toolbar and
// tool-button gradients, the name bar, grid row styles and the focused edit colour. Applied
// once at the main window's creation.

#include <QString>
#include <memory>

class QApplication;
class QCoreApplication;
class QTranslator;
class QWidget;
class TProperties;

// The style sheet of the main window for a colour scheme.
QString lookStyleSheet(const TProperties& properties);

// GorunumYukle's colour part: the application style closest to the skin, the palette of the
// grids (odd/even rows, selection, header text) and the main window's style sheet.
void applyLook(QApplication& app, QWidget& mainWindow, const TProperties& properties);

// GorunumYukle's translations: Qt's own texts (file dialogs, standard buttons, the edit menus
// of text boxes) in Turkish, from qtbase_tr in `folder` (empty: Qt's translations folder;
// Debian's qt6-translations-l10n puts it there). Installed into the application while the
// returned translator lives; nullptr, with a log line, when there is none to load.
std::unique_ptr<QTranslator> installQtTranslations(QCoreApplication& app, const QString& folder = {});
