#pragma once
// Plugs the configuration and the database session into the main window's creation, first
// showing and close: Properties and the look at creation, the settings row after login, the
// caption, the currency panel, the sales contact, the watchdog and the orderly shutdown.

#include <memory>

class QApplication;
struct SettingsHooks;
class ProgramObjects;
class TDataListeModul;
class TfrmListeMain;

void wireSettings(TfrmListeMain& main, ProgramObjects& objects, QApplication& app);
// Returns the settings-row hooks that belong to higher features (catalogue view, grid colour
// classes, footer, banners, ticker, POS picture ...): the start-up wiring fills them.
std::shared_ptr<SettingsHooks> wireSession(TfrmListeMain& main, TDataListeModul& data,
                                           ProgramObjects& objects);
