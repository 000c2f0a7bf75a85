#pragma once
// The keyboard shortcuts of the main window. One table creates the main window's actions
// and fills the help window "Tuş Bilgisi", so the two cannot drift apart.

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QTableWidget;
class QWidget;

enum class ShortcutList { Genel, Plasiyer };

struct ShortcutEntry {
    QList<QKeySequence> keys;
    // Actions carrying the keys; empty for keys the window handles itself (Enter = "Bul").
    QStringList actions;
    QString meaning;
    ShortcutList list = ShortcutList::Genel;
    // Actions of a grid's own pop-up menu act only where that grid has the focus.
    bool gridLocal = false;
};

const QList<ShortcutEntry>& shortcutTable();

// Creates one QAction per action name of the table as a child of `window`, with its keys.
// Window-wide actions are added to the window (they work from every control in it); grid-local
// ones are left for their page to add to its grid. `ackCariSecim` starts disabled and hidden:
// only a representative, or a customer with several accounts, gets it.
void createShortcutActions(QWidget* window);

// Key text as the help window lists it ("Ctrl+F", "Ctrl+F1, Ctrl+1").
QString shortcutKeysText(const ShortcutEntry& entry);

// Help window: the general list for everybody, the representative list beside it for a
// representative.
class TfrmTusBilgi final : public QDialog {
    Q_OBJECT
public:
    TfrmTusBilgi(bool plasiyer, QWidget* parent = nullptr);
    static constexpr int genislikMusteri = 235;
    static constexpr int genislikPlasiyer = 541;

protected:
    void showEvent(QShowEvent* event) override;
};
