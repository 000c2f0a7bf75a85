#pragma once
// One reading of a yes/no value, whichever engine, driver or column type it came from: bit
// columns and Boolean parameters arrive as bool, as integers, as "1"/"0" or "true"/"false"
// texts, and the one-letter flag columns as "E"/"H". Server procedures and the client read
// them the same way.

#include <QVariant>

// On: true, any non-zero number or numeric text, "E" or "e", "true" in any case.
// Off: null, false, zero, "0", "H", "false", empty text and any other text. The settings
// row's E-text columns are stricter (exactly "E") and keep their own reader.
bool bitOn(const QVariant& value);
