// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// @brief Turning the bytes of a mail body into text.
namespace MailText {

/// The "charset" parameter of a Content-Type value ("text/plain; charset=\"KOI8-R\"" gives
/// "KOI8-R"); empty when there is none.
[[nodiscard]] QString charsetOf(const QString &contentType);

/// @p bytes in @p charset (any name ICU knows: windows-1251, KOI8-R, ISO-8859-5, ...). With
/// no charset, or one nobody knows: UTF-8, else ASCII; nullopt when the bytes are neither or
/// do not fit the named charset.
[[nodiscard]] std::optional<QString> decode(const QByteArray &bytes, const QString &charset = {});

/// @brief The readable text of an HTML body, read by libxml2's HTML parser: no markup,
/// attributes, comments, scripts, styles or titles; blanks folded into one space; a line
/// break around blocks and at <br>, and the line breaks of <pre> kept; every character
/// reference the HTML standard names decoded; at most one blank line in a row.
///
/// Its time grows with the size of @p html and no faster, whatever the markup; for a large
/// body that is still long, so call it off the main thread. Empty when libxml2 cannot be
/// loaded (logged once).
[[nodiscard]] QString htmlToText(const QString &html);

} // namespace MailText
