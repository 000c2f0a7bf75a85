/*
 * Holds three small order-tracking dialogs built from two local helpers that name their widgets.
 * TfrmSiparisKilit passes the target order, the typed password and the lock reason to
 * ApprovalList::kilitTamam and closes only when the outcome is not KeepOpen. TfrmHataAciklama
 * shows an error text read-only and runs a retry callback before closing. TfrmSepetStokGuncel
 * fills its boxes from a LineForCorrection, and correction() reads the quantity, the six discounts
 * and the gross price back under the line's key.
 */
#include "orders/tracking_dialogs.h"

#include "util/error_reporting.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Each button gets its object name from a Latin-1 literal, so it can be looked up by that name.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* readOnlyEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmSiparisKilit::TfrmSiparisKilit(const ApprovalList& list, LockTarget target, QWidget* parent)
    : QDialog(parent), list_(list), target_(std::move(target)) {
    setObjectName(QStringLiteral("frmSiparisKilit"));
    setWindowTitle(target_.caption());
    auto* form = new QFormLayout;
    // The order number is shown but cannot be edited; only the password and the reason are input.
    edtSiparisNo = readOnlyEdit(this, "edtSiparisNo", QString::number(target_.siparisNo));
    edtSifre = new QLineEdit(this);
    edtSifre->setObjectName(QStringLiteral("edtSifre"));
    edtSifre->setEchoMode(QLineEdit::Password);
    // The reason starts as the target's current explanation and is cut at 150 characters.
    edtKilitSebebi = new QLineEdit(target_.aciklama, this);
    edtKilitSebebi->setObjectName(QStringLiteral("edtKilitSebebi"));
    edtKilitSebebi->setMaxLength(150);
    edtKilitSebebi->setMinimumWidth(320);
    form->addRow(QStringLiteral("Sipariş No"), edtSiparisNo);
    form->addRow(QStringLiteral("Şifre"), edtSifre);
    form->addRow(QStringLiteral("Kilit Sebebi"), edtKilitSebebi);
    auto* tamam = button(this, "btnTamam", QStringLiteral("Tamam"));
    auto* iptal = button(this, "btnIptal", QStringLiteral("İptal"));
    tamam->setDefault(true);
    connect(tamam, &QPushButton::clicked, this, &TfrmSiparisKilit::btnTamamClick);
    connect(iptal, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamam);
    buttons->addWidget(iptal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    edtSifre->setFocus();
}

void TfrmSiparisKilit::btnTamamClick() {
    // A database error goes to the program's error handling; the window stays open.
    reportingErrors(this, [this] {
        // A KeepOpen outcome selects the whole password so the next typing replaces it instead of
        // appending; any other outcome closes with accept.
        if (list_.kilitTamam(target_, edtSifre->text(), edtKilitSebebi->text()) == LockOutcome::KeepOpen) {
            edtSifre->setFocus();
            edtSifre->selectAll();
            return;
        }
        accept();
    });
}

// ---------------------------------------------------------------------------------------------

TfrmHataAciklama::TfrmHataAciklama(const QString& hataAck, std::function<void()> tekrarDene, QWidget* parent)
    : QDialog(parent), tekrarDene_(std::move(tekrarDene)) {
    setObjectName(QStringLiteral("frmHataAciklama"));
    setWindowTitle(QStringLiteral("Hata Açıklama Ekranı"));
    memHataAck = new QPlainTextEdit(hataAck, this);
    memHataAck->setObjectName(QStringLiteral("memHataAck"));
    memHataAck->setReadOnly(true);
    auto* tekrar = button(this, "btnTekrarDene", QStringLiteral("Tekrar Dene"));
    auto* iptal = button(this, "btnIptal", QStringLiteral("İptal"));
    connect(tekrar, &QPushButton::clicked, this, &TfrmHataAciklama::btnTekrarDeneClick);
    connect(iptal, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tekrar);
    buttons->addWidget(iptal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memHataAck);
    layout->addLayout(buttons);
    resize(520, 260);
}

// Without a callback the button only closes; with one, errors it raises go through
// reportingErrors, and the window closes after the retry either way.
void TfrmHataAciklama::btnTekrarDeneClick() {
    if (tekrarDene_)
        reportingErrors(this, tekrarDene_);
    accept();
}

// ---------------------------------------------------------------------------------------------

TfrmSepetStokGuncel::TfrmSepetStokGuncel(const LineForCorrection& line, bool iskontoKapali, QWidget* parent)
    : QDialog(parent), key_(line.inckeyno) {
    setObjectName(QStringLiteral("frmSepetStokGuncel"));
    setWindowTitle(QStringLiteral("Sipariş Güncelleme"));
    auto* urun = new QGroupBox(QStringLiteral("Ürün Bilgileri"), this);
    auto* uf = new QFormLayout(urun);
    uf->addRow(QStringLiteral("Stok Kodu"), readOnlyEdit(urun, "edtStokKodu", line.stokKodu));
    auto* ad = readOnlyEdit(urun, "edtStokAdi", line.stokAdi);
    ad->setMinimumWidth(360);
    uf->addRow(QStringLiteral("Ürün Adı"), ad);
    // The balance and carton count use the default QLocale, so their separators follow the
    // program's locale.
    uf->addRow(QStringLiteral("Stok Bakiye"),
               readOnlyEdit(urun, "edtStokBakiye", QLocale().toString(line.stokBakiye)));
    uf->addRow(QStringLiteral("Koli Adedi"),
               readOnlyEdit(urun, "edtKoliAdedi", QLocale().toString(line.br1Payda)));

    auto* siparis = new QGroupBox(QStringLiteral("Sipariş Miktarı"), this);
    auto* sf = new QFormLayout(siparis);
    edtMiktar = new QDoubleSpinBox(siparis);
    edtMiktar->setObjectName(QStringLiteral("edtMiktar"));
    // Values outside 0 to 1e9 are clamped by the spin box: a line quantity of -3 shows and returns
    // as 0.
    edtMiktar->setRange(0, 1e9);
    edtMiktar->setDecimals(2);
    edtMiktar->setValue(line.miktar);
    sf->addRow(QStringLiteral("Miktar"), edtMiktar);
    for (int i = 0; i < 6; ++i) {
        edtIsk[i] = new QSpinBox(siparis);
        edtIsk[i]->setObjectName(QStringLiteral("edtIsk%1").arg(i + 1));
        // Discounts are whole percents; a stored 120 would be shown and returned as 100.
        edtIsk[i]->setRange(0, 100);
        edtIsk[i]->setValue(line.isk[i]);
        edtIsk[i]->setEnabled(!iskontoKapali);
        sf->addRow(QStringLiteral("İsk %1").arg(i + 1), edtIsk[i]);
    }
    edtBrutFiyat = new QDoubleSpinBox(siparis);
    edtBrutFiyat->setObjectName(QStringLiteral("edtBrutFiyat"));
    edtBrutFiyat->setRange(0, 1e9);
    edtBrutFiyat->setDecimals(2);
    edtBrutFiyat->setGroupSeparatorShown(true);
    edtBrutFiyat->setValue(line.brutFiyat);
    edtBrutFiyat->setEnabled(!iskontoKapali);
    sf->addRow(QStringLiteral("Brüt Fiyatı"), edtBrutFiyat);
    // setValue during filling also emits valueChanged, so the flag is set only once loaded_ is
    // true.
    connect(edtBrutFiyat, &QDoubleSpinBox::valueChanged, this, [this] {
        if (loaded_)
            brutChanged_ = true;
    });

    auto* guncelle = button(this, "btnGuncelle", QStringLiteral("Güncelle"));
    auto* iptal = button(this, "btnIptal", QStringLiteral("İptal"));
    guncelle->setDefault(true);
    connect(guncelle, &QPushButton::clicked, this, &TfrmSepetStokGuncel::btnGuncelleClick);
    connect(iptal, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(guncelle);
    buttons->addWidget(iptal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(urun);
    layout->addWidget(siparis);
    layout->addLayout(buttons);
    // Set last, after every setValue above, so filling never counts as a price change.
    loaded_ = true;
}

LineCorrection TfrmSepetStokGuncel::correction() const {
    LineCorrection c;
    c.inckeyno = key_;
    c.miktar = edtMiktar->value();
    for (int i = 0; i < 6; ++i)
        c.isk[i] = edtIsk[i]->value();
    // A change made and then undone still counts: 10 typed as 12 and back to 10 gives brutChanged
    // true. A disabled price box, as with iskontoKapali, never reports a change.
    c.brutChanged = brutChanged_ && edtBrutFiyat->isEnabled();
    c.brutFiyat = edtBrutFiyat->value();
    return c;
}
