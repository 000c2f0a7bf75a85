#pragma once
// The one seam through which every message and question of the program is shown.
// The program's own presenter opens TfrmUyari / TfrmSorgu; tests install a scripted
// presenter that records what was shown and answers questions.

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

// Installs a presenter (not owned); nullptr restores the program's dialogs.
void setMessagePresenter(MessagePresenter* presenter);
MessagePresenter& messagePresenter();

void MesajGoster(const QString& text, int icon);
bool SorguOnay(const QString& text);
