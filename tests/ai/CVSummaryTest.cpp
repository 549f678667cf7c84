// SPDX-License-Identifier: MIT
#include "Golden.h"
#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"
#include "ai/AITranslationService.h"
#include "ai/CVSummary.h"
#include "resume/CVExtractionError.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

// Checks the CV summary from the request to the finished record, and its reply parser alone. The
// fixture points both AI services to one fake server, whose chat handler plays two parts: it
// answers the summary request with the canned reply below, and any other request with translations
// that start with "RU:". A test sets language and keys, runs the summary, then compares recorded
// requests and result. The canned reply sits in a code fence and has an unknown key, so the tests
// that receive it also show that both are tolerated.
const QString kSummaryReply = QStringLiteral(
    "```json\n{\"candidateName\": \"Иван Петров (Ivan Petrov)\", \"currentRole\": \"Lead Software Engineer\", "
    "\"yearsOfExperience\": \"8 years\", \"keySkills\": [\"C++\", \"Qt\", \"PostgreSQL\"], "
    "\"summary\": \"Builds payment systems.\", \"extra\": 1}\n```");

/// The interface language for one test.
class ScopedInterfaceLanguage
{
public:
    explicit ScopedInterfaceLanguage(const QString &code)
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
    }
    // Removes the key instead of putting an earlier value back, so two nested instances do not
    // stack: when the inner one ends, no language is stored.
    ~ScopedInterfaceLanguage() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
};

// A missing message or field gives an empty string, because Qt's JSON lookups return empty values
// instead of failing. In the handler below, such a request therefore counts as a translation.
QString messageContent(const RecordedRequest &request, int index)
{
    return request.json().value(QStringLiteral("messages")).toArray().at(index).toObject().value(QStringLiteral("content")).toString();
}

// A golden file holds the system instruction, a line "----8<----" and the user prompt. Set
// VELQ_UPDATE_GOLDEN=1 to write it anew after a deliberate change of wording.
void expectGolden(const QString &name, const QString &actual)
{
    // The qualified name matters: without it this function would call itself.
    TestSupport::expectGolden(QStringLiteral("resume/") + name, actual);
}

class CVSummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal check, as the addresses set next are those of a listening server.
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        // Both services share one server, so tests tell them apart by request path.
        config.set("VELQ_TEST_GEMINI_BASE_URL", server.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
        // The summary request gets the summary; any other chat request is a translation.
        server.routeHandler("POST", FakeOpenAI::kChatPath, [](const RecordedRequest &request) {
            // The opening words of the system instruction decide the branch. If that wording
            // changes, the summary request is answered as a translation and the tests fail here
            // first.
            if (messageContent(request, 0).startsWith(QLatin1String("You are an HR assistant")))
                return FakeOpenAI::chatReply(kSummaryReply);
            QJsonArray items;
            const QStringList texts = FakeOpenAI::translationTexts(request);
            // Each item repeats the position of its text, so "C++" at position 3 comes back as
            // index 3 with "RU:C++".
            for (qsizetype i = 0; i < texts.size(); ++i)
                items.append(QJsonObject{{QStringLiteral("index"), static_cast<int>(i)}, {QStringLiteral("text"), QString(QStringLiteral("RU:") + texts.at(i))}});
            return FakeOpenAI::chatReply(
                QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("translations"), items}}).toJson(QJsonDocument::Compact)));
        });
    }

    // Members are destroyed in reverse order: the translator goes first, then the server, and the
    // settings that point to the server go last.
    TestSupport::ScopedConfiguration config;
    FakeHttpServer server;
    AITranslationService translator;
};

} // namespace

TEST_F(CVSummaryTest, RussianInterfaceAsksInRussianAndTranslatesAllButTheName)
{
    ScopedInterfaceLanguage language(QStringLiteral("ru"));
    QFile resume(TestSupport::TestPaths::data(QStringLiteral("resume/source/resume-ru.txt")));
    ASSERT_TRUE(resume.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(resume.readAll());

    const CVSummary summary = awaitTask(CVExtraction::summarize(text, &translator));

    const QList<RecordedRequest> requests = server.requests(FakeOpenAI::kChatPath);
    // One request for the summary and one for all translations together. The check is fatal
    // because both are read by index below.
    ASSERT_EQ(requests.size(), 2);
    expectGolden(QStringLiteral("summary-request-ru.txt"),
                 messageContent(requests.at(0), 0) + QStringLiteral("\n----8<----\n") + messageContent(requests.at(0), 1));
    EXPECT_DOUBLE_EQ(requests.at(0).json().value(QStringLiteral("temperature")).toDouble(), 0.2);
    EXPECT_EQ(requests.at(0).header("authorization"), QByteArray("Bearer sk-test"));
    // The batch order is role, experience, summary, then one entry for each skill, which differs
    // from the field order of CVSummary. The name is absent, so it cannot be translated by
    // accident.
    EXPECT_EQ(FakeOpenAI::translationTexts(requests.at(1)),
              (QStringList{QStringLiteral("Lead Software Engineer"), QStringLiteral("8 years"), QStringLiteral("Builds payment systems."),
                           QStringLiteral("C++"), QStringLiteral("Qt"), QStringLiteral("PostgreSQL")}));
    // The prefix shows that each translation went back to its own field, although the summary
    // travels before the skills and is stored after them.
    EXPECT_EQ(summary, (CVSummary{QStringLiteral("Иван Петров (Ivan Petrov)"), QStringLiteral("RU:Lead Software Engineer"),
                                  QStringLiteral("RU:8 years"),
                                  {QStringLiteral("RU:C++"), QStringLiteral("RU:Qt"), QStringLiteral("RU:PostgreSQL")},
                                  QStringLiteral("RU:Builds payment systems.")}));
}

TEST_F(CVSummaryTest, EnglishStaysUntranslatedAndOnly12000CharactersReachTheModel)
{
    ScopedInterfaceLanguage language(QStringLiteral("en"));
    QString text;
    // 15,000 characters make 30,000 code units, so a limit on characters and one on code units
    // give different results.
    for (int i = 0; i < 15000; ++i)
        text += QStringLiteral("e\u0301"); // one character of two code units
    const CVSummary summary = awaitTask(CVExtraction::summarize(text, &translator));
    // A single request means no translation was asked for, even though the canned name holds
    // Cyrillic letters.
    ASSERT_EQ(server.requestCount(FakeOpenAI::kChatPath), 1);
    const RecordedRequest request = server.requests(FakeOpenAI::kChatPath).first();
    EXPECT_TRUE(messageContent(request, 0).contains(QStringLiteral("respond in English. Translate foreign-language content to English.")));
    // left() counts code units: 12,000 characters of two units are 24,000. A limit of 12,000 code
    // units would leave only 6,000 characters.
    EXPECT_EQ(messageContent(request, 1), text.left(24000));
    EXPECT_EQ(summary.currentRole, QStringLiteral("Lead Software Engineer"));
}

TEST_F(CVSummaryTest, ConfiguredTargetWinsOverTheInterfaceLanguage)
{
    ScopedInterfaceLanguage language(QStringLiteral("en"));
    // Spaces and capitals do not stop this setting from taking effect. The second request and the
    // "RU:" prefix show that it overrides the English interface.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("  RU "));
    const CVSummary summary = awaitTask(CVExtraction::summarize(QStringLiteral("Jane Doe, engineer"), &translator));
    ASSERT_EQ(server.requestCount(FakeOpenAI::kChatPath), 2);
    EXPECT_EQ(summary.summary, QStringLiteral("RU:Builds payment systems."));
    EXPECT_EQ(summary.candidateName, QStringLiteral("Иван Петров (Ivan Petrov)"));
}

TEST_F(CVSummaryTest, WithoutAnOpenAIKeyNothingIsAsked)
{
    ScopedInterfaceLanguage language(QStringLiteral("en"));
    // SetUp stored an OpenAI key, so it has to go first. The Gemini key set next is not enough by
    // itself to get a summary.
    config.unset("OPENAI_API_KEY");
    config.set("GEMINI_API_KEY", QStringLiteral("gm-test"));
    try {
        (void)awaitTask(CVExtraction::summarize(QStringLiteral("Jane Doe"), &translator));
        // Without this line a call that returned normally would skip the handler and its checks.
        ADD_FAILURE() << "a summary came without an OpenAI key";
    } catch (const CVExtractionError &e) {
        EXPECT_EQ(e.kind(), CVExtractionError::Kind::apiError);
        EXPECT_EQ(e.errorDescription(),
                  QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    }
    // Counts the requests on every path, so it covers Gemini as well as the chat path.
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(CVSummaryTest, GeminiFailureFallsBackToOpenAI)
{
    config.set("GEMINI_API_KEY", QStringLiteral("gm-test"));
    FakeGemini gemini(&server);
    // Gemini answers with 503, while the chat path of the same server still works.
    gemini.replyWith(FakeReply::text("unavailable", 503));
    const CVSummary summary = awaitTask(CVExtraction::summarize(QStringLiteral("Jane Doe"), &translator));
    // Exactly one request: after the failure Gemini is not asked again before OpenAI supplies the
    // summary.
    EXPECT_EQ(server.requestCount(FakeGemini::kGeneratePath), 1);
    EXPECT_EQ(summary.currentRole, QStringLiteral("Lead Software Engineer"));
}

TEST(CVSummaryParse, RepliesAndTheirOutcome)
{
    const CVSummary full{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), {QStringLiteral("x")}, QStringLiteral("D")};
    const QString object = QStringLiteral(
        R"({"candidateName":"A","currentRole":"B","yearsOfExperience":"C","keySkills":["x"],"summary":"D"})");
    // jsonError stands for text that is not JSON, parseError for valid JSON that is not an object.
    enum class Outcome { summary, jsonError, parseError };
    // A value of the wrong type counts as missing: the name 7 and the null summary become empty,
    // and the list ["a", 1] is dropped whole instead of being cut to "a". Fences are removed with
    // or without "json", but capital "JSON" is not recognised and ends as a JSON error, as does
    // text in front of the object.
    const struct
    {
        QString reply;
        Outcome outcome;
        CVSummary expected;
    } cases[] = {
        {object, Outcome::summary, full},
        {QStringLiteral("  ```json\n") + object + QStringLiteral("\n```  "), Outcome::summary, full},
        {QStringLiteral("```\n") + object + QStringLiteral("\n```"), Outcome::summary, full},
        {QStringLiteral(R"({"candidateName":7,"keySkills":["a",1],"summary":null})"), Outcome::summary, CVSummary{}},
        {QStringLiteral("Here it is: ") + object, Outcome::jsonError, {}},
        {QStringLiteral("```JSON\n") + object + QStringLiteral("\n```"), Outcome::jsonError, {}},
        {QStringLiteral("[1, 2]"), Outcome::parseError, {}},
    };
    for (const auto &c : cases) {
        try {
            const CVSummary parsed = CVExtraction::parseSummary(c.reply);
            // Fails for a case that should have thrown but returned a summary.
            EXPECT_EQ(c.outcome, Outcome::summary) << c.reply.toStdString();
            EXPECT_EQ(parsed, c.expected) << c.reply.toStdString();
        } catch (const Json::JsonError &) {
            EXPECT_EQ(c.outcome, Outcome::jsonError) << c.reply.toStdString();
        } catch (const CVExtractionError &e) {
            EXPECT_EQ(c.outcome, Outcome::parseError) << c.reply.toStdString();
            EXPECT_EQ(e.kind(), CVExtractionError::Kind::parseError);
        }
    }
}
