#pragma once
// The configuration and the database session in the main window's life: Properties and the
// look at creation, the settings row after login, the caption, the currency panel, the sales
// contact, the watchdog and the orderly shutdown.
//
//   SettingsFeature settings(frmListeMain, programObjects, app);   // before FormCreate
//   settings.attachDataModule(dataListeModul);                     // once the data module exists
//   settings.featureHooks().catalogueView = ...;                   // effects of higher features

#include "shell/feature.h"

#include <memory>

class QApplication;
class QTranslator;
struct SettingsHooks;
class ProgramObjects;
class TDataListeModul;
class FeatureHost;

class SettingsFeature final : public Feature {
public:
    // Subscribes to the creation steps (Properties, look, session user) and the close steps
    // that free them; nothing here needs the database.
    SettingsFeature(FeatureHost& host, ProgramObjects& objects, QApplication& app);
    ~SettingsFeature() override;

    // The steps that need the data module: the settings row, the caption, the watchdog and
    // the presence service at close.
    void attachDataModule(TDataListeModul& data);

    // The settings-row effects that belong to higher features (catalogue view, grid colour
    // classes, footer, banners, ticker, POS picture ...): the program's assembly fills them.
    SettingsHooks& featureHooks() { return *featureHooks_; }

private:
    FeatureHost& host_;
    ProgramObjects& objects_;
    std::unique_ptr<SettingsHooks> featureHooks_;
    std::unique_ptr<QTranslator> qtTexts_; // Qt's own texts in Turkish, for the program's life
};
