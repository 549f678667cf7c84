// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Blanks: white space other than line breaks (the tab and the Unicode space separators).
namespace Blanks {

/// @return whether @p c is a tab or a Unicode space separator.
[[nodiscard]] bool isBlank(QChar c);
/// @return whether @p c breaks a line: line feed, vertical tab, form feed, carriage return,
/// next line, line separator or paragraph separator.
[[nodiscard]] bool isLineBreak(QChar c);
/// @return @p text without blanks at either end; line breaks are kept.
[[nodiscard]] QString trimmed(const QString &text);

} // namespace Blanks
