#pragma once
// Error capture in the main window's life: the creation step HookErrorHandler installs
// HataYakala as the application's handler of uncaught exceptions (through
// KorventaApplication::notify) and the crash recorder of fatal signals; the first showing's
// last step offers the record of a crash of the previous run.
//
//   ErrorFeature errors(frmListeMain, programObjects, app);
//   errors.attachDataModule(dataListeModul);

#include "shell/feature.h"

#include <QString>
#include <memory>

class ErrorHandler;
class ErrorMailer;
class ProgramObjects;
class QApplication;
class TDataListeModul;
class FeatureHost;

class ErrorFeature final : public Feature {
public:
    ErrorFeature(FeatureHost& host, ProgramObjects& objects, QApplication& app);
    ~ErrorFeature() override;

    // The connection check of connection-loss errors.
    void attachDataModule(TDataListeModul& data);

    // Null before the creation step ran.
    ErrorHandler* handler() const { return handler_.get(); }

    // Offers the crash record at `path` once: shown through the error window, then moved aside
    // (path + ".old"). false when there was none.
    bool offerCrashRecord(const QString& path);

    // The handler's installation (the creation step).
    void HookErrorHandler();

private:
    FeatureHost& host_;
    ProgramObjects& objects_;
    QApplication& app_;
    TDataListeModul* data_ = nullptr;
    std::unique_ptr<ErrorMailer> mailer_; // kept for the run: its warning is written once
    std::unique_ptr<ErrorHandler> handler_;
};
