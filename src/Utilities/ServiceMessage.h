// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// @brief A service's own words (an error reply's body, the message of an error event) made
/// fit to show: a hostile or broken service can echo what it was sent, or answer with
/// megabytes.
namespace ServiceMessage {

/// The most characters of a service's words that are shown.
inline constexpr qsizetype kShownCharacters = 500;
/// The most bytes of a reply's body that are read for them.
inline constexpr qsizetype kReadBytes = 64 * 1024;

/// @brief @p words trimmed, without the value of any configured or session secret
/// (Logging::withoutKnownSecrets) nor any of @p secrets of at least 8 characters, each as it
/// stands, percent-encoded or with its "/" escaped as JSON escapes it; cut to
/// kShownCharacters characters, ending in "…" when cut.
[[nodiscard]] QString shown(const QString &words, const QStringList &secrets = {});

/// @brief The first kReadBytes bytes of a reply's @p body as shown() words; nullopt when they
/// are not UTF-8 or hold nothing but blanks. Ends in "…" when the body is longer.
[[nodiscard]] std::optional<QString> shownBody(const QByteArray &body, const QStringList &secrets = {});

} // namespace ServiceMessage
