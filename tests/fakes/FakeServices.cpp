// SPDX-License-Identifier: MIT
#include "FakeServices.h"

namespace {
const QStringList kServiceNames = {
    QStringLiteral("OPENAI"),       QStringLiteral("GEMINI"),
    QStringLiteral("WORKOS"),       QStringLiteral("GOOGLE_OAUTH"),
    QStringLiteral("GMAIL"),        QStringLiteral("MICROSOFT_IDENTITY"),
    QStringLiteral("MICROSOFT_GRAPH"), QStringLiteral("CONVEX"),
};
} // namespace

FakeServices::FakeServices(QObject *parent)
    : QObject(parent)
{
    for (const QString &name : kServiceNames)
        m_servers.insert(name, new FakeHttpServer(this));
}

bool FakeServices::start()
{
    for (FakeHttpServer *server : std::as_const(m_servers)) {
        if (!server->listen())
            return false;
    }
    return true;
}

QMap<QString, QString> FakeServices::environment() const
{
    QMap<QString, QString> env;
    for (auto it = m_servers.cbegin(); it != m_servers.cend(); ++it) {
        const QString url = it.value()->baseUrl().toString();
        if (it.key() == QLatin1String("CONVEX"))
            env.insert(QStringLiteral("CONVEX_URL"), url);
        else
            env.insert(QStringLiteral("VELQ_TEST_%1_BASE_URL").arg(it.key()), url);
    }
    return env;
}

void FakeServices::exportEnvironment() const
{
    const auto env = environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        qputenv(qPrintable(it.key()), it.value().toUtf8());
}
