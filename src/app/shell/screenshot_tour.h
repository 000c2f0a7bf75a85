#pragma once
// A look at the windows without a person at the screen: KORVENTA_SCREENSHOTS=<folder> saves a
// picture of the main window and of each standard dialog there, then ends the program.

class QString;
class TfrmListeMain;

void runScreenshotTour(TfrmListeMain& main, const QString& folder);
