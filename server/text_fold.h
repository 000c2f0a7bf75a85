#pragma once
// Text folds behind the af_ scalar functions, usable from server code directly.

#include <string>
#include <string_view>

namespace kvserver {

// Folds Turkish letters (and the Windows-1252 stand-ins that legacy data carries for them)
// to plain Latin capitals and every other letter to upper case, so that "şimşek", "SIMSEK",
// "ÞÝMÞEK" and "Şİmşek" compare equal. UTF-8 in, UTF-8 out.
std::string foldTurkish(std::string_view utf8);

// foldTurkish, then drops the separators people type in part numbers in many ways
// (blanks, dashes, dots, slashes): "6178-4b40 40.B2" -> "61784B4040B2".
std::string foldCode(std::string_view utf8);

} // namespace kvserver
