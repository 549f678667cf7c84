// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Letter case by Unicode's full mappings, the same in every locale.
namespace LetterCase {

/// @brief @p text with the first character (grapheme cluster) of each word in title case and
/// every other character in lower case; words are runs without blanks, and blanks stay as
/// they are. Title case is what a capital at a word's start is: "ßtraße" gives "Sstraße" where
/// upper case would give "SStraße", the ligature "ﬁ" gives "Fi", the digraph "ǆ" gives "ǅ".
[[nodiscard]] QString capitalizedWords(const QString &text);

} // namespace LetterCase
