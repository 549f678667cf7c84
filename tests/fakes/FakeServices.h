// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <QMap>
#include <QObject>
#include <QString>

/// @brief One loopback fake per cloud service, for tests and for end-to-end runs of
/// the real app.
///
/// Each fake is a FakeHttpServer under the name its override variable uses
/// ("OPENAI", "GEMINI", "WORKOS", "GOOGLE_OAUTH", "GMAIL", "MICROSOFT_IDENTITY",
/// "MICROSOFT_GRAPH") plus "CONVEX" for the workspace backend.
class FakeServices : public QObject
{
    Q_OBJECT
public:
    explicit FakeServices(QObject *parent = nullptr);

    /// Starts every fake. @return false when one of them could not listen.
    bool start();
    [[nodiscard]] FakeHttpServer *server(const QString &name) const { return m_servers.value(name); }
    [[nodiscard]] QStringList names() const { return m_servers.keys(); }
    /// @return the environment that points the app at these fakes
    /// (VELQ_TEST_<NAME>_BASE_URL for each service, CONVEX_URL for the backend).
    [[nodiscard]] QMap<QString, QString> environment() const;
    /// Sets that environment in the current process.
    void exportEnvironment() const;

private:
    QMap<QString, FakeHttpServer *> m_servers;
};
