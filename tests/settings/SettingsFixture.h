// SPDX-License-Identifier: MIT
// The settings window's services for real: two users' workspaces in a store file, the
// sign-in service signed in as Ada over a keyring service of its own, the coordinator, and
// user defaults of the test's own.
#pragma once

#include "../live/RunningInterview.h"
#include "AwaitTask.h"
#include "ScopedConfiguration.h"
#include "export/WorkspaceSeed.h"
#include "app/ShellScreenDriver.h"

#include "SettingsViewModel.h"
#include "auth/AuthService.h"
#include "model/Interview.h"
#include "live/InterviewCoordinator.h"
#include "Utilities/KeychainService.h"
#include "Utilities/UserDefaults.h"
#include "Motion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace SettingsTest {

/// A screen test's language, stored as the user's choice and picked by the texts, with the
/// animations still; English and moving again when it ends.
class ScreenLanguage
{
public:
    explicit ScreenLanguage(const QString &code)
        : m_stored(storedAsChoice(code))
        , m_language(code)
    {
        Motion::instance().setReduceMotion(true);
    }
    ~ScreenLanguage()
    {
        Motion::instance().setReduceMotion(false);
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
    }
    ScreenLanguage(const ScreenLanguage &) = delete;
    ScreenLanguage &operator=(const ScreenLanguage &) = delete;

private:
    /// The user's choice comes first, so that the texts find it already made.
    static QString storedAsChoice(const QString &code)
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
        return code;
    }

    QString m_stored;
    ShellTest::InterfaceLanguage m_language;
};

class SettingsFixture : public WorkspaceSeed
{
protected:
    void SetUp() override
    {
        WorkspaceSeed::SetUp();
        ASSERT_TRUE(configDir.isValid());
        config.set("XDG_CONFIG_HOME", configDir.path());
        seedTwoUsers();
        auth = std::make_unique<AuthService>(time, time, service);
        const InterviewCoordinator::Settings settings = LiveTest::RunningInterview::settings(time);
        coordinator = std::make_unique<InterviewCoordinator>(settings);
    }
    void TearDown() override
    {
        model.reset();
        coordinator.reset();
        auth.reset();
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            TestSupport::awaitTask(keychain.remove(QString::fromLatin1(account)));
        WorkspaceSeed::TearDown();
    }

    /// An unsigned access token for @p subject, as the identity provider's tokens are read.
    [[nodiscard]] QString token(const QString &subject, const QString &email) const
    {
        const QJsonObject claims{{"sub", subject}, {"email", email}, {"exp", double(time.now().toSecsSinceEpoch() + 3600)}};
        return QStringLiteral("eyJhbGciOiJub25lIn0.")
            + QString::fromLatin1(QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
                QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
            + QStringLiteral(".sig");
    }
    /// Signed in as Ada, her seeded record loaded.
    void signInAsAda()
    {
        TestSupport::awaitTask(keychain.set(token(QStringLiteral("user_ada"), QStringLiteral("ada@example.com")),
                                            QStringLiteral("access_token")));
        TestSupport::awaitTask(auth->restoreSession(&context()));
        ASSERT_EQ(auth->authState(), AuthService::AuthState::authenticated);
        ASSERT_EQ(auth->currentUser(), ada);
    }
    /// The window's model over the services; relaunches are counted, not made.
    SettingsViewModel &makeModel(SettingsViewModel::Settings settings = {})
    {
        if (!settings.relaunch) {
            settings.relaunch = [this] {
                ++relaunches;
                return relaunchFailure;
            };
        }
        if (!settings.clock)
            settings.clock = &time;
        if (settings.saveFolder.isEmpty())
            settings.saveFolder = configDir.path();
        model = std::make_unique<SettingsViewModel>(*auth, context(), coordinator.get(), calendar, std::move(settings));
        return *model;
    }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir configDir;
    const QString service = QStringLiteral("com.velq.ai.test.settings.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<InterviewCoordinator> coordinator;
    CalendarAccess *calendar = nullptr;
    std::unique_ptr<SettingsViewModel> model;
    int relaunches = 0;
    QString relaunchFailure;
};

} // namespace SettingsTest
