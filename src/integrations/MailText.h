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

/// The readable text of an HTML body: no markup, scripts or styles; block ends and <br> as
/// line breaks; character references decoded; runs of blank lines folded.
[[nodiscard]] QString htmlToText(const QString &html);

} // namespace MailText
