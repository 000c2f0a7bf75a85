/*
 * Builds the order page with two tabs, unapproved and approved orders. Each tab is a master-detail
 * grid with a filter box above it and a context menu that puts an order's lines back into the
 * basket. Showing the page or switching tabs reloads only the current tab: index 0 with "H", any
 * other index with "E". Each such read, and the re-add, runs inside reportingErrors so that a
 * database error reaches the program's error handling.
 */
#include "orders/order_pages.h"

#include "ui/kv_detail_grid.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct PageColumn {
    const char* field;
    const char* caption;
    int width;
    KvFormat format;
    const char* pattern;
};

// Captions are read as UTF-8 for the Turkish letters; field names and patterns are read as
// Latin-1.
KvColumn column(const PageColumn& c) {
    return KvColumn{QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width, c.format,
                    QString::fromLatin1(c.pattern)};
}

} // namespace

TSiparisSayfasi::TSiparisSayfasi(TrackingContext context, QWidget* parent)
    : QWidget(parent), pages_(std::move(context)) {
    setObjectName(QStringLiteral("tabSiparis"));
    pgcSiparis = new QTabWidget(this);
    pgcSiparis->setObjectName(QStringLiteral("pgcSiparis"));
    // Puts the filter above its grid, with the grid taking all spare height (stretch 1), and adds
    // the page as the next tab, so the call order fixes tab indexes 0 and 1.
    const auto tab = [this](const char* name, const QString& caption, KvDetailGrid* grid, QLineEdit* filter) {
        auto* page = new QWidget(pgcSiparis);
        page->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(page);
        l->addWidget(filter);
        l->addWidget(grid, 1);
        pgcSiparis->addTab(page, caption);
    };
    QLineEdit *f1 = nullptr, *f2 = nullptr;
    grdOnaysiz = makeGrid(false, &f1);
    grdOnayli = makeGrid(true, &f2);
    grdOnaysiz->setObjectName(QStringLiteral("grdOnaysiz"));
    grdOnayli->setObjectName(QStringLiteral("grdOnayli"));
    tab("tabOnaysiz", QStringLiteral("Onaylanmamış Siparişler"), grdOnaysiz, f1);
    tab("tabOnayli", QStringLiteral("Onaylanmış Siparişler"), grdOnayli, f2);
    // The pages' reads and the re-add to the basket have no handling of their own: a database
    // error goes to the program's error handling.
    connect(pgcSiparis, &QTabWidget::currentChanged, this,
            [this](int i) { reportingErrors(this, [&] { i == 0 ? tabOnaysizShow() : tabOnayliShow(); }); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgcSiparis);
}

// Approved orders get the transfer columns (integration number, approver, transferrer, transfer
// date, reply) and two more detail columns for who saved and who sent each line. The filter box is
// handed back through filter for the caller to place.
KvDetailGrid* TSiparisSayfasi::makeGrid(bool transferred, QLineEdit** filter) {
    auto* grid = new KvDetailGrid(this);
    const PageColumn waiting[] = {
        {"siparis_no", "Siparis No", 85, KvFormat::Integer, ""},
        {"tarih", "Tarih", 125, KvFormat::Date, "dd.MM.yyyy HH:mm"},
        {"genel_toplam", "Genel Toplam", 110, KvFormat::Money, "#,##0.00"},
        {"siparis_not", "Mesaj", 360, KvFormat::Text, ""},
    };
    const PageColumn moved[] = {
        {"siparis_no", "Siparis No", 85, KvFormat::Integer, ""},
        {"tarih", "Tarih", 125, KvFormat::Date, "dd.MM.yyyy HH:mm"},
        {"entegre_no", "Entegre No", 140, KvFormat::Text, ""},
        {"onaylayan", "Onaylayan", 90, KvFormat::Text, ""},
        {"AKTARAN", "Aktaran", 90, KvFormat::Text, ""},
        {"onay_tarih", "Aktarım Tarihi", 125, KvFormat::Date, "dd.MM.yyyy HH:mm"},
        {"genel_toplam", "Genel Toplam", 110, KvFormat::Money, "#,##0.00"},
        {"siparis_not", "Mesaj", 260, KvFormat::Text, ""},
        {"siparis_yanit", "Yanıt", 260, KvFormat::Text, ""},
    };
    if (transferred)
        for (const PageColumn& c : moved)
            grid->addColumn(column(c));
    else
        for (const PageColumn& c : waiting)
            grid->addColumn(column(c));
    const PageColumn lines[] = {
        {"stok_kodu", "Stok Kodu", 130, KvFormat::Text, ""},
        {"stok_adi", "Stok Adı", 320, KvFormat::Text, ""},
        {"URETICI_KODU", "Üretici Kodu", 120, KvFormat::Text, ""},
        {"miktar", "Miktar", 60, KvFormat::Number, "0"},
        {"net_fiat", "Net Fiyat", 90, KvFormat::Money, "#,##0.00"},
        {"nettutar", "Net Tutar", 100, KvFormat::Money, "#,##0.00"},
        {"kdvnettutar", "Kdv Dahil Net Tutar ", 130, KvFormat::Money, "#,##0.00"},
    };
    for (const PageColumn& c : lines)
        grid->addDetailColumn(column(c));
    if (transferred) {
        grid->addDetailColumn(column({"KAYIT_ID", "Kaydeden", 100, KvFormat::Text, ""}));
        grid->addDetailColumn(column({"GONDEREN_ID", "Gönderen", 100, KvFormat::Text, ""}));
    }
    // Detail rows are tied to their order through siparis_no.
    grid->setLink(QStringLiteral("siparis_no"), QStringLiteral("Stok Bilgileri"));

    auto* edit = new QLineEdit(this);
    edit->setObjectName(transferred ? QStringLiteral("edtFiltreOnayli") : QStringLiteral("edtFiltreOnaysiz"));
    edit->setPlaceholderText(QStringLiteral("Veriyi Filtrelemek İçin Tıklayınız"));
    edit->setClearButtonEnabled(true);
    // Every change of the text filters the grid at once.
    connect(edit, &QLineEdit::textChanged, grid, &KvDetailGrid::setFilter);
    *filter = edit;

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        QMenu menu(this);
        QAction* add = menu.addAction(QStringLiteral("Sipariş içeriğini sepete ekle"));
        // The re-add runs only when the menu's own item was chosen; closing the menu any other way
        // returns a different action or none.
        if (menu.exec(grid->viewport()->mapToGlobal(at)) == add)
            reportingErrors(this, [&] { SepeteEkleClick(grid); });
    });
    return grid;
}

// onay selects which state of orders is read; the orders and their lines both replace the grid's
// data.
void TSiparisSayfasi::load(KvDetailGrid* grid, const QString& onay) {
    const CustomerOrders orders = pages_.load(onay);
    grid->setData(orders.orders, orders.lines);
}

void TSiparisSayfasi::tabSiparisShow() {
    pgcSiparis->currentIndex() == 0 ? tabOnaysizShow() : tabOnayliShow();
}

void TSiparisSayfasi::tabOnaysizShow() {
    load(grdOnaysiz, QStringLiteral("H"));
}

void TSiparisSayfasi::tabOnayliShow() {
    load(grdOnayli, QStringLiteral("E"));
}

void TSiparisSayfasi::SepeteEkleClick(KvDetailGrid* grid) {
    // With no current row, the order number is 0.
    const int row = grid->currentMasterRow();
    const qint64 no = row >= 0 ? grid->masterValue(row, QStringLiteral("siparis_no")).toLongLong() : 0;
    if (grid->visibleMasterCount() == 0) {
        SorguOnay(QStringLiteral("Siparişin içeriğini sepete tekrar eklensin mi?"));
        return;
    }
    // basketChanged is optional and is called only when the re-add reports a change.
    if (pages_.putBackIntoBasket(no) && basketChanged)
        basketChanged();
}

// The current tab is read again each time the page is shown, so the lists are fresh without a
// manual refresh.
void TSiparisSayfasi::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reportingErrors(this, [this] { tabSiparisShow(); });
}
