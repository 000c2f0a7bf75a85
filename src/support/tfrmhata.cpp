/*
 * The modal error window. The caller fills the f… texts and the company and customer members
 * before running it, and showEvent copies them into read-only fields. The four buttons end it with
 * Gonderildi, Kaydedildi, Devam or Cikis. The report for mailing or saving is rebuilt from the
 * fields' texts when a button is pressed.
 */
#include "support/tfrmhata.h"

#include "util/messages.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The window's background, TColor 11842740 (blue, green, red bytes): 180, 180, 180.
const QColor kBackground = QColor::fromRgb(0xB4, 0xB4, 0xB4);
const QColor kLabel = QColor(0x80, 0x00, 0x00); // maroon

// Captions get their own bold, maroon palette, which leaves the window's grey background
// untouched.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kLabel);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Fields are read-only but still selectable, so their texts can be copied.
QLineEdit* field(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter does not press a button just because it has focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// A tool window kept above the others, of fixed size, filled with its own background colour.
TfrmHata::TfrmHata(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfrmHata"));
    setWindowTitle(QStringLiteral("Hata"));
    setFixedSize(clientWidth, clientHeight);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    setPalette(p);
    setAutoFillBackground(true);

    edtZAMAN = field("edtZAMAN", this);
    edtBASLIK = field("edtBASLIK", this);
    edtSINIF = field("edtSINIF", this);
    edtGONDEREN = field("edtGONDEREN", this);
    edtVersiyon = field("edtVersiyon", this);
    memHATA = new QPlainTextEdit(this);
    memHATA->setObjectName(QStringLiteral("memHATA"));
    memHATA->setReadOnly(true);
    // Long texts stay usable: no re-wrapping of a huge single paragraph on every resize.
    memHATA->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Oluşum Zamanı", edtZAMAN},
        {"Başlık", edtBASLIK},
        {"Sınıf Adı", edtSINIF},
        {"Hatayı Gönderen", edtGONDEREN},
        {"Program Versiyonu", edtVersiyon},
    };
    int r = 0;
    // Rows go top to bottom in the table's order, with the caption in column 0 and the field in
    // column 1.
    for (const auto& [text, edit] : rows) {
        grid->addWidget(caption(QString::fromUtf8(text), this), r, 0);
        grid->addWidget(edit, r++, 1);
    }

    auto* gonder = button("btnGonder", QStringLiteral("Hata Gönder"), this);
    auto* kaydet = button("btnKaydet", QStringLiteral("Kaydet"), this);
    auto* devam = button("btnDevam", QStringLiteral("Devam"), this);
    auto* cikis = button("btnCikis", QStringLiteral("Çıkış"), this);
    connect(gonder, &QPushButton::clicked, this, &TfrmHata::btnGonderClick);
    connect(kaydet, &QPushButton::clicked, this, &TfrmHata::btnKaydetClick);
    connect(devam, &QPushButton::clicked, this, &TfrmHata::btnDevamClick);
    connect(cikis, &QPushButton::clicked, this, &TfrmHata::btnCikisClick);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {gonder, kaydet, devam, cikis})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(caption(QStringLiteral("Hata açıklaması"), this));
    layout->addWidget(memHATA, 1);
    layout->addLayout(buttons);
}

TfrmHata::~TfrmHata() = default;

void TfrmHata::FormShow() {
    edtZAMAN->setText(fZaman);
    edtBASLIK->setText(fCaption);
    edtSINIF->setText(fClassName);
    edtGONDEREN->setText(fSenderClassName);
    edtVersiyon->setText(fVersion);
    memHATA->setPlainText(fHata);
    // The cursor is set to 0 so each field shows the start of a long text.
    for (QLineEdit* e : {edtZAMAN, edtBASLIK, edtSINIF, edtGONDEREN, edtVersiyon})
        e->setCursorPosition(0);
}

void TfrmHata::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that the window system sends by itself, as on restoring, are skipped, so the texts are
    // not refilled and the window is not moved again.
    if (event->spontaneous())
        return;
    FormShow();
    // The window is centred on the parent's top-level window; without a parent, its position is
    // left as it is.
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr)
        move(host->frameGeometry().center() - rect().center());
}

// Texts come from the fields and the company and customer from members, so the report matches what
// the window shows.
QStringList TfrmHata::report() const {
    ErrorReportFields f;
    f.company = company;
    f.customerCode = customerCode;
    f.customerName = customerName;
    f.version = edtVersiyon->text();
    f.time = edtZAMAN->text();
    f.title = edtBASLIK->text();
    f.className = edtSINIF->text();
    f.sender = edtGONDEREN->text();
    f.description = memHATA->toPlainText();
    return HataRaporu(f);
}

// An empty path means the choice was cancelled; when chooseFile is set, it answers instead of the
// dialog.
QString TfrmHata::askFile() {
    if (chooseFile)
        return chooseFile();
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.html (*.html)"));
    dialog.setDefaultSuffix(QStringLiteral("html"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TfrmHata::btnKaydetClick() {
    const QString text = reportText(report());
    const QString path = askFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    // Written as a fixed three-byte prefix followed by the UTF-8 text. A failed open or write
    // shows the file's error and keeps the window open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write("\xEF\xBB\xBF" + text.toUtf8()) < 0) {
        MesajGoster(QStringLiteral("Hata : ") + file.errorString(), ikonDikkat);
        return;
    }
    file.close();
    done(Kaydedildi);
}

// Only a true answer closes the window; a failed or unset sender leaves it open to try again or to
// save.
void TfrmHata::btnGonderClick() {
    const QString text = reportText(report());
    if (sendReport && sendReport(text)) {
        MesajGoster(QStringLiteral("Hata başarıyla gönderildi"), ikonOlumlu);
        done(Gonderildi);
        return;
    }
    MesajGoster(QStringLiteral("Hata gönderilemedi"), ikonDikkat);
}

void TfrmHata::btnDevamClick() {
    done(Devam);
}

// Cikis only ends the window; the error handler runs quit when it sees this result.
void TfrmHata::btnCikisClick() {
    done(Cikis);
}
