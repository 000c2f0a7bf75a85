/*
 * Builds the window that puts many parts into the basket at once, either from pasted text or from
 * a file whose code and quantity columns the user picks. loadFile reads the file on a worker
 * thread into table_, and fillColumnChoices offers its columns in two combo boxes. preview() turns
 * the text or the chosen columns into lines through currentLines, runs matchPartList and keeps the
 * result in preview_. PartListPreviewModel shows preview_ through a raw pointer, and
 * CandidateDelegate sends a pick for an ambiguous row back through chooseCandidate, which
 * re-evaluates that row and refreshes the counts. addToBasket writes preview_ and closes the
 * window; the model is always detached before preview_ is replaced.
 */
#include "orders/part_list_dialog.h"

#include "database/connection.h"
#include "util/messages.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// ---- the preview as a table ----

class PartListPreviewModel final : public QAbstractTableModel {
public:
    // The order fixes the captions in headerData and the widths set in the dialog, which cover the
    // first seven columns; ColumnCount must stay last because it counts the columns.
    enum Column { Satir, Girilen, Durum, StokKodu, StokAdi, Istenen, Miktar, Aciklama, ColumnCount };
    // The candidates of a row, for the pick list of an ambiguous row.
    static constexpr int CandidatesRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // A model reset is used rather than dataChanged because the row count changes. Passing nullptr
    // empties the view. The model does not own the preview, so the caller must detach it before
    // the preview is freed.
    void setPreview(PartListPreview* preview) {
        beginResetModel();
        preview_ = preview;
        endResetModel();
    }
    // Refreshes every cell of one row after a candidate pick, since the product, state, quantities
    // and note all change together.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The table is flat, so a valid parent has no children; without a preview there are zero
        // rows.
        return parent.isValid() || !preview_ ? 0 : int(preview_->lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Indexed by Column, so it must keep the same order and count as the enum.
        static const char* const captions[] = {"Satır",    "Girilen Kod", "Durum",  "Stok Kodu",
                                               "Ürün Adı", "İstenen",     "Miktar", "Açıklama"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return QString::fromUtf8(captions[section]);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Only the stock code cell of a row with more than one candidate is editable. With
        // AllEditTriggers on the view, this is what opens the CandidateDelegate pick list;
        // single-candidate and empty rows stay read-only.
        if (index.column() == StokKodu && preview_ && preview_->lines.at(index.row()).candidates.size() > 1)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Serves the delegate through CandidatesRole and EditRole, colours the status column,
    // right-aligns the numeric columns, and returns the same text for display and tooltip.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!preview_ || !index.isValid())
            return {};
        const PartLinePreview& l = preview_->lines.at(index.row());
        const PartCandidate* p = l.product();
        if (role == CandidatesRole) {
            // Each candidate appears as code and name separated by two blanks, in candidate order,
            // so a combo entry's position is the candidate index later passed to choose.
            QStringList c;
            for (const PartCandidate& k : l.candidates)
                c << k.stokKodu + QStringLiteral("  ") + k.stokAdi;
            return c;
        }
        // The chosen candidate index; the delegate maps a negative value to the first entry.
        if (role == Qt::EditRole && index.column() == StokKodu)
            return l.chosen;
        // Green for Found, blue for Adjusted and orange for Ambiguous; every other state, meaning
        // NotFound and Invalid, is red.
        if (role == Qt::ForegroundRole && index.column() == Durum) {
            switch (l.state) {
            case PartLineState::Found:
                return QColor(0, 120, 0);
            case PartLineState::Adjusted:
                return QColor(0, 70, 170);
            case PartLineState::Ambiguous:
                return QColor(190, 110, 0);
            default:
                return QColor(190, 0, 0);
            }
        }
        if (role == Qt::TextAlignmentRole &&
            (index.column() == Satir || index.column() == Istenen || index.column() == Miktar))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Tooltips repeat the display text, so a long name or note cut off by a narrow column can
        // still be read.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        // The Turkish locale groups thousands with dots, so 1500 shows as "1.500".
        const QLocale tr(QLocale::Turkish);
        switch (index.column()) {
        case Satir:
            return tr.toString(l.input.source);
        case Girilen:
            return l.input.code;
        case Durum:
            return partLineStateText(l.state);
        case StokKodu:
            // When no product is chosen but several candidates exist, the cell asks for a pick:
            // three candidates show "(3 aday - seçiniz)". With no candidates it stays empty.
            return p ? p->stokKodu
                     : (l.candidates.size() > 1
                            ? QStringLiteral("(%1 aday - seçiniz)").arg(l.candidates.size())
                            : QString());
        case StokAdi:
            return p ? p->stokAdi : QString();
        case Istenen:
            // When no positive requested amount was set, the raw text is shown, so a bad entry
            // such as "abc" stays visible on an Invalid row.
            return l.requested > 0 ? tr.toString(l.requested, 'f', 0) : l.input.quantityText;
        case Miktar:
            // The accepted quantity is shown only for rows that will be written.
            return l.accepted() ? tr.toString(l.quantity, 'f', 0) : QString();
        case Aciklama:
            return l.note;
        }
        return {};
    }

private:
    PartListPreview* preview_ = nullptr;
};

namespace {

// The pick list of an ambiguous row's candidates.
class CandidateDelegate final : public QStyledItemDelegate {
public:
    // Writes through the dialog rather than the model, because the model has no setData.
    CandidateDelegate(PartListDialog* dialog, QObject* parent)
        : QStyledItemDelegate(parent), dialog_(dialog) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cmbAday"));
        // Entries come from CandidatesRole, so entry i is candidate i of the row.
        box->addItems(index.data(PartListPreviewModel::CandidatesRole).toStringList());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // A negative chosen index selects the first entry.
        static_cast<QComboBox*>(editor)->setCurrentIndex(std::max(0, index.data(Qt::EditRole).toInt()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The model row is the preview line index, because the view uses the model directly.
        // chooseCandidate re-evaluates the row and refreshes the row and counts.
        dialog_->chooseCandidate(index.row(), static_cast<QComboBox*>(editor)->currentIndex());
    }

private:
    PartListDialog* dialog_;
};

// Gives the spreadsheet letter name of a zero-based column. Column 0 is "A" and column 25 is "Z".
// For column 27, c=28 gives 'B', then c=1 gives 'A', producing "AB".
QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

} // namespace

// The widgets of the other source are never created and stay null, so the methods that touch them
// check those pointers first.
PartListDialog::PartListDialog(Connection& db, BasketWriter writer, PartListSource source, QWidget* parent)
    : QDialog(parent), db_(db), writer_(std::move(writer)), source_(source) {
    const bool paste = source == PartListSource::Paste;
    setObjectName(paste ? QStringLiteral("frmListeYapistir") : QStringLiteral("frmDosyadanAktar"));
    setWindowTitle(paste ? QStringLiteral("Listeden Sepete Ekle") : QStringLiteral("Dosyadan Sepete Aktar"));
    resize(1220, 660);
    auto* layout = new QVBoxLayout(this);

    if (paste) {
        layout->addWidget(
            new QLabel(QStringLiteral("Her satıra bir ürün: kod ve miktar (sekme, noktalı virgül, "
                                      "virgül veya boşlukla ayrılmış; miktar yoksa minimum adet)."),
                       this));
        edtListe_ = new QPlainTextEdit(this);
        edtListe_->setObjectName(QStringLiteral("edtListe"));
        edtListe_->setPlaceholderText(QStringLiteral("0 986 452 041;4\nAB-1234\t10\n..."));
        // The Tab key inserts a tab into the list instead of moving focus, because a tab is one of
        // the accepted separators.
        edtListe_->setTabChangesFocus(false);
        edtListe_->setMaximumHeight(170);
        layout->addWidget(edtListe_);
    } else {
        auto* g = new QGridLayout;
        lblDosya_ = new QLabel(this);
        lblDosya_->setObjectName(QStringLiteral("lblDosya"));
        g->addWidget(new QLabel(QStringLiteral("Dosya :"), this), 0, 0);
        g->addWidget(lblDosya_, 0, 1, 1, 4);
        cmbKodSutunu_ = new QComboBox(this);
        cmbKodSutunu_->setObjectName(QStringLiteral("cmbKodSutunu"));
        cmbMiktarSutunu_ = new QComboBox(this);
        cmbMiktarSutunu_->setObjectName(QStringLiteral("cmbMiktarSutunu"));
        chkBaslik_ = new QCheckBox(QStringLiteral("İlk satır başlık"), this);
        chkBaslik_->setObjectName(QStringLiteral("chkBaslik"));
        g->addWidget(new QLabel(QStringLiteral("Kod sütunu :"), this), 1, 0);
        g->addWidget(cmbKodSutunu_, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Miktar sütunu :"), this), 1, 2);
        g->addWidget(cmbMiktarSutunu_, 1, 3);
        g->addWidget(chkBaslik_, 1, 4);
        g->setColumnStretch(5, 1);
        layout->addLayout(g);
        // Toggling the header option rebuilds the choices, so the first row's cells appear as
        // column titles or stop appearing.
        connect(chkBaslik_, &QCheckBox::toggled, this, [this] { fillColumnChoices(); });
    }

    auto* actions = new QHBoxLayout;
    chkKoliTamamla_ = new QCheckBox(QStringLiteral("Yarım koliden fazlasını koliye tamamla"), this);
    chkKoliTamamla_->setObjectName(QStringLiteral("chkKoliTamamla"));
    chkKoliTamamla_->setChecked(true);
    btnOnizle_ = new QPushButton(QStringLiteral("Önizle (Ctrl+Enter)"), this);
    btnOnizle_->setObjectName(QStringLiteral("btnOnizle"));
    // Önizle starts as the default button; showPreview moves the default to Sepete Ekle once
    // accepted lines exist.
    btnOnizle_->setDefault(true);
    actions->addWidget(chkKoliTamamla_);
    actions->addStretch(1);
    actions->addWidget(btnOnizle_);
    layout->addLayout(actions);

    lblSayilar_ = new QLabel(this);
    lblSayilar_->setObjectName(QStringLiteral("lblSayilar"));
    QFont bold = lblSayilar_->font();
    bold.setBold(true);
    lblSayilar_->setFont(bold);
    layout->addWidget(lblSayilar_);

    model_ = new PartListPreviewModel(this);
    grdOnizleme_ = new QTableView(this);
    grdOnizleme_->setObjectName(QStringLiteral("grdOnizleme"));
    grdOnizleme_->setModel(model_);
    grdOnizleme_->setItemDelegateForColumn(PartListPreviewModel::StokKodu,
                                           new CandidateDelegate(this, grdOnizleme_));
    grdOnizleme_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdOnizleme_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOnizleme_->verticalHeader()->hide();
    grdOnizleme_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus a margin, so every row is the same height.
    grdOnizleme_->verticalHeader()->setDefaultSectionSize(grdOnizleme_->fontMetrics().height() + 8);
    grdOnizleme_->horizontalHeader()->setStretchLastSection(true);
    // Widths cover the first seven columns only; Açıklama, the last column, stretches.
    const int widths[] = {55, 150, 85, 150, 240, 65, 65};
    for (int c = 0; c < 7; ++c)
        grdOnizleme_->setColumnWidth(c, widths[c]);
    layout->addWidget(grdOnizleme_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSepeteEkle_ = new QPushButton(QStringLiteral("Sepete Ekle"), this);
    btnSepeteEkle_->setObjectName(QStringLiteral("btnSepeteEkle"));
    // Stays disabled until a preview has at least one accepted line.
    btnSepeteEkle_->setEnabled(false);
    auto* btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    buttons->addWidget(btnSepeteEkle_);
    buttons->addWidget(btnIptal);
    layout->addLayout(buttons);

    connect(btnOnizle_, &QPushButton::clicked, this, [this] { preview(); });
    // Enter makes new lines in the list box; Ctrl+Enter previews from anywhere in the window.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), this), &QShortcut::activated, this, [this] {
            // preview disables the button while matching, and the progress callback processes
            // events. Without this check, a Ctrl+Enter during matching would start a nested
            // preview.
            if (btnOnizle_->isEnabled())
                preview();
        });
    connect(btnSepeteEkle_, &QPushButton::clicked, this, [this] { addToBasket(); });
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);
    // Quantities depend on carton completion, so toggling it re-runs the whole match when a
    // preview exists. This rebuilds every row, and earlier candidate picks are dropped.
    connect(chkKoliTamamla_, &QCheckBox::toggled, this, [this] {
        if (preview_)
            preview();
    });
}

PartListDialog::~PartListDialog() = default;

bool PartListDialog::loadFile(const QString& path) {
    // Read on a thread of its own: a large or hostile file keeps the window answering, shows how
    // far it is and stops at "İptal".
    auto reading = std::make_shared<PartListReading>();
    // Both objects are shared with the worker lambda, which keeps them alive while it runs.
    // reading carries the cancel flag and the per-mille progress between the threads.
    auto result = std::make_shared<PartListTable>();
    QThread* thread = QThread::create([path, reading, result] {
        try {
            *result = readPartListFile(path, reading.get());
        } catch (const std::exception& e) {
            result->rows.clear();
            result->error = QStringLiteral("Dosya okunamadı: ") + QString::fromUtf8(e.what());
        }
    });
    thread->setObjectName(QStringLiteral("part list reader"));
    // A readProgress set by the caller replaces the progress window entirely.
    std::function<bool(int)> report = readProgress;
    std::unique_ptr<QProgressDialog> window;
    if (!report) {
        window =
            std::make_unique<QProgressDialog>(QStringLiteral("Dosya okunuyor..."), QStringLiteral("İptal"), 0,
                                              1000, parentWidget() ? parentWidget() : this);
        window->setObjectName(QStringLiteral("frmDosyaOkunuyor"));
        window->setWindowModality(Qt::WindowModal);
        window->setMinimumDuration(400);
        // Auto-reset and auto-close are off, so reaching the maximum neither hides the window nor
        // clears wasCanceled before the final poll.
        window->setAutoReset(false);
        window->setAutoClose(false);
        // Pressing İptal raises the reader's cancel flag at once, without waiting for the next
        // poll.
        connect(window.get(), &QProgressDialog::canceled, this, [reading] { reading->cancel = true; });
        report = [w = window.get()](int permille) {
            w->setValue(permille);
            return !w->wasCanceled();
        };
    }
    // Each poll passes the current per mille to report, and a false answer raises cancel for the
    // reader. It runs once at the start, every 100 ms, and once after the thread ends.
    const auto ask = [&] {
        if (!report(reading->permille.load()))
            reading->cancel = true;
    };
    // The local event loop keeps the window painting and answering while the worker runs; it quits
    // when the thread finishes.
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(100);
    connect(&tick, &QTimer::timeout, &loop, ask);
    thread->start();
    ask();
    tick.start();
    // The loop is entered only while the thread still runs; wait() joins the thread in either case
    // before it is deleted.
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    delete thread;
    tick.stop();
    // An "İptal" up to here still counts, even when the reading had already ended.
    ask();
    // The progress window closes only after the last poll has read its cancel state.
    window.reset();
    // A cancel wins over any result. What was read is dropped and table_ keeps its previous
    // contents.
    if (reading->cancel) {
        MesajGoster(QStringLiteral("Dosya okuma durduruldu; sepete bir şey eklenmedi."), ikonDikkat);
        return false;
    }
    table_ = std::move(*result);
    if (!table_.error.isEmpty()) {
        MesajGoster(table_.error, ikonDikkat);
        // table_ is emptied, so later column choices and currentLines see no rows.
        table_ = PartListTable();
        return false;
    }
    if (table_.rows.isEmpty()) {
        MesajGoster(QStringLiteral("Dosyada okunacak satır yok."), ikonDikkat);
        return false;
    }
    if (lblDosya_)
        lblDosya_->setText(
            QStringLiteral("%1  (%2 satır)")
                .arg(QFileInfo(path).fileName(), QLocale(QLocale::Turkish).toString(table_.rows.size())));
    // The header box is set with signals blocked, so fillColumnChoices runs once, below, rather
    // than once more from the toggled signal.
    const PartListColumns guess = guessPartListColumns(table_);
    if (chkBaslik_) {
        const QSignalBlocker block(chkBaslik_);
        chkBaslik_->setChecked(guess.header);
    }
    fillColumnChoices();
    if (cmbKodSutunu_)
        cmbKodSutunu_->setCurrentIndex(std::max(0, int(table_.columns.indexOf(guess.code))));
    if (cmbMiktarSutunu_)
        cmbMiktarSutunu_->setCurrentIndex(
            guess.quantity < 0 ? 0 : int(table_.columns.indexOf(guess.quantity)) + 1);
    // Warnings do not stop the load; each one is shown in its own message after the columns are
    // set.
    for (const QString& w : table_.warnings)
        MesajGoster(w, ikonDikkat);
    return true;
}

// Rebuilds both lists while keeping the selected positions, with names such as "C - Miktar" using
// up to 30 characters of the header cell.
void PartListDialog::fillColumnChoices() {
    if (!cmbKodSutunu_ || !cmbMiktarSutunu_)
        return;
    // The positions are saved before clear() resets them; a previously empty combo's -1 becomes 0
    // below.
    const int code = cmbKodSutunu_->currentIndex(), quantity = cmbMiktarSutunu_->currentIndex();
    const bool header = chkBaslik_ && chkBaslik_->isChecked();
    // Only the columns that hold something are offered.
    QStringList names;
    for (const int c : table_.columns) {
        // With the header option on, row 0 supplies the titles.
        const QString title = header ? table_.cell(0, c) : QString();
        names << (title.isEmpty() ? columnName(c) : columnName(c) + QStringLiteral(" - ") + title.left(30));
    }
    cmbKodSutunu_->clear();
    cmbKodSutunu_->addItems(names);
    cmbMiktarSutunu_->clear();
    // Position 0 of the quantity combo means no quantity column; currentLines subtracts one to
    // reach the real positions.
    cmbMiktarSutunu_->addItem(QStringLiteral("(yok: minimum adet)"));
    cmbMiktarSutunu_->addItems(names);
    cmbKodSutunu_->setCurrentIndex(std::max(0, code));
    cmbMiktarSutunu_->setCurrentIndex(std::max(0, quantity));
}

void PartListDialog::setPastedText(const QString& text) {
    if (edtListe_)
        edtListe_->setPlainText(text);
}

// For a file, the combo positions map back to sheet columns. With columns {1,4}, code position 1
// gives column 4 and quantity position 0 gives -1, meaning none, so each line falls back to the
// minimum quantity. A code position out of range falls back to column 0.
QList<PartListLine> PartListDialog::currentLines() const {
    if (source_ == PartListSource::Paste)
        return parsePastedList(edtListe_->toPlainText());
    PartListColumns c;
    c.code = table_.columns.value(std::max(0, cmbKodSutunu_->currentIndex()), 0);
    const int quantity = cmbMiktarSutunu_->currentIndex() - 1;
    c.quantity = quantity >= 0 ? table_.columns.value(quantity, -1) : -1;
    c.header = chkBaslik_->isChecked();
    return linesFromTable(table_, c);
}

// Nothing is replaced on an empty list, an error or a stop; the previous preview stays shown.
bool PartListDialog::preview() {
    const QList<PartListLine> lines = currentLines();
    if (lines.isEmpty()) {
        MesajGoster(source_ == PartListSource::Paste ? QStringLiteral("Yapıştırılan metinde ürün kodu yok.")
                                                     : QStringLiteral("Seçilen kod sütununda ürün kodu yok."),
                    ikonDikkat);
        return false;
    }
    PartMatchOptions options;
    options.completeCartons = chkKoliTamamla_->isChecked();
    // A progress callback set by the caller replaces the progress window.
    std::function<bool(qsizetype, qsizetype)> report = progress;
    std::unique_ptr<QProgressDialog> window;
    if (!report) {
        window = std::make_unique<QProgressDialog>(QStringLiteral("Ürünler aranıyor..."),
                                                   QStringLiteral("Durdur"), 0, 1000, this);
        window->setWindowModality(Qt::WindowModal);
        window->setMinimumDuration(400);
        report = [w = window.get()](qsizetype done, qsizetype total) {
            // Reports per mille, and an empty total shows as complete. processEvents lets the
            // window paint and register Durdur; a false return makes matchPartList give up with
            // nullopt.
            w->setValue(int(total > 0 ? done * 1000 / total : 1000));
            QApplication::processEvents();
            return !w->wasCanceled();
        };
    }
    // Disabled for the whole match; the Ctrl+Enter shortcuts check this.
    btnOnizle_->setEnabled(false);
    std::optional<PartListPreview> result;
    try {
        result = matchPartList(db_, lines, options, report);
    } catch (const std::exception& e) {
        btnOnizle_->setEnabled(true);
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
        return false;
    }
    btnOnizle_->setEnabled(true);
    window.reset();
    if (!result) {
        MesajGoster(QStringLiteral("Arama durduruldu; sepete bir şey eklenmedi."), ikonDikkat);
        return false;
    }
    // The model is detached first, so the view never reads the old preview while it is being
    // freed.
    model_->setPreview(nullptr);
    preview_ = std::make_unique<PartListPreview>(std::move(*result));
    showPreview();
    return true;
}

// Sepete Ekle is enabled and made the default only when some line is accepted; otherwise Önizle
// stays the default.
void PartListDialog::showPreview() {
    model_->setPreview(preview_.get());
    lblSayilar_->setText(countsText());
    const bool any = preview_ && preview_->counts().accepted() > 0;
    btnSepeteEkle_->setEnabled(any);
    btnSepeteEkle_->setDefault(any);
    btnOnizle_->setDefault(!any);
}

// Empty without a preview; the numbers use the Turkish locale's grouping.
QString PartListDialog::countsText() const {
    if (!preview_)
        return {};
    const PartListCounts c = preview_->counts();
    const QLocale tr(QLocale::Turkish);
    return QStringLiteral(
               "Bulunan: %1    Düzeltilen: %2    Seçim bekleyen: %3    Bulunamayan: %4    Hatalı: %5")
        .arg(tr.toString(c.found), tr.toString(c.adjusted), tr.toString(c.ambiguous), tr.toString(c.notFound),
             tr.toString(c.invalid));
}

// The current carton option applies to the re-evaluated row. choose ignores a row or index out of
// range, and the refresh still runs.
void PartListDialog::chooseCandidate(int row, int index) {
    if (!preview_)
        return;
    preview_->choose(row, index, chkKoliTamamla_->isChecked());
    model_->rowChanged(row);
    lblSayilar_->setText(countsText());
    btnSepeteEkle_->setEnabled(preview_->counts().accepted() > 0);
}

// Nothing happens without accepted lines. When rows will be left out, the user must confirm: 2
// ambiguous, 1 not found and no invalid rows ask about 3 skipped rows against the accepted count.
bool PartListDialog::addToBasket() {
    if (!preview_ || preview_->counts().accepted() == 0)
        return false;
    const PartListCounts c = preview_->counts();
    if (c.ambiguous + c.notFound + c.invalid > 0 &&
        !SorguOnay(
            QStringLiteral("%1 satır eklenmeyecek (seçim bekleyen, bulunamayan veya hatalı). Kalan %2 satır "
                           "sepete eklensin mi?")
                .arg(c.ambiguous + c.notFound + c.invalid)
                .arg(c.accepted())))
        return false;
    try {
        // The wait cursor is restored on both the success and the failure path.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The count is of merged basket lines, since duplicate stock codes are summed, so it can
        // be smaller than the number of accepted rows.
        written_ = addPartListToBasket(db_, writer_, *preview_);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // On failure the dialog stays open with its preview, so the user can retry.
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
        return false;
    }
    MesajGoster(QStringLiteral("%1 ürün sepete eklendi.").arg(written_), ikonOlumlu);
    accept();
    return true;
}
