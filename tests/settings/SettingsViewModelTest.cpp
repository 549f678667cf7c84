// SPDX-License-Identifier: MIT
// The settings window's language, its restart, and the Preferences tab's answers on the
// signed-in user's record.
#include "SettingsFixture.h"

#include "PreferencesTabModel.h"
#include "TextPicker.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QSignalSpy>

using SettingsTest::SettingsFixture;

namespace {

QVariant stored(const char *key)
{
    return UserDefaults::open()->value(QLatin1String(key));
}

} // namespace

TEST(SettingsLanguage, TheFirstOpeningTakesTheFirstSystemLanguage)
{
    const struct
    {
        QStringList system;
        const char *stored;
    } cases[] = {
        {{QStringLiteral("ru-RU"), QStringLiteral("en-US")}, "ru"},
        {{QStringLiteral("de-DE"), QStringLiteral("ru-RU")}, "de"},
        {{QStringLiteral("zh-Hans-CN")}, "zh"},
        {{QStringLiteral("en")}, "en"},
        {{}, "en"},
        {{QStringLiteral("C")}, "en"},
        {{QStringLiteral("POSIX"), QStringLiteral("ru-RU")}, "ru"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.system.join(u',')));
        EXPECT_EQ(SettingsViewModel::firstLanguage(c.system), QString::fromLatin1(c.stored));
    }
}

TEST_F(SettingsFixture, OpeningStoresALanguageOnlyWhenNoneIsStored)
{
    const struct
    {
        std::optional<QString> before;
        QStringList system;
        QString after;
        int index;
    } cases[] = {
        {std::nullopt, {QStringLiteral("ru-RU"), QStringLiteral("en-US")}, QStringLiteral("ru"), 1},
        // A code the picker does not offer is stored as found, and neither row is chosen.
        {std::nullopt, {QStringLiteral("de-DE")}, QStringLiteral("de"), -1},
        {std::nullopt, {QStringLiteral("C")}, QStringLiteral("en"), 0},
        {QString(), {}, QStringLiteral("en"), 0},
        // A stored language is left alone, whatever the system's.
        {QStringLiteral("en"), {QStringLiteral("ru-RU")}, QStringLiteral("en"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after.toStdString());
        {
            const auto defaults = UserDefaults::open();
            if (c.before)
                defaults->setValue(QLatin1String(Constants::kAppLanguageKey), *c.before);
            else
                defaults->remove(QLatin1String(Constants::kAppLanguageKey));
        }
        SettingsViewModel::Settings settings;
        settings.systemLanguages = [system = c.system] { return system; };
        SettingsViewModel &settingsModel = makeModel(settings);
        settingsModel.shown();
        EXPECT_EQ(stored(Constants::kAppLanguageKey).toString(), c.after);
        EXPECT_EQ(settingsModel.language(), c.after);
        EXPECT_EQ(settingsModel.languageIndex(), c.index);
        EXPECT_FALSE(settingsModel.showRestartAlert());
    }
}

TEST_F(SettingsFixture, ChoosingALanguageStoresItAndAsksForARestart)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
    SettingsViewModel &settingsModel = makeModel();
    settingsModel.shown();

    // The language already chosen changes nothing.
    settingsModel.chooseLanguage(QStringLiteral("en"));
    EXPECT_FALSE(settingsModel.showRestartAlert());
    EXPECT_FALSE(stored(Constants::kCatalogueLanguagesKey).isValid());
    // A code the picker does not offer is refused.
    settingsModel.chooseLanguage(QStringLiteral("../de"));
    EXPECT_EQ(stored(Constants::kAppLanguageKey).toString(), QStringLiteral("en"));

    QSignalSpy texts(&TextPicker::instance(), &TextPicker::languageChanged);
    settingsModel.chooseLanguage(QStringLiteral("ru"));
    EXPECT_EQ(stored(Constants::kAppLanguageKey).toString(), QStringLiteral("ru"));
    EXPECT_EQ(stored(Constants::kCatalogueLanguagesKey).toStringList(), QStringList{QStringLiteral("ru")});
    EXPECT_EQ(settingsModel.languageIndex(), 1);
    EXPECT_TRUE(settingsModel.showRestartAlert());
    // The texts follow at once.
    EXPECT_FALSE(texts.isEmpty());
    EXPECT_EQ(localizeText(QStringLiteral("Later"), QStringLiteral("Позже")), QStringLiteral("Позже"));

    // "Later" closes the alert and keeps the language; nothing restarts.
    settingsModel.later();
    EXPECT_FALSE(settingsModel.showRestartAlert());
    EXPECT_EQ(stored(Constants::kAppLanguageKey).toString(), QStringLiteral("ru"));
    EXPECT_EQ(relaunches, 0);

    // "Restart Now" restarts; a restart that could not start its successor says so.
    settingsModel.chooseLanguage(QStringLiteral("en"));
    ASSERT_TRUE(settingsModel.showRestartAlert());
    relaunchFailure = QStringLiteral("VELQ could not start again (velq: gone).");
    settingsModel.restartNow();
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(settingsModel.showRestartAlert());
    EXPECT_EQ(settingsModel.restartError(), relaunchFailure);
    relaunchFailure.clear();
    settingsModel.chooseLanguage(QStringLiteral("ru"));
    EXPECT_TRUE(settingsModel.restartError().isEmpty());
    settingsModel.restartNow();
    EXPECT_EQ(relaunches, 2);
    EXPECT_TRUE(settingsModel.restartError().isEmpty());
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
}

TEST_F(SettingsFixture, PickersStoreEnglishValuesOnTheSignedInUser)
{
    PreferencesTabModel &preferences = *makeModel().preferences();
    EXPECT_FALSE(preferences.hasUser());
    // Nobody signed in: nothing to write.
    preferences.choose(int(PreferencesTabModel::Field::TeamSize), 1);
    EXPECT_FALSE(ada->teamSize().has_value());

    signInAsAda();
    EXPECT_TRUE(preferences.hasUser());
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    const QStringList frequencies = PreferencesTabModel::options(PreferencesTabModel::Field::InterviewFrequency);
    const qsizetype twoOrThree = frequencies.indexOf(QStringLiteral("2-3 times/week"));
    ASSERT_GE(twoOrThree, 0);
    const QVariantMap shownBefore = preferences.fields().at(0).toMap();
    EXPECT_EQ(shownBefore.value(QStringLiteral("selected")).toInt(), 0);
    EXPECT_EQ(shownBefore.value(QStringLiteral("choices")).toStringList().value(0), QStringLiteral("Не задано"));

    time.advance(std::chrono::minutes(5));
    preferences.choose(int(PreferencesTabModel::Field::InterviewFrequency), int(twoOrThree) + 1);
    // Shown in Russian, stored in English.
    EXPECT_EQ(ada->interviewFrequency(), QStringLiteral("2-3 times/week"));
    EXPECT_EQ(ada->updatedAt(), time.now());
    const QVariantMap shown = preferences.fields().at(0).toMap();
    EXPECT_EQ(shown.value(QStringLiteral("selected")).toInt(), int(twoOrThree) + 1);
    EXPECT_EQ(shown.value(QStringLiteral("shown")).toString(), QStringLiteral("2-3 раза в неделю"));

    // "Not set" is no value, not an empty text, and still stamps the record.
    time.advance(std::chrono::minutes(5));
    preferences.choose(int(PreferencesTabModel::Field::InterviewFrequency), 0);
    EXPECT_FALSE(ada->interviewFrequency().has_value());
    EXPECT_EQ(ada->updatedAt(), time.now());
    context().save();
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT COUNT(*) FROM \"User\" WHERE tokenIdentifier = 'user_ada' AND "
                                         "interviewFrequency IS NULL")),
              1);

    // Rows outside the list change nothing; a value stored outside the list shows as it stands.
    preferences.choose(int(PreferencesTabModel::Field::TeamSize), 99);
    preferences.choose(7, 1);
    EXPECT_FALSE(ada->teamSize().has_value());
    ada->setPrimaryUseCase(QStringLiteral("Hiring robots"));
    const QVariantMap outside = preferences.fields().at(2).toMap();
    EXPECT_EQ(outside.value(QStringLiteral("selected")).toInt(), -1);
    EXPECT_EQ(outside.value(QStringLiteral("shown")).toString(), QStringLiteral("Hiring robots"));

    // Signing out takes the pickers away at once.
    QSignalSpy userChanged(&preferences, &PreferencesTabModel::userChanged);
    TestSupport::awaitTask(auth->signOut());
    EXPECT_FALSE(userChanged.isEmpty());
    EXPECT_FALSE(preferences.hasUser());
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
}
