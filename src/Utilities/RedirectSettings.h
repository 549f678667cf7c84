// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// Redirect URIs of sign-in and of the mail connections, and the host, port and path on
/// which their loopback listeners wait. Each setting is computed once per process.
namespace Constants {

/// The sign-in redirects resolved from configuration.
struct RedirectResolution
{
    QString primary;         ///< the primary redirect URI
    bool configured = false; ///< whether the primary came from configuration
    QStringList alternates;  ///< further loopback redirect URIs, in first-seen order
};

/// @return the trimmed text when it is a URL with the scheme "velqai"; else nullopt.
[[nodiscard]] std::optional<QString> normalizedCustomSchemeRedirect(const std::optional<QString> &text);
/// @return "http://<host>:<port><path>" when the text is an http URL on localhost,
/// 127.0.0.1 or ::1 with an explicit port in 0…65535 (path "/callback" when empty; query
/// and fragment dropped; an IPv6 host in brackets); else nullopt.
[[nodiscard]] std::optional<QString> normalizedLoopbackRedirect(const std::optional<QString> &text);
/// @return the loopback normaliser's result when its path is exactly "/callback".
[[nodiscard]] std::optional<QString> normalizedLoopbackCallbackRedirect(const std::optional<QString> &text);
/// @return the loopback URIs of a comma-separated list, normalised, unusable ones dropped.
[[nodiscard]] QStringList parseCompatRedirectURIs(const std::optional<QString> &value);
/// @return the primary URI, the configured flag and the alternates from the native
/// redirect @p native, the plain redirect @p redirect, the "VITE_" redirect @p viteRedirect
/// and the compatibility list @p compat.
[[nodiscard]] RedirectResolution resolveRedirectURIs(const std::optional<QString> &native,
                                                     const std::optional<QString> &redirect,
                                                     const std::optional<QString> &viteRedirect,
                                                     const QStringList &compat);
/// @return "http://<host>:<port><path>" from a configured http URL with a host and an
/// explicit port (the default path when its path is empty); else
/// "http://127.0.0.1:<defaultPort><defaultPath>".
[[nodiscard]] QString loopbackRedirectURL(const std::optional<QString> &configured, quint16 defaultPort,
                                          const QString &defaultPath);
/// @return the host of @p uri as it is written there (capitals kept, an IPv6 address
/// without its brackets) when it has one, else @p defaultHost.
[[nodiscard]] QString hostOrDefault(const QString &uri, const QString &defaultHost);
/// @return the explicit port of @p uri, else @p defaultPort.
[[nodiscard]] quint16 portOrDefault(const QString &uri, quint16 defaultPort);

/// The listener settings derived from a primary sign-in redirect URI.
struct LoopbackListener
{
    QString host;
    quint16 port = 0;
    QString path;
};
/// @return the sign-in listener for @p primary: its explicit port else 11437, its path else
/// "/callback", and its host when it is a loopback URI, else 127.0.0.1.
[[nodiscard]] LoopbackListener signInListenerFor(const QString &primary);

// --- the settings of this process (computed once) ----------------------------------------

[[nodiscard]] QString workOSPrimaryRedirectURI();
[[nodiscard]] bool hasConfiguredWorkOSRedirect();
[[nodiscard]] QStringList workOSAlternateRedirectURIs();
[[nodiscard]] QStringList workOSCompatRedirectURIs();
[[nodiscard]] quint16 workOSLoopbackPort();
[[nodiscard]] QString workOSCallbackPath();
[[nodiscard]] QString workOSLoopbackHost();

[[nodiscard]] QString gmailRedirectURI();
[[nodiscard]] quint16 gmailCallbackPort();
[[nodiscard]] QString gmailCallbackHost();
[[nodiscard]] QString outlookRedirectURI();
[[nodiscard]] quint16 outlookCallbackPort();
[[nodiscard]] QString outlookCallbackHost();

} // namespace Constants
