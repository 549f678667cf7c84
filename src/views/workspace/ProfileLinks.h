// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <QStringList>

#include <initializer_list>
#include <optional>

class QUrl;

/// @brief How the sheets take and show a candidate's profile links.
namespace ProfileLinks {

/// @brief The link the user typed, ready to be kept: trimmed of blanks (Blanks::trimmed), with
/// "https://" in front when it names no scheme (no "://", and no "mailto:"-like start; a host
/// and its port, "example.com:8080", names none). Every link a sheet stores passes here.
/// @return the link, or nullopt when it is blank or not a web address (http or https with
/// a host): other schemes could run or open something else than a page when clicked.
[[nodiscard]] std::optional<QString> normalized(const QString &typed);
/// Why a typed link was not taken, in the interface language.
[[nodiscard]] QString refusalText();

/// @brief A sheet's link field (LinkedIn, Portfolio) as it may be stored.
struct Field
{
    std::optional<QString> link; ///< normalized(); none for a blank field
    bool refused = false;        ///< the field holds something that is not a web address
};
[[nodiscard]] Field field(const QString &typed);
/// @return why the typed LinkedIn and Portfolio fields cannot be kept (naming the first that
/// is not a web address), in the interface language; empty when both can.
[[nodiscard]] QString fieldsRefusal(const QString &linkedIn, const QString &portfolio);
/// @return the web addresses among a record's links @p links, normalized, in order: a link
/// stored before every link was checked is not offered again.
[[nodiscard]] QStringList webAddresses(std::initializer_list<std::optional<QString>> links);
/// Whether @p link is an http or https address with a host.
[[nodiscard]] bool isWebAddress(const QString &link);
/// The symbol of a link: LinkedIn, GitHub or any other site.
[[nodiscard]] QString icon(const QString &link);
/// The host of @p url as a person should read it: in its own letters when they come from one
/// script (or a mix a language writes with), else in its ASCII form ("xn--…"), as browsers
/// show a look-alike domain.
[[nodiscard]] QString displayHost(const QUrl &url);
/// The chip's text: "LinkedIn", "GitHub", the host without "www." (displayHost), or the
/// first 30 characters (and "…") of a link without a host.
[[nodiscard]] QString label(const QString &link);

} // namespace ProfileLinks
