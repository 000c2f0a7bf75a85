#pragma once
// TBaseRehberForm: the lookup dialog. Filter boxes on the left ("Bul" above them, "Tamam" and
// "İptal" below), the list on the right. Enter in a filter box searches, Enter or a double-click
// in the list chooses, Escape and the close box leave without a choice.
//
// Tests and callers drive it without exec(): configure(), show(), type into the boxes, Bul(),
// Tamam(), read ReturnValue.

#include "database/connection.h"
#include "ui/lookup_query.h"

#include <QDialog>
#include <QList>

class KvGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct RehberKind;

class TBaseRehberForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 682;
    static constexpr int defaultHeight = 440;
    static constexpr int filterColumnWidth = 178;

    explicit TBaseRehberForm(Connection& db, QWidget* parent = nullptr);
    ~TBaseRehberForm() override;

    // Caption, source, return field, filter boxes, sort, focus box and width of a lookup kind.
    void configure(const RehberKind& kind);
    // Restriction text appended after the filters (see TRehber::RehberCreate).
    void setKisit(const QString& kisit, const Params& kisitParams = {});

    // Adds one filter box (a caption label and a text box named after the field) and its grid
    // column.
    void TextEditCreate(const QString& AFieldName, const QString& AFieldCaption, int AFieldWidth);

    // "Bul": runs the select with the typed filters and moves the focus to the list. Server errors
    // are raised to the caller (the global error handler).
    void Bul();
    // "Tamam", Enter or a double-click in the list: takes the current row's return field and
    // closes; does nothing while the list is empty or was never filled.
    void Tamam();
    // "İptal": closes with an empty result.
    void Iptal();

    KvGrid* grid() const { return grdRehber_; }
    QLineEdit* filterEdit(const QString& fieldName) const;
    QLabel* filterLabel(int index) const;
    QPushButton* btnBul() const { return btnBul_; }
    QPushButton* btnTamam() const { return btnTamam_; }
    QPushButton* btnIptal() const { return btnIptal_; }

    void reject() override;

    QString TableName;
    QString ReturnField;
    QString ReturnValue;
    QString SortField;
    QString FocusControlName;
    QString fKisit;
    int fPos = 0;
    QString fSQL;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ownsWidget(QObject* object) const;
    bool inGrid(QWidget* widget) const;
    void placeButtons();
    // Filter column and list side by side; also while hidden, when resize events wait.
    void arrange();
    void takeMainWindowLook();

    Connection& db_;
    Params kisitParams_;
    QWidget* pnlFiltre_ = nullptr;
    KvGrid* grdRehber_ = nullptr;
    QPushButton* btnBul_ = nullptr;
    QPushButton* btnTamam_ = nullptr;
    QPushButton* btnIptal_ = nullptr;
    QList<QLabel*> labels_;
    QList<QLineEdit*> edits_;
    bool searched_ = false;
};
