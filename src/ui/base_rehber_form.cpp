/*
 * Runs the lookup dialog. configure() reads a RehberKind and creates one filter box and one grid
 * column per field through TextEditCreate, which stacks the boxes by fPos and pushes "Tamam" and
 * "İptal" below them. Bul builds a LookupQuery from the boxes' names and texts, the return field,
 * the restriction and the sort field, then runs it on the connection and fills the grid. Tamam
 * reads the return field of the current row and accepts, while reject clears ReturnValue. An
 * application-wide key filter sends Escape to Iptal and Enter to Tamam, to a focused button or to
 * Bul, depending on where the focus is.
 */
#include "ui/base_rehber_form.h"

#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Filter rows are kBoxStep pixels apart. Example: the third box (fPos 2) has its label at y = 40 +
// 88 = 128 and its edit at 58 + 88 = 146.
constexpr int kLabelTop = 40;
constexpr int kEditTop = 58;
constexpr int kBoxStep = 44;
constexpr int kLabelWidth = 175;
constexpr int kLabelHeight = 22;
constexpr int kEditWidth = 173;
constexpr int kEditHeight = 25;
constexpr int kButtonHeight = 30;

// The window the lookup was opened over: its host, given as the parent.
QWidget* hostWindow(const QWidget* dialog) {
    return dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
}

} // namespace

TBaseRehberForm::TBaseRehberForm(Connection& db, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("TBaseRehberForm"));
    // Closing only hides the dialog, so ReturnValue can still be read afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(defaultWidth, defaultHeight);

    pnlFiltre_ = new QWidget(this);
    pnlFiltre_->setObjectName(QStringLiteral("pnlFiltre"));

    btnBul_ = new QPushButton(QStringLiteral("Bul"), pnlFiltre_);
    btnBul_->setObjectName(QStringLiteral("btnBul"));
    // "Bul" sits at the top of the filter column, above the first label at y = 40.
    btnBul_->setGeometry(2, 6, kEditWidth, kButtonHeight);
    btnTamam_ = new QPushButton(QStringLiteral("Tamam"), pnlFiltre_);
    btnTamam_->setObjectName(QStringLiteral("btnTamam"));
    btnIptal_ = new QPushButton(QStringLiteral("İptal"), pnlFiltre_);
    btnIptal_->setObjectName(QStringLiteral("btnIptal"));
    // Enter is routed by the key preview below, never by a default button.
    for (QPushButton* b : {btnBul_, btnTamam_, btnIptal_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnBul_, &QPushButton::clicked, this, &TBaseRehberForm::Bul);
    connect(btnTamam_, &QPushButton::clicked, this, &TBaseRehberForm::Tamam);
    connect(btnIptal_, &QPushButton::clicked, this, &TBaseRehberForm::Iptal);

    grdRehber_ = new KvGrid(this);
    grdRehber_->setObjectName(QStringLiteral("grdRehber"));
    grdRehber_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRehber_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRehber_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click takes the same path as Enter in the list.
    connect(grdRehber_, &QAbstractItemView::doubleClicked, this, [this] { Tamam(); });

    auto* excel = new QAction(QStringLiteral("Excel'e Aktar"), grdRehber_);
    excel->setObjectName(QStringLiteral("mnExcelAktar"));
    // The action becomes one of the grid's actions, and ActionsContextMenu lists those actions as
    // its right-click menu.
    connect(excel, &QAction::triggered, this, [this] { SaveToExcelReportingErrors(grdRehber_); });
    grdRehber_->addAction(excel);
    grdRehber_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // With fPos still 0, "Tamam" is placed where the first box would go; each TextEditCreate moves
    // it down again.
    takeMainWindowLook();
    placeButtons();
    // Key preview: Enter and Escape are seen before the control that has the focus.
    qApp->installEventFilter(this);
}

TBaseRehberForm::~TBaseRehberForm() {
    qApp->removeEventFilter(this);
}

void TBaseRehberForm::takeMainWindowLook() {
    QWidget* main = hostWindow(this);
    if (!main)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, main->palette().color(QPalette::Window));
    setPalette(p);
    setAutoFillBackground(true);
}

// Only stores the restriction; it takes effect on the next Bul.
void TBaseRehberForm::setKisit(const QString& kisit, const Params& kisitParams) {
    fKisit = kisit;
    kisitParams_ = kisitParams;
}

// Boxes are created first, and placeButtons may grow the height while doing so. The width is then
// set, keeping that height, and the dialog is centred on the host's frame using its final size.
void TBaseRehberForm::configure(const RehberKind& kind) {
    setWindowTitle(kind.caption);
    TableName = kind.source;
    ReturnField = kind.returnField;
    SortField = kind.sortField;
    FocusControlName = kind.focusControl;
    for (const RehberField& f : kind.fields)
        TextEditCreate(f.field, f.caption, f.width);
    resize(kind.width, height());
    arrange();
    if (QWidget* main = hostWindow(this))
        move(main->frameGeometry().center() - rect().center());
}

// The edit's objectName is the field name. Bul uses it as the query field, and filterEdit and
// showEvent use it to find the box. show() is needed because widgets added to a panel that is
// already visible stay hidden otherwise.
void TBaseRehberForm::TextEditCreate(const QString& AFieldName, const QString& AFieldCaption,
                                     int AFieldWidth) {
    auto* label = new QLabel(QStringLiteral("  ") + AFieldCaption, pnlFiltre_);
    label->setObjectName(QStringLiteral("lbl") + AFieldName);
    label->setGeometry(1, kLabelTop + kBoxStep * fPos, kLabelWidth, kLabelHeight);
    label->setAutoFillBackground(true);
    QPalette lp = label->palette();
    lp.setColor(QPalette::Window, QColor(128, 128, 128));
    lp.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(lp);
    label->show();

    auto* edit = new QLineEdit(pnlFiltre_);
    edit->setObjectName(AFieldName);
    edit->setGeometry(2, kEditTop + kBoxStep * fPos, kEditWidth, kEditHeight);
    edit->show();

    labels_.append(label);
    edits_.append(edit);
    // Balances and amounts read as money (right-aligned, two decimals); every other field as text.
    static const QStringList moneyFields = {QStringLiteral("BAKIYE_R"), QStringLiteral("TUTAR")};
    // The match ignores case, so "tutar" is also shown as money.
    if (moneyFields.contains(AFieldName, Qt::CaseInsensitive))
        ParaKolonEkle(grdRehber_, AFieldCaption, AFieldName, QString(), AFieldWidth);
    else
        KolonEkle(grdRehber_, AFieldCaption, AFieldName, AFieldWidth);
    ++fPos;
    placeButtons();
}

void TBaseRehberForm::placeButtons() {
    // "Tamam" and "İptal" sit under the last filter box; a lookup with many boxes grows taller
    // than the usual 440 pixels rather than covering its boxes.
    const int top = kEditTop + kBoxStep * fPos + 4;
    btnTamam_->setGeometry(2, top, kEditWidth, kButtonHeight);
    btnIptal_->setGeometry(2, top + kButtonHeight + 6, kEditWidth, kButtonHeight);
    // needed covers both buttons, the 6-pixel gap and an 8-pixel margin. Example: 3 boxes give top
    // = 58 + 132 + 4 = 194 and needed = 268, so there is no growth; 9 boxes give top = 458 and
    // needed = 532, so the height grows past 440. The dialog only grows here and never shrinks.
    const int needed = top + 2 * kButtonHeight + 6 + 8;
    if (height() < needed)
        resize(width(), needed);
    arrange();
}

void TBaseRehberForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrange();
}

void TBaseRehberForm::arrange() {
    pnlFiltre_->setGeometry(0, 0, filterColumnWidth, height());
    // The grid takes the remaining width after the filter column and a gap, never below 0.
    // Example: at 682 wide, x = 179 and the width is 682 - 178 - 3 = 501.
    grdRehber_->setGeometry(filterColumnWidth + 1, 0, std::max(0, width() - filterColumnWidth - 3), height());
}

// Returns the first box whose name matches exactly, or null when none does.
QLineEdit* TBaseRehberForm::filterEdit(const QString& fieldName) const {
    for (QLineEdit* e : edits_)
        if (e->objectName() == fieldName)
            return e;
    return nullptr;
}

QLabel* TBaseRehberForm::filterLabel(int index) const {
    return index >= 0 && index < labels_.size() ? labels_.at(index) : nullptr;
}

// Filter texts pair with the fields by index, in the order the boxes were added. fSQL keeps the
// last SQL text that ran. searched_ is set even when nothing was found. Selecting row 0 lets Enter
// or "Tamam" take the first hit at once.
void TBaseRehberForm::Bul() {
    LookupQuery query(TableName);
    for (QLineEdit* e : std::as_const(edits_))
        query.addField(e->objectName());
    for (int i = 0; i < edits_.size(); ++i)
        query.setFilterText(i, edits_.at(i)->text());
    query.setExtraField(ReturnField);
    query.setRestriction(fKisit, kisitParams_);
    query.setSortField(SortField);
    const LookupStatement st = query.statement(db_.dialect());
    fSQL = st.sql;
    const ResultSet rows = db_.query(st.sql, st.params);
    grdRehber_->setResult(rows);
    searched_ = true;
    if (grdRehber_->gridModel()->rowCount() > 0)
        grdRehber_->setCurrentIndex(grdRehber_->gridModel()->index(0, 0));
    grdRehber_->setFocus();
}

// Does nothing before the first search or when the model has no rows. Without a valid current
// index, row 0 is used.
void TBaseRehberForm::Tamam() {
    const KvGridModel* model = grdRehber_->gridModel();
    if (!searched_ || model->totalRows() == 0)
        return;
    const QModelIndex current = grdRehber_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    ReturnValue = model->value(row, ReturnField).toString();
    accept();
}

void TBaseRehberForm::Iptal() {
    reject();
}

// Clearing here covers "İptal", Escape and the close box, since QDialog closes through reject().
void TBaseRehberForm::reject() {
    ReturnValue.clear();
    QDialog::reject();
}

void TBaseRehberForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FocusControlName.isEmpty())
        return;
    for (QLineEdit* e : std::as_const(edits_))
        if (e->objectName() == FocusControlName) { // exact: "tarih" does not find "Tarih"
            e->setFocus(Qt::OtherFocusReason);
            break;
        }
}

// The filter is application-wide, so only widgets inside this dialog's window are handled.
bool TBaseRehberForm::ownsWidget(QObject* object) const {
    auto* w = qobject_cast<QWidget*>(object);
    return w && w->window() == this;
}

// Walks up the parents, so the grid's viewport or any child of the grid counts as in the grid.
bool TBaseRehberForm::inGrid(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w == grdRehber_)
            return true;
    return false;
}

// Escape anywhere in the window cancels. For Enter, the application's focus widget is used when it
// lies in this window, and otherwise the dialog's own remembered focus child, for example when the
// dialog is not active. Enter is swallowed in all three cases.
bool TBaseRehberForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !ownsWidget(watched))
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        Iptal();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        focus = focusWidget();
    if (inGrid(focus))
        Tamam();
    else if (auto* button = qobject_cast<QPushButton*>(focus))
        button->click();
    else
        Bul();
    return true;
}
