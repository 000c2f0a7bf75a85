/*
 * Builds a read-only list of the basket lines that hold one product: the constructor turns a table
 * of field, caption, width, format and pattern into nine grid columns, adds a default "Tamam"
 * button that accepts the dialog, and only then fills the grid from the ap_StokSepetListesi call,
 * passing the product code as STOKKODU.
 */
#include "orders/tfrmurunsepetlistesi.h"

#include "database/connection.h"
#include "ui/kv_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUrunSepetListesi::TfrmUrunSepetListesi(Connection& db, const QString& stokKodu, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmUrunSepetListesi"));
    setWindowTitle(QStringLiteral("Stok SepetListesi"));
    resize(1320, 420);
    auto* layout = new QVBoxLayout(this);
    grid_ = new KvGrid(this);
    grid_->setObjectName(QStringLiteral("grdStokSepet"));
    // Captions hold Turkish letters and are read as UTF-8, while field names and patterns are
    // Latin-1; text and integer columns leave the pattern empty.
    const struct {
        const char* field;
        const char* caption;
        int width;
        KvFormat format;
        const char* pattern;
    } columns[] = {
        {"KAYIT_ZAMANI", "Tarih", 90, KvFormat::Date, "dd.MM.yyyy"},
        {"STOK_KODU", "Stok Kodu", 130, KvFormat::Text, ""},
        {"STOK_ADI", "Stok Adı", 280, KvFormat::Text, ""},
        {"CARI_ISIM", "Cari İsim", 240, KvFormat::Text, ""},
        {"MIKTAR", "Miktarı", 70, KvFormat::Number, "#,##0"},
        {"TERMINAL_NO", "Terminal No", 80, KvFormat::Integer, ""},
        {"KAYIT_ID", "Kaydeden", 100, KvFormat::Text, ""},
        {"PLASIYERMI", "Plasiyermi", 70, KvFormat::Text, ""},
        {"SP_NOT", "Not", 200, KvFormat::Text, ""},
    };
    for (const auto& c : columns) {
        KvColumn col;
        col.field = QLatin1String(c.field);
        col.caption = QString::fromUtf8(c.caption);
        col.width = c.width;
        col.format = c.format;
        col.pattern = QLatin1String(c.pattern);
        grid_->addColumn(col);
    }
    // The grid only shows and selects whole rows; it takes no edits and has no row numbers.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    btnTamam->setDefault(true);
    buttons->addWidget(btnTamam);
    layout->addLayout(buttons);
    connect(btnTamam, &QPushButton::clicked, this, &QDialog::accept);

    // The query runs after the layout is complete, so any error it raises comes from a fully built
    // dialog.
    grid_->setResult(
        db.call(QStringLiteral("ap_StokSepetListesi"), {{QStringLiteral("STOKKODU"), stokKodu}}));
}
