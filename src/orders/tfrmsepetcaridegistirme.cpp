/*
 * A dialog that moves basket lines from the current customer to another one. The current customer
 * is shown read-only from the user and the caller's name. The new code is checked against
 * TB_CARISABIT in three cases: when the field is left, after the "..." lookup fills it, and again
 * just before the move. When the user has a representative code, that check is limited to it.
 * Button and field slots run through a wrapper that shows a server refusal as an attention
 * message. After the user confirms, the dialog calls ap_SepetCariDegisim and closes with Accepted
 * only if that call returns.
 */
#include "orders/tfrmsepetcaridegistirme.h"

#include "database/connection.h"
#include "session/program_user.h"
#include "ui/rehber.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box shows text but takes no focus, so Tab and clicks pass over it.
QLineEdit* readOnly(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// The connection and the user are kept as references, so both must outlive the dialog.
TfrmSepetCariDegistirme::TfrmSepetCariDegistirme(Connection& db, const TProgramUser& user,
                                                 const QString& cariIsim, bool fTumSepet, QWidget* parent)
    : QDialog(parent), db_(db), user_(user), fTumSepet_(fTumSepet) {
    setObjectName(QStringLiteral("TfrmSepetCariDegistirme"));
    setWindowTitle(QStringLiteral("Sepette seçili ürünleri Farklı Cariye Aktarma"));
    auto* layout = new QVBoxLayout(this);

    auto* eski = new QGroupBox(QStringLiteral("Sepet Cari Bilgileri"), this);
    auto* el = new QGridLayout(eski);
    el->addWidget(new QLabel(QStringLiteral("Cari Kod"), eski), 0, 0);
    el->addWidget(readOnly("edtCariKod", user.CariKodu, eski), 0, 1);
    el->addWidget(new QLabel(QStringLiteral("Cari İsim"), eski), 1, 0);
    el->addWidget(readOnly("edtCariIsim", cariIsim, eski), 1, 1);
    layout->addWidget(eski);

    auto* yeni = new QGroupBox(QStringLiteral("Değiştirilecek Cari Bilgiler"), this);
    auto* yl = new QGridLayout(yeni);
    yl->addWidget(new QLabel(QStringLiteral("Cari Kod"), yeni), 0, 0);
    edtYeniCariKod_ = new QLineEdit(yeni);
    edtYeniCariKod_->setObjectName(QStringLiteral("edtYeniCariKod"));
    auto* code = new QHBoxLayout;
    code->addWidget(edtYeniCariKod_, 1);
    auto* btnCariSec = new QPushButton(QStringLiteral("..."), yeni);
    btnCariSec->setObjectName(QStringLiteral("btnCariSec"));
    // With auto-default off for this button and the others, Enter in the code box only finishes
    // editing and does not press a button.
    btnCariSec->setAutoDefault(false);
    code->addWidget(btnCariSec);
    yl->addLayout(code, 0, 1);
    yl->addWidget(new QLabel(QStringLiteral("Cari İsim"), yeni), 1, 0);
    edtYeniCariIsim_ = readOnly("edtYeniCariIsim", QString(), yeni);
    yl->addWidget(edtYeniCariIsim_, 1, 1);
    layout->addWidget(yeni);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* btnDegistir = new QPushButton(QStringLiteral("Değiştir"), this);
    btnDegistir->setObjectName(QStringLiteral("btnDegistir"));
    btnDegistir->setAutoDefault(false);
    auto* btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    btnIptal->setAutoDefault(false);
    buttons->addWidget(btnDegistir);
    buttons->addWidget(btnIptal);
    layout->addLayout(buttons);

    // The server's refusal of the move is the user's to read; any other database error goes to
    // the program's error handling.
    const auto guarded = [this](auto fn) {
        // Each slot holds its own copy of fn; a result of fn, such as edtYeniCariKodExit's bool,
        // is dropped.
        return [this, fn] {
            reportingErrors(this, [&] {
                try {
                    fn();
                } catch (const DbError& e) {
                    if (e.kind() != DbError::Kind::Refused)
                        throw;
                    MesajGoster(QStringLiteral("Hata : ") + e.message(), ikonDikkat);
                }
            });
        };
    };
    // editingFinished fires on Enter and on losing focus, so the name is looked up whenever the
    // user leaves the box.
    connect(edtYeniCariKod_, &QLineEdit::editingFinished, this, guarded([this] { edtYeniCariKodExit(); }));
    connect(btnCariSec, &QPushButton::clicked, this, guarded([this] { btnCariSecClick(); }));
    connect(btnDegistir, &QPushButton::clicked, this, guarded([this] { btnDegistirClick(); }));
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);
    edtYeniCariKod_->setFocus();
}

TfrmSepetCariDegistirme::~TfrmSepetCariDegistirme() = default;

// The name is cleared first, so a failed check never leaves the previous customer's name next to a
// new code. Both an empty code and a code with no matching row return false and put focus back in
// the box.
bool TfrmSepetCariDegistirme::edtYeniCariKodExit() {
    const QString kod = edtYeniCariKod_->text().trimmed();
    edtYeniCariIsim_->clear();
    if (kod.isEmpty()) {
        edtYeniCariKod_->setFocus();
        return false;
    }
    // The code and the representative code are bound as parameters. The representative filter is
    // added only when the user has one, so with representative "P1", a code that belongs to
    // another representative finds no row.
    QString sql = QStringLiteral("SELECT CARI_KOD,CARI_ISIM FROM TB_CARISABIT WHERE CARI_KOD=:CARIKOD");
    Params p{{QStringLiteral("CARIKOD"), kod}};
    if (!user_.CariPlasiyerKodu.isEmpty()) {
        sql += QStringLiteral(" AND PLASIYER_KODU =:PLASIYERKODU");
        p.add({QStringLiteral("PLASIYERKODU"), user_.CariPlasiyerKodu});
    }
    ResultSet rs = db_.query(sql, p);
    if (!rs.next()) {
        edtYeniCariKod_->setFocus();
        return false;
    }
    // Only the first matching row is read.
    edtYeniCariIsim_->setText(rs.text(QStringLiteral("CARI_ISIM")));
    return true;
}

// kod is filled by the lookup, which is limited to PlasiyerCariKisit. An empty kod leaves the box
// as it was; otherwise the same check as leaving the box runs, to show the name.
void TfrmSepetCariDegistirme::btnCariSecClick() {
    QString kod;
    TRehber::RehberCreate(db_, rbCari, kod, user_.PlasiyerCariKisit, {}, this);
    if (kod.isEmpty())
        return;
    edtYeniCariKod_->setText(kod);
    edtYeniCariKodExit();
}

void TfrmSepetCariDegistirme::btnDegistirClick() {
    const QString yeni = edtYeniCariKod_->text().trimmed();
    // The comparison ignores case, so "abc" counts as unchanged for a basket of "ABC".
    if (yeni.isEmpty() || yeni.compare(user_.CariKodu, Qt::CaseInsensitive) == 0) {
        MesajGoster(QStringLiteral("Yeni cari Kod girmelisiniz."), ikonDikkat);
        return;
    }
    // Only a customer the user may choose: the same check as leaving the field.
    if (!edtYeniCariKodExit())
        return;
    if (!SorguOnay(QStringLiteral("Seçili ürünleri seçilen Cariye aktarılacak eminmisiniz !!...")))
        return;
    // The user's own code goes in as PLASIYERKODU, and TumSepet passes the basket page's scope. A
    // DbError here leaves the dialog open through the slot wrapper.
    db_.call(QStringLiteral("ap_SepetCariDegisim"), {{QStringLiteral("EskiCariKod"), user_.CariKodu},
                                                     {QStringLiteral("YeniCariKod"), yeni},
                                                     {QStringLiteral("PLASIYERKODU"), user_.KullaniciKodu},
                                                     {QStringLiteral("TumSepet"), fTumSepet_}});
    // This is reached only when the procedure call returned without throwing.
    accept();
}
