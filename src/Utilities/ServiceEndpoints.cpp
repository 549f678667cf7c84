// SPDX-License-Identifier: MIT
#include "Utilities/ServiceEndpoints.h"

#include "Utilities/Logging.h"

#include <QHostAddress>
#include <QMutex>
#include <QSet>

namespace ServiceEndpoints {

namespace {

// Maps each cloud service to its base address and builds request URLs from it. baseUrl() looks for
// an override in the environment on each call and accepts it for a loopback host; otherwise it
// warns once per variable and falls back to the built-in address. url() joins a path and query to
// that base. isSecureTransport() is a separate check on a finished URL, and the product and
// dashboard pages are fixed addresses without an override.
QString defaultBase(CloudService service)
{
    switch (service) {
    case CloudService::OpenAI: return QStringLiteral("https://api.openai.com");
    case CloudService::Gemini: return QStringLiteral("https://generativelanguage.googleapis.com");
    case CloudService::WorkOS: return QStringLiteral("https://api.workos.com");
    case CloudService::GoogleOAuth: return QStringLiteral("https://accounts.google.com");
    case CloudService::GoogleOAuthToken: return QStringLiteral("https://oauth2.googleapis.com");
    case CloudService::Gmail: return QStringLiteral("https://gmail.googleapis.com");
    case CloudService::MicrosoftIdentity: return QStringLiteral("https://login.microsoftonline.com");
    case CloudService::MicrosoftGraph: return QStringLiteral("https://graph.microsoft.com");
    }
    Q_UNREACHABLE();
    return {};
}

void warnOnce(const QString &variable)
{
    // The set lasts as long as the process and is guarded because it is shared between threads.
    // The line names the variable but leaves out its value.
    static QMutex mutex;
    static QSet<QString> warned;
    const QMutexLocker lock(&mutex);
    if (warned.contains(variable))
        return;
    warned.insert(variable);
    qCWarning(lcNetwork, "ServiceEndpoints.override ignored variable=%s reason=not-loopback", qPrintable(variable));
}

QUrl withoutTrailingSlash(QUrl url)
{
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

} // namespace

QString overrideName(CloudService service)
{
    switch (service) {
    case CloudService::OpenAI: return QStringLiteral("OPENAI");
    case CloudService::Gemini: return QStringLiteral("GEMINI");
    case CloudService::WorkOS: return QStringLiteral("WORKOS");
    case CloudService::GoogleOAuth:
    case CloudService::GoogleOAuthToken: return QStringLiteral("GOOGLE_OAUTH");
    case CloudService::Gmail: return QStringLiteral("GMAIL");
    case CloudService::MicrosoftIdentity: return QStringLiteral("MICROSOFT_IDENTITY");
    case CloudService::MicrosoftGraph: return QStringLiteral("MICROSOFT_GRAPH");
    }
    Q_UNREACHABLE();
    return {};
}

bool isLoopback(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // QUrl gives an IPv6 host without brackets, hence "::1". The name "localhost" does not count,
    // as it would depend on name resolution.
    const QString host = url.host(QUrl::FullyDecoded);
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

bool isSecureTransport(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("http") && isLoopback(url);
}

QUrl baseUrl(CloudService service)
{
    const QString variable = QStringLiteral("VELQ_TEST_%1_BASE_URL").arg(overrideName(service));
    // Trimming makes a blank variable count as unset, so it causes no warning.
    const QString value = qEnvironmentVariable(qPrintable(variable)).trimmed();
    if (!value.isEmpty()) {
        const QUrl candidate(value, QUrl::StrictMode);
        const QString scheme = candidate.scheme().toLower();
        // User information in the address rules an override out even on a loopback host.
        if (candidate.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            && isLoopback(candidate) && candidate.userInfo().isEmpty())
            return withoutTrailingSlash(candidate);
        warnOnce(variable);
    }
    return QUrl(defaultBase(service));
}

QUrl url(CloudService service, const QString &path)
{
    QUrl base = baseUrl(service);
    // Split by hand because setPath() would encode the "?" as part of the path. For
    // "/v1/messages?limit=5", q is 12, the path is "/v1/messages" and the query "limit=5". A path
    // in the base, such as an override's "/fake", stays in front.
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    base.setPath(base.path() + (q < 0 ? path : path.left(q)));
    if (q >= 0)
        base.setQuery(path.mid(q + 1));
    return base;
}

QUrl productPage(const QString &path)
{
    QUrl page(QStringLiteral("https://velq.ai"));
    // The path has to begin with "/", since a URL with a host is invalid otherwise.
    page.setPath(path);
    return page;
}

QUrl identityDashboard()
{
    return QUrl(QStringLiteral("https://dashboard.workos.com"));
}

} // namespace ServiceEndpoints
