/*
 * Turns the colour fields of a TProperties into the main window's look. lookStyleSheet writes one
 * style sheet rule per area: form, toolbar, tool buttons, name bar, focused editors, grid headers
 * and rows. applyLook sets the Fusion style and an application palette from the same colours, then
 * puts the sheet on the main window, so grids outside that window still get their colours from the
 * palette. installQtTranslations loads Qt's own Turkish texts and returns the translator that
 * keeps them installed.
 */
#include "shell/look.h"

#include "settings/properties.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>

namespace {
// Writes a colour as "#rrggbb"; HexRgb has no alpha part, so any transparency in the scheme is
// dropped.
QString css(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// A top-to-bottom gradient from `start` to `stop`, used for the toolbar, the hovered or pressed
// tool buttons and the name bar.
QString gradient(const QColor& start, const QColor& stop) {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(css(start), css(stop));
}
} // namespace

// Rules are appended in order, so a later rule of equal specificity wins; the #name selectors only
// reach widgets whose objectName is pnlMain, tbrMain or pnlIsim.
QString lookStyleSheet(const TProperties& p) {
    QString s;
    s += QStringLiteral("QMainWindow, #pnlMain { background: %1; color: %2; }\n")
             .arg(css(p.FP_FormColor), css(p.FP_FormTextColor));
    s += QStringLiteral("QToolBar { background: %1; border: none; border-bottom: 1px solid #c8c8a0; }\n")
             .arg(gradient(p.FP_TopBarColorStart, p.FP_TopBarColorStop));
    s += QStringLiteral("QToolBar#tbrMain QToolButton { color: %1; }\n").arg(css(p.FP_TopBarTextColor));
    s += QStringLiteral(
        "QToolBar QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }\n");
    // Hover and checked share one rule, so the button of the page being shown looks the same as a
    // button under the mouse.
    s += QStringLiteral("QToolBar QToolButton:hover, QToolBar QToolButton:checked { background: %1; "
                        "border: 1px solid #d9a441; }\n")
             .arg(gradient(p.FP_TopBarButtonColorStart, p.FP_TopBarButtonColorStop));
    s += QStringLiteral("#pnlIsim { background: %1; border-bottom: 1px solid #c8ccd4; }\n")
             .arg(gradient(p.FP_NameBarColorStar, p.FP_NameBarColorStop));
    s += QStringLiteral("#pnlIsim QLabel { color: %1; }\n").arg(css(p.FP_NameBarTextColor));
    s += QStringLiteral("QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, "
                        "QDateEdit:focus { background: %1; }\n")
             .arg(css(p.FP_ComponentsFocusColor));
    s += QStringLiteral("QHeaderView::section { color: %1; }\n").arg(css(p.FP_HeaderTextColor));
    s += QStringLiteral("QTableView { alternate-background-color: %1; background: %2; "
                        "selection-background-color: %3; selection-color: %4; }\n")
             .arg(css(p.FP_GridNextColor), css(p.FP_GridFirstColor), css(p.FP_GridActiveColor),
                  css(p.FP_GridActiveTextColor));
    return s;
}

void applyLook(QApplication& app, QWidget& mainWindow, const TProperties& p) {
    // Fusion is the closest of Qt's own styles to the silver office skin, and looks the same
    // on every platform.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    // Starts from the current palette, so the roles not set here keep the values the Fusion style
    // gave them.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, p.FP_FormColor);
    palette.setColor(QPalette::WindowText, p.FP_FormTextColor);
    palette.setColor(QPalette::Base, p.FP_GridFirstColor);
    palette.setColor(QPalette::AlternateBase, p.FP_GridNextColor);
    palette.setColor(QPalette::Highlight, p.FP_GridActiveColor);
    palette.setColor(QPalette::HighlightedText, p.FP_GridActiveTextColor);
    app.setPalette(palette);
    mainWindow.setStyleSheet(lookStyleSheet(p));
}

std::unique_ptr<QTranslator> installQtTranslations(QCoreApplication& app, const QString& folder) {
    // An empty folder falls back to the translations path Qt was installed with.
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // The program speaks Turkish whatever the machine's language is.
    auto translator = std::make_unique<QTranslator>();
    // With the "_" prefix, QTranslator tries file names built from the Turkish locale, such as
    // qtbase_tr_TR and then qtbase_tr, in `from`.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                          QStringLiteral("_"), from)) {
        qWarning("Korventa: Qt's Turkish texts (qtbase_tr.qm) not found in %s", qPrintable(from));
        return nullptr;
    }
    // The application only holds the pointer; destroying the returned translator removes it from
    // the application again.
    app.installTranslator(translator.get());
    return translator;
}
