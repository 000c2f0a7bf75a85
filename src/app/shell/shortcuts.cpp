/*
 * Keeps every main-window shortcut in one static table, and derives from it both the QActions of
 * the window and the rows of the help dialog. createShortcutActions makes one action per action
 * name, carrying all of the entry's keys. shortcutKeysText and makeList render the same entries
 * into key and meaning columns, split between the general and representative lists by
 * ShortcutList. TfrmTusBilgi then places one or two of those lists side by side, depending on the
 * role passed in.
 */
#include "shell/shortcuts.h"

#include "shell/message_dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Built once on the first call and returned by reference. Table order is also the row order of the
// help lists. The Enter row names no action, so it appears only in the help window.
const QList<ShortcutEntry>& shortcutTable() {
    using K = QKeySequence;
    // clang-format off
    static const QList<ShortcutEntry> table = {
        {{K(Qt::Key_Return)}, {}, QStringLiteral("Bul"), ShortcutList::Genel, false},
        {{K(Qt::Key_F3)}, {QStringLiteral("actTemizle")}, QStringLiteral("Temizle"), ShortcutList::Genel, false},
        {{K(Qt::Key_F11)}, {QStringLiteral("actFooter")}, QStringLiteral("Banner Ekranı"), ShortcutList::Genel, false},
        {{K(Qt::Key_F12)}, {QStringLiteral("ackIskonto")}, QStringLiteral("İskonto Ekranı"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_F)}, {QStringLiteral("ackHizliArama")}, QStringLiteral("Hızlı Arama"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_S)}, {QStringLiteral("ackSepet")}, QStringLiteral("Sepet"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_R)}, {QStringLiteral("ackResim")}, QStringLiteral("Resim"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_H)}, {QStringLiteral("ackCalculator")}, QStringLiteral("Hesap Makinası"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_D)}, {QStringLiteral("mmMuadilleriniGoster")}, QStringLiteral("Muadil Stoklar"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_W)}, {QStringLiteral("mnItemArama_StokHareket")}, QStringLiteral("Arama Stok Hareketleri"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_Q)}, {QStringLiteral("mmStokHareket")}, QStringLiteral("Stok Hareketleri"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_C)}, {QStringLiteral("mmStokKoduKopyala"), QStringLiteral("mmStokKoduKopyalaSpt")}, QStringLiteral("Stok Kodu Kopyala"), ShortcutList::Genel, true},
        {{K(Qt::CTRL | Qt::Key_O)}, {QStringLiteral("ackOdemeSecim")}, QStringLiteral("Ödeme Seçimi"), ShortcutList::Genel, false},
        {{K(Qt::CTRL | Qt::Key_M)}, {QStringLiteral("ackSepetSecim")}, QStringLiteral("Plasiyer Açık Sepet Rehberi"), ShortcutList::Plasiyer, false},
        {{K(Qt::CTRL | Qt::Key_N)}, {QStringLiteral("ackTumSepetSecim")}, QStringLiteral("Tüm Plasiyer Açık Sepet Rehberi"), ShortcutList::Plasiyer, false},
        {{K(Qt::CTRL | Qt::Key_B)}, {QStringLiteral("ackMusteriSepetSecim")}, QStringLiteral("Müşteri Açık Sepet Rehberi"), ShortcutList::Plasiyer, false},
        {{K(Qt::CTRL | Qt::Key_F1), K(Qt::CTRL | Qt::Key_1)}, {QStringLiteral("ackCariSecim")}, QStringLiteral("Müşteri Değiştirme Rehberi"), ShortcutList::Plasiyer, false},
        {{K(Qt::CTRL | Qt::Key_X)}, {QStringLiteral("actMusteriBilgileri")}, QStringLiteral("Müşteri Bilgileri"), ShortcutList::Plasiyer, false},
    };
    // clang-format on
    return table;
}

void createShortcutActions(QWidget* window) {
    for (const ShortcutEntry& entry : shortcutTable()) {
        // An entry with two names, such as Stok Kodu Kopyala, yields two actions that share the
        // same keys.
        for (const QString& name : entry.actions) {
            auto* action = new QAction(entry.meaning, window);
            action->setObjectName(name);
            action->setShortcuts(entry.keys);
            // A grid-local action gets WidgetShortcut and is not added to the window. It stays an
            // inert child of the window until a page adds it to its grid; continue skips
            // addAction.
            if (entry.gridLocal) {
                action->setShortcutContext(Qt::WidgetShortcut);
                continue;
            }
            // WindowShortcut, together with addAction on the window, makes the keys work from
            // whichever child of the window has focus.
            action->setShortcutContext(Qt::WindowShortcut);
            window->addAction(action);
        }
    }
    // This runs after the loop, because the action exists only once the table has been walked; it
    // is found by object name anywhere under the window.
    if (auto* cariSecim = window->findChild<QAction*>(QStringLiteral("ackCariSecim"))) {
        cariSecim->setEnabled(false);
        cariSecim->setVisible(false);
    }
}

// Return is written as "Enter". Every other key uses the platform's native text, and several keys
// are joined with ", "; the ackCariSecim row, for example, gives Ctrl+F1 and Ctrl+1 in one cell.
QString shortcutKeysText(const ShortcutEntry& entry) {
    QStringList parts;
    for (const QKeySequence& key : entry.keys)
        parts << (key == QKeySequence(Qt::Key_Return) ? QStringLiteral("Enter")
                                                      : key.toString(QKeySequence::NativeText));
    return parts.join(QStringLiteral(", "));
}

namespace {

// Builds a read-only table that cannot be selected or focused, holding only the entries of the
// given list. The key column starts at 72 pixels and is then fitted to its contents.
QTableWidget* makeList(QWidget* parent, const char* name, ShortcutList list) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Tuş"), QStringLiteral("İşlem")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(21);
    table->setWordWrap(false);
    table->setColumnWidth(0, 72);
    for (const ShortcutEntry& entry : shortcutTable()) {
        if (entry.list != list)
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(shortcutKeysText(entry)));
        table->setItem(row, 1, new QTableWidgetItem(entry.meaning));
    }
    table->resizeColumnToContents(0);
    return table;
}

} // namespace

// The width depends on the role: 235 for a customer, 541 when the representative list is added.
// The height is fixed at 360.
TfrmTusBilgi::TfrmTusBilgi(bool plasiyer, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmTusBilgi"));
    setWindowTitle(QStringLiteral("Tuş Bilgisi"));
    setFixedSize(plasiyer ? genislikPlasiyer : genislikMusteri, 360);

    auto* lists = new QHBoxLayout;
    QTableWidget* genel = makeList(this, "grdGenel", ShortcutList::Genel);
    // The general list takes the customer width less 12, matching the layout's margins of 6 on
    // each side.
    genel->setFixedWidth(genislikMusteri - 12);
    lists->addWidget(genel);
    if (plasiyer) {
        QTableWidget* list = makeList(this, "grdPlasiyer", ShortcutList::Plasiyer);
        // Its longest meaning wraps rather than being cut off.
        list->setWordWrap(true);
        // The key column is narrowed by 16, and the meaning column gets the rest. A key column
        // fitted to 90, for example, becomes 74, leaving 541 − 235 − 74 − 24 = 208 for the
        // meanings.
        list->setColumnWidth(0, list->columnWidth(0) - 16);
        list->horizontalHeader()->resizeSection(1, genislikPlasiyer - genislikMusteri - list->columnWidth(0) -
                                                       24);
        // Row heights are fitted only after the widths are fixed, so wrapped meanings get the
        // lines they need.
        list->resizeRowsToContents();
        lists->addWidget(list);
    }

    auto* btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setDefault(true);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(lists, 1);
    layout->addWidget(btnKapat, 0, Qt::AlignRight);
}

void TfrmTusBilgi::showEvent(QShowEvent* event) {
    // Centres the dialog on every show, before the base class handles the event, so it appears
    // already in place.
    centreOnHost(this);
    QDialog::showEvent(event);
}
