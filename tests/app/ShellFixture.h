// SPDX-License-Identifier: MIT
#pragma once

#include "../live/RunningInterview.h"
#include "AwaitTask.h"
#include "QmlSmoke.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "GateViewModel.h"
#include "ShellViewModel.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"
#include "auth/AuthService.h"
#include "model/Interview.h"
#include "live/InterviewCoordinator.h"
#include "model/ModelContainer.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "platform/core/UrlOpener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace ShellTest {

/// An unsigned access token with @p claims, as the identity provider's tokens are read.
inline QString accessToken(QJsonObject claims, const QDateTime &now)
{
    claims.insert(QStringLiteral("exp"), double(now.toSecsSinceEpoch() + 3600));
    return QStringLiteral("eyJhbGciOiJub25lIn0.")
        + QString::fromLatin1(QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".sig");
}

/// The desktop's link opener as the shell sees it: records each page and says whether it opened.
struct RecordingOpener final : UrlOpener
{
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

/// The window's coordinator. Tests start and stop its interviews for real (startLive(),
/// stopLive()); a screen test whose pictures must show the records untouched by a stop (a
/// real stop completes the record and adds its candidate) sets the running state here.
class ShellCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::InterviewCoordinator;
    using InterviewCoordinator::setCurrentInterview;
    using InterviewCoordinator::setIsActive;
};

/// The window's services for real: a store file, the sign-in service over a keyring service
/// of its own, the coordinator, and the shell's models over them.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        ModelContainer::Options options;
        options.clock = &time;
        options.sleeper = &time;
        container = ModelContainer::open(storePath(), options);
        auth = std::make_unique<AuthService>(time, time, service);
        const InterviewCoordinator::Settings settings = LiveTest::RunningInterview::settings(time);
        coordinator = std::make_unique<ShellCoordinator>(settings);
        shell = std::make_unique<ShellViewModel>(*auth, *coordinator, context(), &links, time, translation,
                                                jobDescriptions);
    }
    void TearDown() override
    {
        for (InterviewCoordinator *c : std::as_const(m_started)) {
            if (c && (c->isActive() || c->isStopping()))
                stopLive(*c);
        }
        shell.reset();
        coordinator.reset();
        auth.reset();
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            TestSupport::awaitTask(keychain.remove(QString::fromLatin1(account)));
    }

    /// Starts @p interview for real on @p on (the window's coordinator unless given), as the
    /// signed-in user starts it (see LiveTest::RunningInterview).
    void startLive(Interview *interview, InterviewCoordinator *on = nullptr)
    {
        InterviewCoordinator &c = on ? *on : *coordinator;
        if (!m_sessions)
            m_sessions = std::make_unique<LiveTest::RunningInterview>();
        if (!m_started.contains(&c))
            m_started << &c;
        LiveTest::RunningInterview::start(c, interview, context(), auth->currentUser());
    }
    /// Stops the interview running on @p on (the window's coordinator unless given) and
    /// waits for the end of its stop.
    void stopLive(InterviewCoordinator *on = nullptr) { stopLive(on ? *on : *coordinator); }
    void stopLive(InterviewCoordinator &on)
    {
        // A stop held in its analyses (stopLiveIntoAnalyses()) gets its answers now.
        if (m_sessions)
            m_sessions->releaseHeldReplies();
        if (on.isActive())
            on.requestStop();
        LiveTest::RunningInterview::finishStop(on, &time);
    }
    /// Stops the interview running on @p on (the window's coordinator unless given) and
    /// returns while it is being analysed: the record is completed and the model's answers
    /// are held back until finishAnalyses().
    void stopLiveIntoAnalyses(InterviewCoordinator *on = nullptr)
    {
        ASSERT_TRUE(m_sessions) << "no interview was started";
        m_sessions->stopIntoAnalyses(on ? *on : *coordinator, &time);
    }
    /// Answers the analyses held by stopLiveIntoAnalyses() and waits for the end of the stop.
    void finishAnalyses(InterviewCoordinator *on = nullptr)
    {
        ASSERT_TRUE(m_sessions) << "no interview was started";
        m_sessions->releaseAnalyses(on ? *on : *coordinator);
    }

    [[nodiscard]] QString storePath() const { return dir.filePath(QStringLiteral("VELQ.store")); }
    ModelContext &context() { return container->mainContext(); }
    GateViewModel &gate() { return *shell->gate(); }

    /// Leaves a session in the keyring, as an earlier run of the app would.
    void saveSession(const QJsonObject &claims = defaultClaims())
    {
        TestSupport::awaitTask(keychain.set(accessToken(claims, time.now()), QStringLiteral("access_token")));
    }
    /// A restored session: signed in as @p claims, the account loaded.
    void signIn(const QJsonObject &claims = defaultClaims())
    {
        saveSession(claims);
        TestSupport::awaitTask(auth->restoreSession(&context()));
        ASSERT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    }
    static QJsonObject defaultClaims()
    {
        return {{"sub", "user_ada"}, {"email", "ada@example.com"}, {"given_name", "Ada"}, {"family_name", "Lovelace"}};
    }
    /// Rows of @p table in the store file, read by a connection of its own.
    [[nodiscard]] qint64 storedRows(const char *table) const
    {
        SqliteConnection db(storePath());
        SqliteStatement count(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table)));
        return count.step() ? count.columnInt(0) : -1;
    }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir dir;
    TestSupport::VirtualTime time;
    std::unique_ptr<ModelContainer> container;
    const QString service = QStringLiteral("com.velq.ai.test.shell.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    RecordingOpener links;
    // The workspace's model services, made once as the app makes them.
    const AITranslationService translation;
    const JobDescriptionParser jobDescriptions{translation};
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<ShellCoordinator> coordinator;
    std::unique_ptr<ShellViewModel> shell;

private:
    std::unique_ptr<LiveTest::RunningInterview> m_sessions;
    QList<QPointer<InterviewCoordinator>> m_started;
};

} // namespace ShellTest
