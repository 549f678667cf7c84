// SPDX-License-Identifier: MIT
#pragma once

#include "auth/LoopbackCallbackServer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

/// One running loopback listener and the redirect URI it answers.
struct CallbackBinding
{
    QString redirectURI; ///< rebuilt from host, bound port and path
    std::shared_ptr<LoopbackCallbackServer> callbackServer;
};

/// A host, port and path taken from a redirect URI.
struct LoopbackRedirectTarget
{
    QString host;
    quint16 port = 0;
    QString path; ///< "/callback" when the URI had none

    bool operator==(const LoopbackRedirectTarget &) const = default;
};

/// What the listener set listens on: the primary redirect URI with its host, port and
/// path, the other configured loopback redirect URIs, and the ports registered with the
/// identity provider that stand in when the primary port is taken.
struct CallbackListenerConfig
{
    QString primaryRedirectURI;
    QString host;
    quint16 port = 0;
    QString path;
    QStringList alternates;
    QList<quint16> fallbackPorts;

    /// The sign-in redirect settings of this process.
    [[nodiscard]] static CallbackListenerConfig fromSettings();
};

/// @brief Turns the configured loopback redirect URIs into running loopback listeners:
/// the primary one (with a registered fallback when its port is taken) and one
/// compatibility listener for each other configured ".../callback" URI.
namespace CallbackListenerSet {

/// The ports registered with the identity provider, in the order they are tried.
[[nodiscard]] QList<quint16> registeredFallbackCallbackPorts();

/// "http://host:port/path" ("/callback" for an empty path; an IPv6 host in brackets);
/// "http://127.0.0.1:<port>/callback" when no URI can be formed.
[[nodiscard]] QString makeLoopbackRedirectURI(const QString &host, quint16 port, const QString &path);
/// Host, port and path of an http URI with a host and an explicit port; else nullopt.
[[nodiscard]] std::optional<LoopbackRedirectTarget> parseLoopbackRedirect(const QString &uri);
/// Fallback candidates for a taken @p preferredPort: the alternates on ".../callback" with
/// another port, then (only for the path "/callback") each of @p fallbackPorts other than
/// the preferred one on the host and on its loopback twin; without repeats.
[[nodiscard]] QList<LoopbackRedirectTarget> registeredFallbackRedirects(quint16 preferredPort, const QString &host,
                                                                        const QString &path,
                                                                        const QStringList &alternates,
                                                                        const QList<quint16> &fallbackPorts);

/// Starts @p server on the primary host and port, else on the first fallback that binds.
/// @return the redirect URI it answers. @throws AuthError::callbackPortInUse when nothing
/// binds; the server's own error when the preferred port was 0.
QString startPrimaryCallbackListener(LoopbackCallbackServer &server, const CallbackListenerConfig &config);

/// Starts the primary listener and the compatibility listeners. Each server hands over
/// only callbacks carrying @p expectedState (every callback when unset).
/// @return the running bindings, primary first; the caller stops every one.
/// @throws AuthError::callbackPortInUse (or the server's error) when the primary cannot start.
[[nodiscard]] std::vector<CallbackBinding> start(const CallbackListenerConfig &config, Sleeper &sleeper,
                                                 const std::optional<QString> &expectedState);

/// Stops every server of @p bindings.
void stopAll(const std::vector<CallbackBinding> &bindings);

} // namespace CallbackListenerSet
