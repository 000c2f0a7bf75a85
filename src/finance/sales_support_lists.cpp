/*
 * Builds the two read-only finance grids of the sales-support area and the column sets they share.
 * Each widget asks its callback for a connection only at the moment of reading, and reads nothing
 * when the callback is unset or yields null. TBABSFull reads only when "Yenile" is pressed, while
 * TIslemler reads every time it is shown. Both grids offer an "Excel'e Aktar" context menu, and
 * both reads run through reportingErrors.
 */
#include "finance/sales_support_lists.h"

#include "database/connection.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "util/error_reporting.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Field names must match the columns returned by ap_BABS. The count and total columns go through
// addColumn directly so they get an integer or money format and centred alignment; the rest use
// KolonEkle.
void addBabsColumns(KvGrid* grid) {
    KolonEkle(grid, QStringLiteral("Cari Kodu"), QStringLiteral("CARI_KODU"), 100);
    KolonEkle(grid, QStringLiteral("Cari İsim"), QStringLiteral("CARI_ISIM"), 240);
    KolonEkle(grid, QStringLiteral("Veri Dairesi"), QStringLiteral("vergi_dairesi"), 120);
    KolonEkle(grid, QStringLiteral("Vergi No"), QStringLiteral("vergi_no"), 100);
    KolonEkle(grid, QStringLiteral("Ay"), QStringLiteral("AY"), 70);
    grid->addColumn({QStringLiteral("BELGE_ADEDI"),
                     QStringLiteral("Belge Adedi"),
                     80,
                     KvFormat::Integer,
                     {},
                     Qt::AlignCenter});
    KolonEkle(grid, QStringLiteral("Tip"), QStringLiteral("TIP"), 50);
    grid->addColumn({QStringLiteral("NETTOPLAM"), QStringLiteral("Toplam"), 120, KvFormat::Money,
                     QStringLiteral("#,##0.00"), Qt::AlignCenter});
}

// Field names must match the columns returned by ap_BankaBilgileri, which fills these columns in
// TIslemler.
void addBankColumns(KvGrid* grid) {
    KolonEkle(grid, QStringLiteral("Banka Adı"), QStringLiteral("banka_adi"), 160);
    KolonEkle(grid, QStringLiteral("Şubesi"), QStringLiteral("subesi"), 160);
    KolonEkle(grid, QStringLiteral("Hesap No"), QStringLiteral("hesap_no"), 120);
    KolonEkle(grid, QStringLiteral("IBAN No"), QStringLiteral("iban_no"), 260);
    KolonEkle(grid, QStringLiteral("Açıklama"), QStringLiteral("aciklama"), 160);
}

void addExcelMenu(KvGrid* grid) {
    // A new menu is built on the stack for each request, and exec blocks until it closes. The
    // request position is in viewport coordinates, which is why it is mapped from the viewport.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // grid is the context object, so this connection ends when the grid is destroyed.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid](const QPoint& at) {
        QMenu menu(grid);
        menu.addAction(QStringLiteral("Excel'e Aktar"), grid, [grid] { SaveToExcelReportingErrors(grid); });
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
}

TBABSFull::TBABSFull(std::function<Connection*()> connection, QWidget* parent)
    : QWidget(parent), connection_(std::move(connection)) {
    setObjectName(QStringLiteral("tabBABSFull"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    yenile->setObjectName(QStringLiteral("btnBABS"));
    buttons->addWidget(yenile);
    buttons->addStretch();
    layout->addLayout(buttons);
    grdBABSFull = new KvGrid(this);
    grdBABSFull->setObjectName(QStringLiteral("grdBABSFull"));
    grdBABSFull->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addBabsColumns(grdBABSFull);
    addExcelMenu(grdBABSFull);
    layout->addWidget(grdBABSFull, 1);
    // The click runs the read through reportingErrors with this widget, the same wrapping
    // TIslemler uses when shown.
    connect(yenile, &QPushButton::clicked, this,
            [this] { reportingErrors(this, [this] { btnBABSClick(); }); });
}

void TBABSFull::btnBABSClick() {
    // With no callback, or one that returns null, nothing is read and the grid keeps its current
    // rows. CARIKOD is sent as a text-typed null rather than a customer code.
    if (Connection* db = connection_ ? connection_() : nullptr)
        grdBABSFull->setResult(
            db->call(QStringLiteral("ap_BABS"), {Param::null(QStringLiteral("CARIKOD"), ParamType::Text)}));
}

TIslemler::TIslemler(std::function<Connection*()> connection, QWidget* parent)
    : QWidget(parent), connection_(std::move(connection)) {
    setObjectName(QStringLiteral("tabIslemler"));
    auto* layout = new QVBoxLayout(this);
    grdIslemler = new KvGrid(this);
    grdIslemler->setObjectName(QStringLiteral("grdIslemler"));
    grdIslemler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addBankColumns(grdIslemler);
    addExcelMenu(grdIslemler);
    layout->addWidget(grdIslemler, 1);
}

// The same connection guard applies here; the procedure takes no parameters.
void TIslemler::tabBankaHesaplariShow() {
    if (Connection* db = connection_ ? connection_() : nullptr)
        grdIslemler->setResult(db->call(QStringLiteral("ap_BankaBilgileri")));
}

void TIslemler::showEvent(QShowEvent* event) {
    // The base handler runs first. After that the accounts are read on every show, including each
    // return to the page, so they are never older than the last showing.
    QWidget::showEvent(event);
    reportingErrors(this, [this] { tabBankaHesaplariShow(); });
}
