/*
 * Shows one invoice in a modal dialog. The header fields and totals are read into line edits
 * registered in fields_ by field name, and the lines are read into a grid. On the first show,
 * FormShow finds the header by number, customer and date. It then loads the lines through
 * ap_FaturaDetay and the extra texts from TBLFATUEK with the header's branch code and document
 * type. The header row is also kept in head_, from which the printed invoice is built. The
 * E-document and cargo buttons build web addresses and pass them to the context's openAddress,
 * whose default openInBrowser opens them only when isWebAddress accepts them.
 */
#include "finance/invoice_detail.h"

#include "database/connection.h"
#include "database/sqldialect.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Opens the URL only when isWebAddress accepts it.
void openInBrowser(const QUrl& url) {
    if (isWebAddress(url))
        QDesktopServices::openUrl(url);
}

// ---- TfrmKargoNerede ----

TfrmKargoNerede::TfrmKargoNerede(const FinanceAddresses& addresses, OpenAddress open)
    : addresses_(addresses), open_(std::move(open)) {}

// Built from the configured tracking address, the cargo number set in fKargoNo and the
// distributor's customer number.
QUrl TfrmKargoNerede::address() const {
    return cargoTrackingAddress(addresses_.kargoTakip, fKargoNo, addresses_.kargoMusteriNo);
}

// Shows no window of its own: it only hands the address to the open callback, so fKargoNo must be
// set first.
void TfrmKargoNerede::FormShow() {
    const QUrl url = address();
    if (isWebAddress(url) && open_)
        open_(url);
}

// ---- TFrmFaturaDetay ----

namespace {

// Formats any numeric field with two decimals and group separators.
QString money(const QVariant& v) {
    return formatNumberPattern(v.toDouble(), QStringLiteral("#,##0.00"));
}

// Returns an empty text for a missing or unreadable date.
QString dateOf(const QVariant& v) {
    const QDateTime t = movementDateTime(v);
    return t.isValid() ? t.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Header fields that the dialog shows as money.
const char* const kMoneyFields[] = {"BRUTTUTAR", "SAT_ISKT",  "GEN_ISK1T", "GEN_ISK2T",
                                    "GEN_ISK3T", "GEN_ISK1O", "GEN_ISK2O", "GEN_ISK3O",
                                    "FAT_ALTM1", "FAT_ALTM2", "KDV",       "GENELTOPLAM"};

} // namespace

TFrmFaturaDetay::TFrmFaturaDetay(Connection& db, InvoiceDetailContext context, QWidget* parent)
    : QDialog(parent), db_(db), context_(std::move(context)) {
    setObjectName(QStringLiteral("FrmFaturaDetay"));
    setWindowTitle(QStringLiteral("Fatura Detay"));
    // Takes the parent's palette so the dialog matches the main window.
    if (parent)
        setPalette(parent->palette());
    resize(980, 640);

    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcFaturaDetay"));
    layout->addWidget(pages);

    auto* first = new QWidget(pages);
    first->setObjectName(QStringLiteral("tabUstBilgiler"));
    pages->addTab(first, QStringLiteral("Üst Bilgiler / Kalem Bilgileri"));
    auto* firstLayout = new QVBoxLayout(first);
    auto* header = new QWidget(first);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    firstLayout->addWidget(header);

    // Header fields laid out three label/editor pairs to a row.
    const std::pair<const char*, const char*> headerFields[] = {
        {"Numara", "FATIRS_NO"},      {"Tarih", "TARIH"},
        {"Cari Kod", "CARI_KODU"},    {"Özel Kod1", "KOD1"},
        {"Özel Kod2", "KOD2"},        {"Açıklama", "ACIKLAMA"},
        {"Exp.Ref.No", "EXP_REF_NO"}, {"K Tarihi", "KAYITTARIHI"},
        {"Koşul Kodu", "KOSULKODU"},  {"Tip", "TIPI"},
        {"Koli Adedi", "ACIK1"},      {"Kargo", "ACIK2"},
        {"Bakiye Takip", "ACIK4"},    {"İstenen Sevk", "ACIK3"},
    };
    int index = 0;
    // Each call fills the next slot: row is index / 3, and the label column is (index % 3) * 2.
    // For example, index 7 goes to row 2, label column 2, editor column 3.
    auto place = [&](const QString& caption, QWidget* editor) {
        const int row = index / 3, col = (index % 3) * 2;
        grid->addWidget(new QLabel(caption, header), row, col);
        grid->addWidget(editor, row, col + 1);
        ++index;
    };
    for (const auto& [caption, field] : headerFields) {
        auto* edit = new QLineEdit(header);
        edit->setReadOnly(true);
        edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        fields_.insert(QString::fromLatin1(field), edit);
        place(QString::fromUtf8(caption), edit);
        // After the first three fields (Numara, Tarih, Cari Kod), the customer name and the KDV
        // Dahil box take slots 3 and 4, so Özel Kod1 starts at slot 5.
        if (index == 3) {
            cxDBTextEdit4 = new QLineEdit(header);
            cxDBTextEdit4->setObjectName(QStringLiteral("cxDBTextEdit4"));
            cxDBTextEdit4->setReadOnly(true);
            place(QStringLiteral("Cari İsim"), cxDBTextEdit4);
            chkKdvDahil = new QCheckBox(QStringLiteral("KDV Dahil"), header);
            chkKdvDahil->setObjectName(QStringLiteral("chkKDV_DAHILMI"));
            chkKdvDahil->setEnabled(false);
            place(QString(), chkKdvDahil);
        }
    }

    grdFaturaDetayView = new KvGrid(first);
    grdFaturaDetayView->setObjectName(QStringLiteral("grdFaturaDetayView"));
    KolonEkle(grdFaturaDetayView, QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), 120);
    KolonEkle(grdFaturaDetayView, QStringLiteral("Stok Adı"), QStringLiteral("STOK_ADI"), 220);
    KolonEkle(grdFaturaDetayView, QStringLiteral("Üretici Kodu"), QStringLiteral("URETICI_KODU"), 110);
    // Quantities show up to two decimals and drop trailing zeros.
    grdFaturaDetayView->addColumn({QStringLiteral("STHAR_GCMIK"), QStringLiteral("Miktar"), 60,
                                   KvFormat::Number, QStringLiteral("#,##0.##")});
    const std::pair<const char*, const char*> moneyColumns[] = {
        {"Brüt Fiyat", "STHAR_BF"},  {"Net Fiyat", "STHAR_NF"},  {"1.İsk.", "ISK1"},
        {"2.İsk.", "STHAR_SATISK2"}, {"3.İsk.", "STRA_SATISK3"}, {"İsk 4", "STRA_SATISK4"},
        {"İsk 5", "STRA_SATISK5"},   {"İsk 6", "STRA_SATISK6"},  {"Net Tutar", "NETTUTAR"},
    };
    for (const auto& [caption, field] : moneyColumns)
        grdFaturaDetayView->addColumn({QString::fromLatin1(field), QString::fromUtf8(caption), 80,
                                       KvFormat::Money, QStringLiteral("#,##0.00")});
    grdFaturaDetayView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFaturaDetayView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdFaturaDetayView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Kopyala"), this, &TFrmFaturaDetay::mmBABSClick);
        menu.addAction(QStringLiteral("Excel'e Aktar"), this, &TFrmFaturaDetay::ExceleAktar1Click);
        menu.exec(grdFaturaDetayView->viewport()->mapToGlobal(at));
    });
    firstLayout->addWidget(grdFaturaDetayView, 1);

    auto* panels = new QHBoxLayout;
    // The three panel edits go into fields_ under their panel names, not under database fields.
    const std::pair<const char*, const char*> totalPanels[] = {{"Top.Mik.", "pnlFATKALEM_ADEDI"},
                                                               {"Toplam Tutar", "pnlBRUTTUTAR"},
                                                               {"Genel Toplam", "pnlGENELTOPLAM"}};
    panels->addStretch();
    for (const auto& [caption, name] : totalPanels) {
        auto* edit = new QLineEdit(first);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setObjectName(QString::fromLatin1(name));
        fields_.insert(QString::fromLatin1(name), edit);
        panels->addWidget(new QLabel(QString::fromUtf8(caption), first));
        panels->addWidget(edit);
    }
    firstLayout->addLayout(panels);

    auto* second = new QWidget(pages);
    second->setObjectName(QStringLiteral("tabToplamBilgileri"));
    pages->addTab(second, QStringLiteral("Toplam Bilgileri"));
    auto* totals = new QGridLayout(second);
    const std::pair<const char*, const char*> totalFields[] = {
        {"Brüt Toplam", "BRUTTUTAR"},   {"İsk. %", "SAT_ISKT"},       {"Genel İsk 1", "GEN_ISK1T"},
        {"Oran 1", "GEN_ISK1O"},        {"Genel İsk 2", "GEN_ISK2T"}, {"Oran 2", "GEN_ISK2O"},
        {"Genel İsk 3", "GEN_ISK3T"},   {"Oran 3", "GEN_ISK3O"},      {"Alt Maliyet 1", "FAT_ALTM1"},
        {"Alt Maliyet 2", "FAT_ALTM2"}, {"Vade Gün", "ODEMEGUNU"},    {"Vade Tarih", "ODEMETARIHI"},
        {"Ara Toplam", "ARATOPLAM"},    {"Toplam KDV", "KDV"},        {"Genel Toplam", "GENELTOPLAM"},
    };
    // Places the pairs two to a row, so 15 fields fill rows 0 to 7.
    int t = 0;
    for (const auto& [caption, field] : totalFields) {
        auto* edit = new QLineEdit(second);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        fields_.insert(QString::fromLatin1(field), edit);
        totals->addWidget(new QLabel(QString::fromUtf8(caption), second), t / 2, (t % 2) * 2);
        totals->addWidget(edit, t / 2, (t % 2) * 2 + 1);
        ++t;
    }
    // The stretch in the row after the last field keeps the pairs packed at the top.
    totals->setRowStretch(t / 2 + 1, 1);

    auto* buttons = new QHBoxLayout;
    auto* basim = new QPushButton(QStringLiteral("Basım Yap"), this);
    basim->setObjectName(QStringLiteral("btnBasim"));
    buttons->addWidget(basim);
    connect(basim, &QPushButton::clicked, this, &TFrmFaturaDetay::btnBasimClick);
    btnEBelge = new QPushButton(QStringLiteral("E-Belge Getir"), this);
    btnEBelge->setObjectName(QStringLiteral("btnEBelge"));
    // Stays hidden until FormShow finds the invoice marked as an e-document.
    btnEBelge->setVisible(false);
    btnKargoNerede = new QPushButton(QStringLiteral("Kargom Nerede"), this);
    btnKargoNerede->setObjectName(QStringLiteral("btnKargoNerede"));
    btnKargoNerede->setVisible(context_.showCargoButton);
    auto* tamam = new QPushButton(QStringLiteral("Tamam"), this);
    tamam->setObjectName(QStringLiteral("btnTamam"));
    buttons->addWidget(btnEBelge);
    buttons->addWidget(btnKargoNerede);
    buttons->addStretch();
    buttons->addWidget(tamam);
    layout->addLayout(buttons);
    connect(btnEBelge, &QPushButton::clicked, this, &TFrmFaturaDetay::btnEBelgeClick);
    connect(btnKargoNerede, &QPushButton::clicked, this, &TFrmFaturaDetay::btnKargoNeredeClick);
    connect(tamam, &QPushButton::clicked, this, &TFrmFaturaDetay::btnTamamClick);
}

// The customer name comes from the caller rather than from the query.
void TFrmFaturaDetay::setCustomerName(const QString& name) {
    cxDBTextEdit4->setText(name);
}

// KDV_DAHILMI reads back as "E" or "H" from the box. Other fields return their edit's text, or
// empty when no edit has that name.
QString TFrmFaturaDetay::fieldText(const QString& field) const {
    if (field == QLatin1String("KDV_DAHILMI"))
        return chkKdvDahil->isChecked() ? QStringLiteral("E") : QStringLiteral("H");
    if (QLineEdit* edit = fields_.value(field))
        return edit->text();
    return {};
}

void TFrmFaturaDetay::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The load runs only on the first show, so hiding and showing again does not re-read. An error
    // is shown as a warning instead of leaving the event handler.
    if (shown_)
        return;
    shown_ = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
    }
}

void TFrmFaturaDetay::FormShow() {
    shown_ = true;
    // Selects the customer's columns before TBLFATUIRS.*, and the database dialect names the
    // e-document function. ARATOPLAM is worked out in the query as the grand total minus VAT.
    const QString sql =
        QStringLiteral(
            "SELECT TB_CARISABIT.CARI_KOD,TB_CARISABIT.CARI_ISIM,TB_CARISABIT.ADRES1,TB_CARISABIT.IL,") +
        db_.dialect().function(QStringLiteral("af_EBelge")) +
        QStringLiteral(
            "(FATIRS_NO,TB_CARISABIT.CARI_KOD) as EBELGEMI,\n"
            "TB_CARISABIT.ILCE,TBLFATUIRS.GENELTOPLAM - TBLFATUIRS.KDV AS ARATOPLAM,TBLFATUIRS.* FROM "
            "TBLFATUIRS,TB_CARISABIT \n"
            "WHERE TB_CARISABIT.CARI_KOD =  TBLFATUIRS.CARI_KODU\n"
            "AND FATIRS_NO=:NO AND CARI_KODU=:KOD\n"
            "AND TARIH =:TARIH");
    Params params;
    params.add(Param(QStringLiteral("NO"), FaturaNo));
    params.add(Param(QStringLiteral("KOD"), CariKodu));
    params.add(Param(QStringLiteral("TARIH"), fTarih));
    // The date takes part in the key, so the same number for the same customer on another date
    // does not match.
    ResultSet head = db_.query(sql, params);
    // When no invoice is found, the fields stay empty, head_ stays empty and printing does
    // nothing.
    if (!head.next()) {
        grdFaturaDetayView->setFocus();
        return;
    }
    // Plain text fields are copied as they come.
    for (const char* field : {"FATIRS_NO", "CARI_KODU", "KOD1", "KOD2", "ACIKLAMA", "KOSULKODU", "TIPI"})
        fields_.value(QString::fromLatin1(field))->setText(head.text(QString::fromLatin1(field)));
    fields_.value(QStringLiteral("TARIH"))->setText(dateOf(head.value(QStringLiteral("TARIH"))));
    fields_.value(QStringLiteral("KAYITTARIHI"))->setText(dateOf(head.value(QStringLiteral("KAYITTARIHI"))));
    fields_.value(QStringLiteral("ODEMETARIHI"))->setText(dateOf(head.value(QStringLiteral("ODEMETARIHI"))));
    fields_.value(QStringLiteral("ODEMEGUNU"))
        ->setText(
            formatNumberPattern(head.value(QStringLiteral("ODEMEGUNU")).toDouble(), QStringLiteral("#,##0")));
    // Only "E" ticks the KDV Dahil box.
    chkKdvDahil->setChecked(head.text(QStringLiteral("KDV_DAHILMI")) == QLatin1String("E"));
    for (const char* field : kMoneyFields)
        fields_.value(QString::fromLatin1(field))->setText(money(head.value(QString::fromLatin1(field))));
    const double genel = head.value(QStringLiteral("GENELTOPLAM")).toDouble();
    const double kdv = head.value(QStringLiteral("KDV")).toDouble();
    // The sub-total is shown as GENELTOPLAM minus KDV, e.g. 1180 minus 180 gives "1.000,00".
    fields_.value(QStringLiteral("ARATOPLAM"))->setText(money(genel - kdv));
    fields_.value(QStringLiteral("pnlFATKALEM_ADEDI"))->setText(head.text(QStringLiteral("FATKALEM_ADEDI")));
    fields_.value(QStringLiteral("pnlBRUTTUTAR"))->setText(money(head.value(QStringLiteral("BRUTTUTAR"))));
    fields_.value(QStringLiteral("pnlGENELTOPLAM"))
        ->setText(money(head.value(QStringLiteral("GENELTOPLAM"))));
    // The E-Belge button appears only when the e-document function returned a positive value.
    btnEBelge->setVisible(head.value(QStringLiteral("EBELGEMI")).toDouble() > 0);

    // The trimmed document type chooses the line keys and the extra-text row, and btnEBelgeClick
    // needs it to be "1".
    ftirsip_ = head.text(QStringLiteral("FTIRSIP")).trimmed();
    // Keys are stored in upper case and the first column of a name wins. The computed ARATOPLAM
    // and the customer's columns therefore stay when TBLFATUIRS.* repeats a name.
    for (const QString& column : head.columns())
        if (!head_.contains(column.toUpper()))
            head_.insert(column.toUpper(), head.value(column));
    // The branch code from the header keys both the line call and the extra-text query.
    const QVariant sube = head.value(QStringLiteral("SUBE_KODU"));
    openLines(sube);
    openExtraTexts(sube);
    grdFaturaDetayView->setFocus();
}

void TFrmFaturaDetay::openLines(const QVariant& subeKodu) {
    // The movement and document-type keys for the call are derived from the document type alone.
    const InvoiceLineKeys keys = invoiceLineKeys(ftirsip_);
    Params params;
    params.add(Param(QStringLiteral("CARIKOD"), CariKodu));
    params.add(Param(QStringLiteral("FTIRSIP"), ftirsip_));
    params.add(Param(QStringLiteral("GCKOD"), keys.gcKod));
    params.add(Param(QStringLiteral("BGTIP"), keys.bgTip));
    params.add(Param(QStringLiteral("FATIRSNO"), FaturaNo));
    params.add(Param(QStringLiteral("SUBEKODU"), subeKodu.toInt()));
    const ResultSet lines = db_.call(QStringLiteral("ap_FaturaDetay"), params);
    QStringList fields = lines.columns();
    fields << QStringLiteral("ISK1");
    // When the result has no STHAR_SATISK column, every line's first discount is computed from 0.
    const int satisk = lines.columnIndex(QStringLiteral("STHAR_SATISK"));
    QList<QVariantList> rows;
    for (QVariantList row : lines.rows()) {
        // Each row gets an extra ISK1 value at its end, matching the ISK1 name appended to the
        // field list, so the grid's "1.İsk." column finds it.
        row << lineDiscount1(satisk < 0 ? 0.0 : row.value(satisk).toDouble());
        rows << row;
    }
    grdFaturaDetayView->setRows(fields, rows);
}

// The four texts fill Koli Adedi, Kargo, İstenen Sevk and Bakiye Takip.
void TFrmFaturaDetay::openExtraTexts(const QVariant& subeKodu) {
    Params params;
    params.add(Param(QStringLiteral("SUBE_KODU"), subeKodu.toInt()));
    params.add(Param(QStringLiteral("FKOD"), ftirsip_));
    params.add(Param(QStringLiteral("FATIRSNO"), FaturaNo));
    params.add(Param(QStringLiteral("CKOD"), CariKodu));
    ResultSet ek = db_.query(QStringLiteral("SELECT  ACIK1,ACIK2,ACIK3,ACIK4  FROM TBLFATUEK\n"
                                            "WHERE\n"
                                            "  SUBE_KODU=:SUBE_KODU AND\n"
                                            "  FKOD=:FKOD AND\n"
                                            "  FATIRSNO=:FATIRSNO AND\n"
                                            "  CKOD=:CKOD"),
                             params);
    // Without a matching row, all four fields are emptied rather than left as they were.
    const bool found = ek.next();
    for (const char* field : {"ACIK1", "ACIK2", "ACIK3", "ACIK4"})
        fields_.value(QString::fromLatin1(field))
            ->setText(found ? ek.text(QString::fromLatin1(field)) : QString());
}

// Takes the header from head_ and the lines from the grid model, so FormShow must have run first.
// Fields missing from head_ print as empty text or 0.
InvoiceReport TFrmFaturaDetay::invoiceReport() const {
    InvoiceReport r;
    auto text = [this](const char* field) { return head_.value(QString::fromLatin1(field)).toString(); };
    auto number = [this](const char* field) { return head_.value(QString::fromLatin1(field)).toDouble(); };
    r.cariIsim = text("CARI_ISIM");
    r.adres = text("ADRES1");
    r.ilce = text("ILCE");
    r.il = text("IL");
    r.cariKod = text("CARI_KOD");
    r.fatirsNo = text("FATIRS_NO");
    r.tarih = movementDateTime(head_.value(QStringLiteral("TARIH"))).date();
    r.brutToplam = number("BRUTTUTAR");
    r.satirIskonto = number("SAT_ISKT");
    const char* const rates[] = {"GEN_ISK1O", "GEN_ISK2O", "GEN_ISK3O"};
    const char* const amounts[] = {"GEN_ISK1T", "GEN_ISK2T", "GEN_ISK3T"};
    for (int i = 0; i < 3; ++i) {
        r.genIskOran[i] = number(rates[i]);
        r.genIskTutar[i] = number(amounts[i]);
    }
    r.araToplam = number("ARATOPLAM");
    r.kdv = number("KDV");
    r.genelToplam = number("GENELTOPLAM");
    // The grand total in words, after the "YALNIZ : " prefix.
    r.yaziIle = QStringLiteral("YALNIZ : ") + YaziylaTutar(r.genelToplam, 0);
    const KvGridModel* m = grdFaturaDetayView->gridModel();
    // All rows of the model are printed, in grid order.
    for (int row = 0; row < m->totalRows(); ++row) {
        auto v = [m, row](const char* field) { return m->value(row, QString::fromLatin1(field)); };
        InvoicePrintLine l;
        l.stokKodu = v("STOK_KODU").toString();
        l.miktar = v("STHAR_GCMIK").toDouble();
        l.stokAdi = v("STOK_ADI").toString();
        l.isk1 = v("ISK1").toDouble();
        l.isk2 = v("STHAR_SATISK2").toDouble();
        l.isk3 = v("STRA_SATISK3").toDouble();
        l.brutFiyat = v("STHAR_BF").toDouble();
        l.isk4 = v("STRA_SATISK4").toDouble();
        l.brutTutar = v("BRUT_TUTAR").toDouble();
        r.lines << l;
    }
    return r;
}

void TFrmFaturaDetay::btnBasimClick() {
    // Nothing is printed when no invoice was loaded.
    if (head_.isEmpty())
        return;
    InvoiceReport report;
    // Building the report failing is shown as a warning, and nothing is printed.
    try {
        report = invoiceReport();
    } catch (const std::exception& e) {
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
        return;
    }
    // Uses the context's report hook when set, else a preview parented to this dialog.
    if (context_.showReport)
        context_.showReport(report);
    else
        showInvoicePreview(report, this);
}

void TFrmFaturaDetay::btnEBelgeClick() {
    // Acts only for document type "1", even if the button is visible.
    if (ftirsip_ != QLatin1String("1"))
        return;
    ResultSet info =
        db_.call(QStringLiteral("ap_eBelgeBilgi"),
                 {Param(QStringLiteral("BELGENO"), fields_.value(QStringLiteral("FATIRS_NO"))->text())});
    // No row from ap_eBelgeBilgi means no address is opened.
    if (!info.next())
        return;
    const QUrl url = eDocumentAddress(context_.addresses.eBelgePortal, context_.musteriId,
                                      info.text(QStringLiteral("UUID")), info.text(QStringLiteral("TIP")));
    if (isWebAddress(url) && context_.openAddress)
        context_.openAddress(url);
}

void TFrmFaturaDetay::btnKargoNeredeClick() {
    // The cargo helper exists only for this call: it opens the tracking address for the number
    // derived from the invoice number and is then freed.
    TfrmKargoNerede kargo(context_.addresses, context_.openAddress);
    kargo.fKargoNo = cargoNumber(fields_.value(QStringLiteral("FATIRS_NO"))->text());
    kargo.FormShow();
}

// Copies the text of the current cell only, not the whole row; nothing is copied when no cell is
// current.
void TFrmFaturaDetay::mmBABSClick() {
    const QModelIndex current = grdFaturaDetayView->currentIndex();
    if (current.isValid())
        QApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
}

void TFrmFaturaDetay::ExceleAktar1Click() {
    SaveToExcelReportingErrors(grdFaturaDetayView);
}

// Closes the dialog with Accepted.
void TFrmFaturaDetay::btnTamamClick() {
    accept();
}
