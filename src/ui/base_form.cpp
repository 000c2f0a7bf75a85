/*
 * Builds the shared edit-list dialog, a row of four record buttons, a content panel and a grid,
 * and keeps them bound to one EditDataSet. setDataSet connects the set's state, rows and
 * current-row signals: dtsKayitStateChange passes the state through kayitButtonStates to enable
 * the buttons, and showRows refills the grid. The syncing_ flag stops the grid and the data set
 * from echoing current-row changes back to each other. An application-wide event filter turns
 * Enter into a move to the next control.
 */
#include "ui/base_form.h"

#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Browse enables only add and delete; Edit and Insert enable only save and cancel. Inactive, and
// any value the switch does not list (through the final return), leaves all four off. Example:
// Edit gives {false, false, true, true}.
KayitButtonStates kayitButtonStates(EditDataSet::State state) {
    switch (state) {
    case EditDataSet::State::Inactive:
        return {};
    case EditDataSet::State::Browse:
        return {true, true, false, false};
    case EditDataSet::State::Edit:
    case EditDataSet::State::Insert:
        return {false, false, true, true};
    }
    return {};
}

TBaseForm::TBaseForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TBaseForm"));
    setAttribute(Qt::WA_DeleteOnClose);

    pnlIslemler_ = new QGroupBox(QStringLiteral("İşlemler"), this);
    pnlIslemler_->setObjectName(QStringLiteral("pnlIslemler"));
    auto* buttons = new QHBoxLayout(pnlIslemler_);
    // Each button starts disabled, which matches the Inactive state until setDataSet calls
    // dtsKayitStateChange. It is also not auto-default, so Enter reaches the key filter instead of
    // pressing it.
    const auto button = [&](const char* name, const QString& caption, void (TBaseForm::*handler)()) {
        auto* b = new QPushButton(caption, pnlIslemler_);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    btnKayitEkle_ = button("btnKayitEkle", QStringLiteral("Kayıt Ekle"), &TBaseForm::btnKayitEkleClick);
    btnKayitSil_ = button("btnKayitSil", QStringLiteral("Kayıt Sil"), &TBaseForm::btnKayitSilClick);
    btnKaydet_ = button("btnKaydet", QStringLiteral("Kaydet"), &TBaseForm::btnKaydetClick);
    btnVazgec_ = button("btnVazgec", QStringLiteral("Vazgeç"), &TBaseForm::btnVazgecClick);
    buttons->addStretch();

    pnlIcerik_ = new QWidget(this);
    pnlIcerik_->setObjectName(QStringLiteral("pnlIcerik"));

    grdKayit_ = new KvGrid(this);
    grdKayit_->setObjectName(QStringLiteral("grdKayit"));
    grdKayit_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKayit_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKayit_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The grid keeps one model and so one selection model for its whole life.
    connect(grdKayit_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // showRows and the data-set handler move the grid's current index themselves,
                // which fires this signal; the guard keeps that row from being written back into
                // the data set.
                if (syncing_ || !qryKayit_ || !current.isValid())
                    return;
                syncing_ = true;
                qryKayit_->setCurrentRow(current.row());
                syncing_ = false;
            });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlIslemler_);
    layout->addWidget(pnlIcerik_);
    layout->addWidget(grdKayit_, 1);

    // The look of the window it was opened over (its host, given as the parent).
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
        // Filling the background is what makes the copied Window colour actually paint.
        QPalette p = palette();
        p.setColor(QPalette::Window, host->palette().color(QPalette::Window));
        setPalette(p);
        setAutoFillBackground(true);
    }

    // Key preview: Enter is seen before the control that has the focus.
    qApp->installEventFilter(this);
}

// Removes the application-wide filter that the constructor installed.
TBaseForm::~TBaseForm() {
    qApp->removeEventFilter(this);
}

// Dropping every connection from the old set first means a replaced set no longer drives the
// buttons or the grid. Passing null leaves all four buttons disabled.
void TBaseForm::setDataSet(EditDataSet* dataSet) {
    if (qryKayit_)
        disconnect(qryKayit_, nullptr, this, nullptr);
    qryKayit_ = dataSet;
    if (qryKayit_) {
        connect(qryKayit_, &EditDataSet::stateChanged, this, &TBaseForm::dtsKayitStateChange);
        connect(qryKayit_, &EditDataSet::rowsChanged, this, &TBaseForm::showRows);
        connect(qryKayit_, &EditDataSet::currentRowChanged, this, [this](int row) {
            if (syncing_)
                return;
            syncing_ = true;
            // A row of -1, or one past the grid's rows, leaves the grid's selection as it is.
            if (row >= 0 && row < grdKayit_->gridModel()->rowCount())
                grdKayit_->setCurrentIndex(grdKayit_->gridModel()->index(row, 0));
            syncing_ = false;
        });
        showRows();
    }
    dtsKayitStateChange();
}

// Dereferences qryKayit_, so it is reached only with a set: from setDataSet and from the set's
// rowsChanged. syncing_ is held for the whole refill, so selection changes made by setRows and
// setCurrentIndex do not reach the data set. Columns are added only while the grid has none, so a
// later change to the field list keeps the first columns.
void TBaseForm::showRows() {
    syncing_ = true;
    // A window that sets up no columns of its own sees every field of its data set.
    if (grdKayit_->gridModel()->columns().isEmpty())
        for (const QString& field : qryKayit_->fields())
            KolonEkle(grdKayit_, field, field, 100);
    grdKayit_->setRows(qryKayit_->fields(), qryKayit_->rows());
    const int row = qryKayit_->currentRow();
    if (row >= 0 && row < grdKayit_->gridModel()->rowCount())
        grdKayit_->setCurrentIndex(grdKayit_->gridModel()->index(row, 0));
    syncing_ = false;
}

// With no data set, the buttons take the Inactive row: all disabled.
void TBaseForm::dtsKayitStateChange() {
    const KayitButtonStates s =
        kayitButtonStates(qryKayit_ ? qryKayit_->state() : EditDataSet::State::Inactive);
    btnKayitEkle_->setEnabled(s.kayitEkle);
    btnKayitSil_->setEnabled(s.kayitSil);
    btnKaydet_->setEnabled(s.kaydet);
    btnVazgec_->setEnabled(s.vazgec);
}

void TBaseForm::btnKayitEkleClick() {
    if (qryKayit_ && qryKayit_->isActive())
        qryKayit_->append();
}

// Delete needs an active set with at least one record, and add needs an active set. Save and
// cancel are passed to the set in any state.
void TBaseForm::btnKayitSilClick() {
    if (qryKayit_ && qryKayit_->isActive() && qryKayit_->recordCount() > 0)
        qryKayit_->remove();
}

void TBaseForm::btnKaydetClick() {
    if (qryKayit_)
        qryKayit_->post();
}

void TBaseForm::btnVazgecClick() {
    if (qryKayit_)
        qryKayit_->cancel();
}

// The filter sees key presses for every object in the application, so it acts only on Enter or
// Return aimed at a widget inside this window. Returning true after focusNextChild swallows the
// key, so the focused control never receives it; the focus moves in tab order.
bool TBaseForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!w || w->window() != this || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return QDialog::eventFilter(watched, event);
    // Buttons keep Enter to press themselves, and multi-line editors to break lines.
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return QDialog::eventFilter(watched, event);
    focusNextChild();
    return true;
}
