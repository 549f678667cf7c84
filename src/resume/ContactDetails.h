// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief Contact details found in a résumé's text by four fixed patterns.
///
/// Each gives the leftmost match exactly as written (no trimming, no scheme added, no
/// change of case), or nullopt when the text holds none.
namespace ContactDetails {

/// An e-mail address: name, "@", domain with a dot and at least two letters after it.
[[nodiscard]] std::optional<QString> email(const QString &text);
/// @brief A phone number: optional "+" and country code, an area code of two to four digits
/// (optionally in parentheses), then groups of three or four and two to four digits, each
/// optionally after one blank (any Unicode space), line break or hyphen; the last group may
/// be two pairs joined by a blank or hyphen ("555-01-02"). Seven digits at least; digits are
/// any script's decimal digits.
[[nodiscard]] std::optional<QString> phone(const QString &text);
/// A LinkedIn profile address ("linkedin.com/in/<handle>", scheme and "www." optional), any case;
/// the handle is letters of any script, digits, "_" and "-".
[[nodiscard]] std::optional<QString> linkedIn(const QString &text);
/// A GitHub account address ("github.com/<handle>", scheme and "www." optional), any case;
/// only the first path segment.
[[nodiscard]] std::optional<QString> gitHub(const QString &text);

} // namespace ContactDetails
