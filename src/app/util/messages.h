#pragma once
// The one seam through which every message and question of the program is shown.
// The program's own presenter (installed by the shell) opens TfrmUyari / TfrmSorgu; tests
// install a scripted presenter that records what was shown and answers questions. Programs
// without windows, and unattended runs (KORVENTA_AUTOTEST_MESSAGES=stderr), write every
// message to the error stream and answer questions "Hayır".

#include <QString>

// Icons of MesajGoster: 0 positive, 1 attention, 2 warning; any other value shows none.
enum MesajIkon : int { ikonOlumlu = 0, ikonDikkat = 1, ikonUyari = 2 };

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void showMessage(const QString& text, int icon) = 0;
    // true for "Evet"; false for "Hayır", Escape or closing.
    virtual bool askConfirmation(const QString& text) = 0;
    // The operating system's own error box (used where the program shows one, e.g. IniOku).
    virtual void showSystemError(const QString& caption, const QString& text) = 0;
};

// The program's own presenter (not owned), used whenever no other is installed.
void setProgramPresenter(MessagePresenter* presenter);
// Forgets the program's presenter if it is this one (a presenter being freed).
void clearProgramPresenter(const MessagePresenter* presenter);
// Installs a presenter (not owned) and returns the one installed before; nullptr restores the
// program's own.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter);
MessagePresenter& messagePresenter();

void MesajGoster(const QString& text, int icon);
bool SorguOnay(const QString& text);
