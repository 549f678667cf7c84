// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

/// @brief The four parameters of an OAuth redirect: what a sign-in or mail-connection
/// callback carried, by the loopback listener or by the custom URL scheme.
struct LoopbackCallbackPayload
{
    std::optional<QString> code;
    std::optional<QString> state;
    std::optional<QString> error;
    std::optional<QString> errorDescription; ///< "error_description", else "errorDescription"

    bool operator==(const LoopbackCallbackPayload &) const = default;

    /// True when none of the four is present.
    [[nodiscard]] bool isEmpty() const { return !code && !state && !error && !errorDescription; }
    /// A success: a code and no error.
    [[nodiscard]] bool isSuccess() const { return code && !error; }

    /// The payload of a parameter map; empty when none of the four keys is present.
    [[nodiscard]] static LoopbackCallbackPayload fromParameters(const QHash<QString, QString> &parameters);
    /// The payload of a custom-scheme callback URL: for each key the first query item of
    /// exactly that name; an item without "=" counts as absent; the fragment is not read.
    [[nodiscard]] static LoopbackCallbackPayload fromCallbackURL(const QUrl &url);
};

/// @brief Reading the browser's request on the loopback listener. Pure functions over
/// the bytes received, so every rule can be checked without a socket.
namespace LoopbackRequest {

/// The backend's own callback path; a redirect there without OAuth values means the
/// provider is configured for the web and not for this app.
inline constexpr auto kBackendCallbackPath = "/api/v1/auth/callback";

/// Parses "a=1&b=2" (a leading "?" or "#" is dropped): "+" is a space, %XX a byte (a
/// malformed escape keeps the text as it is), a piece without "=" has an empty value,
/// a later key replaces an earlier one, keys are case-sensitive.
[[nodiscard]] QHash<QString, QString> parseParameters(const QString &text);

/// The Content-Length of a header block (up to and including the blank line); 0 when
/// absent, not a number or negative.
[[nodiscard]] qint64 contentLength(const QByteArray &header);

/// The parameters of a request, from its target's query, else its fragment, else its
/// body. nullopt when none of the four parameters can be read.
[[nodiscard]] std::optional<LoopbackCallbackPayload> extractPayload(const QString &request);

/// True for a body-less request to the backend callback path (any letter case) whose
/// query and fragment are empty.
[[nodiscard]] bool isBackendCallbackWithoutOAuth(const QString &request);

} // namespace LoopbackRequest
