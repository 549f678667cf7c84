// SPDX-License-Identifier: MIT
#include "Utilities/RedirectSettings.h"

#include "Utilities/ConfigurationCache.h"
#include "Utilities/Constants.h"

#include <QRegularExpression>
#include <QUrl>

namespace Constants {

namespace {

// Turns configured redirect texts into the URIs used for sign-in and the mail connections, and
// into the host, port and path their listeners use. Parsing and normalising functions work on
// their arguments alone; the functions at the end feed them configuration values through
// detail::once(). For sign-in, the listener is derived from the primary URI, which comes from a
// resolution that also reads the compatibility list. For mail, port and host are taken back out of
// the finished redirect URI, so the two agree.
constexpr quint16 kSignInDefaultPort = 11437;
constexpr quint16 kGmailDefaultPort = 11438;
constexpr quint16 kOutlookDefaultPort = 11439;

/// Parses strictly: a port outside 0…65535 or a malformed address makes the URL invalid.
std::optional<QUrl> parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A relative reference such as "/callback" is a valid QUrl without a scheme, so it has to be
    // refused separately.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

/// Composes "http://host:port/path" through QUrl, so that an IPv6 host gets its brackets.
QString composeHttp(const QString &host, int port, const QString &encodedPath)
{
    QUrl out;
    out.setScheme(QStringLiteral("http"));
    out.setHost(host);
    out.setPort(port);
    // The path arrives percent-encoded. Tolerant mode keeps "%20" as it is, where the default
    // decoded mode would turn it into "%2520".
    out.setPath(encodedPath, QUrl::TolerantMode);
    return out.toString(QUrl::FullyEncoded);
}

/// The host of @p text as it is written there (QUrl gives hosts in lower case): the part
/// of the authority between any user information and the port, with an IPv6 address's
/// brackets. Falls back to @p parsed's host when the written one is not the same host.
QString writtenHost(const QString &text, const QUrl &parsed)
{
    const QString trimmed = text.trimmed();
    const qsizetype start = trimmed.indexOf(QLatin1String("://"));
    if (start < 0)
        return parsed.host();
    QString authority = trimmed.mid(start + 3);
    // The authority is cut off before "@" and ":" are looked for, since both may also occur in a
    // path or query.
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        authority.truncate(end);
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0)
        authority.remove(0, at + 1);
    QString host;
    // Brackets are handled first because an IPv6 address contains colons itself: "[::1]:8080"
    // gives "::1", where a search for the last colon alone would keep the brackets.
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        host = close > 0 ? authority.mid(1, close - 1) : QString();
    } else {
        const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
        host = colon >= 0 ? authority.left(colon) : authority;
    }
    // A different spelling of the same address, such as "0:0:0:0:0:0:0:1" for "::1", fails this
    // comparison and yields QUrl's form.
    return host.compare(parsed.host(), Qt::CaseInsensitive) == 0 ? host : parsed.host();
}

/// "http://host:port/path" with the host kept as given (an IPv6 host in brackets).
QString composeHttpAsWritten(const QString &host, int port, const QString &encodedPath)
{
    // The host comes without brackets, so a colon in it marks an IPv6 address. The text is joined
    // by hand because QUrl would put the host in lower case.
    const QString shownHost = host.contains(QLatin1Char(':')) ? QString(QLatin1Char('[') + host + QLatin1Char(']')) : host;
    return QStringLiteral("http://") + shownHost + QLatin1Char(':') + QString::number(port) + encodedPath;
}

RedirectResolution signInResolution()
{
    // The three keys are read separately because they play different roles: the native one can
    // become the primary, the others supply alternates. The computation calls
    // workOSCompatRedirectURIs(), itself a cached setting, so that one must not come to depend on
    // this result.
    return detail::once<RedirectResolution>("workOSRedirects", [] {
        return resolveRedirectURIs(valueForKey(QStringLiteral("WORKOS_NATIVE_REDIRECT_URI")),
                                   valueForKey(QStringLiteral("WORKOS_REDIRECT_URI")),
                                   valueForKey(QStringLiteral("VITE_WORKOS_REDIRECT_URI")), workOSCompatRedirectURIs());
    });
}

LoopbackListener signInListener()
{
    return detail::once<LoopbackListener>("workOSListener", [] { return signInListenerFor(workOSPrimaryRedirectURI()); });
}

} // namespace

std::optional<QString> normalizedCustomSchemeRedirect(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> url = parse(trimmed);
    if (!url || url->scheme().toLower() != QLatin1String("velqai"))
        return std::nullopt;
    // Returns the text itself rather than a recomposed URL, so its query and capitals survive.
    return trimmed;
}

std::optional<QString> normalizedLoopbackRedirect(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QUrl> url = parse(*text);
    if (!url || url->scheme().toLower() != QLatin1String("http") || url->host().isEmpty() || url->port() < 0)
        return std::nullopt;
    const QString host = url->host().toLower();
    if (host != QLatin1String("localhost") && host != QLatin1String("127.0.0.1") && host != QLatin1String("::1"))
        return std::nullopt;
    const QString path = url->path(QUrl::FullyEncoded);
    return composeHttp(host, url->port(), path.isEmpty() ? QStringLiteral("/callback") : path);
}

std::optional<QString> normalizedLoopbackCallbackRedirect(const std::optional<QString> &text)
{
    const std::optional<QString> uri = normalizedLoopbackRedirect(text);
    if (!uri || QUrl(*uri).path() != QLatin1String("/callback"))
        return std::nullopt;
    return uri;
}

QStringList parseCompatRedirectURIs(const std::optional<QString> &value)
{
    QStringList out;
    if (!value)
        return out;
    // A blank piece between commas is turned down by the normaliser. Duplicates stay in this list;
    // resolveRedirectURIs() removes them.
    for (const QString &piece : value->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<QString> uri = normalizedLoopbackRedirect(piece.trimmed()))
            out.append(*uri);
    }
    return out;
}

RedirectResolution resolveRedirectURIs(const std::optional<QString> &native, const std::optional<QString> &redirect,
                                       const std::optional<QString> &viteRedirect, const QStringList &compat)
{
    RedirectResolution out;
    std::optional<QString> candidate = normalizedCustomSchemeRedirect(native);
    if (!candidate)
        candidate = normalizedLoopbackRedirect(native);
    // Set before the fallback is applied: a native value that neither normaliser accepts counts as
    // not configured, and the primary becomes the default custom-scheme URI.
    out.configured = candidate.has_value();
    out.primary = candidate.value_or(QStringLiteral("velqai://callback"));

    // This order decides the order of the alternates: the "VITE_" redirect with whatever path it
    // has, the plain redirect if its path is "/callback", then the compatibility list.
    QList<std::optional<QString>> collected = {normalizedLoopbackRedirect(viteRedirect),
                                               normalizedLoopbackCallbackRedirect(redirect)};
    for (const QString &uri : compat)
        collected.append(uri);
    for (const std::optional<QString> &uri : std::as_const(collected)) {
        // With the primary on port 3000, the same URI again and one on port 3001 listed twice, the
        // port 3001 URI alone remains, once.
        if (uri && *uri != out.primary && !out.alternates.contains(*uri))
            out.alternates.append(*uri);
    }
    return out;
}

QString loopbackRedirectURL(const std::optional<QString> &configured, quint16 defaultPort, const QString &defaultPath)
{
    if (configured) {
        const std::optional<QUrl> url = parse(*configured);
        // An https address or one without an explicit port fails here and gives way to the
        // default, even though a value was configured.
        if (url && url->scheme().toLower() == QLatin1String("http") && !url->host().isEmpty() && url->port() >= 0) {
            const QString path = url->path(QUrl::FullyEncoded);
            return composeHttpAsWritten(writtenHost(*configured, *url), url->port(), path.isEmpty() ? defaultPath : path);
        }
    }
    return composeHttp(QStringLiteral("127.0.0.1"), defaultPort, defaultPath);
}

QString hostOrDefault(const QString &uri, const QString &defaultHost)
{
    const std::optional<QUrl> url = parse(uri);
    return url && !url->host().isEmpty() ? writtenHost(uri, *url) : defaultHost;
}

quint16 portOrDefault(const QString &uri, quint16 defaultPort)
{
    const std::optional<QUrl> url = parse(uri);
    // A valid QUrl has no port above 65535, so the cast loses nothing. A URI without a port gives
    // the caller's default, not the scheme's port 80.
    return url && url->port() >= 0 ? static_cast<quint16>(url->port()) : defaultPort;
}

LoopbackListener signInListenerFor(const QString &primary)
{
    LoopbackListener out;
    const std::optional<QUrl> url = parse(primary);
    out.port = url && url->port() >= 0 ? static_cast<quint16>(url->port()) : kSignInDefaultPort;
    // This is the decoded path, whereas the redirect URI carries the percent-encoded one.
    out.path = url && !url->path().isEmpty() ? url->path() : QStringLiteral("/callback");
    // The listener binds a local address: the custom scheme's "host" ("callback") is none.
    out.host = normalizedLoopbackRedirect(primary) ? url->host() : QStringLiteral("127.0.0.1");
    return out;
}

// --- this process ------------------------------------------------------------------------

QStringList workOSCompatRedirectURIs()
{
    return detail::once<QStringList>("workOSCompatRedirectURIs", [] {
        return parseCompatRedirectURIs(valueForAnyOf(withTwin(QStringLiteral("WORKOS_COMPAT_REDIRECT_URIS"))));
    });
}

QString workOSPrimaryRedirectURI()
{
    return signInResolution().primary;
}

bool hasConfiguredWorkOSRedirect()
{
    return signInResolution().configured;
}

QStringList workOSAlternateRedirectURIs()
{
    return signInResolution().alternates;
}

quint16 workOSLoopbackPort()
{
    // Port, path and host are fields of one cached listener, so they belong to the same primary
    // URI.
    return signInListener().port;
}

QString workOSCallbackPath()
{
    return signInListener().path;
}

QString workOSLoopbackHost()
{
    return signInListener().host;
}

QString gmailRedirectURI()
{
    return detail::once<QString>("gmailRedirectURI", [] {
        return loopbackRedirectURL(valueForAnyOf(withTwin(QStringLiteral("GMAIL_OAUTH_REDIRECT_URI"))), kGmailDefaultPort,
                                   QStringLiteral("/inbox/google/callback"));
    });
}

quint16 gmailCallbackPort()
{
    // Read from the resolved URI rather than from configuration, so the listener waits on the port
    // named in the redirect, default or configured.
    return portOrDefault(gmailRedirectURI(), kGmailDefaultPort);
}

QString gmailCallbackHost()
{
    return hostOrDefault(gmailRedirectURI(), QStringLiteral("127.0.0.1"));
}

QString outlookRedirectURI()
{
    return detail::once<QString>("outlookRedirectURI", [] {
        return loopbackRedirectURL(valueForAnyOf(withTwin(QStringLiteral("OUTLOOK_OAUTH_REDIRECT_URI"))),
                                   kOutlookDefaultPort, QStringLiteral("/inbox/outlook/callback"));
    });
}

quint16 outlookCallbackPort()
{
    return portOrDefault(outlookRedirectURI(), kOutlookDefaultPort);
}

QString outlookCallbackHost()
{
    // An IPv6 host comes back without its brackets, as a bare address.
    return hostOrDefault(outlookRedirectURI(), QStringLiteral("127.0.0.1"));
}

} // namespace Constants
