// SPDX-License-Identifier: MIT
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include "ScopedConfiguration.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

const QString kRussianCatalogue = QStringLiteral(":/i18n/velq_ru.qm");

/// Sets the stored interface language for one test and removes it afterwards.
class LanguageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_catalogue) {
            QCoreApplication::removeTranslator(m_catalogue.get());
            m_catalogue.reset();
        }
        const auto defaults = UserDefaults::open();
        defaults->remove(QLatin1String(Constants::kAppLanguageKey));
        defaults->remove(QLatin1String(Constants::kCatalogueLanguagesKey));
    }
    static void storeLanguage(const QVariant &code)
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
    }
    void loadRussianCatalogue()
    {
        m_catalogue = std::make_unique<QTranslator>();
        ASSERT_TRUE(m_catalogue->load(kRussianCatalogue));
        ASSERT_TRUE(QCoreApplication::installTranslator(m_catalogue.get()));
    }

    TestSupport::ScopedConfiguration m_config;
    std::unique_ptr<QTranslator> m_catalogue;
};

TEST_F(LanguageTest, StoredCodeIsReturnedExactlyAsWritten)
{
    storeLanguage(QStringLiteral(" RU-ru"));
    EXPECT_EQ(Constants::appLanguageCode(), QStringLiteral(" RU-ru"));
    storeLanguage(QStringLiteral("de"));
    EXPECT_EQ(Constants::appLanguageCode(), QStringLiteral("de"));
    // A value that is not a text does not count.
    storeLanguage(QStringList{QStringLiteral("ru")});
    EXPECT_EQ(Constants::appLanguageCode(), Constants::languageCodeFromPreferred(Constants::preferredLanguages()));
}

TEST(LanguageCode, FromPreferredLanguages)
{
    EXPECT_EQ(Constants::languageCodeFromPreferred({QStringLiteral("de-DE"), QStringLiteral("en")}), QStringLiteral("de"));
    EXPECT_EQ(Constants::languageCodeFromPreferred({QStringLiteral("pt-BR")}), QStringLiteral("pt"));
    EXPECT_EQ(Constants::languageCodeFromPreferred({QStringLiteral("zh-Hans-CN")}), QStringLiteral("zh"));
    EXPECT_EQ(Constants::languageCodeFromPreferred({QStringLiteral("fr")}), QStringLiteral("fr"));
    EXPECT_EQ(Constants::languageCodeFromPreferred({}), QStringLiteral("en"));
}

TEST(LanguageNames, TableThenSystemNamesThenEnglish)
{
    const struct
    {
        const char *code;
        const char *name;
    } cases[] = {{"ru", "Russian"},  {"fr", "French"},   {"de", "German"},   {"es", "Spanish"},
                 {"it", "Italian"},  {"ja", "Japanese"}, {"ko", "Korean"},   {"ar", "Arabic"},
                 {"pt", "Portuguese"}, {"zh", "Chinese"}, {"en", "English"}, {"nl", "Dutch"},
                 {"ru-RU", "Russian (Russia)"}, {"RU", "Russian"}, {"zz", "English"}, {"", "English"}};
    for (const auto &c : cases)
        EXPECT_EQ(Constants::languageName(QString::fromUtf8(c.code)), QString::fromUtf8(c.name)) << c.code;
}

TEST_F(LanguageTest, PromptSuffixNamesTheInterfaceLanguage)
{
    storeLanguage(QStringLiteral("en"));
    EXPECT_EQ(Constants::languageInstruction(), QString());
    storeLanguage(QStringLiteral("de"));
    EXPECT_EQ(Constants::languageInstruction(),
              QStringLiteral("\n\nIMPORTANT: Respond entirely in German. All titles, body text, reasoning, labels, "
                             "suggestions, strengths, concerns, and recommendations must be written in German."));
    // The name table compares exactly: a code with a region is named by the system.
    storeLanguage(QStringLiteral("ru-RU"));
    EXPECT_EQ(Constants::appLanguageName(), QStringLiteral("Russian (Russia)"));
    EXPECT_TRUE(Constants::languageInstruction().contains(QStringLiteral("in Russian (Russia).")));
}

TEST_F(LanguageTest, TranslationTargetNameIsTrimmedAndLowerCased)
{
    storeLanguage(QStringLiteral("en"));
    m_config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("  RU  "));
    EXPECT_EQ(Constants::translationTargetLanguageName(), QStringLiteral("Russian"));
    m_config.unset("VELQ_TRANSLATION_TARGET_LANGUAGE");
    EXPECT_EQ(Constants::translationTargetLanguageName(), QStringLiteral("English"));
}

TEST_F(LanguageTest, PickerWithoutACatalogue)
{
    const QString en = QStringLiteral("Start interview");
    const QString ru = QStringLiteral("Начать собеседование");
    const struct
    {
        const char *code;
        bool russian;
    } cases[] = {{"ru", true}, {"RU", true}, {"ru-RU", true}, {"Ru_ru", true}, {"en", false}, {"de", false}, {"r", false}};
    for (const auto &c : cases) {
        storeLanguage(QString::fromUtf8(c.code));
        EXPECT_EQ(localizeText(en, ru), c.russian ? ru : en) << c.code;
    }
}

TEST_F(LanguageTest, GivenPairWinsOverTheCatalogue)
{
    loadRussianCatalogue();
    // Texts whose catalogue entry serves another place (a role's "Name", "Flag" as a verb on a
    // button): the pair given where they are shown is what the user reads.
    const struct
    {
        const char *en;
        const char *ru;
    } pairs[] = {{"Name", "Имя"},
                 {"Follow-up", "Уточнение"},
                 {"Flag", "Отметка"},
                 {"Archive", "Архивировать"},
                 {"Unarchive", "Разархивировать"},
                 {"Ask", "Спросить"},
                 {"Mismatch", "Не совпадает"}};
    for (const auto &p : pairs) {
        const QString en = QString::fromUtf8(p.en);
        const QString ru = QString::fromUtf8(p.ru);
        ASSERT_NE(catalogueText(en), en) << p.en << " is in the catalogue";
        ASSERT_NE(catalogueText(en), ru) << p.en << " reads otherwise there";
        storeLanguage(QStringLiteral("ru"));
        EXPECT_EQ(localizeText(en, ru), ru) << p.en;
        // A Russian catalogue loaded at start does not turn an English interface Russian.
        storeLanguage(QStringLiteral("en"));
        EXPECT_EQ(localizeText(en, ru), en) << p.en;
    }
    // A text given without a Russian form comes from the catalogue, else stays as it is.
    storeLanguage(QStringLiteral("ru"));
    EXPECT_EQ(localizeText(QStringLiteral("Unknown"), QString()), QStringLiteral("Неизвестно"));
    EXPECT_EQ(localizeText(QStringLiteral("Not in the catalogue"), QString()), QStringLiteral("Not in the catalogue"));
    EXPECT_EQ(catalogueText(QStringLiteral("Culture & Values")), QStringLiteral("Культура и ценности"));
    EXPECT_EQ(catalogueText(QStringLiteral("Moved to %1")).arg(catalogueText(QStringLiteral("Screening"))),
              QStringLiteral("Перемещён: Скрининг"));
}

TEST_F(LanguageTest, UnknownAndTeamNamesFollowTheCatalogue)
{
    EXPECT_TRUE(isUnknownPlaceholder(std::nullopt));
    EXPECT_TRUE(isUnknownPlaceholder(QStringLiteral(" \n")));
    EXPECT_TRUE(isUnknownPlaceholder(QStringLiteral("  unknown ")));
    EXPECT_FALSE(isUnknownPlaceholder(QStringLiteral("Unknownson")));
    EXPECT_EQ(displayNameOrUnknown(QStringLiteral("  unknown ")), QStringLiteral("Unknown"));
    EXPECT_EQ(displayNameOrUnknown(QStringLiteral("  Ada Lovelace \n")), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(organizationDisplayName(QStringLiteral("my team")), QStringLiteral("My Team"));
    EXPECT_EQ(organizationDisplayName(std::nullopt), QStringLiteral("My Team"));
    EXPECT_EQ(organizationDisplayName(QStringLiteral(" Acme ")), QStringLiteral("Acme"));

    loadRussianCatalogue();
    EXPECT_TRUE(isUnknownPlaceholder(QStringLiteral("НЕИЗВЕСТНО")));
    EXPECT_EQ(displayNameOrUnknown(QStringLiteral("unknown")), QStringLiteral("Неизвестно"));
    EXPECT_EQ(organizationDisplayName(QStringLiteral("MY TEAM")), QStringLiteral("Моя команда"));
    EXPECT_EQ(organizationDisplayName(QStringLiteral("моя команда")), QStringLiteral("Моя команда"));
    EXPECT_EQ(organizationDisplayName(QStringLiteral("Acme")), QStringLiteral("Acme"));
}

TEST(LetterScalars, LettersAndMarksOnly)
{
    EXPECT_FALSE(containsNonLetterScalar(QString()));
    EXPECT_FALSE(containsNonLetterScalar(QStringLiteral("abcЖ日")));
    EXPECT_FALSE(containsNonLetterScalar(QStringLiteral("e\u0301")));
    EXPECT_FALSE(containsNonLetterScalar(QStringLiteral("\U0001D400"))); // a letter outside the BMP
    EXPECT_TRUE(containsNonLetterScalar(QStringLiteral("a1")));
    EXPECT_TRUE(containsNonLetterScalar(QStringLiteral("a-b")));
    EXPECT_TRUE(containsNonLetterScalar(QStringLiteral("a b")));
    EXPECT_TRUE(containsNonLetterScalar(QStringLiteral("😀")));
}

TEST_F(LanguageTest, ChoosingALanguageIsAnnouncedOnceAndStored)
{
    storeLanguage(QStringLiteral("en"));
    InterfaceLanguage language;
    QSignalSpy changed(&language, &InterfaceLanguage::codeChanged);
    language.setCode(QStringLiteral("ru"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(language.code(), QStringLiteral("ru"));
    EXPECT_EQ(language.name(), QStringLiteral("Russian"));
    EXPECT_EQ(language.localizeText(QStringLiteral("Save"), QStringLiteral("Сохранить")), QStringLiteral("Сохранить"));
    EXPECT_EQ(UserDefaults::open()->value(QLatin1String(Constants::kCatalogueLanguagesKey)).toStringList(),
              QStringList{QStringLiteral("ru")});

    language.setCode(QStringLiteral("ru"));
    language.setCode(QStringLiteral("  "));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(language.code(), QStringLiteral("ru"));
}

TEST_F(LanguageTest, CatalogueOfTheChosenLanguageIsLoadedAtStart)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kCatalogueLanguagesKey), QStringList{QStringLiteral("ru")});
    QTranslator *translator = Localization::installCatalogue(QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(catalogueText(QStringLiteral("Hiring Manager")), QStringLiteral("Нанимающий менеджер"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(catalogueText(QStringLiteral("Hiring Manager")), QStringLiteral("Hiring Manager"));

    UserDefaults::open()->setValue(QLatin1String(Constants::kCatalogueLanguagesKey), QStringList{QStringLiteral("en")});
    EXPECT_EQ(Localization::installCatalogue(QCoreApplication::instance()), nullptr);
    EXPECT_TRUE(Localization::cataloguePath(QStringLiteral("../ru")).isEmpty());
}

TEST_F(LanguageTest, QtsOwnTextsFollowTheCatalogue)
{
    // Qt's translations come from Qt's folder (scripts/setup installs them): the standard
    // buttons of the file chooser read in Russian; its labels come from our catalogue.
    const auto translate = [](const char *context, const char *text) { return QCoreApplication::translate(context, text); };
    EXPECT_EQ(translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    const QList<QTranslator *> qt = Localization::installQtTranslations(QCoreApplication::instance(), QStringLiteral("ru_RU"));
    EXPECT_EQ(qt.size(), 2) << "qtbase_ru and qtdeclarative_ru";
    loadRussianCatalogue();
    EXPECT_EQ(translate("QPlatformTheme", "Open"), QStringLiteral("Открыть"));
    EXPECT_EQ(translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(translate("FileDialog", "File name"), QStringLiteral("Имя файла"));
    EXPECT_EQ(m_catalogue->language(), QStringLiteral("ru_RU")) << "what the app hands on to Qt's translations";
    for (QTranslator *t : qt) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_TRUE(Localization::installQtTranslations(QCoreApplication::instance(), QStringLiteral("../ru")).isEmpty());
}

} // namespace
