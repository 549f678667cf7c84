// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <array>
#include <optional>

/// The mail providers an inbox import can name. Only Gmail and Outlook can be connected
/// and read; the others are shown as coming soon.
enum class InboxProvider { gmail, outlook, yahoo, icloud, imap };

namespace InboxProviders {

inline constexpr std::array<InboxProvider, 5> kAll{InboxProvider::gmail, InboxProvider::outlook, InboxProvider::yahoo,
                                                   InboxProvider::icloud, InboxProvider::imap};

/// The stored and logged name: "gmail", "outlook", "yahoo", "icloud", "imap".
[[nodiscard]] QString rawValue(InboxProvider provider);
/// The provider of a stored name; nullopt for any other text.
[[nodiscard]] std::optional<InboxProvider> fromRawValue(const QString &raw);
/// "Gmail", "Outlook", "Yahoo Mail", "iCloud Mail", "IMAP / Other" (the same in every language).
[[nodiscard]] QString displayName(InboxProvider provider);
/// Whether the provider has a sign-in and a message source.
[[nodiscard]] bool canConnect(InboxProvider provider);

} // namespace InboxProviders
