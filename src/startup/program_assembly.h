#pragma once
// Puts the program together, the same way for main() and for the tests that run it whole: the
// program's objects, the main window, its background (dimming) window, busy and user windows,
// the dialog host of the message seam, every feature in its order and the ports between them.
//
//   ProgramAssembly program(app);          // main(): the program's dialogs over the window
//   program.show();                        // login first, then the main window
//
//   ProgramAssembly program(app, {.presenter = &scripted, .modalRunner = logIn});  // a test
//
// Objects are destroyed in the reverse order of their creation: the features before the data
// module they use, the data module before the window. Adding a feature is one line in
// program_assembly.cpp.

#include "login/login_modal.h"

#include <memory>
#include <vector>

class Feature;
class MessagePresenter;
class ProgramObjects;
class QApplication;
class TDataListeModul;
class TfrmListeMain;

class ProgramAssembly {
public:
    struct Options {
        // Without content the program runs without its banners, footer, messages, ticker and
        // campaign page (the start-up benchmark's baseline).
        bool withContent = true;
        // The message seam's presenter for this program's life; null: the program's dialogs,
        // hosted by the main window. The previous presenter comes back when the program goes.
        MessagePresenter* presenter = nullptr;
        // How modal windows (login, password) run for this program's life; empty: exec(). The
        // previous runner comes back when the program goes.
        ModalRunner modalRunner;
    };

    explicit ProgramAssembly(QApplication& app);
    ProgramAssembly(QApplication& app, Options options);
    ~ProgramAssembly();
    ProgramAssembly(const ProgramAssembly&) = delete;
    ProgramAssembly& operator=(const ProgramAssembly&) = delete;

    TfrmListeMain& main();
    ProgramObjects& objects();
    TDataListeModul& data();

    // The features, in creation order.
    const std::vector<std::unique_ptr<Feature>>& features() const;
    // The feature of that class, or nullptr.
    template <typename T> T* feature() const {
        for (const auto& f : features())
            if (auto* t = dynamic_cast<T*>(f.get()))
                return t;
        return nullptr;
    }

    // Runs the main window's first showing from the event loop (the login window first), then
    // shows the window maximised unless the first showing ended the program.
    void show();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
