// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// @brief A drafted e-mail handed to the user's mail application: the "mailto" link, and the
/// text that goes to the clipboard when no mail application can take it.
namespace MailDraft {

/// @brief Whether @p address can stand alone as the link's one recipient: not empty, at most
/// one "@", and without line breaks, "?", "&", ",", ";", "%", white space or control
/// characters, any of which would let the text add recipients or headers to the draft; and
/// a link can be made of it (not one beginning with "//"). mailtoUrl() gives a link exactly
/// for the addresses this accepts.
[[nodiscard]] bool isSingleAddress(const QString &address);

/// @brief "mailto:" + @p address + "?subject=…&body=…", every character of subject and body
/// outside the unreserved ones percent-encoded (line breaks, "&", "=", "+", "#", "%" and the
/// rest), the address encoded as a path. None when @p address is not a single address.
[[nodiscard]] std::optional<QUrl> mailtoUrl(const QString &address, const QString &subject, const QString &body);

/// "Subject: " + @p subject, a blank line, then @p body.
[[nodiscard]] QString clipboardText(const QString &subject, const QString &body);

} // namespace MailDraft
