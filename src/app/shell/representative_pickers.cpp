#include "shell/representative_pickers.h"

#include "database/connection.h"

#include <QComboBox>
#include <QWidget>

QList<RepresentativeChoice> representativeList(Connection& db) {
    ResultSet rs = db.query(QStringLiteral(
        "SELECT PLASIYER_KODU,PLASIYER_KODU AS PLS1 FROM TB_CARISABIT "
        "WHERE COALESCE(PLASIYER_KODU,'') <> '' GROUP BY (PLASIYER_KODU) ORDER BY (PLASIYER_KODU)"));
    QList<RepresentativeChoice> out;
    while (rs.next())
        out.append({rs.text(QStringLiteral("PLASIYER_KODU")), rs.text(QStringLiteral("PLS1"))});
    return out;
}

int PlasiyerListesiDoldur(Connection& db, QWidget* root) {
    const QList<RepresentativeChoice> items = representativeList(db);
    if (items.isEmpty() || !root)
        return 0;
    for (const char* name : {"cmbPlsPrim", "cmbPlasiyer"}) {
        auto* combo = root->findChild<QComboBox*>(QString::fromLatin1(name));
        if (!combo)
            continue;
        combo->clear();
        for (const RepresentativeChoice& item : items)
            combo->addItem(item.description, item.value);
    }
    return int(items.size());
}
