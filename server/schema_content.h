#pragma once
// The promotional tables of the embedded distributor database (schema_content.cpp).

struct sqlite3;

namespace kvserver {

// Banners (TB_BANNER), footer pictures (TB_FOOTER), messages and advertisements (TB_REKLAM),
// their display log (tb_reklamdetay) and the ticker texts (TB_YURUYENYAZI).
void migrationContent(sqlite3* db);

// The procedures over them: ap_GetBannerTr, ap_GetFooterTr, ap_GetMessage, ap_GetMessage2,
// ap_GetYuruyenYazi (procedures_content.cpp).
void registerContentProcedures();

} // namespace kvserver
