/*
 * Reads the representatives through the "representatives of customers" statement;
 * PlasiyerListesiDoldur runs it once and copies the result into each picker it finds.
 */
#include "shell/representative_pickers.h"

#include "database/connection.h"
#include "database/statement_contract.h"

#include <QComboBox>
#include <QWidget>

QList<RepresentativeChoice> representativeList(Connection& db) {
    ResultSet rs = db.query(contractText(QStringLiteral("representatives of customers"), db.dialect()));
    QList<RepresentativeChoice> out;
    while (rs.next())
        out.append({rs.text(QStringLiteral("PLASIYER_KODU")), rs.text(QStringLiteral("PLS1"))});
    return out;
}

int PlasiyerListesiDoldur(Connection& db, QWidget* root) {
    const QList<RepresentativeChoice> items = representativeList(db);
    // An empty list or a null root leaves every picker untouched and returns 0.
    if (items.isEmpty() || !root)
        return 0;
    for (const char* name : {"cmbPlsPrim", "cmbPlasiyer"}) {
        auto* combo = root->findChild<QComboBox*>(QString::fromLatin1(name));
        if (!combo)
            continue;
        // Cleared first so a refill does not duplicate entries; each item shows the description
        // and keeps the code as its data.
        combo->clear();
        for (const RepresentativeChoice& item : items)
            combo->addItem(item.description, item.value);
    }
    return int(items.size());
}
