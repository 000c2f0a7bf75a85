/*
 * Builds the order approval tab: a toolbar, a grid of orders drawn through a delegate, a context
 * menu and a one-minute poll. The rows come from list_, and each action reads the list again
 * through Yenile. The poll reads on a separate thread with its own connection. Its result is shown
 * only if no newer read started after it, which the tickets of reads_ decide. Opening an order,
 * transferring, sounds and desktop alerts come in from the program through hooks_.
 */
#include "orders/order_approval_page.h"

#include "orders/tracking_dialogs.h"
#include "ui/kv_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// "Kilit": a small padlock for "E", nothing for "H"; "İşlem Durumu" in words.
class ApprovalDelegate final : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent and the source of the values it reads.
    ApprovalDelegate(KvGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the kilitli column is drawn by hand; every other column is painted as usual.
        if (field(index) != QLatin1String("kilitli")) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The cell's background and selection are drawn without its text, and the padlock is added
        // on top only when the row's value is E.
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, painter);
        if (grid_->gridModel()->value(index.row(), QStringLiteral("kilitli")).toString() !=
            QLatin1String("E"))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        // The padlock's size is the row height less 4, at most 14: a 16-pixel row gives 12, a
        // 24-pixel row 14. The body is s wide and two thirds of s high, pushed down by a third of
        // s so that the shackle arc fits above it.
        const int s = std::min(r.height() - 4, 14);
        const QRect body(r.center().x() - s / 2, r.center().y() - s / 2 + s / 3, s, s * 2 / 3);
        painter->setPen(QPen(QColor(150, 110, 20), 2));
        painter->drawArc(QRect(body.left() + s / 5, body.top() - s / 2, s * 3 / 5, s * 2 / 3), 0, 180 * 16);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(215, 160, 30));
        painter->drawRoundedRect(body, 2, 2);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The İşlem Durumu column shows H, E and X as words, shows any other code as it is, and
        // gives an X row a pale red background.
        if (field(index) == QLatin1String("ONAYLANMIS")) {
            const QString s = grid_->gridModel()->value(index.row(), QStringLiteral("ONAYLANMIS")).toString();
            option->text = s == QLatin1String("H")   ? QStringLiteral("Beklemede")
                           : s == QLatin1String("E") ? QStringLiteral("Aktarildi")
                           : s == QLatin1String("X") ? QStringLiteral("Hata Aktarılamadı")
                                                     : s;
            if (s == QLatin1String("X"))
                option->backgroundBrush = QColor(255, 214, 214);
        }
    }

private:
    QString field(const QModelIndex& index) const {
        const auto& columns = grid_->gridModel()->columns();
        // A column beyond the defined ones gives an empty field, which matches no special case.
        return index.column() < columns.size() ? columns.at(index.column()).field : QString();
    }
    KvGrid* grid_;
};

struct ListColumn {
    const char* field;
    const char* caption;
    int width;
    KvFormat format;
};

QPushButton* pageButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox* pageCheck(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    // Every check box starts checked; keepChecks may then load a saved state.
    c->setChecked(true);
    return c;
}

} // namespace

TSiparisOnaySayfasi::TSiparisOnaySayfasi(TrackingContext context, ApprovalPageHooks hooks, QWidget* parent)
    : QWidget(parent), list_(std::move(context)), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("tabSiparisOnay"));
    // The lock and error dialogs run modally by default; a hook passed in replaces only how the
    // dialog is run, while the page still builds the dialog.
    if (!hooks_.runLock)
        hooks_.runLock = [](TfrmSiparisKilit& d) { return d.exec(); };
    if (!hooks_.runError)
        hooks_.runError = [](TfrmHataAciklama& d) { return d.exec(); };

    auto* bar = new QHBoxLayout;
    auto* ac = pageButton(this, "btnSiparisAc", QStringLiteral("Sipariş Aç"));
    auto* yenile = pageButton(this, "btnYenile", QStringLiteral("Yenile"));
    auto* kilit = pageButton(this, "btnKilit", QStringLiteral("Kilitle / Aç"));
    chkSes = pageCheck(this, "chkSes", QStringLiteral("Ses"));
    chkMesaj = pageCheck(this, "chkMesaj", QStringLiteral("Mesaj"));
    chkKilitliGelmesin = pageCheck(this, "chkKilitliGelmesin", QStringLiteral("Kilitliler Gelmesin"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ac, yenile, kilit, chkSes, chkMesaj, chkKilitliGelmesin})
        bar->addWidget(w);
    bar->addStretch();
    connect(ac, &QPushButton::clicked, this, &TSiparisOnaySayfasi::btnSiparisAcClick);
    connect(yenile, &QPushButton::clicked, this, &TSiparisOnaySayfasi::Yenile);
    connect(kilit, &QPushButton::clicked, this, &TSiparisOnaySayfasi::btnKilitClick);
    // Changing Kilitliler Gelmesin reads the list again at once.
    connect(chkKilitliGelmesin, &QCheckBox::toggled, this, &TSiparisOnaySayfasi::Yenile);

    grdOnay = new KvGrid(this);
    grdOnay->setObjectName(QStringLiteral("grdOnay"));
    // The column order is the one the transfer reads.
    const ListColumn columns[] = {
        {"KILIT_SEBEP", "Sebep", 0, KvFormat::Text},
        {"siparis_no", "Sipariş No", 75, KvFormat::Integer},
        {"SUBEADI", "Sevkiyat Yeri", 110, KvFormat::Text},
        {"tarih", "Sipariş Tarihi", 120, KvFormat::Date},
        {"SEVKTIPI", "Bakiye Takip", 80, KvFormat::Text},
        {"SEVKFIRMA", "Sevk Firma", 120, KvFormat::Text},
        {"kilitli", "Kilit", 40, KvFormat::Text},
        {"cari_kodu", "Cari Kodu", 95, KvFormat::Text},
        {"KOSUL_KODU", "Koşul Kodu", 90, KvFormat::Text},
        {"KALEMADEDI", "Kalem Adedi", 90, KvFormat::Integer},
        {"PLASIYER_KODU", "Plasiyer Kodu", 95, KvFormat::Text},
        {"muhasebe_onay", "Muhasebe Onay", 110, KvFormat::Text},
        {"cari_isim", "Cari İsim", 220, KvFormat::Text},
        {"ILCE", "İlçe", 90, KvFormat::Text},
        {"IL", "İl", 90, KvFormat::Text},
        {"genel_toplam", "Tutar", 100, KvFormat::Money},
        {"siparis_not", "Siparis Not", 160, KvFormat::Text},
        {"IS_NOT", "Not ?", 45, KvFormat::Text},
        {"ONAYLANMIS", "İşlem Durumu", 120, KvFormat::Text},
        {"YETKILI", "Bilgi", 140, KvFormat::Text},
    };
    for (const ListColumn& c : columns) {
        KvColumn k{QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width, c.format, QString()};
        // Date columns show day and time; money columns show two decimals with thousands
        // separators.
        if (c.format == KvFormat::Date)
            k.pattern = QStringLiteral("dd.MM.yyyy HH:mm");
        if (c.format == KvFormat::Money)
            k.pattern = QStringLiteral("#,##0.00");
        grdOnay->addColumn(k);
    }
    // The first column, the lock reason, stays hidden.
    grdOnay->setColumnHidden(0, true);
    // The footer shows the count of order numbers and the sum of Tutar.
    grdOnay->addSummary(KvSummary{QStringLiteral("siparis_no"), QString(), kvCount, QStringLiteral("0")});
    grdOnay->addSummary(
        KvSummary{QStringLiteral("genel_toplam"), QString(), kvSum, QStringLiteral("#,##0.00")});
    grdOnay->setItemDelegate(new ApprovalDelegate(grdOnay));
    grdOnay->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOnay->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdOnay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOnay->setMouseTracking(true);
    connect(grdOnay, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        // Hovering over the Kilit column shows the row's lock hint as the list words it.
        if (index.column() == grdOnay->gridModel()->columnOf(QStringLiteral("kilitli")))
            QToolTip::showText(QCursor::pos(), list_.lockHint(index.row()), grdOnay);
    });
    // A double click opens the order just as Sipariş Aç does.
    connect(grdOnay, &QAbstractItemView::doubleClicked, this, [this] { btnSiparisAcClick(); });

    pmOnay = new QMenu(this);
    pmOnay->setObjectName(QStringLiteral("pmOnay"));
    QAction* hata = pmOnay->addAction(QStringLiteral("Hata  Göster"));
    hata->setObjectName(QStringLiteral("HataGoster"));
    connect(hata, &QAction::triggered, this, &TSiparisOnaySayfasi::HataGosterClick);
    QAction* aktar = pmOnay->addAction(QStringLiteral("Netsis'e Aktar ve Yazdır"));
    aktar->setObjectName(QStringLiteral("NetsiseAktar"));
    // The transfer item is visible only while a transfer hook is set; setTransfer updates it
    // later.
    aktar->setVisible(bool(hooks_.transfer));
    connect(aktar, &QAction::triggered, this, [this] {
        if (!hooks_.transfer)
            return;
        // After the transfer the list is read again, so the new states show.
        hooks_.transfer(selectedOrders());
        Yenile();
    });
    QAction* cari = pmOnay->addAction(QStringLiteral("Cari Kodu kopyala"));
    cari->setObjectName(QStringLiteral("Cari1"));
    connect(cari, &QAction::triggered, this, &TSiparisOnaySayfasi::Cari1Click);
    grdOnay->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdOnay, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmOnay->exec(grdOnay->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grdOnay, 1);

    tmrSiparis = new QTimer(this);
    tmrSiparis->setObjectName(QStringLiteral("tmrSiparis"));
    // The poll interval is one minute; the timer is not started here.
    tmrSiparis->setInterval(60 * 1000);
    connect(tmrSiparis, &QTimer::timeout, this, &TSiparisOnaySayfasi::tmrSiparisTimer);
}

void TSiparisOnaySayfasi::setTransfer(std::function<void(const QList<qint64>&)> transfer) {
    hooks_.transfer = std::move(transfer);
    // The action is found by its object name so that its visibility follows a hook set after
    // construction.
    if (QAction* aktar = pmOnay->findChild<QAction*>(QStringLiteral("NetsiseAktar")))
        aktar->setVisible(bool(hooks_.transfer));
}

void TSiparisOnaySayfasi::setTransferAgain(std::function<void(qint64)> transferAgain) {
    hooks_.transferAgain = std::move(transferAgain);
}

void TSiparisOnaySayfasi::keepChecks(const std::function<bool(const QString&, bool)>& load,
                                     std::function<void(const QString&, bool)> save) {
    for (QCheckBox* box : {chkSes, chkMesaj, chkKilitliGelmesin}) {
        {
            // The saved state is loaded with signals blocked, so that loading neither reads the
            // list again through Kilitliler Gelmesin nor saves the value straight back. A box with
            // no saved state stays checked.
            const QSignalBlocker quiet(box);
            box->setChecked(load(box->objectName(), true));
        }
        // Saving is connected only after loading, so that each later toggle stores the new state.
        connect(box, &QCheckBox::toggled, this, [save, box](bool on) { save(box->objectName(), on); });
    }
}

int TSiparisOnaySayfasi::focusedRow() const {
    return grdOnay->currentIndex().isValid() ? grdOnay->currentIndex().row() : -1;
}

void TSiparisOnaySayfasi::setFocusedRow(int row) {
    // Rows outside the model are ignored. The current index goes to column 1, the order number,
    // since column 0 is hidden.
    if (row >= 0 && row < grdOnay->model()->rowCount())
        grdOnay->setCurrentIndex(grdOnay->model()->index(row, 1));
}

QList<qint64> TSiparisOnaySayfasi::selectedOrders() const {
    QList<qint64> nos;
    // The selected rows' order numbers, in the order the selection model gives them.
    for (const QModelIndex& i : grdOnay->selectionModel()->selectedRows())
        nos << list_.siparisNo(i.row());
    // With no selection the focused row alone counts; with neither, the list is empty.
    if (nos.isEmpty() && focusedRow() >= 0)
        nos << list_.siparisNo(focusedRow());
    return nos;
}

void TSiparisOnaySayfasi::showRows() {
    // The focused order is remembered by number, not by row, so that after the new rows are set
    // the focus returns to that order wherever it moved.
    const qint64 focused = list_.siparisNo(focusedRow());
    grdOnay->setResult(list_.rows());
    for (int r = 0; r < list_.rowCount(); ++r)
        if (list_.siparisNo(r) == focused) {
            setFocusedRow(r);
            break;
        }
}

TSiparisOnaySayfasi::~TSiparisOnaySayfasi() {
    // The poll's thread holds no pointer into the page; it only has to end before the program.
    if (poll_) {
        // A running poll is waited for before its thread object is deleted.
        poll_->wait();
        delete poll_;
    }
}

void TSiparisOnaySayfasi::tmrSiparisTimer() {
    // A tick while a poll still runs is skipped, so only one background read runs at a time.
    if (poll_)
        return;
    ApprovalPageHooks::ReaderOpener open = hooks_.readerFactory ? hooks_.readerFactory() : nullptr;
    // Without a reader factory, or when it gives no opener, the tick reads the list on the GUI
    // thread through Yenile.
    if (!open) {
        Yenile();
        return;
    }
    struct Outcome {
        bool ok = false;
        ResultSet rows;
    };
    auto outcome = std::make_shared<Outcome>();
    const quint64 ticket = reads_.start();
    // The thread works on copies of the box's state and the user and opens its own connection; its
    // result goes only into the shared Outcome.
    poll_ = QThread::create(
        [open = std::move(open), kilit = chkKilitliGelmesin->isChecked(), user = list_.kullanici(), outcome] {
            // Every error is swallowed, as the refresh's: the list keeps what it held.
            try {
                std::unique_ptr<Connection> db = open();
                // A null connection leaves ok false, the same as an error.
                if (db) {
                    outcome->rows = ApprovalList::read(*db, kilit, user);
                    outcome->ok = true;
                }
            } catch (const std::exception&) {
            }
        });
    connect(poll_, &QThread::finished, this, [this, outcome, ticket] {
        // Back on the GUI thread the thread object is deleted later and poll_ is cleared, so the
        // next tick may start another read.
        poll_->deleteLater();
        poll_ = nullptr;
        // Read with "Kilitliler Gelmesin" as it was at the tick: a list opened since (Yenile, an
        // action, the box changed) is newer and stays.
        if (!reads_.finish(ticket))
            return;
        // A failed read keeps the rows already shown, and the alert is still worked out from them.
        if (outcome->ok) {
            list_.setRows(outcome->rows);
            showRows();
        }
        alertAfterOpening();
    });
    poll_->start();
}

void TSiparisOnaySayfasi::Yenile() {
    reads_.dropAll(); // a poll still reading is older than this
    // refresh answers whether rows were read; only then is the grid reloaded, while the alert is
    // checked either way.
    if (list_.refresh(chkKilitliGelmesin->isChecked()))
        showRows();
    alertAfterOpening();
}

void TSiparisOnaySayfasi::alertAfterOpening() {
    // Without the hook the page counts as not open and active.
    const bool onPage = hooks_.onPageAndActive && hooks_.onPageAndActive();
    const NewOrderAlert a =
        ApprovalList::alertFor(list_.rows(), onPage, chkSes->isChecked(), chkMesaj->isChecked());
    // A negative lastRow means no alert: nothing is focused, played or shown.
    if (a.lastRow < 0)
        return;
    setFocusedRow(a.lastRow);
    if (a.sound && hooks_.playSound)
        hooks_.playSound();
    // The desktop alert gets its text and the number of rows now listed.
    if (a.message && hooks_.desktopAlert)
        hooks_.desktopAlert(a.text, list_.rowCount());
}

void TSiparisOnaySayfasi::btnSiparisAcClick() {
    const int row = focusedRow();
    // The list decides whether the focused row may be opened. After the hook runs, the list is
    // read again so that changes made in the order show.
    if (!list_.canOpen(row))
        return;
    if (hooks_.openOrder)
        hooks_.openOrder(list_.siparisNo(row));
    Yenile();
}

void TSiparisOnaySayfasi::btnKilitClick() {
    // A lock needs at least one row and a focused one. The list is read again after the lock
    // window, whatever its result.
    if (list_.rowCount() == 0 || focusedRow() < 0)
        return;
    TfrmSiparisKilit window(list_, list_.lockTarget(focusedRow()), this);
    hooks_.runLock(window);
    Yenile();
}

void TSiparisOnaySayfasi::HataGosterClick() {
    const int row = focusedRow();
    const std::optional<QString> hata = list_.errorDescription(row);
    // A row without an error description opens no window.
    if (!hata)
        return;
    const qint64 no = list_.siparisNo(row);
    TfrmHataAciklama window(
        *hata,
        [this, no] {
            // Retrying from the error window runs the list's tekrarDene first, and the transfer
            // hook is called only when it answers true.
            if (list_.tekrarDene(no) && hooks_.transferAgain)
                hooks_.transferAgain(no);
        },
        this);
    // The list is read again only when the error window was accepted.
    if (hooks_.runError(window) == QDialog::Accepted)
        Yenile();
}

void TSiparisOnaySayfasi::Cari1Click() {
    const QString code = list_.cariKodu(focusedRow());
    // An empty customer code leaves the clipboard as it was.
    if (!code.isEmpty())
        QApplication::clipboard()->setText(code);
}
