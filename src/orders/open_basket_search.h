#pragma once
// The open-basket searches of representatives: Ctrl+B the customers' open baskets (within the
// representative's customers), Ctrl+M the open baskets he wrote, Ctrl+N (privileged
// representatives) every open basket. The customer picked becomes the current customer.

#include "database/connection.h"
#include "ui/rehber.h"

#include <QStringList>
#include <optional>

class TProgramUser;

enum class OpenBasketSearch {
    MusteriSepet,  // ackMusteriSepetSecim, Ctrl+B
    PlasiyerSepet, // ackSepetSecim, Ctrl+M
    TumSepet,      // ackTumSepetSecim, Ctrl+N
};

struct OpenBasketLookup {
    TRehberListType kind = rbMusteriAcikSepet;
    QStringList kisit;
    Params params;
};

// The lookup the search opens for the user; none when the user may not use it (Ctrl+B and
// Ctrl+M are for representatives, Ctrl+N for privileged representatives).
std::optional<OpenBasketLookup> openBasketLookup(OpenBasketSearch search, const TProgramUser& user);

// Shows the lookup and answers the customer code picked; empty when the user may not search or
// picked none. Raises DbError.
QString pickOpenBasket(Connection& db, OpenBasketSearch search, const TProgramUser& user, QWidget* parent);
