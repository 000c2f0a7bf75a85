#pragma once
// The program's look, built from the colour scheme of TProperties: form colour, toolbar and
// tool-button gradients, the name bar, grid row styles and the focused edit colour. Applied
// once at the main window's creation.

#include <QString>

class QApplication;
class QWidget;
class TProperties;

// The style sheet of the main window for a colour scheme.
QString lookStyleSheet(const TProperties& properties);

// GorunumYukle's colour part: the application style closest to the skin, the palette of the
// grids (odd/even rows, selection, header text) and the main window's style sheet.
void applyLook(QApplication& app, QWidget& mainWindow, const TProperties& properties);
