#pragma once
// The lookup dialogs by kind: through RehberCreate the user picks a customer, a stock, an open
// basket, an order, an equivalent group, a complementary group or a brand from a filtered list.
// Every kind is one row of data (rehberKind); the dialog itself is TBaseRehberForm.

#include "database/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TBaseRehberForm;

enum TRehberListType {
    rbCari,
    rbStok,
    rbPlsAcikSepet,
    rbTumAcikSepet,
    rbMusteriAcikSepet,
    rbBekleyenSip,
    rbMusteriSiparis,
    rbMuadil,
    rbTamamlayici,
    rbMusteri,
    rbMarka,
};

// One filter box of a lookup and the grid column that goes with it.
struct RehberField {
    QString field;
    QString caption;
    int width = 0;
};

struct RehberKind {
    TRehberListType kind;
    QString caption;
    QString source; // table or view; "where 1=1" and the conditions follow it
    QString returnField;
    QList<RehberField> fields; // in the order of the filter boxes
    QString sortField;         // empty: the source's own order
    QString focusControl;      // name of the filter box focused on showing; empty: none
    int width = 682;
};

// Every kind, in the order of TRehberListType.
const QList<RehberKind>& rehberKinds();
const RehberKind& rehberKind(TRehberListType kind);

class TRehber {
public:
    // Shows the lookup of kind xRehber modally on the company connection and returns the chosen
    // row's return field, also left in `result`; empty when nothing was chosen.
    //
    // sListKisit: restriction lines appended in order without separators, each with its own
    // leading blank and "and". They are program text: a value that comes from a user or from the
    // database goes into kisitParams and is named in the line as :NAME (never F0, F1 ...).
    static QString RehberCreate(Connection& db, TRehberListType xRehber, QString& result,
                                const QStringList& sListKisit = {}, const Params& kisitParams = {},
                                QWidget* parent = nullptr);

    // Runs the configured dialog modally. Tests replace it to drive the dialog without a
    // blocking exec(); returns the previous runner. An empty function restores the program's
    // modal runner (shell/modal_runner.h).
    using DialogRunner = std::function<void(TBaseRehberForm&)>;
    static DialogRunner setDialogRunner(DialogRunner runner);
};
