// SPDX-License-Identifier: MIT
// The audio tests read user-facing texts in the interface language. Test programs of
// other areas run at the same time and switch the language in the shared user defaults,
// so this program keeps its own: a private configuration folder, set before anything
// opens the settings.
#include "Utilities/Constants.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrivateSettings : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

const auto *const kPrivateSettings = ::testing::AddGlobalTestEnvironment(new PrivateSettings);

TEST(SettingsIsolation, TheInterfaceLanguageIsThisProgramsOwn)
{
    EXPECT_TRUE(UserDefaults::open()->fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_FALSE(UserDefaults::open()->contains(QLatin1String(Constants::kAppLanguageKey)));
    EXPECT_EQ(localizeText(QStringLiteral("Yes"), QStringLiteral("Да")), QStringLiteral("Yes"));
}

} // namespace
