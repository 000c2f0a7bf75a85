/*
 * Builds the finance page as an inner tab control whose pages each fill a read-only grid from a
 * database call for the current customer, which is taken from the context's getters only at the
 * moment of use. The statement page alone also carries the totals, a balance chart, an optional
 * monthly debt strip and a password gate held in gate_. gate_ is set when the password is passed
 * and cleared whenever the page is hidden or reopened. Inner pages are read when the user turns to
 * them through currentChanged, while openPage and openAgingWhenOverdue switch pages with that
 * signal blocked and do their own reads. Reports and the invoice window go to context hooks when
 * these are set, else to local previews or a modal dialog.
 */
#include "finance/finance_page.h"

#include "finance/aging_page.h"
#include "finance/aging_print.h"
#include "finance/balance_chart.h"
#include "finance/sales_support_lists.h"
#include "finance/statement_print.h"

#include "database/connection.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "shell/shell_windows.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Display pattern shared by every column that addMoney adds.
const QString kMoney = QStringLiteral("#,##0.00");

// The E-Belge column: "Getir" is drawn as a print icon with the text "Yazdır".
class EBelgeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the drawing changes. The model still holds "Getir", which
    // grdCarihareketViewCellDblClick compares against, so the value itself must stay as it is.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::DisplayRole).toString() == QLatin1String("Getir")) {
            option->text = QStringLiteral("Yazdır");
            // The platform theme's print icon is used when the theme has one; otherwise the
            // bundled resource icon is used.
            option->icon = QIcon::fromTheme(QStringLiteral("document-print"),
                                            QIcon(QStringLiteral(":/icons/tb_finans.svg")));
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(16, 16);
        }
    }
};

// Captions are read as UTF-8 so Turkish letters survive, and field names as Latin-1. The width is
// in pixels.
void addText(KvGrid* grid, const char* caption, const char* field, int width) {
    KolonEkle(grid, QString::fromUtf8(caption), QString::fromLatin1(field), width);
}

// Money columns are centred and drawn with kMoney.
void addMoney(KvGrid* grid, const char* caption, const char* field, int width) {
    grid->addColumn({QString::fromLatin1(field), QString::fromUtf8(caption), width, KvFormat::Money, kMoney,
                     Qt::AlignCenter});
}

void addDate(KvGrid* grid, const char* caption, const char* field, int width) {
    grid->addColumn({QString::fromLatin1(field), QString::fromUtf8(caption), width, KvFormat::Date,
                     QStringLiteral("dd.MM.yyyy"), Qt::AlignCenter});
}

// Formats with the Turkish locale and two decimals, so 1234.5 becomes "1.234,50" and 0 becomes
// "0,00".
QString moneyText(double value) {
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, 'f', 2);
}

// A read-only, right-aligned total box that starts at "0,00" until a statement is loaded.
QLineEdit* numberBox(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setText(moneyText(0));
    return edit;
}

} // namespace

TFinansSayfasi::TFinansSayfasi(FinancePageContext context, QWidget* parent)
    : QWidget(parent), c_(std::move(context)) {
    setObjectName(QStringLiteral("tabFinans"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    pgcFinans = new QTabWidget(this);
    pgcFinans->setObjectName(QStringLiteral("pgcFinans"));
    layout->addWidget(pgcFinans);

    // ---- statement ----
    tabCariHareket = new QWidget(pgcFinans);
    tabCariHareket->setObjectName(QStringLiteral("tabCariHareket"));
    // Pages are added in this order, but the code finds them by widget through indexOf rather than
    // by a fixed index.
    pgcFinans->addTab(tabCariHareket, QStringLiteral("Cari Hareket"));
    auto* cari = new QVBoxLayout(tabCariHareket);
    auto* buttons = new QHBoxLayout;
    auto button = [this](QWidget* parent, const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        return b;
    };
    QPushButton* getir =
        button(tabCariHareket, QStringLiteral("btnCariHesap"), QStringLiteral("Cari Hesap Getir"));
    QPushButton* yazdir =
        button(tabCariHareket, QStringLiteral("btnCariPrint"), QStringLiteral("Cari Hesap Yazdır"));
    QPushButton* onceki =
        button(tabCariHareket, QStringLiteral("btnOncekiSene"), QStringLiteral("Önceki Sene "));
    QPushButton* yaslandirma =
        button(tabCariHareket, QStringLiteral("btnYaslandirma"), QStringLiteral("Yaşlandırma Hesapla"));
    buttons->addWidget(getir);
    buttons->addWidget(yazdir);
    buttons->addWidget(onceki);
    buttons->addWidget(yaslandirma);
    buttons->addStretch();
    cari->addLayout(buttons);
    connect(getir, &QPushButton::clicked, this, &TFinansSayfasi::btnCariHesapClick);
    connect(yazdir, &QPushButton::clicked, this, &TFinansSayfasi::btnCariPrintClick);
    connect(onceki, &QPushButton::clicked, this, &TFinansSayfasi::btnOncekiSeneClick);
    // Only the aging button runs inside reportingErrors, so a database error while loading that
    // report reaches the program's error handling.
    connect(yaslandirma, &QPushButton::clicked, this,
            [this] { reportingErrors(this, [this] { btnYaslandirmaClick(); }); });

    grdAylikBorc = makeGrid(tabCariHareket, QStringLiteral("grdAylikBorc"));
    addText(grdAylikBorc, "Tarih Aralığı", "SURE", 260);
    addMoney(grdAylikBorc, "Borç", "BORCT", 120);
    // The fixed size keeps the strip small, and the stretch factor given to the chart below hands
    // it the rest of the row.
    grdAylikBorc->setFixedHeight(120);
    grdAylikBorc->setFixedWidth(400);
    // The monthly debt strip and, beside it, the balance of the last twelve months.
    chrBakiyeSeyri = new BalanceChart(tabCariHareket);
    auto* strip = new QHBoxLayout;
    strip->addWidget(grdAylikBorc);
    strip->addWidget(chrBakiyeSeyri, 1);
    cari->addLayout(strip);

    grdCarihareketView = makeGrid(tabCariHareket, QStringLiteral("grdCarihareketView"));
    addDate(grdCarihareketView, "Tarih", "TARIH", 85);
    addText(grdCarihareketView, "Belge No", "BELGE_NO", 130);
    addText(grdCarihareketView, "Açıklama", "ACIKLAMA", 220);
    addText(grdCarihareketView, "Plasiyer Kodu", "PLASIYER_KODU", 90);
    addDate(grdCarihareketView, "Vade Tarihi", "VADE_TARIHI", 85);
    addMoney(grdCarihareketView, "Borç", "BORC", 110);
    addMoney(grdCarihareketView, "Alacak", "ALACAK", 110);
    addMoney(grdCarihareketView, "Bakiye", "BAKIYE", 120);
    addText(grdCarihareketView, "E-Belge", "EBELGE", 80);
    addText(grdCarihareketView, "Kargo Nerede", "KARGO", 90);
    addText(grdCarihareketView, "UUID", "UUID", 80);
    addText(grdCarihareketView, "TIP", "TIP", 60);
    addText(grdCarihareketView, "KARGOHTML", "KARGOHTML", 80);
    addText(grdCarihareketView, "HAREKET_TURU", "HAREKET_TURU", 40);
    // Columns 9 to 13 (KARGO, UUID, TIP, KARGOHTML, HAREKET_TURU) are hidden but stay in the
    // model, where the double-click handler reads them by field name. applySettings may show
    // column 9 again.
    for (int column = 9; column <= 13; ++column)
        grdCarihareketView->setColumnHidden(column, true);
    // Column 8 is EBELGE, whose "Getir" cells become print icons.
    grdCarihareketView->setItemDelegateForColumn(8, new EBelgeDelegate(grdCarihareketView));
    grdCarihareketView->horizontalHeader()->setFixedHeight(40);
    grdCarihareketView->horizontalHeader()->setSectionsMovable(false);
    // Sorting stays off so rows keep the order of the call's result, which the last-row selection
    // in btnCariHesapClick relies on.
    grdCarihareketView->setSortingEnabled(false);
    connect(grdCarihareketView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        grdCarihareketViewCellDblClick(index.row(), index.column());
    });
    cari->addWidget(grdCarihareketView, 1);

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    numBorcToplami = numberBox(tabCariHareket, QStringLiteral("numBorcToplami"));
    numAlacakToplami = numberBox(tabCariHareket, QStringLiteral("numAlacakToplami"));
    totals->addWidget(new QLabel(QStringLiteral("Borç Toplamı"), tabCariHareket));
    totals->addWidget(numBorcToplami);
    totals->addWidget(new QLabel(QStringLiteral("Alacak Toplamı"), tabCariHareket));
    totals->addWidget(numAlacakToplami);
    grpBakiye = new QGroupBox(QStringLiteral("Bakiye"), tabCariHareket);
    grpBakiye->setObjectName(QStringLiteral("grpBakiye"));
    auto* bakiye = new QHBoxLayout(grpBakiye);
    numBakiye = numberBox(grpBakiye, QStringLiteral("numBakiye"));
    bakiye->addWidget(numBakiye);
    totals->addWidget(grpBakiye);
    cari->addLayout(totals);

    // ---- cheques and bills awaiting payment ----
    tabEvrakListesi = new QWidget(pgcFinans);
    tabEvrakListesi->setObjectName(QStringLiteral("tabEvrakListesi"));
    pgcFinans->addTab(tabEvrakListesi, QStringLiteral("Beklemedeki Evrak Listesi"));
    auto* evrak = new QVBoxLayout(tabEvrakListesi);
    QPushButton* evrakGetir =
        button(tabEvrakListesi, QStringLiteral("btnEvrakGetir"), QStringLiteral("Getir"));
    auto* evrakButtons = new QHBoxLayout;
    evrakButtons->addWidget(evrakGetir);
    evrakButtons->addStretch();
    evrak->addLayout(evrakButtons);
    connect(evrakGetir, &QPushButton::clicked, this, &TFinansSayfasi::btnEvrakGetirClick);
    grdEvrak = makeGrid(tabEvrakListesi, QStringLiteral("grdEvrak"));
    addText(grdEvrak, "Evrak Tipi", "EVRAK_TIPI", 80);
    addText(grdEvrak, "Evrak No", "EVRAKNO", 110);
    addDate(grdEvrak, "Vade Tarihi", "VADETARIH", 90);
    addText(grdEvrak, "Asıl Borçlu", "ASIL_BORCLU", 220);
    addMoney(grdEvrak, "Tutar", "TUTAR", 110);
    addText(grdEvrak, "Bankası / Düzenlendiği Yer", "EVRAK_BILGI", 200);
    addDate(grdEvrak, "Ciro Tarihi", "CIRO_TARIH", 90);
    addText(grdEvrak, "Ciro Edilen", "CIRO_ISIM", 150);
    addText(grdEvrak, "Seri No", "SERINO", 90);
    // Ciro Tarihi and Ciro Edilen stay loaded but hidden.
    grdEvrak->setColumnHidden(6, true);
    grdEvrak->setColumnHidden(7, true);
    evrak->addWidget(grdEvrak, 1);

    // ---- BA/BS ----
    tabBABS = new QWidget(pgcFinans);
    tabBABS->setObjectName(QStringLiteral("tabBABS"));
    pgcFinans->addTab(tabBABS, QStringLiteral("BA / BS"));
    auto* babs = new QVBoxLayout(tabBABS);
    grdBABS = makeGrid(tabBABS, QStringLiteral("grdBABS"));
    addBabsColumns(grdBABS);
    babs->addWidget(grdBABS);

    // ---- bank accounts ----
    tabBankaHesaplari = new QWidget(pgcFinans);
    tabBankaHesaplari->setObjectName(QStringLiteral("tabBankaHesaplari"));
    pgcFinans->addTab(tabBankaHesaplari, QStringLiteral("Banka Hesapları"));
    auto* banka = new QVBoxLayout(tabBankaHesaplari);
    grdBanka = makeGrid(tabBankaHesaplari, QStringLiteral("grdBanka"));
    addBankColumns(grdBanka);
    banka->addWidget(grdBanka);

    // ---- points ----
    tabPuan = new QWidget(pgcFinans);
    tabPuan->setObjectName(QStringLiteral("tabPuan"));
    pgcFinans->addTab(tabPuan, QStringLiteral("Kazanılan Puanlar"));
    auto* puan = new QVBoxLayout(tabPuan);
    QPushButton* puanGetir = button(tabPuan, QStringLiteral("BtnPuan"), QStringLiteral("Getir"));
    auto* puanButtons = new QHBoxLayout;
    puanButtons->addWidget(puanGetir);
    puanButtons->addStretch();
    puan->addLayout(puanButtons);
    connect(puanGetir, &QPushButton::clicked, this, &TFinansSayfasi::BtnPuanClick);
    grdPuan = makeGrid(tabPuan, QStringLiteral("grdPuan"));
    addDate(grdPuan, "Tarih", "TARIH", 90);
    addText(grdPuan, "Belge No", "BELGE_NO", 130);
    addText(grdPuan, "Açıklama", "ACIKLAMA", 220);
    grdPuan->addColumn({QStringLiteral("PUAN"), QStringLiteral("Puan"), 100, KvFormat::Number,
                        QStringLiteral("###,##0.00"), Qt::AlignCenter});
    // The summary row adds up the PUAN column over all rows.
    grdPuan->addSummary({QStringLiteral("PUAN"), QString(), kvSum, QStringLiteral("###,##0.00")});
    puan->addWidget(grdPuan, 1);

    // ---- aging, shown only where the settings ask for it ----
    tabYaslandirma = new TYaslandirmaSayfasi(c_.connection, pgcFinans);
    pgcFinans->addTab(tabYaslandirma, QStringLiteral("Yaşlandırma Hesaplama"));
    // The aging tab stays hidden until applySettings sees OzelYaslandirma or openAgingWhenOverdue
    // shows it.
    pgcFinans->setTabVisible(pgcFinans->indexOf(tabYaslandirma), false);

    // Only a page the user turns to is read (and gated): the permission and role steps also
    // change the current page while the finance page is not on screen.
    connect(pgcFinans, &QTabWidget::currentChanged, this, [this](int index) {
        if (!isVisible())
            return;
        QWidget* page = pgcFinans->widget(index);
        // A page's read has no handling of its own: a database error goes to the program's
        // error handling.
        reportingErrors(this, [&] {
            // The cheque/bill and points pages are not read on turning; they wait for their own
            // Getir buttons.
            if (page == tabCariHareket)
                tabCariHareketShow();
            else if (page == tabBABS)
                tabBABSShow();
            else if (page == tabBankaHesaplari)
                tabBankaHesaplariShow();
            else if (page == tabYaslandirma)
                tabYaslandirmaShow();
        });
    });
}

// Every grid is read-only with whole-row selection. Its context menu has one entry, which exports
// that grid to Excel and reports export errors itself.
KvGrid* TFinansSayfasi::makeGrid(QWidget* parent, const QString& name) {
    auto* grid = new KvGrid(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Excel'e Aktar"), grid, [grid] { SaveToExcelReportingErrors(grid); });
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    return grid;
}

// Throws DbError of kind Open when the getter is unset or returns null. The calling step therefore
// stops before any grid is touched.
Connection& TFinansSayfasi::db() const {
    Connection* db = c_.connection ? c_.connection() : nullptr;
    if (!db)
        throw DbError(QStringLiteral("Veritabanı bağlantısı yok."), DbError::Kind::Open);
    return *db;
}

// Returns an empty code when no user is logged in, and that empty code is passed on to the
// database calls as it is.
QString TFinansSayfasi::cariKodu() const {
    const TProgramUser* user = c_.user ? c_.user() : nullptr;
    return user ? user->CariKodu : QString();
}

// Resets the gate so every opening asks for the password again. The method then turns to the
// statement when its tab is visible, else to the bank accounts, with currentChanged blocked so the
// chosen page is read once, here.
void TFinansSayfasi::openPage() {
    gate_ = 0;
    const int statement = pgcFinans->indexOf(tabCariHareket);
    QWidget* target = pgcFinans->isTabVisible(statement) ? tabCariHareket : tabBankaHesaplari;
    {
        const QSignalBlocker quiet(pgcFinans);
        pgcFinans->setCurrentWidget(target);
    }
    if (target == tabCariHareket)
        tabCariHareketShow();
    else
        tabBankaHesaplariShow();
}

void TFinansSayfasi::tabCariHareketShow() {
    const TProgramUser* user = c_.user ? c_.user() : nullptr;
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    // The password is asked only of a user whose Plasiyermi is "H" while IsHesapPassword is on,
    // and not again while gate_ is 1.
    if (!user || user->Plasiyermi != QLatin1String("H") || !p || !p->IsHesapPassword || gate_ == 1)
        return;
    // A passed dialog unlocks the statement for the rest of this visit. A refused dialog, or an
    // unset hook, falls through to the search page.
    if (c_.askAccountPassword && c_.askAccountPassword()) {
        gate_ = 1;
        return;
    }
    if (c_.showSearchPage)
        c_.showSearchPage();
}

void TFinansSayfasi::tabFinansHide() {
    gate_ = 0;
}

// Leaving the finance page locks the statement again through tabFinansHide.
void TFinansSayfasi::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    tabFinansHide();
}

// Clears the grid, the chart and the three totals. The balance group keeps the title of the last
// statement.
void TFinansSayfasi::CariHareketTemizle() {
    grdCarihareketView->setRows({}, {});
    chrBakiyeSeyri->clear();
    numBorcToplami->setText(moneyText(0));
    numAlacakToplami->setText(moneyText(0));
    numBakiye->setText(moneyText(0));
}

void TFinansSayfasi::btnCariHesapClick() {
    // The busy indicator lasts for the whole method, including the chart and the monthly strip.
    BusyScope busy(this);
    Connection& connection = db();
    const ResultSet rows = callStatement(connection, cariKodu());
    // An empty result clears the page rather than leaving the previous customer's rows.
    if (rows.isEmpty()) {
        CariHareketTemizle();
    } else {
        grdCarihareketView->setResult(rows);
        // The last row is the current one, also where the grid loads a long statement in parts.
        KvGridModel* model = grdCarihareketView->gridModel();
        // A grid that loads rows in parts might not yet hold the last row. Fetching everything
        // first lets selectRow reach rows.rowCount() - 1, e.g. row 499 of 500.
        while (model->canFetchMore({}))
            model->fetchMore({});
        grdCarihareketView->selectRow(rows.rowCount() - 1);
        grdCarihareketView->scrollToBottom();
        // A failure while computing the totals is shown as a warning, and the chart and monthly
        // strip below still load.
        try {
            const StatementTotals t = statementTotalsOf(rows);
            numBorcToplami->setText(moneyText(t.borc));
            numAlacakToplami->setText(moneyText(t.alacak));
            numBakiye->setText(moneyText(t.bakiye));
            grpBakiye->setTitle(t.caption);
        } catch (const std::exception& e) {
            MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
        }
    }
    // The balance chart loads even when the statement is empty.
    chrBakiyeSeyri->setCourse(loadBalanceCourse(connection, cariKodu()));
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    // The monthly debt is read only under AylikBorcGoster, the same setting that makes
    // grdAylikBorc visible in applySettings.
    if (p && p->AylikBorcGoster)
        grdAylikBorc->setResult(connection.call(QStringLiteral("ap_GetAylikBorc"),
                                                {Param(QStringLiteral("CARIKOD"), cariKodu())}));
}

// Uses the context hook when set; otherwise opens a print preview parented to the main window.
void TFinansSayfasi::showReport(const StatementReport& report) {
    if (c_.showReport)
        c_.showReport(report);
    else
        showStatementPreview(report, window());
}

void TFinansSayfasi::btnCariPrintClick() {
    CariHareketDokumuYazdir(cariKodu());
}

// The busy indicator covers only the loading, so it is gone before the preview opens. An empty
// report shows nothing and gives no message.
void TFinansSayfasi::CariHareketDokumuYazdir(const QString& ACariKodu) {
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    StatementReport report;
    {
        BusyScope busy(this);
        report = loadPrintedStatement(db(), ACariKodu, p ? p->FirmaUnvan : QString());
    }
    if (!report.lines.isEmpty())
        showReport(report);
}

// Needs the whole user record, so nothing happens without a logged-in user. Unlike the printed
// statement, an empty result is reported.
void TFinansSayfasi::btnOncekiSeneClick() {
    const TProgramUser* user = c_.user ? c_.user() : nullptr;
    if (!user)
        return;
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    const StatementReport report = loadPreviousYear(db(), *user, p ? p->FirmaUnvan : QString());
    if (report.lines.isEmpty()) {
        MesajGoster(QStringLiteral("Önceki seneden cari hareketi bulunmamaktadır."), ikonOlumlu);
        return;
    }
    showReport(report);
}

// Acts on the clicked column. For example, a double-click on Borç (column 5) of a row whose
// HAREKET_TURU is "B" opens the invoice named by that row's BELGE_NO.
void TFinansSayfasi::grdCarihareketViewCellDblClick(int row, int column) {
    const KvGridModel* m = grdCarihareketView->gridModel();
    // Rows outside the model's totalRows are ignored.
    if (row < 0 || row >= m->totalRows())
        return;
    auto value = [m, row](const char* field) { return m->value(row, QString::fromLatin1(field)); };
    // The E-Belge cell opens the portal address built from the customer id, UUID and TIP, and only
    // for rows marked "Getir".
    if (column == 8) {
        if (value("EBELGE").toString() != QLatin1String("Getir"))
            return;
        const TProperties* p = c_.properties ? c_.properties() : nullptr;
        const QUrl url = eDocumentAddress(c_.addresses.eBelgePortal, p ? p->MusteriID : QString(),
                                          value("UUID").toString(), value("TIP").toString());
        if (isWebAddress(url) && c_.openAddress)
            c_.openAddress(url);
        return;
    }
    // The cargo column opens the row's KARGOHTML link, again only for rows marked "Getir" and only
    // when it is a web address.
    if (column == 9) {
        if (value("KARGO").toString() != QLatin1String("Getir"))
            return;
        const QUrl url(value("KARGOHTML").toString());
        if (isWebAddress(url) && c_.openAddress)
            c_.openAddress(url);
        return;
    }
    // The remaining hidden columns 10 to 13 do nothing.
    if (column < 0 || column > 7)
        return;
    const QString turu = value("HAREKET_TURU").toString();
    // Only movements of type "B" or "C" open an invoice.
    if (turu != QLatin1String("B") && turu != QLatin1String("C"))
        return;
    openInvoice(value("BELGE_NO").toString(), cariKodu(), movementDateTime(value("TARIH")),
                c_.customerName ? c_.customerName() : QString());
}

// The dialog lives on the stack, parented to the main window, and is freed when this returns. db()
// throws before the dialog is built when there is no connection.
void TFinansSayfasi::openInvoice(const QString& faturaNo, const QString& cariKodu, const QDateTime& tarih,
                                 const QString& cariIsim) {
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    const CompanyProfile* profile = c_.profile ? c_.profile() : nullptr;
    InvoiceDetailContext context;
    context.addresses = c_.addresses;
    context.musteriId = p ? p->MusteriID : QString();
    context.showCargoButton = profile && profile->on(ProfileSwitch::ShowInvoiceCargoButton);
    context.openAddress = c_.openAddress;
    TFrmFaturaDetay detail(db(), context, window());
    detail.FaturaNo = faturaNo;
    detail.CariKodu = cariKodu;
    detail.fTarih = tarih;
    detail.setCustomerName(cariIsim);
    if (c_.showInvoice)
        c_.showInvoice(detail);
    else
        detail.exec();
}

void TFinansSayfasi::btnEvrakGetirClick() {
    BusyScope busy(this);
    grdEvrak->setResult(
        db().call(QStringLiteral("ap_CekSenet"), {Param(QStringLiteral("CARIKOD"), cariKodu())}));
}

// Warns only under CekSenetBugunUyari. An empty text from dueTodayCheck means nothing is due
// today, and no message is shown.
void TFinansSayfasi::CekSenetUyari() {
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    if (!p || !p->CekSenetBugunUyari)
        return;
    const QString warning = dueTodayCheck(db(), cariKodu());
    if (!warning.isEmpty())
        MesajGoster(warning, ikonDikkat);
}

void TFinansSayfasi::tabBABSShow() {
    grdBABS->setResult(db().call(QStringLiteral("ap_BABS"), {Param(QStringLiteral("CARIKOD"), cariKodu())}));
}

// Takes no customer parameter, so every customer sees the same list.
void TFinansSayfasi::tabBankaHesaplariShow() {
    grdBanka->setResult(db().call(QStringLiteral("ap_BankaBilgileri")));
}

void TFinansSayfasi::BtnPuanClick() {
    grdPuan->setResult(db().call(QStringLiteral("ap_Puan"), {Param(QStringLiteral("CARIKOD"), cariKodu())}));
}

// Without properties, the monthly strip, the points tab and the aging tab are all hidden. This
// also hides an aging tab that openAgingWhenOverdue had shown.
void TFinansSayfasi::applySettings() {
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    const CompanyProfile* profile = c_.profile ? c_.profile() : nullptr;
    grdAylikBorc->setVisible(p && p->AylikBorcGoster);
    pgcFinans->setTabVisible(pgcFinans->indexOf(tabPuan), p && p->PuanUygulamasi);
    pgcFinans->setTabVisible(pgcFinans->indexOf(tabYaslandirma), p && p->OzelYaslandirma);
    grdCarihareketView->setColumnHidden(9,
                                        !(profile && profile->on(ProfileSwitch::ShowStatementCargoColumn)));
}

void TFinansSayfasi::btnYaslandirmaClick() {
    YaslandirmaRaporu(cariKodu());
}

// Representatives get their own form of the report. When there are no lines, the user is told that
// the customer has no debt.
void TFinansSayfasi::YaslandirmaRaporu(const QString& ACariKodu) {
    const TProgramUser* user = c_.user ? c_.user() : nullptr;
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    AgingReport report;
    {
        BusyScope busy(this);
        report =
            loadAgingReport(db(), ACariKodu, user && user->isRepresentative(), p ? p->FirmaUnvan : QString());
    }
    if (report.lines.isEmpty()) {
        MesajGoster(QStringLiteral("Müşterinin borcu bulunmamaktadır."), ikonOlumlu);
        return;
    }
    if (c_.showAgingReport)
        c_.showAgingReport(report);
    else
        showAgingPreview(report, window());
}

// Returns the flag from the aging page while the busy indicator covers the fill.
bool TFinansSayfasi::YaslandirmaRaporu2(const QString& ACariKodu) {
    BusyScope busy(this);
    return tabYaslandirma->YaslandirmaRaporu2(ACariKodu);
}

void TFinansSayfasi::tabYaslandirmaShow() {
    YaslandirmaRaporu2(cariKodu());
}

// Shows the tab whatever OzelYaslandirma says. When the first row is not red, the tab stays
// visible but the current inner page is left alone.
bool TFinansSayfasi::openAgingWhenOverdue() {
    pgcFinans->setTabVisible(pgcFinans->indexOf(tabYaslandirma), true);
    if (!YaslandirmaRaporu2(cariKodu()))
        return false;
    // With the signal blocked, the switch does not make tabYaslandirmaShow fill the page a second
    // time.
    const QSignalBlocker quiet(pgcFinans);
    pgcFinans->setCurrentWidget(tabYaslandirma);
    return true;
}
