#pragma once
// Puts the program together: creates every feature for the main window, in order, and
// connects the small interfaces between them. The features live as long as this object,
// which the caller keeps beside the main window.
//
//   ProgramObjects objects;
//   TfrmListeMain main;
//   ProgramFeatures features(main, objects, app);
//   main.FormCreate();
//   TDataListeModul data;
//   features.attachDataModule(data);

#include <memory>
#include <vector>

class CatalogueFeature;
class ErrorFeature;
class Feature;
class QApplication;
class ProgramObjects;
class SettingsFeature;
class TDataListeModul;
class TfrmListeMain;

class ProgramFeatures {
public:
    // The features of the creation; nothing here may need the database.
    ProgramFeatures(TfrmListeMain& main, ProgramObjects& objects, QApplication& app);
    ~ProgramFeatures();
    ProgramFeatures(const ProgramFeatures&) = delete;
    ProgramFeatures& operator=(const ProgramFeatures&) = delete;

    // Everything that needs the data module and the session user, created right after the
    // main window's creation. Without `withContent` the program runs without its banners,
    // footer, messages, ticker and campaign page (the start-up benchmark's baseline).
    void attachDataModule(TDataListeModul& data, bool withContent = true);

    // The features by name, in creation order.
    const std::vector<std::unique_ptr<Feature>>& features() const { return features_; }

private:
    template <typename T> T& keep(std::unique_ptr<T> feature);

    TfrmListeMain& main_;
    ProgramObjects& objects_;
    SettingsFeature* settings_ = nullptr;
    ErrorFeature* errors_ = nullptr;
    std::vector<std::unique_ptr<Feature>> features_;
};
