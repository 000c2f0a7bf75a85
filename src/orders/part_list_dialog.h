#pragma once
// The windows that put many parts into the basket at once: "Listeden Sepete Ekle" (a pasted
// list) and "Dosyadan Sepete Aktar" (an XLSX, CSV or TXT file whose code and quantity columns
// the user picks). Both show the preview of part_list_matcher.h with its counts before anything
// is written; "Sepete Ekle" writes the accepted lines in one transaction. The reading, the
// matching and the writing are plain classes; the window shows and asks.

#include "orders/basket_rows.h"
#include "orders/part_list_matcher.h"
#include "orders/part_list_reader.h"

#include <QDialog>
#include <functional>
#include <memory>

class Connection;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class PartListPreviewModel;

enum class PartListSource { Paste, File };

class PartListDialog final : public QDialog {
    Q_OBJECT
public:
    PartListDialog(Connection& db, BasketWriter writer, PartListSource source, QWidget* parent = nullptr);
    ~PartListDialog() override;

    // A file to import: read on a thread of its own behind a progress window with "İptal",
    // columns guessed. An unreadable file shows its message and answers false, as does a
    // reading stopped by the user; the basket is not touched either way.
    bool loadFile(const QString& path);
    // The pasted text (the list box's contents).
    void setPastedText(const QString& text);

    // "Önizle": matches the lines, with a progress window that can stop it. Answers whether a
    // preview is shown.
    bool preview();
    // The user picks candidate `index` for preview row `row`.
    void chooseCandidate(int row, int index);
    // "Sepete Ekle": writes the accepted lines and closes; stays open when nothing was written.
    bool addToBasket();

    const PartListPreview* currentPreview() const { return preview_.get(); }
    QString countsText() const;
    int writtenLines() const { return written_; }

    // Reports progress while matching; answering false stops it. Unset: a progress window.
    std::function<bool(qsizetype done, qsizetype total)> progress;
    // Reports how far a file's reading is (per mille), at its start, while it runs and once
    // more when it has ended; answering false stops it and drops what was read. Unset: a
    // progress window with "İptal".
    std::function<bool(int permille)> readProgress;

private:
    QList<PartListLine> currentLines() const;
    void showPreview();
    void fillColumnChoices();

    Connection& db_;
    BasketWriter writer_;
    PartListSource source_;
    PartListTable table_;
    std::unique_ptr<PartListPreview> preview_;
    int written_ = 0;

    QPlainTextEdit* edtListe_ = nullptr;
    QLabel* lblDosya_ = nullptr;
    QComboBox* cmbKodSutunu_ = nullptr;
    QComboBox* cmbMiktarSutunu_ = nullptr;
    QCheckBox* chkBaslik_ = nullptr;
    QCheckBox* chkKoliTamamla_ = nullptr;
    QLabel* lblSayilar_ = nullptr;
    QTableView* grdOnizleme_ = nullptr;
    PartListPreviewModel* model_ = nullptr;
    QPushButton* btnOnizle_ = nullptr;
    QPushButton* btnSepeteEkle_ = nullptr;
};
