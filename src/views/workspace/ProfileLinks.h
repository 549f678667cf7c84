// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief How the sheets take and show a candidate's profile links.
namespace ProfileLinks {

/// @brief The link the user typed, ready to be kept: trimmed of blanks (Blanks::trimmed), with
/// "https://" in front when it names no scheme ("://" nowhere in it).
/// @return the link, or nullopt when it is blank or not a web address (http or https with
/// a host): other schemes could run or open something else than a page when clicked.
[[nodiscard]] std::optional<QString> normalized(const QString &typed);
/// Why a typed link was not taken, in the interface language.
[[nodiscard]] QString refusalText();
/// Whether @p link is an http or https address with a host.
[[nodiscard]] bool isWebAddress(const QString &link);
/// The symbol of a link: LinkedIn, GitHub or any other site.
[[nodiscard]] QString icon(const QString &link);
/// The chip's text: "LinkedIn", "GitHub", the host without "www.", or the first 30
/// characters (and "…") of a link without a host.
[[nodiscard]] QString label(const QString &link);

} // namespace ProfileLinks
