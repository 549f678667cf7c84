// SPDX-License-Identifier: MIT
#include "auth/CallbackListenerSet.h"

#include "auth/AuthError.h"
#include "Utilities/Logging.h"
#include "Utilities/RedirectSettings.h"

#include <QSet>
#include <QUrl>

VELQ_LOGGING_CATEGORY(lcAuthListeners, "auth")

namespace {

const QString kCallbackPath = QStringLiteral("/callback");

QString pathOrCallback(const QString &path)
{
    return path.isEmpty() ? kCallbackPath : path;
}

} // namespace

CallbackListenerConfig CallbackListenerConfig::fromSettings()
{
    CallbackListenerConfig c;
    c.primaryRedirectURI = Constants::workOSPrimaryRedirectURI();
    c.host = Constants::workOSLoopbackHost();
    c.port = Constants::workOSLoopbackPort();
    c.path = Constants::workOSCallbackPath();
    c.alternates = Constants::workOSAlternateRedirectURIs();
    c.fallbackPorts = CallbackListenerSet::registeredFallbackCallbackPorts();
    return c;
}

namespace CallbackListenerSet {

QList<quint16> registeredFallbackCallbackPorts()
{
    return {1420, 11437, 3000};
}

QString makeLoopbackRedirectURI(const QString &host, quint16 port, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(pathOrCallback(path));
    if (!url.isValid() || url.host().isEmpty() || !url.path().startsWith(QLatin1Char('/')))
        return QStringLiteral("http://127.0.0.1:%1/callback").arg(port);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<LoopbackRedirectTarget> parseLoopbackRedirect(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("http") || url.host().isEmpty() || url.port() < 0
        || url.port() > 65535)
        return std::nullopt;
    return LoopbackRedirectTarget{url.host(), static_cast<quint16>(url.port()), pathOrCallback(url.path())};
}

QList<LoopbackRedirectTarget> registeredFallbackRedirects(quint16 preferredPort, const QString &host,
                                                          const QString &path, const QStringList &alternates,
                                                          const QList<quint16> &fallbackPorts)
{
    QList<LoopbackRedirectTarget> out;
    QSet<QString> keys;
    auto add = [&](const QString &h, quint16 p, const QString &pa) {
        const QString key = QStringLiteral("%1:%2%3").arg(h.toLower()).arg(p).arg(pa);
        if (keys.contains(key))
            return;
        keys.insert(key);
        out.append(LoopbackRedirectTarget{h, p, pa});
    };

    for (const QString &alternate : alternates) {
        const auto target = parseLoopbackRedirect(alternate);
        if (target && target->port != preferredPort && target->path == kCallbackPath)
            add(target->host, target->port, kCallbackPath);
    }
    if (path.isEmpty() || path == kCallbackPath) {
        for (const quint16 port : fallbackPorts) {
            if (port == preferredPort)
                continue;
            add(host, port, kCallbackPath);
            if (host == QLatin1String("127.0.0.1"))
                add(QStringLiteral("localhost"), port, kCallbackPath);
            if (host.toLower() == QLatin1String("localhost"))
                add(QStringLiteral("127.0.0.1"), port, kCallbackPath);
        }
    }
    return out;
}

QString startPrimaryCallbackListener(LoopbackCallbackServer &server, const CallbackListenerConfig &config)
{
    try {
        const quint16 bound = server.start(config.host, config.port);
        return makeLoopbackRedirectURI(config.host, bound, config.path);
    } catch (const LoopbackCallbackServer::ServerError &e) {
        if (e.kind() != LoopbackCallbackServer::ServerError::Kind::failedToStart || config.port == 0)
            throw;
    }
    qCWarning(lcAuthListeners, "Primary callback port %hu unavailable for %s.", config.port,
              qUtf8Printable(config.primaryRedirectURI));

    const auto candidates =
        registeredFallbackRedirects(config.port, config.host, config.path, config.alternates, config.fallbackPorts);
    for (const LoopbackRedirectTarget &candidate : candidates) {
        try {
            const quint16 bound = server.start(candidate.host, candidate.port);
            const QString uri = makeLoopbackRedirectURI(candidate.host, bound, candidate.path);
            qCInfo(lcAuthListeners, "Using registered fallback callback redirect URI: %s", qUtf8Printable(uri));
            return uri;
        } catch (const LoopbackCallbackServer::ServerError &) {
            // the next candidate
        }
    }
    throw AuthError::callbackPortInUse(config.port, config.primaryRedirectURI);
}

std::vector<CallbackBinding> start(const CallbackListenerConfig &config, Sleeper &sleeper,
                                   const std::optional<QString> &expectedState)
{
    auto primary = std::make_shared<LoopbackCallbackServer>(sleeper);
    primary->setExpectedState(expectedState);
    std::vector<CallbackBinding> bindings;
    bindings.push_back(CallbackBinding{startPrimaryCallbackListener(*primary, config), primary});

    for (const QString &alternate : config.alternates) {
        if (alternate == bindings.front().redirectURI)
            continue;
        const auto target = parseLoopbackRedirect(alternate);
        if (!target || target->path.toLower() != kCallbackPath)
            continue;
        auto server = std::make_shared<LoopbackCallbackServer>(sleeper);
        server->setExpectedState(expectedState);
        try {
            const quint16 bound = server->start(target->host, target->port);
            const QString uri = makeLoopbackRedirectURI(target->host, bound, target->path);
            bindings.push_back(CallbackBinding{uri, server});
            qCInfo(lcAuthListeners, "Listening for compatibility auth callback URI: %s", qUtf8Printable(uri));
        } catch (const LoopbackCallbackServer::ServerError &e) {
            server->stop();
            qCWarning(lcAuthListeners, "Compatibility callback listener unavailable for %s: %s",
                      qUtf8Printable(alternate), qUtf8Printable(e.errorDescription()));
        }
    }
    return bindings;
}

void stopAll(const std::vector<CallbackBinding> &bindings)
{
    for (const CallbackBinding &binding : bindings)
        binding.callbackServer->stop();
}

} // namespace CallbackListenerSet
