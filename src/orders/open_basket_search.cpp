/*
 * Turns a search kind and the user into the lookup's list type, restriction and parameters, and
 * shows that lookup. Users who are not representatives get no lookup.
 */
#include "orders/open_basket_search.h"

#include "session/program_user.h"

std::optional<OpenBasketLookup> openBasketLookup(OpenBasketSearch search, const TProgramUser& user) {
    if (!user.isRepresentative())
        return std::nullopt;
    OpenBasketLookup l;
    switch (search) {
    case OpenBasketSearch::MusteriSepet:
        l.kind = rbMusteriAcikSepet;
        // The restriction to the representative's customers is taken as the user carries it.
        l.kisit = user.PlasiyerCariKisit;
        break;
    case OpenBasketSearch::PlasiyerSepet:
        l.kind = rbPlsAcikSepet;
        // The open baskets are narrowed to the user's own code, bound as KULLANICIKODU.
        l.kisit = QStringList{QStringLiteral(" and plasiyer_kodu=:KULLANICIKODU")};
        l.params.add(Param(QStringLiteral("KULLANICIKODU"), user.KullaniciKodu));
        break;
    case OpenBasketSearch::TumSepet:
        // Only KullaniciTipi 2 passes; the lookup then has no restriction and no parameters.
        if (user.KullaniciTipi != 2)
            return std::nullopt;
        l.kind = rbTumAcikSepet;
        break;
    }
    return l;
}

QString pickOpenBasket(Connection& db, OpenBasketSearch search, const TProgramUser& user, QWidget* parent) {
    const std::optional<OpenBasketLookup> l = openBasketLookup(search, user);
    if (!l)
        return {};
    QString code;
    TRehber::RehberCreate(db, l->kind, code, l->kisit, l->params, parent);
    // The code the lookup filled in is returned trimmed.
    return code.trimmed();
}
