// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

#include <cstddef>

/// @brief Character references of HTML ("&eacute;", "&#233;", "&#xE9;") read as the HTML
/// standard reads them in text.
namespace HtmlCharacterReferences {

/// One row of the standard's table of named references.
struct NamedReference
{
    const char *name; ///< with its ";", or without one for the legacy names that may omit it
    char32_t first;
    char32_t second; ///< 0 unless the name stands for two characters
};

/// Every named reference of the standard, sorted by name (HtmlNamedReferenceTable.cpp).
extern const NamedReference kNamedReferences[];
extern const std::size_t kNamedReferenceCount;

/// A reference found at the start of a text.
struct Reference
{
    qsizetype length = 0; ///< UTF-16 units it takes after its "&"; 0 when there is none
    char32_t first = 0;
    char32_t second = 0; ///< 0 unless it stands for two characters
};

/// @brief Reads the reference whose "&" stands just before @p text.
///
/// A name is the longest of the table that the text starts with ("&notit;" is "¬it;"; a
/// legacy name such as "&copy" needs no ";"). A number is decimal ("#233") or hexadecimal
/// ("#xE9"), its ";" optional; none, a surrogate or one past U+10FFFF stands for U+FFFD, and
/// 0x80 to 0x9F are read as windows-1252 ("&#128;" is "€"), as the standard says. A text
/// that starts no reference gives length 0. Reads at most a few dozen characters.
[[nodiscard]] Reference read(QStringView text);

} // namespace HtmlCharacterReferences
