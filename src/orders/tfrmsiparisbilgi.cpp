/*
 * Loads a customer's shipping types from ap_CariSepetSevkTipiGetir and asks for one in the
 * "Sipariş Bilgi" dialog. When there are rows, they fill a read-only three-column drop-down whose
 * shown text is the type code, and each change of row copies that row's detail and description
 * into two disabled boxes. Without rows, the combo becomes editable and the type is typed.
 * initialShippingRow picks the starting row, and shippingChoiceMade decides whether "Tamam" may
 * close. After Accepted, shippingInfo gives the caller the chosen type and, when the group is
 * shown, the balance follow-up code.
 */
#include "orders/tfrmsiparisbilgi.h"

#include "database/connection.h"
#include "util/messages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// Rows keep the result order, and that order is what the combo's row indices refer to.
QList<ShippingTypeRow> loadShippingTypes(Connection& db, const QString& cariKod, bool representative) {
    ResultSet rs =
        db.call(QStringLiteral("ap_CariSepetSevkTipiGetir"),
                {Param(QStringLiteral("CARIKOD"), cariKod), Param(QStringLiteral("TIP"), representative)});
    QList<ShippingTypeRow> rows;
    while (rs.next())
        rows.append({rs.text(QStringLiteral("SEVK_TIPI")), rs.text(QStringLiteral("SEVK_ACIKLAMA")),
                     rs.text(QStringLiteral("SEVK_DETAY"))});
    return rows;
}

// For example, 3 rows with secondChosen give 1. A single row with secondChosen gives 0, because
// there is no second row.
int initialShippingRow(int rowCount, bool secondChosen) {
    if (rowCount == 0)
        return -1;
    return secondChosen && rowCount > 1 ? 1 : 0;
}

// With rows, both index 0 and -1 are refused: 3 rows with row 0 chosen give false, and row 2 gives
// true. Without rows, text of blanks only trims to empty and gives false.
bool shippingChoiceMade(int rowCount, int chosenRow, const QString& typedText) {
    return rowCount > 0 ? chosenRow > 0 : !typedText.trimmed().isEmpty();
}

TfrmSiparisBilgi::TfrmSiparisBilgi(QList<ShippingTypeRow> rows, bool bakiyeTakibi, bool secondChosen,
                                   QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("frmSiparisBilgi"));
    setWindowTitle(QStringLiteral("Sipariş Bilgi"));
    auto* layout = new QVBoxLayout(this);

    auto* grbSevk = new QGroupBox(QStringLiteral("Sevkiyat Şekli"), this);
    grbSevk->setObjectName(QStringLiteral("grbSevkiyatSekli"));
    auto* sl = new QVBoxLayout(grbSevk);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Sevk Tipi"), grbSevk));
    cmbSevkSekli = new QComboBox(grbSevk);
    cmbSevkSekli->setObjectName(QStringLiteral("cmbSevkSekli"));
    cmbSevkSekli->setMinimumWidth(320);
    line->addWidget(cmbSevkSekli, 1);
    sl->addLayout(line);
    sl->addWidget(new QLabel(QStringLiteral("Son sipariş"), grbSevk));
    edtSonSiparis = new QLineEdit(grbSevk);
    edtSonSiparis->setObjectName(QStringLiteral("edtSonSiparis"));
    edtSonSiparis->setEnabled(false);
    sl->addWidget(edtSonSiparis);
    sl->addWidget(new QLabel(QStringLiteral("Açıklama"), grbSevk));
    memAciklama = new QPlainTextEdit(grbSevk);
    memAciklama->setObjectName(QStringLiteral("memAciklama"));
    memAciklama->setEnabled(false);
    memAciklama->setFixedHeight(70);
    sl->addWidget(memAciklama);
    layout->addWidget(grbSevk);

    // In this branch showRow is never connected, so the last-order and description boxes stay
    // empty.
    if (rows_.isEmpty()) {
        // No list: the type is typed.
        cmbSevkSekli->setEditable(true);
    } else {
        // The lookup's list: three columns, up to 20 rows at a time, keyed and shown by SEVK_TIPI.
        auto* model = new QStandardItemModel(int(rows_.size()), 3, cmbSevkSekli);
        model->setHorizontalHeaderLabels(
            {QStringLiteral("Sevk Tipi"), QStringLiteral("Açıklama"), QStringLiteral("Detay")});
        for (int r = 0; r < rows_.size(); ++r) {
            model->setItem(r, 0, new QStandardItem(rows_[r].SEVK_TIPI));
            model->setItem(r, 1, new QStandardItem(rows_[r].SEVK_ACIKLAMA));
            model->setItem(r, 2, new QStandardItem(rows_[r].SEVK_DETAY));
        }
        auto* view = new QTableView(cmbSevkSekli);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->verticalHeader()->setVisible(false);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setMinimumWidth(640);
        // The model and the table view belong to the combo, which is their parent.
        cmbSevkSekli->setModel(model);
        cmbSevkSekli->setView(view);
        // This runs after the model is attached, so the column widths fit the loaded rows.
        view->resizeColumnsToContents();
        // With column 0 as the model column, currentText is the row's SEVK_TIPI, and shippingInfo
        // reads exactly that.
        cmbSevkSekli->setModelColumn(0);
        cmbSevkSekli->setMaxVisibleItems(20);
        // The index is set before the signal is connected, so the first row is shown by the
        // explicit showRow call below.
        cmbSevkSekli->setCurrentIndex(initialShippingRow(int(rows_.size()), secondChosen));
        showRow(cmbSevkSekli->currentIndex());
        connect(cmbSevkSekli, &QComboBox::currentIndexChanged, this, [this](int row) { showRow(row); });
    }

    grbBakiyeTakibi = new QGroupBox(QStringLiteral("Bakiye Takibi"), this);
    grbBakiyeTakibi->setObjectName(QStringLiteral("grbBakiyeTakibi"));
    auto* bl = new QHBoxLayout(grbBakiyeTakibi);
    cmbBakiyeTakibi = new QComboBox(grbBakiyeTakibi);
    cmbBakiyeTakibi->setObjectName(QStringLiteral("cmbBakiyeTakibi"));
    // The item data "BVAR"/"BYOK" is what shippingInfo returns; the first item is selected by
    // default.
    cmbBakiyeTakibi->addItem(QStringLiteral("BAKİYE TAKİBİ VAR"), QStringLiteral("BVAR"));
    cmbBakiyeTakibi->addItem(QStringLiteral("BAKİYE TAKİBİ YAPILMASIN"), QStringLiteral("BYOK"));
    bl->addWidget(cmbBakiyeTakibi, 1);
    // shippingInfo tests this with isVisibleTo, which keeps the answer right after the dialog has
    // been hidden on accept.
    grbBakiyeTakibi->setVisible(bakiyeTakibi);
    layout->addWidget(grbBakiyeTakibi);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    // As the default button, "Tamam" is pressed by Enter anywhere in the dialog.
    btnTamam->setDefault(true);
    buttons->addWidget(btnTamam);
    layout->addLayout(buttons);
    connect(btnTamam, &QPushButton::clicked, this, [this] { btnTamamClick(); });
}

// -1 (an empty or editable combo) or an index out of range clears both boxes.
void TfrmSiparisBilgi::showRow(int row) {
    const bool valid = row >= 0 && row < rows_.size();
    edtSonSiparis->setText(valid ? rows_[row].SEVK_DETAY : QString());
    memAciklama->setPlainText(valid ? rows_[row].SEVK_ACIKLAMA : QString());
}

ShippingInfo TfrmSiparisBilgi::shippingInfo() const {
    ShippingInfo info;
    // The text is the chosen row's type from the list, or the typed text when there is no list.
    info.sevkFirma = cmbSevkSekli->currentText().trimmed();
    info.bakiyeTakibi =
        grbBakiyeTakibi->isVisibleTo(this) ? cmbBakiyeTakibi->currentData().toString() : QString();
    return info;
}

void TfrmSiparisBilgi::btnTamamClick() {
    // The row count, index and text are passed to the free function so the rule can be checked
    // without widgets.
    if (!shippingChoiceMade(int(rows_.size()), cmbSevkSekli->currentIndex(), cmbSevkSekli->currentText())) {
        MesajGoster(QStringLiteral("Lüften Sevk Şeklini seçiniz..."), ikonDikkat);
        cmbSevkSekli->setFocus();
        return;
    }
    accept();
}
