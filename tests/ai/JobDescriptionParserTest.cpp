// SPDX-License-Identifier: MIT
// Job-description parsing: its prompt word for word, its reading of replies, and whole
// parses over the loopback model fakes with the translation step.
#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"
#include "VirtualTime.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"
#include "ai/MatchScoringError.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

// Shared by the decoding table and the fake server. Its numeric "salary" key belongs to no parsed
// field, yet kFields still comes out: an unknown key is ignored and does not fail the parse.
const QString kReply = QStringLiteral(
    R"({"title": "Data Engineer", "department": "Platform", "roleDescription": "Build pipelines.",)"
    R"( "mustHaveSkills": ["SQL", "Python"], "niceToHaveSkills": ["Airflow"], "salary": 10})");

void setInterfaceLanguage(const QString &code)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
}

// Flattens a result into one string so that a single comparison covers the five fields. Lists are
// joined with commas, so a skill containing a comma would look like two. An empty result is four
// separators and nothing else, "||||".
QString fields(const ParsedJobDescription &p)
{
    return QStringList{p.title, p.department, p.roleDescription, p.mustHaveSkills.join(QLatin1Char(',')),
                       p.niceToHaveSkills.join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}

const QString kFields = QStringLiteral("Data Engineer|Platform|Build pipelines.|SQL,Python|Airflow");

// Json stands for a thrown Json::JsonError, NotAnObject for a JobDescriptionParsingError: a reply
// that is valid JSON but has an array at the top takes the second path.
enum class Failure { None, Json, NotAnObject };

struct DecodeCase
{
    const char *name;
    QString reply;
    Failure failure = Failure::None;
    QString expected = kFields;
};

void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

// Fences are removed when untagged or tagged in lower-case "json"; prose before the object makes
// the reply fail as JSON. Wrong types are tolerated field by field: a number as title gives an
// empty title, and in the last row ["SQL", 3] empties that whole list. Strings that do fit are
// kept as they came, so " Lead " keeps its spaces and ["", "SQL", "SQL"] keeps its blank and its
// duplicate, flattened to ",SQL,SQL".
const DecodeCase kDecodes[] = {
    {"Bare", kReply},
    {"FenceTaggedJson", QStringLiteral(" ```json\n") + kReply + QStringLiteral("\n``` ")},
    {"UntaggedFence", QStringLiteral("```\n") + kReply + QStringLiteral("\n```")},
    {"ProseBeforeTheObject", QStringLiteral("Sure! ") + kReply, Failure::Json},
    {"UpperCaseFenceTagStays", QStringLiteral("```JSON\n") + kReply + QStringLiteral("\n```"), Failure::Json},
    {"TopLevelArray", QStringLiteral("[") + kReply + QStringLiteral("]"), Failure::NotAnObject},
    {"BareString", QStringLiteral("\"Data Engineer\""), Failure::Json},
    {"WrongTypesGiveEmptyFields", QStringLiteral(R"({"title": 7})"), Failure::None, QStringLiteral("||||")},
    {"ANumberAmongSkillsEmptiesTheList",
     QStringLiteral(R"({"title": " Lead ", "mustHaveSkills": ["SQL", 3], "niceToHaveSkills": ["", "SQL", "SQL"]})"),
     Failure::None, QStringLiteral(" Lead ||||,SQL,SQL")},
};

class JobDescriptionDecode : public ::testing::TestWithParam<DecodeCase>
{
};

} // namespace

TEST_P(JobDescriptionDecode, Reads)
{
    const DecodeCase &c = GetParam();
    switch (c.failure) {
    case Failure::Json:
        EXPECT_THROW((void)JobDescriptionParser::decode(c.reply), Json::JsonError);
        return;
    case Failure::NotAnObject:
        // Caught by hand because the user-visible text is checked too, which EXPECT_THROW cannot
        // do.
        try {
            (void)JobDescriptionParser::decode(c.reply);
            ADD_FAILURE() << "no error";
        } catch (const JobDescriptionParsingError &e) {
            EXPECT_EQ(e.errorDescription(), QStringLiteral("Something went wrong reading the AI response. Try again?"));
        }
        return;
    case Failure::None:
        EXPECT_EQ(fields(JobDescriptionParser::decode(c.reply)), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, JobDescriptionDecode, ::testing::ValuesIn(kDecodes),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs the real parser and translator against two loopback servers that play OpenAI and Gemini. A
// test picks the providers by setting API keys, installs the replies and then calls parse().
class JobDescriptionParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        // The canned reply is in English, so no translation request follows unless a test changes
        // the target.
        setInterfaceLanguage(QStringLiteral("en"));
    }
    // The language is a stored user setting that outlives the test, so it is removed here before
    // later tests can inherit it.
    void TearDown() override { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }

    /// Answers parsing requests with kReply and translation requests as a translator that
    /// gives "RU:" + the text, except for texts in @p untranslated.
    void openAIAnswers(QStringList untranslated = {})
    {
        openaiServer.routeHandler("POST", FakeOpenAI::kChatPath, [untranslated](const RecordedRequest &request) {
            const QString system =
                request.json()[QStringLiteral("messages")].toArray().first()[QStringLiteral("content")].toString();
            // The opening words of the system message tell the two kinds of request apart. If the
            // parsing prompt starts differently, its requests fall through to the translator
            // branch.
            if (system.startsWith(QStringLiteral("You are an HR assistant.")))
                return FakeOpenAI::chatReply(kReply);
            QJsonArray translations;
            const QStringList texts = FakeOpenAI::translationTexts(request);
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // The index is the text's position in the request, so a skipped text leaves a gap:
                // with "Python" fifth of six, the reply carries 0, 1, 2, 3 and 5.
                if (!untranslated.contains(texts[i]))
                    translations.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("text"), QString(QStringLiteral("RU:") + texts[i])}});
            }
            return FakeOpenAI::chatReply(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("translations"), translations}}).toJson(QJsonDocument::Compact)));
        });
    }
    QString parse(const QString &text = QStringLiteral("We are hiring a data engineer."))
    {
        // An AIModelError becomes its message, so tests can compare success and failure alike as a
        // string.
        try {
            return fields(awaitTask(parser.parse(text)));
        } catch (const AIModelError &e) {
            return e.errorDescription();
        }
    }

    // Declaration order matters: the fakes take pointers to the servers, and the parser takes the
    // translator and the clock, so what is used is built first and destroyed last.
    TestSupport::ScopedConfiguration config;
    TestSupport::VirtualTime clock;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator{&clock};
    JobDescriptionParser parser{translator, &clock};
};

TEST_F(JobDescriptionParsing, PromptMatchesItsGoldenFileAndTheDescriptionIsCutByCharacters)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    openAIAnswers();
    QString description;
    QString first12000;
    for (int i = 0; i < 20000; ++i) {
        // A woman technologist: three code points joined by ZWJ, five code units, one character.
        description += i % 2 ? QStringLiteral("\U0001F469\u200D\U0001F4BB") : QStringLiteral("d");
        // The text holds i + 1 characters here, so index 11999 captures exactly the first 12000.
        if (i == 11999)
            first12000 = description;
    }
    EXPECT_EQ(parse(description), kFields);

    ASSERT_EQ(openai.chatRequestCount(), 1) << "no translation for English";
    const RecordedRequest request = openai.chatRequests().first();
    const QJsonArray messages = request.json()[QStringLiteral("messages")].toArray();
    QFile golden(TestSupport::TestPaths::data(QStringLiteral("ai/job_description.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(messages[0][QStringLiteral("content")].toString(), QString::fromUtf8(golden.readAll()));
    const QString sent = messages[1][QStringLiteral("content")].toString();
    EXPECT_EQ(sent, first12000);
    // 6000 single letters and 6000 five-unit emoji make 36000 code units; a cut at 12000 units
    // would have kept a third of that.
    EXPECT_EQ(sent.size(), 6000 + 6000 * 5);
    EXPECT_DOUBLE_EQ(request.json()[QStringLiteral("temperature")].toDouble(), 0.2);
}

TEST_F(JobDescriptionParsing, ProviderChoice)
{
    // Gemini alone, failing: the caller learns how it failed.
    config.set("GEMINI_API_KEY", QStringLiteral("gm-test"));
    gemini.replyWith(FakeReply::text("busy", 429));
    EXPECT_EQ(parse(), QStringLiteral("Gemini request failed: Gemini API returned status 429."));

    // With OpenAI as well, Gemini's failure is invisible.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    openAIAnswers();
    EXPECT_EQ(parse(), kFields);
    // One request from each of the two parses so far: the 429 was not retried.
    EXPECT_EQ(gemini.generateRequestCount(), 2);

    // Gemini answering is enough.
    gemini.replyWith(FakeGemini::generateReply(kReply));
    openaiServer.clearRequests();
    EXPECT_EQ(parse(), kFields);
    EXPECT_EQ(openai.chatRequestCount(), 0);
}

TEST_F(JobDescriptionParsing, FieldsFollowTheTranslationTarget)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    openAIAnswers({QStringLiteral("Python")});
    setInterfaceLanguage(QStringLiteral("ru"));
    // One batch: title, department, description, must-have, nice-to-have. An item the
    // translator left out stays as it was.
    EXPECT_EQ(parse(), QStringLiteral("RU:Data Engineer|RU:Platform|RU:Build pipelines.|RU:SQL,Python|RU:Airflow"));
    ASSERT_EQ(openai.chatRequestCount(), 2);
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests().last()),
              (QStringList{QStringLiteral("Data Engineer"), QStringLiteral("Platform"), QStringLiteral("Build pipelines."),
                           QStringLiteral("SQL"), QStringLiteral("Python"), QStringLiteral("Airflow")}));

    // The configured target wins over the Russian interface and is read without regard to case or
    // surrounding spaces, so "  EN " means English and the translation request disappears.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("  EN "));
    openaiServer.clearRequests();
    EXPECT_EQ(parse(), kFields);
    EXPECT_EQ(openai.chatRequestCount(), 1);
}
