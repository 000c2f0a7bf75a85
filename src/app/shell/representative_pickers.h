#pragma once
// The representative pickers of the commission pages (cmbPlsPrim, cmbPlasiyer): every
// representative that looks after at least one customer.

#include <QList>
#include <QString>

class Connection;
class QWidget;

struct RepresentativeChoice {
    QString value;       // the representative's code
    QString description; // what the picker shows
};

// The representatives of the customer cards, ordered by code.
QList<RepresentativeChoice> representativeList(Connection& db);

// Fills the pickers found under `root` by name; with no representative they keep their items.
// Returns the number of items each picker got.
int PlasiyerListesiDoldur(Connection& db, QWidget* root);
