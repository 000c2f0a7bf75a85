#pragma once
// The ERP's own tables that the embedded ERP writes when an order is transferred, and their
// demo rows (schema_erp.cpp).

struct sqlite3;

namespace kvserver {

// Migration: the customer-order header's totals and codes, the fourteen extra header texts,
// the line's further discounts and codes, the condition code on the ERP's customer card, the branch
// parameters (condition pricing), the condition codes, the document numbering per serial and
// the customers' price multiplier.
void migrationErp(sqlite3* db);

// Migration: the claims of orders being transferred into the ERP (TB_ORDER_TRANSFER_CLAIM).
void migrationTransferClaims(sqlite3* db);

// Demo: the branch parameters (condition pricing on in branch 1) and the condition codes the
// demo customers carry.
void fillDemoErp(sqlite3* db);

} // namespace kvserver
