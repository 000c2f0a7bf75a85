/*
 * Builds two finance tabs: one customer's on-screen aging and a representative's region aging
 * list. TYaslandirmaSayfasi lays out read-only header boxes over a grid, and YaslandirmaRaporu2
 * fills both from loadAgingScreen, finding each box by its object name; the grid's delegate paints
 * flagged rows. TBolgeYaslandirma loads loadRegionAging on Yenile, moves the current row through
 * navigatedRow, and hands the current row's CARI_KOD to the context's callbacks. Connections and
 * callbacks come in as std::function values: on the region page an empty one means nothing
 * happens, while the aging page raises DbError without a connection.
 */
#include "finance/aging_page.h"

#include "database/connection.h"
#include "finance/aging.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "util/error_reporting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
const QString kFooterMoney = QStringLiteral("###,###,##0.00");
// StyleVade: the overdue rows' background (7829503, BGR 7777FF).
const QColor kStyleVade(0xFF, 0x77, 0x77);

// Paints the rows whose "Kirmizimi" is true with StyleVade.
class OverdueRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base style is built first so only the background changes. The flag is read from the
    // model by field name, so it still works while its column is hidden; with a model other than
    // KvGridModel nothing is painted.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* m = qobject_cast<const KvGridModel*>(index.model());
        if (m && agingFlag(m->value(index.row(), QStringLiteral("Kirmizimi"))))
            option->backgroundBrush = kStyleVade;
    }
};

// Both grids share this setup: read-only, whole-row selection, no sorting so rows keep the
// server's order, fixed column order, and a custom context menu that each page builds itself.
KvGrid* readOnlyGrid(QWidget* parent, const QString& name) {
    auto* grid = new KvGrid(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

void addMoney(KvGrid* grid, const QString& caption, const QString& field, int width) {
    grid->addColumn({field, caption, width, KvFormat::Money, kMoney, Qt::AlignCenter});
}

void addDate(KvGrid* grid, const QString& caption, const QString& field, int width) {
    grid->addColumn({field, caption, width, KvFormat::Date, QStringLiteral("dd.MM.yyyy"), Qt::AlignCenter});
}

} // namespace

// ---------------------------------------------------------------- Yaşlandırma Hesaplama

TYaslandirmaSayfasi::TYaslandirmaSayfasi(std::function<Connection*()> connection, QWidget* parent)
    : QWidget(parent), connection_(std::move(connection)) {
    setObjectName(QStringLiteral("tabYaslandirma"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlYaslandirmaBaslik"));
    auto* grid = new QGridLayout(header);
    auto* banner = new QLabel(
        QStringLiteral("VADESİ GELEN FATURALARINIZ BİLGİNİZE SUNULMAK ÜZERE KIRMIZI İLE RENKLENDİRİLMİŞTİR."),
        header);
    banner->setStyleSheet(QStringLiteral("font-weight: bold; color: #b00000;"));
    grid->addWidget(banner, 0, 0, 1, 6);
    // Every header box is read-only, and its object name is the key YaslandirmaRaporu2 uses to set
    // its text, so a name that differs from kAgingHeaderBoxes leaves that box empty.
    auto box = [header](const char* name, int minimumWidth = 120) {
        auto* edit = new QLineEdit(header);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setMinimumWidth(minimumWidth);
        return edit;
    };
    auto label = [header](const char* text) { return new QLabel(QString::fromUtf8(text), header); };
    // Three columns of label and box pairs.
    grid->addWidget(label("Kod:"), 1, 0);
    grid->addWidget(box("edtYCariKod"), 1, 1);
    grid->addWidget(label("Ünvanı :"), 2, 0);
    grid->addWidget(box("edtYCariisim", 260), 2, 1);
    grid->addWidget(label("Adres :"), 3, 0);
    grid->addWidget(box("edtYAdres", 260), 3, 1);
    grid->addWidget(label("İl / İlçe"), 4, 0);
    // Il and Ilce share one grid cell.
    auto* ilIlce = new QHBoxLayout;
    ilIlce->addWidget(box("edtYIL", 100));
    ilIlce->addWidget(box("edtYIlce", 100));
    grid->addLayout(ilIlce, 4, 1);
    grid->addWidget(label("Telefon :"), 5, 0);
    grid->addWidget(box("edtYTel"), 5, 1);
    grid->addWidget(label("MKÖ:"), 1, 2);
    grid->addWidget(box("edtYKull6s"), 1, 3);
    grid->addWidget(label("OPS:"), 2, 2);
    grid->addWidget(box("edtYKull2S"), 2, 3);
    grid->addWidget(label("SCL:"), 3, 2);
    grid->addWidget(box("edtYKull3S"), 3, 3);
    grid->addWidget(label("NOT:"), 4, 2);
    grid->addWidget(box("edtYKull4S"), 4, 3);
    grid->addWidget(label("Toplam Gecikme Günü"), 1, 4);
    grid->addWidget(box("edtYGun"), 1, 5);
    grid->addWidget(label("Kabuledilebilir Gecikme Günü :"), 2, 4);
    grid->addWidget(box("edtYOdemeGun"), 2, 5);
    grid->addWidget(label("Vade Kontrol  :"), 3, 4);
    auto* vade = new QHBoxLayout;
    vade->addWidget(box("edtYKull8S", 100));
    QLineEdit* kull8n = box("edtYKull8N", 100);
    kull8n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vade->addWidget(kull8n);
    grid->addLayout(vade, 3, 5);
    // Column 6 takes the spare width, so the six label and box columns stay packed to the left.
    grid->setColumnStretch(6, 1);
    layout->addWidget(header);

    grdYaslandirmaHesapView = readOnlyGrid(this, QStringLiteral("grdYaslandirmaHesapView"));
    addDate(grdYaslandirmaHesapView, QStringLiteral("Tarih"), QStringLiteral("TARIH"), 90);
    KolonEkle(grdYaslandirmaHesapView, QStringLiteral("Fiş No"), QStringLiteral("FISNO"), 130);
    KolonEkle(grdYaslandirmaHesapView, QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"), 240);
    addDate(grdYaslandirmaHesapView, QStringLiteral("Vade Tarihi"), QStringLiteral("VADE"), 90);
    addMoney(grdYaslandirmaHesapView, QStringLiteral("Tutar"), QStringLiteral("TUTAR"), 120);
    grdYaslandirmaHesapView->addColumn(
        {QStringLiteral("GUN"), QStringLiteral("Gün"), 70, KvFormat::Integer, QString(), Qt::AlignCenter});
    addMoney(grdYaslandirmaHesapView, QStringLiteral("Toplam"), QStringLiteral("TOPLAM"), 130);
    KolonEkle(grdYaslandirmaHesapView, QStringLiteral("KirmiziMi"), QStringLiteral("KirmiziMi"), 40);
    // Index 7 is KirmiziMi, the eighth column added (TARIH, FISNO, ACIKLAMA, VADE, TUTAR, GUN,
    // TOPLAM, KirmiziMi); adding a column before it shifts this index.
    grdYaslandirmaHesapView->setColumnHidden(7, true);
    // Only TUTAR gets a footer sum.
    grdYaslandirmaHesapView->addSummary({QStringLiteral("TUTAR"), QString(), kvSum, kFooterMoney});
    grdYaslandirmaHesapView->setItemDelegate(new OverdueRowDelegate(grdYaslandirmaHesapView));
    // The menu lives on the stack and exec blocks until it closes; the click point is mapped from
    // viewport to screen coordinates.
    connect(grdYaslandirmaHesapView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Excel'e Aktar"), this,
                       [this] { SaveToExcelReportingErrors(grdYaslandirmaHesapView); });
        menu.exec(grdYaslandirmaHesapView->viewport()->mapToGlobal(at));
    });
    layout->addWidget(grdYaslandirmaHesapView, 1);
}

bool TYaslandirmaSayfasi::YaslandirmaRaporu2(const QString& ACariKodu) {
    // A missing provider or a null connection raises DbError of kind Open before any call is made.
    Connection* db = connection_ ? connection_() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Veritabanı bağlantısı yok."), DbError::Kind::Open);
    const AgingScreen screen = loadAgingScreen(*db, ACariKodu);
    // The grid gets the rows even when there are none, which clears earlier rows; the header boxes
    // then keep their previous texts.
    grdYaslandirmaHesapView->setResult(screen.rows);
    if (screen.rows.isEmpty())
        return false;
    // Names without a matching child box are skipped, and a partial header still sets the boxes it
    // reached.
    for (const auto& [name, text] : screen.header)
        if (auto* edit = findChild<QLineEdit*>(name))
            edit->setText(text);
    return screen.red;
}

// ---------------------------------------------------------------- Bölge Yaşlandırma Listesi

int navigatedRow(NavStep step, int current, int rows, int pageRows) {
    // With no rows the result is -1, which navigate treats as no move.
    if (rows <= 0)
        return -1;
    // The page is at least one row, so a zero-height viewport still moves by one.
    const int page = std::max(1, pageRows);
    // The current row is clamped into range, so no current row (-1) counts as row 0 for the
    // backward steps.
    const int from = std::clamp(current, 0, rows - 1);
    switch (step) {
    case NavStep::First:
        return 0;
    case NavStep::PriorPage:
        return std::max(0, from - page);
    case NavStep::Prior:
        return std::max(0, from - 1);
    case NavStep::Next:
        // With no current row, Next lands on the first row; with 10 rows, current 3 gives 4 and
        // current 9 stays 9.
        return current < 0 ? 0 : std::min(rows - 1, from + 1);
    case NavStep::NextPage:
        // With 10 rows, a page of 4 and current 8, the result is min(9, 12) = 9; with no current
        // row it goes to 4.
        return std::min(rows - 1, (current < 0 ? 0 : from) + page);
    case NavStep::Last:
        return rows - 1;
    }
    // Only reached for a step outside the enum; it keeps the clamped row.
    return from;
}

TBolgeYaslandirma::TBolgeYaslandirma(RegionAgingContext context, QWidget* parent)
    : QWidget(parent), c_(std::move(context)) {
    setObjectName(QStringLiteral("tabBolgeYaslandirma"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    yenile->setObjectName(QStringLiteral("btnYaslandirmaYenile"));
    buttons->addWidget(yenile);
    buttons->addSpacing(16);
    // The navigator: no editing, only moving through the list.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        NavStep step;
    } steps[] = {
        {"navIlk", "|<", "İlk kayıt", NavStep::First},
        {"navOncekiSayfa", "<<", "Önceki sayfa", NavStep::PriorPage},
        {"navOnceki", "<", "Önceki kayıt", NavStep::Prior},
        {"navSonraki", ">", "Sonraki kayıt", NavStep::Next},
        {"navSonrakiSayfa", ">>", "Sonraki sayfa", NavStep::NextPage},
        {"navSon", ">|", "Son kayıt", NavStep::Last},
    };
    for (const auto& n : steps) {
        auto* b = new QPushButton(QString::fromLatin1(n.caption), this);
        b->setObjectName(QString::fromLatin1(n.name));
        b->setToolTip(QString::fromUtf8(n.hint));
        b->setFixedWidth(36);
        // The step is copied so each button's lambda holds its own value.
        const NavStep step = n.step;
        connect(b, &QPushButton::clicked, this, [this, step] { navigate(step); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(yenile, &QPushButton::clicked, this,
            [this] { reportingErrors(this, [this] { btnYaslandirmaYenileClick(); }); });

    grdYaslandirmaView = readOnlyGrid(this, QStringLiteral("grdYaslandirmaView"));
    KvGrid* g = grdYaslandirmaView;
    KolonEkle(g, QStringLiteral("Bölge"), QStringLiteral("KOD_ACIKLAMA"), 80);
    KolonEkle(g, QStringLiteral("Plasiyer Kodu"), QStringLiteral("PLASIYER_KODU"), 85);
    KolonEkle(g, QStringLiteral("İl"), QStringLiteral("IL"), 85);
    KolonEkle(g, QStringLiteral("İlçe"), QStringLiteral("ILCE"), 95);
    KolonEkle(g, QStringLiteral("Cari Kod"), QStringLiteral("CARI_KOD"), 85);
    KolonEkle(g, QStringLiteral("Cari İsim"), QStringLiteral("CARI_ISIM"), 200);
    KolonEkle(g, QStringLiteral("Koşul Kodu"), QStringLiteral("KOSUL_KODU"), 70);
    g->addColumn({QStringLiteral("VADE"), QStringLiteral("Vade"), 45, KvFormat::Number,
                  QStringLiteral("#,##0"), Qt::AlignCenter});
    addMoney(g, QStringLiteral("Bakiye"), QStringLiteral("BAKIYE"), 100);
    KolonEkle(g, QStringLiteral("Kilit"), QStringLiteral("KILIT"), 35);
    // Each bucket pairs an output field with its day-range caption. The same table drives the
    // columns and the footer sums, so the footers come as BAKIYE then S1 to S6.
    const char* const buckets[][2] = {{"S1", "[-60..0]"}, {"S2", "[1..15]"},  {"S3", "[16..30]"},
                                      {"S4", "[31..45]"}, {"S5", "[46..90]"}, {"S6", "[91..9999]"}};
    for (const auto& b : buckets)
        addMoney(g, QString::fromLatin1(b[1]), QString::fromLatin1(b[0]), 95);
    g->addSummary({QStringLiteral("BAKIYE"), QString(), kvSum, kFooterMoney});
    for (const auto& b : buckets)
        g->addSummary({QString::fromLatin1(b[0]), QString(), kvSum, kFooterMoney});
    connect(g, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* hareket = menu.addAction(QStringLiteral("Cari Hareket Göster"), this, [this] {
            reportingErrors(this, [this] { mmCariHareketGsterClick(); });
        });
        hareket->setObjectName(QStringLiteral("mmCariHareketGster"));
        QAction* yas = menu.addAction(QStringLiteral("Yaşlandırma Göster"), this,
                                      [this] { reportingErrors(this, [this] { mmYalandrmaGsterClick(); }); });
        yas->setObjectName(QStringLiteral("mmYalandrmaGster"));
        menu.addAction(QStringLiteral("Excel'e Aktar"), this,
                       [this] { SaveToExcelReportingErrors(grdYaslandirmaView); });
        menu.exec(grdYaslandirmaView->viewport()->mapToGlobal(at));
    });
    layout->addWidget(g, 1);
}

void TBolgeYaslandirma::btnYaslandirmaYenileClick() {
    // A missing login callback counts as not logged in; nothing reloads and the grid keeps its
    // rows.
    if (!c_.girisBasarili || !c_.girisBasarili())
        return;
    Connection* db = c_.connection ? c_.connection() : nullptr;
    if (!db)
        return;
    // Without a code provider the code is empty, which loadRegionAging sends as a null.
    grdYaslandirmaView->setResult(loadRegionAging(*db, c_.plasiyerKodu ? c_.plasiyerKodu() : QString()));
}

void TBolgeYaslandirma::navigate(NavStep step) {
    KvGridModel* m = grdYaslandirmaView->gridModel();
    // The last rows of a long list are loaded before the move reaches them.
    if (step == NavStep::Last || step == NavStep::NextPage)
        while (m->canFetchMore({}))
            m->fetchMore({});
    // Page rows are the visible height over the default row height, so 300 px at 25 px gives 12;
    // the row height is kept at least 1 so the division never fails.
    const int height = grdYaslandirmaView->viewport()->height();
    const int rowHeight = std::max(1, grdYaslandirmaView->verticalHeader()->defaultSectionSize());
    const int row =
        navigatedRow(step, grdYaslandirmaView->currentIndex().row(), m->totalRows(), height / rowHeight);
    if (row < 0)
        return;
    // The current column is kept, and no current column (-1) becomes 0.
    const int column = std::max(0, grdYaslandirmaView->currentIndex().column());
    grdYaslandirmaView->setCurrentIndex(m->index(row, column));
    // Scrolls so the moved-to row is visible.
    grdYaslandirmaView->scrollTo(m->index(row, column));
}

QString TBolgeYaslandirma::currentCariKod() const {
    const KvGridModel* m = grdYaslandirmaView->gridModel();
    const int row = grdYaslandirmaView->currentIndex().row();
    // Empty when there is no current row or the row lies beyond the model's rows; the menu actions
    // then do nothing.
    if (row < 0 || row >= m->totalRows())
        return {};
    return m->value(row, QStringLiteral("CARI_KOD")).toString();
}

void TBolgeYaslandirma::mmCariHareketGsterClick() {
    const QString kod = currentCariKod();
    // The callback runs only with a code and a callback set.
    if (!kod.isEmpty() && c_.cariHareketGoster)
        c_.cariHareketGoster(kod);
}

void TBolgeYaslandirma::mmYalandrmaGsterClick() {
    const QString kod = currentCariKod();
    // Same rule as the movements action: no code or no callback means no call.
    if (!kod.isEmpty() && c_.yaslandirmaGoster)
        c_.yaslandirmaGoster(kod);
}
