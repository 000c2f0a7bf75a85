#pragma once
// The sources of the lookup dialogs that the first schema lacks (schema_lookups.cpp).

struct sqlite3;

namespace kvserver {

// Basket rows, complementary groups and the views of open baskets and customer orders.
void migrationLookupSources(sqlite3* db);

} // namespace kvserver
