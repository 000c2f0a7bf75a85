/*
 * Builds the pending delivery notes page: a refresh button, a read-only grid that selects whole
 * rows, and a row menu for Excel export. The refresh reads ap_PlsIrsaliye for the session's
 * representative into the grid. A double-click passes the chosen row's number, customer code, date
 * and name to the context's openInvoice. Everything from outside, from the connection to the
 * log-in flag, comes through the context's callbacks, and any of them may be unset.
 */
#include "finance/delivery_notes.h"

#include "database/connection.h"
#include "finance/account_statement.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TBekleyenIrsaliyeler::TBekleyenIrsaliyeler(DeliveryNotesContext context, QWidget* parent)
    : QWidget(parent), c_(std::move(context)) {
    setObjectName(QStringLiteral("tabBekleyenIrsaliyeler"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    yenile->setObjectName(QStringLiteral("btnPlasiyerIrsaliye"));
    buttons->addWidget(yenile);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(yenile, &QPushButton::clicked, this, &TBekleyenIrsaliyeler::btnPlasiyerIrsaliyeClick);

    grdIrsaliyeView = new KvGrid(this);
    grdIrsaliyeView->setObjectName(QStringLiteral("grdIrsaliyeView"));
    grdIrsaliyeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIrsaliyeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    KolonEkle(grdIrsaliyeView, QStringLiteral("İrsaliye No"), QStringLiteral("FATIRS_NO"), 130);
    KolonEkle(grdIrsaliyeView, QStringLiteral("Cari Kodu"), QStringLiteral("CARI_KODU"), 110);
    KolonEkle(grdIrsaliyeView, QStringLiteral("Cari İsim"), QStringLiteral("CARI_ISIM"), 260);
    grdIrsaliyeView->addColumn({QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90, KvFormat::Date,
                                QStringLiteral("dd.MM.yyyy"), Qt::AlignCenter});
    grdIrsaliyeView->addColumn({QStringLiteral("GENELTOPLAM"), QStringLiteral("Tutar"), 110, KvFormat::Money,
                                QStringLiteral("#,##0.00"), Qt::AlignCenter});
    grdIrsaliyeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A fresh menu is made on each request and placed at the click point, mapped from the viewport
    // to screen coordinates.
    connect(grdIrsaliyeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Excel'e Aktar"), this,
                       [this] { SaveToExcelReportingErrors(grdIrsaliyeView); });
        menu.exec(grdIrsaliyeView->viewport()->mapToGlobal(at));
    });
    connect(grdIrsaliyeView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { grdIrsaliyeViewDblClick(index.row()); });
    layout->addWidget(grdIrsaliyeView, 1);
}

void TBekleyenIrsaliyeler::btnPlasiyerIrsaliyeClick() {
    // An unset callback counts as not logged in, so nothing is read; a missing connection also
    // returns without reading.
    if (!c_.girisBasarili || !c_.girisBasarili())
        return;
    Connection* db = c_.connection ? c_.connection() : nullptr;
    if (!db)
        return;
    const QString kod = c_.plasiyerKodu ? c_.plasiyerKodu() : QString();
    // An empty representative code sends a typed null text parameter rather than an empty string.
    const Param param = kod.isEmpty() ? Param::null(QStringLiteral("PLASIYERKODU"), ParamType::Text)
                                      : Param(QStringLiteral("PLASIYERKODU"), kod);
    grdIrsaliyeView->setResult(db->call(QStringLiteral("ap_PlsIrsaliye"), {param}));
}

void TBekleyenIrsaliyeler::grdIrsaliyeViewDblClick(int row) {
    const KvGridModel* m = grdIrsaliyeView->gridModel();
    // Returns without action on an empty grid, on a row outside 0..totalRows-1, or when no
    // openInvoice callback is set; for example, row 5 of a five-row grid is out of range.
    if (m->totalRows() == 0 || row < 0 || row >= m->totalRows() || !c_.openInvoice)
        return;
    c_.openInvoice(m->value(row, QStringLiteral("FATIRS_NO")).toString(),
                   m->value(row, QStringLiteral("CARI_KODU")).toString(),
                   movementDateTime(m->value(row, QStringLiteral("TARIH"))),
                   m->value(row, QStringLiteral("CARI_ISIM")).toString());
}
