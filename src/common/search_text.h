#pragma once
// The longest quick-search text: the search box takes no more, the search procedures read no
// more, and messages and the search log repeat no more of a text.

#include <QString>

constexpr int kSearchTextMaxLength = 100;

// A text as far as a search reads it.
inline QString searchTextWithinLimit(const QString& text) {
    return text.left(kSearchTextMaxLength);
}
