// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Blanks: white space other than line breaks (the tab and the Unicode space separators).
namespace Blanks {

/// @return whether @p c is a tab or a Unicode space separator.
[[nodiscard]] bool isBlank(QChar c);
/// @return whether @p c breaks a line: line feed, vertical tab, form feed, carriage return,
/// next line, line separator or paragraph separator. Inline: text scans call it per character.
[[nodiscard]] inline bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}
/// @return @p text without blanks at either end; line breaks are kept.
[[nodiscard]] QString trimmed(const QString &text);

} // namespace Blanks
