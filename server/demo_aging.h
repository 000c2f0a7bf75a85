#pragma once
// Overdue debt in the demo data (demo_aging.cpp).

#include <QDate>
#include <string>
#include <vector>

struct sqlite3;

namespace kvserver {

// Gives the demo customer and every fourth customer an invoice left unpaid past its due date,
// so the overdue warning and the aging pages have something to show; the overdue check of the
// demo settings counts from the due date on.
void fillOverdueDebt(sqlite3* db, const QDate& today, const std::vector<std::string>& customerCodes);

} // namespace kvserver
