/*
 * Lets the user search products and group or ungroup them as equivalents. btnBulClick runs
 * searchEditorProducts with the quick-search text, the chosen brand and the equivalence id, and
 * puts the result in a KvGrid shown through PictureColumnProxy. The context menu acts on the
 * selected rows: makeEquivalents or removeFromEquivalents with baglantiId_, then a fresh search so
 * the Muadil ID column shows the change, or an Excel export. Exceptions from the first show, the
 * Bul button and the two database actions are shown in a message box that starts with "Hata : ".
 */
#include "catalogue/tfrmstokmuadil.h"

#include "catalogue/equivalents.h"
#include "catalogue/search_grid.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "util/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picture column shows an icon for "1" instead of the value.
class PictureColumnProxy final : public QIdentityProxyModel {
public:
    // Keeps the source model to look up the IMG column by field name on every data call.
    PictureColumnProxy(KvGridModel* source, QObject* parent) : QIdentityProxyModel(parent), grid_(source) {
        setSourceModel(source);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The raw value is read through DisplayRole before being hidden: display then gives
        // nothing and decoration gives the icon only for a trimmed "1", so " 1" shows the picture
        // and "0" an empty cell.
        if (index.column() == grid_->columnOf(QStringLiteral("IMG"))) {
            const bool picture =
                QIdentityProxyModel::data(index, Qt::DisplayRole).toString().trimmed() == QLatin1String("1");
            if (role == Qt::DisplayRole)
                return QVariant();
            if (role == Qt::DecorationRole)
                return picture ? QVariant(catalogueIcon(QStringLiteral(":/catalogue/resim.svg")))
                               : QVariant();
        }
        // Other columns, and other roles of the IMG column, pass through unchanged.
        return QIdentityProxyModel::data(index, role);
    }

private:
    KvGridModel* grid_;
};

void upperCaseInput(QLineEdit* edit) {
    // textEdited fires only for user typing, not for setText, so rewriting the text here does not
    // trigger the handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // Turkish casing maps i to İ and ı to I, so "izmir" becomes "İZMİR".
        const QString upper = QLocale(QLocale::Turkish).toUpper(text);
        if (upper != text) {
            // setText moves the cursor to the end; restoring the old position keeps typing in
            // mid-text working.
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

void showError(const std::exception& e) {
    MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
}

} // namespace

TfrmStokMuadil::TfrmStokMuadil(Connection& db, int baglantiId, QWidget* parent)
    : QDialog(parent), db_(db), baglantiId_(baglantiId) {
    ensureCatalogueResources();
    setObjectName(QStringLiteral("TfrmStokMuadil"));
    setWindowTitle(QStringLiteral("Muadil Stok Tanımlama"));
    resize(1300, 700);
    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGridLayout;
    const auto label = [this](const QString& text) { return new QLabel(text, this); };
    edtHizliArama_ = new QLineEdit(this);
    edtHizliArama_->setObjectName(QStringLiteral("edtHizliArama"));
    edtHizliArama_->setMinimumWidth(320);
    upperCaseInput(edtHizliArama_);
    cmbMarka_ = new QComboBox(this);
    cmbMarka_->setObjectName(QStringLiteral("cmbMarka"));
    cmbMarka_->setMinimumWidth(180);
    edtMuadilId_ = new QLineEdit(this);
    edtMuadilId_->setObjectName(QStringLiteral("edtMuadilId"));
    edtMuadilId_->setMaximumWidth(120);
    upperCaseInput(edtMuadilId_);
    btnBul_ = new QPushButton(QStringLiteral("Bul"), this);
    btnBul_->setObjectName(QStringLiteral("btnBul"));
    // As the default button, Bul is pressed by Enter while a criteria field has focus.
    btnBul_->setDefault(true);
    btnBul_->setAutoDefault(true);
    btnBul_->setMinimumWidth(90);
    criteria->addWidget(label(QStringLiteral("Hızlı Arama")), 0, 0);
    criteria->addWidget(label(QStringLiteral("Marka")), 0, 1);
    criteria->addWidget(label(QStringLiteral("Muadil id")), 0, 2);
    criteria->addWidget(edtHizliArama_, 1, 0);
    criteria->addWidget(cmbMarka_, 1, 1);
    criteria->addWidget(edtMuadilId_, 1, 2);
    criteria->addWidget(btnBul_, 1, 3);
    criteria->setColumnStretch(4, 1);
    layout->addLayout(criteria);

    grid_ = new KvGrid(this);
    grid_->setObjectName(QStringLiteral("grdStokMuadil"));
    // The identity proxy keeps row numbers equal to the source's, which selectedCodes relies on
    // when it reads gridModel by view row.
    grid_->setModel(new PictureColumnProxy(grid_->gridModel(), grid_));
    KolonEkle(grid_, QStringLiteral("Resim"), QStringLiteral("IMG"), 40);
    KolonEkle(grid_, QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), 120);
    KolonEkle(grid_, QStringLiteral("Stok Adı"), QStringLiteral("STOK_ADI"), 400);
    KolonEkle(grid_, QStringLiteral("Üretici Kodu"), QStringLiteral("URETICI_KODU"), 110);
    KolonEkle(grid_, QStringLiteral("Stok Bakiye"), QStringLiteral("STOK_BAKIYE"), 80);
    ParaKolonEkle(grid_, QStringLiteral("Satış Fiyat1"), QStringLiteral("SATIS1"), QStringLiteral("#,##0.00"),
                  100);
    KolonEkle(grid_, QStringLiteral("Muadil ID"), QStringLiteral("MUADIL_KOD"), 80);
    KolonEkle(grid_, QStringLiteral("Marka"), QStringLiteral("MARKA"), 80);
    KolonEkle(grid_, QStringLiteral("Grup Kodu"), QStringLiteral("GRUP_KODU"), 60);
    for (int i = 1; i <= 5; ++i)
        KolonEkle(grid_, QStringLiteral("Kod %1").arg(i), QStringLiteral("KOD_%1").arg(i), 60);
    for (int i = 1; i <= 8; ++i)
        KolonEkle(grid_, QStringLiteral("Kull%1s").arg(i), QStringLiteral("KULL%1S").arg(i), 60);
    // The footer counts rows by STOK_KODU.
    ToplamEkle(grid_, QStringLiteral("STOK_KODU"), QString(), kvCount, QStringLiteral("0"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets several stocks be marked for the group actions.
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setIconSize(QSize(16, 16));
    layout->addWidget(grid_, 1);

    menu_ = new QMenu(grid_);
    menu_->setObjectName(QStringLiteral("pmStokMuadil"));
    QAction* yap = menu_->addAction(QStringLiteral("Seçilenleri Muadil yap"));
    yap->setObjectName(QStringLiteral("mnMuadilYap"));
    QAction* cikar = menu_->addAction(QStringLiteral("Seçilenleri Muadilden Çıkar"));
    cikar->setObjectName(QStringLiteral("mnMuadildenCikar"));
    QAction* excel = menu_->addAction(QStringLiteral("Excel'e Aktar"));
    excel->setObjectName(QStringLiteral("mnExcel"));
    connect(yap, &QAction::triggered, this, &TfrmStokMuadil::mnMuadilYapClick);
    connect(cikar, &QAction::triggered, this, &TfrmStokMuadil::mnMuadildenCikarClick);
    connect(excel, &QAction::triggered, this, [this] { SaveToExcelReportingErrors(grid_); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens even on an empty grid; each action checks the selection itself.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    connect(btnBul_, &QPushButton::clicked, this, [this] {
        try {
            // Search errors are shown in a message box instead of leaving the slot.
            btnBulClick();
        } catch (const std::exception& e) {
            showError(e);
        }
    });
}

TfrmStokMuadil::~TfrmStokMuadil() = default;

void TfrmStokMuadil::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads; later shows keep the last search.
    if (shown_)
        return;
    try {
        FormShow();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmStokMuadil::FormShow() {
    shown_ = true;
    cmbMarka_->clear();
    cmbMarka_->addItems(editorBrands(db_));
    // Index -1 leaves no brand chosen, so the first search does not filter by brand.
    cmbMarka_->setCurrentIndex(-1);
    btnBulClick();
    edtHizliArama_->setFocus();
}

void TfrmStokMuadil::btnBulClick() {
    // An empty brand is passed when none is chosen.
    const QString marka = cmbMarka_->currentIndex() >= 0 ? cmbMarka_->currentText() : QString();
    grid_->setResult(searchEditorProducts(db_, edtHizliArama_->text(), marka, edtMuadilId_->text()));
}

QStringList TfrmStokMuadil::selectedCodes() const {
    QList<int> rows;
    // selectedRows gives one index per fully selected row; sorting puts the codes in grid order
    // rather than click order.
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList codes;
    for (const int row : rows)
        codes << grid_->gridModel()->value(row, QStringLiteral("STOK_KODU")).toString();
    return codes;
}

void TfrmStokMuadil::selectCodes(const QStringList& codes) {
    grid_->clearSelection();
    const KvGridModel* m = grid_->gridModel();
    // totalRows counts the whole result while the view's model may hold only fetched rows;
    // fetching until the row exists lets selection reach rows not yet scrolled to.
    for (int row = 0; row < m->totalRows(); ++row) {
        while (row >= grid_->model()->rowCount() && grid_->model()->canFetchMore({}))
            grid_->model()->fetchMore({});
        // Codes match without regard to case, and the whole row is selected.
        if (codes.contains(m->value(row, QStringLiteral("STOK_KODU")).toString(), Qt::CaseInsensitive))
            grid_->selectionModel()->select(grid_->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TfrmStokMuadil::mnMuadilYapClick() {
    const QStringList codes = selectedCodes();
    // A group needs at least two stocks; with fewer the user is warned and nothing is written.
    if (codes.size() < 2) {
        MesajGoster(QStringLiteral("Muadil yapmak için en az iki stok seçmelisiniz.."), ikonDikkat);
        return;
    }
    // Nothing changes unless the user confirms.
    if (!SorguOnay(QStringLiteral("Seçili stoklar muadil yapılacak eminmisiniz")))
        return;
    try {
        makeEquivalents(db_, baglantiId_, codes);
    } catch (const std::exception& e) {
        // On failure the grid keeps its old rows and no success message is shown.
        showError(e);
        return;
    }
    MesajGoster(QStringLiteral("Seçilen stoklar muadil yapıldı.."), ikonOlumlu);
    // Searching again shows the new Muadil ID values.
    btnBulClick();
}

void TfrmStokMuadil::mnMuadildenCikarClick() {
    const QStringList codes = selectedCodes();
    // Removal works on a single stock; only an empty selection is refused.
    if (codes.isEmpty()) {
        MesajGoster(QStringLiteral("Muadillikten çıkarılacak stokları seçmelisiniz.."), ikonDikkat);
        return;
    }
    if (!SorguOnay(QStringLiteral("Seçili stoklar muadillikten çıkarılacak eminmisiniz")))
        return;
    try {
        removeFromEquivalents(db_, baglantiId_, codes);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    MesajGoster(QStringLiteral("Seçilen stoklar muadillikten çıkarıldı.."), ikonOlumlu);
    // The same refresh as after grouping shows the cleared ids.
    btnBulClick();
}
