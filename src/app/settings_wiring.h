#pragma once
// Plugs the configuration and the database session into the main window's creation, first
// showing and close: Properties and the look at creation, the settings row after login, the
// caption, the currency panel, the sales contact, the watchdog and the orderly shutdown.

class QApplication;
class ProgramObjects;
class TDataListeModul;
class TfrmListeMain;

void wireSettings(TfrmListeMain& main, ProgramObjects& objects, QApplication& app);
void wireSession(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects);
