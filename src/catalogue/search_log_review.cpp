/*
 * Builds the search-log review tab: two date boxes, a Getir button, and a grid of logged searches
 * with a count footer and an Excel export menu. Pressing Getir reads the representative code
 * through its callback. It turns that code and the two chosen dates into parameters with
 * searchLogReviewParameters, calls ap_AramaSorgulama on the required connection and loads the
 * result into the grid. The connection and the code are read at each press, so a later change of
 * either needs no new widget.
 */
#include "catalogue/search_log_review.h"

#include "database/required_connection.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

Params searchLogReviewParameters(const QString& cariPlasiyerKodu, const QDate& bas, const QDate& bit) {
    Params p;
    // An empty code goes as a typed text null rather than as an empty string, so the procedure
    // receives no code at all.
    if (cariPlasiyerKodu.isEmpty())
        p.add(Param::null(QStringLiteral("PLAKODU"), ParamType::Text));
    else
        p.add(Param(QStringLiteral("PLAKODU"), cariPlasiyerKodu));
    // Both bounds go as date-times at 00:00. With the start and end set to the same day, the two
    // parameters are therefore equal.
    p.add(Param(QStringLiteral("BASTARIH"), QDateTime(bas, QTime(0, 0))));
    p.add(Param(QStringLiteral("BITTARIH"), QDateTime(bit, QTime(0, 0))));
    return p;
}

TAramaSorgulama::TAramaSorgulama(std::function<Connection*()> connection,
                                 std::function<QString()> cariPlasiyerKodu, QWidget* parent)
    : QWidget(parent), connection_(std::move(connection)), plasiyer_(std::move(cariPlasiyerKodu)) {
    setObjectName(QStringLiteral("tabAramaSorgulama"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Each date box starts on today's date, with a calendar pop-up and the dd.MM.yyyy display.
    const auto date = [this](const char* name) {
        auto* e = new QDateEdit(QDate::currentDate(), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    bas_ = date("dtSorguBas");
    bit_ = date("dtSorguBit");
    bar->addWidget(new QLabel(QStringLiteral("Başlangıç"), this));
    bar->addWidget(bas_);
    bar->addWidget(new QLabel(QStringLiteral("Bitiş"), this));
    bar->addWidget(bit_);
    auto* getir = new QPushButton(QStringLiteral("Getir"), this);
    getir->setObjectName(QStringLiteral("btnGetir"));
    bar->addWidget(getir);
    bar->addStretch(1);
    layout->addLayout(bar);

    grid_ = new KvGrid(this);
    grid_->setObjectName(QStringLiteral("grdAramaSorgulama"));
    KolonEkle(grid_, QStringLiteral("Cari Kodu"), QStringLiteral("KULLID"), 90);
    KolonEkle(grid_, QStringLiteral("Cari İsim"), QStringLiteral("cari_isim"), 300);
    KvColumn zaman;
    zaman.field = QStringLiteral("ZAMANI");
    zaman.caption = QStringLiteral("Arama Zamanı");
    zaman.width = 120;
    // ZAMANI is the only column shown with a time of day, down to the second; the others are plain
    // columns added through KolonEkle.
    zaman.format = KvFormat::Date;
    zaman.pattern = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    zaman.headerAlignment = Qt::AlignCenter;
    grid_->addColumn(zaman);
    KolonEkle(grid_, QStringLiteral("Arama Kısıtı"), QStringLiteral("KISIT1"), 500);
    KolonEkle(grid_, QStringLiteral("Sonuç"), QStringLiteral("SONUC"), 120);
    // Counter footer under the code column, shown with the pattern "0".
    ToplamEkle(grid_, QStringLiteral("KULLID"), QString(), kvCount, QStringLiteral("0"));
    layout->addWidget(grid_, 1);

    // The menu is a child of the grid, so it is destroyed with it. The click point is mapped from
    // the viewport to screen coordinates before the pop-up.
    auto* menu = new QMenu(grid_);
    QAction* excel = menu->addAction(QStringLiteral("Excel'e Aktar"));
    excel->setObjectName(QStringLiteral("mnAramaSorgulamaExcel"));
    // Export and server errors go to the global error handler.
    connect(excel, &QAction::triggered, this, [this] { SaveToExcel(grid_); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
    connect(getir, &QPushButton::clicked, this, [this] { btnGetirClick(); });
}

void TAramaSorgulama::btnGetirClick() {
    // Without a callback the representative code is empty and so goes as null.
    Connection& db = requireConnection(connection_);
    grid_->setResult(
        db.call(QStringLiteral("ap_AramaSorgulama"),
                searchLogReviewParameters(plasiyer_ ? plasiyer_() : QString(), bas_->date(), bit_->date())));
}
