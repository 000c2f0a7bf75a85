/*
 * The order detail dialog. Read-only boxes for the header, finance and subtotals are registered by
 * field name in fields_. There are inputs for the ERP transfer (number, date, series, print,
 * representative), a reply box, and a grid of lines that paints lines with a fourth discount. All
 * data comes from detail_, built from the context and order number. FormShow resets the inputs,
 * opens detail_ and fills everything through showOrder. After a line delete, a line correction,
 * accounting approval or an order delete, detail_ is changed and then the dialog either refreshes
 * through showOrder or closes with Accepted. The transfer and aging-report hooks are optional, and
 * each hook's button is shown only once it is set.
 */
#include "orders/tfrmsiparisdetay.h"

#include "orders/tracking_dialogs.h"
#include "ui/kv_grid.h"
#include "util/error_reporting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A null or non-numeric value converts to 0, so it shows as a formatted zero rather than empty.
QString money(const QVariant& v) {
    return formatNumberPattern(v.toDouble(), QStringLiteral("#,##0.00"));
}

// Only "N" and "A" are translated; any other code, including empty, is shown as it stands.
QString sevkTipiText(const QString& code) {
    if (code == QLatin1String("N"))
        return QStringLiteral("NORMAL SEVKİYAT");
    if (code == QLatin1String("A"))
        return QStringLiteral("ACİL SEVKİYAT");
    return code;
}

// A line with a fourth discount is painted light red.
class DiscountLineDelegate final : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent and owns it.
    DiscountLineDelegate(KvGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // The row's isk4 is read through the grid model by field name for every cell, so the whole
    // line is painted. A null isk4 converts to 0 and leaves the line unpainted.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid_->gridModel()->value(index.row(), QStringLiteral("isk4")).toDouble() > 0)
            option->backgroundBrush = QColor(255, 138, 138); // 9079551
    }

private:
    KvGrid* grid_;
};

// One entry of the line grid's column table. An empty pattern means the column has no display
// pattern; field and pattern are Latin-1, and caption is UTF-8 for its Turkish letters.
struct GridColumn {
    const char* field;
    const char* caption;
    int width;
    KvFormat format;
    const char* pattern;
};

} // namespace

// Nothing is loaded here; detail_ is first opened by FormShow.
TFrmSiparisDetay::TFrmSiparisDetay(TrackingContext context, qint64 SiparisNo, OrderDetailSettings settings,
                                   QWidget* parent)
    : QDialog(parent), detail_(std::move(context), SiparisNo), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("FrmSiparisDetay"));
    setWindowTitle(QStringLiteral("Sipariş Detay"));
    // By default the line-correction dialog runs modally. Assigning another function to
    // runCorrection changes how grdSatirDblClick runs it and what result it sees.
    runCorrection = [](TfrmSepetStokGuncel& d) { return d.exec(); };
    // Each box is stored in fields_ under its field name. showOrder, the alignment loop below and
    // fieldText find it by that name, and its object name is "edt_" plus that name.
    const auto field = [this](QWidget* parent, const QString& name, int minWidth = 110) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("edt_") + name);
        e->setReadOnly(true);
        e->setMinimumWidth(minWidth);
        fields_.insert(name, e);
        return e;
    };

    auto* bilgi = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    bilgi->setObjectName(QStringLiteral("grbSiparisBilgileri"));
    auto* bg = new QGridLayout(bilgi);
    // Column c takes two grid columns, one for the label and one for the widget. For example, the
    // note at row 5 with c = 0 and span 3 puts its label in column 0 and its box across columns 1
    // to 3.
    const auto row = [&](int r, int c, const QString& caption, QWidget* w, int span = 1) {
        bg->addWidget(new QLabel(caption, bilgi), r, c * 2);
        bg->addWidget(w, r, c * 2 + 1, 1, span);
    };
    row(0, 0, QStringLiteral("Sipariş No"), field(bilgi, QStringLiteral("siparis_no")));
    row(0, 1, QStringLiteral("Tarih"), field(bilgi, QStringLiteral("tarih"), 120));
    row(1, 0, QStringLiteral("Cari Kodu"), field(bilgi, QStringLiteral("cari_kodu")));
    row(1, 1, QStringLiteral("Cari İsim"), field(bilgi, QStringLiteral("cari_isim"), 260));
    row(2, 0, QStringLiteral("Plasiyer"), field(bilgi, QStringLiteral("plasiyermi"), 40));
    row(2, 1, QStringLiteral("Plasiyer Kodu"), field(bilgi, QStringLiteral("plasiyer_kodu")));
    row(3, 0, QStringLiteral("Sevkiyat Tipi"), field(bilgi, QStringLiteral("SEVKTIPI"), 140));
    row(3, 1, QStringLiteral("Sevk"), field(bilgi, QStringLiteral("SEVKFIRMA"), 160));
    row(4, 0, QStringLiteral("Şube / Depo "), field(bilgi, QStringLiteral("SUBE_DEPO"), 80));
    // The address, district and city share one cell. Zero margins keep them aligned with the other
    // boxes.
    auto* firma = new QWidget(bilgi);
    auto* fl = new QHBoxLayout(firma);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(field(firma, QStringLiteral("ADRES1"), 260), 1);
    fl->addWidget(field(firma, QStringLiteral("ILCE"), 90));
    fl->addWidget(field(firma, QStringLiteral("IL"), 90));
    row(4, 1, QStringLiteral("Firma"), firma);
    row(5, 0, QStringLiteral("Not:"), field(bilgi, QStringLiteral("siparis_not"), 400), 3);

    auto* finans = new QGroupBox(QStringLiteral("Finans"), this);
    finans->setObjectName(QStringLiteral("grbFinans"));
    auto* ff = new QFormLayout(finans);
    ff->addRow(QStringLiteral("Borç"), field(finans, QStringLiteral("Borc")));
    ff->addRow(QStringLiteral("Alacak"), field(finans, QStringLiteral("Alacak")));
    ff->addRow(QStringLiteral("Bakiye"), field(finans, QStringLiteral("Bakiye")));
    ff->addRow(QStringLiteral("PUAN"), field(finans, QStringLiteral("PUAN"), 40));
    btnYaslandirma = new QPushButton(QStringLiteral("Borç Yaşlandırma Listesi"), finans);
    btnYaslandirma->setObjectName(QStringLiteral("btnYaslandirma"));
    btnYaslandirma->setVisible(false);
    ff->addRow(btnYaslandirma);
    connect(btnYaslandirma, &QPushButton::clicked, this, &TFrmSiparisDetay::btnYaslandirmaClick);

    auto* toplam = new QGroupBox(QStringLiteral("Alt Toplamlar"), this);
    toplam->setObjectName(QStringLiteral("grbAltToplamlar"));
    auto* tf = new QFormLayout(toplam);
    tf->addRow(QStringLiteral("Brüt Tutar"), field(toplam, QStringLiteral("brut_toplam")));
    tf->addRow(QStringLiteral("İskonto"), field(toplam, QStringLiteral("iskonto")));
    tf->addRow(QStringLiteral("Ara Toplam"), field(toplam, QStringLiteral("aratoplam")));
    tf->addRow(QStringLiteral("KDV"), field(toplam, QStringLiteral("kdv")));
    tf->addRow(QStringLiteral("Genel Toplam"), field(toplam, QStringLiteral("genel_toplam")));
    // Every name here must have been registered above, because value() is dereferenced without a
    // check.
    for (const char* f :
         {"Borc", "Alacak", "Bakiye", "brut_toplam", "iskonto", "aratoplam", "kdv", "genel_toplam"})
        fields_.value(QLatin1String(f))->setAlignment(Qt::AlignRight);

    auto* netsis = new QGroupBox(QStringLiteral("Netsis Bilgi Ekranı"), this);
    netsis->setObjectName(QStringLiteral("grbNetsis"));
    auto* nf = new QFormLayout(netsis);
    edtSiparisNo = new QLineEdit(netsis);
    edtSiparisNo->setObjectName(QStringLiteral("edtSiparisNo"));
    // The lengths match what the transfer takes: a 15-character order number and a one-character
    // series, the latter also enforced on the setting by left(1).
    edtSiparisNo->setMaxLength(15);
    dtSipTarih = new QDateEdit(QDate::currentDate(), netsis);
    dtSipTarih->setObjectName(QStringLiteral("dtSipTarih"));
    dtSipTarih->setCalendarPopup(true);
    dtSipTarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edtSeriNo = new QLineEdit(settings_.SeriNo.left(1), netsis);
    edtSeriNo->setObjectName(QStringLiteral("edtSeriNo"));
    edtSeriNo->setMaxLength(1);
    edtSeriNo->setMaximumWidth(40);
    chkBasim = new QCheckBox(QStringLiteral("Basım"), netsis);
    chkBasim->setObjectName(QStringLiteral("chkBasim"));
    chkBasim->setChecked(settings_.IsPrintCheck);
    cmbPlasiyer = new QComboBox(netsis);
    cmbPlasiyer->setObjectName(QStringLiteral("cmbPlasiyer"));
    cmbPlasiyer->setMinimumWidth(200);
    nf->addRow(QStringLiteral("Sipariş No"), edtSiparisNo);
    nf->addRow(QStringLiteral("Tarih"), dtSipTarih);
    nf->addRow(QStringLiteral("Seri"), edtSeriNo);
    nf->addRow(chkBasim);
    lblPlasiyer = new QLabel(QStringLiteral("Plasiyer Kodu"), netsis);
    nf->addRow(lblPlasiyer, cmbPlasiyer);
    // The representative label and combo stay hidden unless FormShow finds IsPlasiyerChange.
    lblPlasiyer->setVisible(false);
    cmbPlasiyer->setVisible(false);

    auto* cevap = new QGroupBox(QStringLiteral("Cevap"), this);
    auto* cl = new QVBoxLayout(cevap);
    edtCevap = new QLineEdit(cevap);
    edtCevap->setObjectName(QStringLiteral("edtCevap"));
    edtCevap->setMaxLength(280);
    cl->addWidget(edtCevap);

    btnNetsiseAktar = new QPushButton(QStringLiteral("Netsis'e Aktar"), this);
    btnNetsiseAktar->setObjectName(QStringLiteral("btnNetsiseAktar"));
    btnNetsiseAktar->setVisible(false);
    // The button is hidden while there is no transfer hook. The check still keeps a click from
    // calling an empty function.
    connect(btnNetsiseAktar, &QPushButton::clicked, this, [this] {
        if (transfer_)
            transfer_(*this);
    });
    btnSiparisSil = new QPushButton(QStringLiteral("Siparişi Sil"), this);
    btnSiparisSil->setObjectName(QStringLiteral("btnSiparisSil"));
    btnSiparisSil->setVisible(!settings_.SiparisSilGizli);
    connect(btnSiparisSil, &QPushButton::clicked, this, &TFrmSiparisDetay::btnSiparisSilClick);
    btnMuhasebeOnay = new QPushButton(QStringLiteral("Muhasebe Onay"), this);
    btnMuhasebeOnay->setObjectName(QStringLiteral("btnMuhasebeOnay"));
    btnMuhasebeOnay->setVisible(settings_.MuhasebeOnay);
    connect(btnMuhasebeOnay, &QPushButton::clicked, this, &TFrmSiparisDetay::btnMuhasebeOnayClick);

    // Enter in a box must not press an order-level button.
    for (QPushButton* b : {btnNetsiseAktar, btnSiparisSil, btnMuhasebeOnay, btnYaslandirma})
        b->setAutoDefault(false);

    grdSatir = new KvGrid(this);
    grdSatir->setObjectName(QStringLiteral("grdSatir"));
    const GridColumn columns[] = {
        {"SIRA", "Sira", 40, KvFormat::Integer, ""},
        {"stok_kodu", "Stok Kodu", 130, KvFormat::Text, ""},
        {"stok_adi", "Ürün Adı", 280, KvFormat::Text, ""},
        {"sp_not", "Not", 90, KvFormat::Text, ""},
        {"marka", "Marka", 90, KvFormat::Text, ""},
        {"URETICI_KODU", "Üretici Kodu", 110, KvFormat::Text, ""},
        {"RAF_KODU", "Raf Kodu", 70, KvFormat::Text, ""},
        {"brutfiyat", "Brüt Fiyatı", 90, KvFormat::Money, "#,##0.00"},
        {"miktar", "Miktar", 60, KvFormat::Number, "0"},
        {"genel_isk1", "Genel 1 %", 65, KvFormat::Number, "0"},
        {"genel_isk2", "Genel 2 %", 65, KvFormat::Number, "0"},
        {"genel_isk3", "Genel 3 %", 65, KvFormat::Number, "0"},
        {"isk1", "İsk1 %", 55, KvFormat::Number, "0"},
        {"isk2", "İsk2 %", 55, KvFormat::Number, "0"},
        {"isk3", "İsk3 %", 55, KvFormat::Number, "0"},
        {"isk4", "İsk4 %", 55, KvFormat::Number, "0"},
        {"isk5", "İsk5 %", 55, KvFormat::Number, "0"},
        {"isk6", "İsk6 %", 55, KvFormat::Number, "0"},
        {"netfiyat", "Net Fiyat", 90, KvFormat::Money, "#,##0.000"},
        {"nettoplam", "Net Toplam", 100, KvFormat::Money, "#,##0.00"},
        {"stok_bakiye", "Stok Bakiye", 80, KvFormat::Number, "0"},
    };
    for (const GridColumn& c : columns) {
        KvColumn k{QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width, c.format,
                   QString::fromLatin1(c.pattern)};
        grdSatir->addColumn(k);
    }
    for (const char* f : {"tutar", "iskonto_yapilmis_tutar", "kdv_tutar"})
        grdSatir->addSummary(KvSummary{QString::fromLatin1(f), QString(), kvSum, QStringLiteral("#,##0.00")});
    grdSatir->setItemDelegate(new DiscountLineDelegate(grdSatir));
    grdSatir->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSatir->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSatir->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built fresh on each request and runs modally. Its delete acts on the grid's
    // current row.
    connect(grdSatir, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* sil = menu.addAction(QStringLiteral("Satir Sil"));
        sil->setObjectName(QStringLiteral("SatirSil"));
        if (menu.exec(grdSatir->viewport()->mapToGlobal(at)) == sil)
            SatirSilClick();
    });
    connect(grdSatir, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { grdSatirDblClick(index.row()); });

    lblSatirToplam = new QLabel(this);
    lblSatirToplam->setObjectName(QStringLiteral("lblSatirToplam"));
    lblSatirToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* right = new QVBoxLayout;
    right->addWidget(netsis);
    right->addWidget(cevap);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNetsiseAktar);
    buttons->addWidget(btnSiparisSil);
    buttons->addWidget(btnMuhasebeOnay);
    right->addLayout(buttons);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(bilgi, 3);
    top->addWidget(finans, 1);
    top->addWidget(toplam, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdSatir, 1);
    layout->addWidget(lblSatirToplam);
    // Maximized state is set first; resize gives the size the window takes when it is restored.
    setWindowState(Qt::WindowMaximized);
    resize(1400, 800);
}

TFrmSiparisDetay::~TFrmSiparisDetay() = default;

// Passing an empty function hides the button again.
void TFrmSiparisDetay::setAgingReport(std::function<void(const QString&)> report) {
    agingReport_ = std::move(report);
    btnYaslandirma->setVisible(bool(agingReport_));
}

void TFrmSiparisDetay::setTransfer(std::function<void(TFrmSiparisDetay&)> transfer) {
    transfer_ = std::move(transfer);
    btnNetsiseAktar->setVisible(bool(transfer_));
}

// An unknown name gives an empty text.
QString TFrmSiparisDetay::fieldText(const QString& name) const {
    QLineEdit* e = fields_.value(name);
    return e ? e->text() : QString();
}

QString TFrmSiparisDetay::erpSiparisNo() const {
    return edtSiparisNo->text();
}
QDate TFrmSiparisDetay::erpTarih() const {
    return dtSipTarih->date();
}
QString TFrmSiparisDetay::seriNo() const {
    return edtSeriNo->text();
}
bool TFrmSiparisDetay::basim() const {
    return chkBasim->isChecked();
}
// The answer is empty unless FormShow has shown the combo under IsPlasiyerChange. isVisibleTo
// keeps it right after the dialog has been hidden.
QString TFrmSiparisDetay::plasiyerKodu() const {
    return cmbPlasiyer->isVisibleTo(this) ? cmbPlasiyer->currentData().toString() : QString();
}
QString TFrmSiparisDetay::cevap() const {
    return edtCevap->text();
}

// Each showing resets the ERP date, print flag and series from the settings before loading. Errors
// from open and showOrder leave this method to its caller. A failure to list representatives is
// only reported, and the combo is still shown, possibly empty. If the order's own representative
// is not in the list, findData gives -1 and std::max selects the first entry.
void TFrmSiparisDetay::FormShow() {
    dtSipTarih->setDate(QDate::currentDate());
    chkBasim->setChecked(settings_.IsPrintCheck);
    edtSeriNo->setText(settings_.SeriNo.left(1));
    detail_.open();
    showOrder();
    if (settings_.IsPlasiyerChange) {
        cmbPlasiyer->clear();
        try {
            const ResultSet reps = detail_.representatives();
            for (int r = 0; r < reps.rowCount(); ++r)
                cmbPlasiyer->addItem(reps.value(r, QStringLiteral("PLASIYER_KODU")).toString() +
                                         QStringLiteral(" - ") +
                                         reps.value(r, QStringLiteral("PLASIYER_ACIKLAMA")).toString(),
                                     reps.value(r, QStringLiteral("PLASIYER_KODU")));
            const int own = cmbPlasiyer->findData(detail_.headerValue(QStringLiteral("plasiyer_kodu")));
            cmbPlasiyer->setCurrentIndex(std::max(own, 0));
        } catch (const std::exception& e) {
            reportError(this, e);
        }
        lblPlasiyer->setVisible(true);
        cmbPlasiyer->setVisible(true);
    }
}

// All boxes are cleared first, so an order that is not open shows a blank header. The grid and
// footer are filled from the lines before the isOpen check.
void TFrmSiparisDetay::showOrder() {
    for (QLineEdit* e : std::as_const(fields_))
        e->clear();
    grdSatir->setResult(detail_.lines());
    // The line footer: gross, discounted and VAT sums of the lines.
    lblSatirToplam->setText(QStringLiteral("Tutar: %1     İskontolu Tutar: %2     KDV Tutar: %3")
                                .arg(grdSatir->summaryText(QStringLiteral("tutar")),
                                     grdSatir->summaryText(QStringLiteral("iskonto_yapilmis_tutar")),
                                     grdSatir->summaryText(QStringLiteral("kdv_tutar"))));
    if (!detail_.isOpen())
        return;
    const auto text = [this](const char* f) { return detail_.headerValue(QLatin1String(f)).toString(); };
    for (const char* f : {"siparis_no", "cari_kodu", "cari_isim", "plasiyermi", "plasiyer_kodu",
                          "siparis_not", "SEVKFIRMA", "ADRES1", "IL", "ILCE"})
        fields_.value(QLatin1String(f))->setText(text(f));
    fields_.value(QStringLiteral("tarih"))
        ->setText(formatCell(detail_.headerValue(QStringLiteral("tarih")), KvFormat::Date,
                             QStringLiteral("dd.MM.yyyy HH:mm")));
    fields_.value(QStringLiteral("SEVKTIPI"))->setText(sevkTipiText(text("SEVKTIPI")));
    // For example, SUBE_KODU "1" and DEPO_KODU "3" show as "1 / 3".
    fields_.value(QStringLiteral("SUBE_DEPO"))
        ->setText(text("SUBE_KODU") + QStringLiteral(" / ") + text("DEPO_KODU"));
    for (const char* f : {"brut_toplam", "iskonto", "aratoplam", "kdv", "genel_toplam"})
        fields_.value(QLatin1String(f))->setText(money(detail_.headerValue(QLatin1String(f))));
    fields_.value(QStringLiteral("Borc"))->setText(money(detail_.finance().borc));
    fields_.value(QStringLiteral("Alacak"))->setText(money(detail_.finance().alacak));
    fields_.value(QStringLiteral("Bakiye"))->setText(money(detail_.finance().bakiye));
    fields_.value(QStringLiteral("PUAN"))->setText(detail_.finance().puan);
    // Putting the cursor at 0 makes long texts show their beginning rather than their end.
    for (QLineEdit* e : std::as_const(fields_))
        e->setCursorPosition(0);
}

// With no current row, the index is -1 and nothing happens. The grid is refreshed whether or not
// the delete succeeded.
void TFrmSiparisDetay::SatirSilClick() {
    const int row = grdSatir->currentIndex().row();
    if (row < 0)
        return;
    reportingErrors(this, [&] { detail_.satirSil(row); });
    showOrder();
}

// Lines can be corrected only when SiparisDegisim is set, and only for a row inside the lines.
void TFrmSiparisDetay::grdSatirDblClick(int row) {
    if (!settings_.SiparisDegisim || row < 0 || row >= detail_.lines().rowCount())
        return;
    LineForCorrection l;
    const auto v = [&](const char* f) { return detail_.lineValue(row, QLatin1String(f)); };
    l.inckeyno = v("inckeyno").toLongLong();
    l.stokKodu = v("stok_kodu").toString();
    l.stokAdi = v("stok_adi").toString();
    l.brutFiyat = v("brutfiyat").toDouble();
    l.stokBakiye = v("stok_bakiye").toDouble();
    l.br1Payda = v("br1_payda").toDouble();
    l.miktar = v("miktar").toDouble();
    // isk1 to isk6 are rounded to the nearest whole percent, halves away from zero: 12.5 gives 13
    // and 7.4 gives 7.
    for (int i = 0; i < 6; ++i)
        l.isk[i] = int(std::lround(v(QStringLiteral("isk%1").arg(i + 1).toLatin1().constData()).toDouble()));
    TfrmSepetStokGuncel window(l, settings_.SiparisIskontoDegistiremesin, this);
    // An accepted correction is written through updateLine; a cancel reopens detail_ instead.
    // Either way showOrder then redraws, unless one of these calls throws first.
    if (runCorrection(window) == QDialog::Accepted)
        detail_.updateLine(row, window.correction());
    else
        detail_.open();
    showOrder();
}

// The aging-report callback goes to muhasebeOnay only when the Yaslandirma setting is on and a
// hook is set; otherwise it passes an empty function.
void TFrmSiparisDetay::btnMuhasebeOnayClick() {
    std::function<void()> report;
    if (settings_.Yaslandirma && agingReport_)
        report = [this] { agingReport_(detail_.headerValue(QStringLiteral("cari_kodu")).toString()); };
    // A database error goes to the program's error handling; the window stays as it was.
    bool closes = false;
    reportingErrors(this, [&] { closes = detail_.muhasebeOnay(report); });
    if (closes)
        accept();
    else
        showOrder();
}

// If siparisSil throws, closes stays false and the dialog refreshes instead of closing.
void TFrmSiparisDetay::btnSiparisSilClick() {
    bool closes = false;
    reportingErrors(this, [&] { closes = detail_.siparisSil(); });
    if (closes)
        accept();
    else
        showOrder();
}

// The report is asked for only while an order is open, and it uses the header's customer code.
void TFrmSiparisDetay::btnYaslandirmaClick() {
    if (agingReport_ && detail_.isOpen())
        reportingErrors(
            this, [this] { agingReport_(detail_.headerValue(QStringLiteral("cari_kodu")).toString()); });
}
