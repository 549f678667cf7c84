// SPDX-License-Identifier: MIT
// The debrief tab's model over a real store: answered on the device without a key and by
// the loopback model service with one, a blank or overlapping question sends nothing, a
// failure is shown and can be asked again; and the badge and time texts it shows. The tab
// itself is loaded offscreen and driven by keys and the mouse in English and Russian.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include "DebriefTabModel.h"
#include "ai/AITranslationService.h"
#include "platform/core/HttpClient.h"

#include <QQuickItem>

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

class DebriefTabTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", QStringLiteral("http://127.0.0.1:9"));
        config.set("AppLanguage", "en");
        interview = newInterview(QStringLiteral("Grace"));
        interview->setStatus(InterviewStatus::Completed);
        segments = {
            newSegment(interview, 14000, 20000, QStringLiteral("Tell me about your Python and SQL experience.")),
            newSegment(interview, 21000, 40000,
                       QStringLiteral("I wrote Python services and tuned SQL queries on Postgres for six years.")),
            newSegment(interview, 3725000, 3730000, QStringLiteral("We also talked about Kubernetes deployments.")),
        };
        segments[0]->setSpeakerId(QStringLiteral("microphone"));
        context().save();
    }

    std::unique_ptr<DebriefTabModel> tab(const QList<TranscriptSegment *> &given)
    {
        return std::make_unique<DebriefTabModel>(interview, given, translator, time);
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
    Interview *interview = nullptr;
    QList<TranscriptSegment *> segments;
};

TEST_F(DebriefTabTest, QuestionsAreAnsweredLocallyOrByTheModelAndFailuresCanBeAskedAgain)
{
    auto model = tab(segments);
    // Blank questions never leave the tab.
    model->setQuery(QStringLiteral(" \t "));
    EXPECT_FALSE(model->canSend());
    model->submit();
    EXPECT_FALSE(model->isQuerying());

    // Without a key: the keyword analysis quotes the transcript.
    model->setQuery(QStringLiteral("  What Python experience does she have?\t"));
    model->submit();
    ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
    ASSERT_TRUE(model->hasAnswer()) << qPrintable(model->errorText());
    EXPECT_FALSE(model->answer().isEmpty());
    EXPECT_FALSE(model->citations().isEmpty());
    EXPECT_EQ(model->query(), QStringLiteral("  What Python experience does she have?\t")) << "the field keeps the text";

    // With a key: the model's answer, its citations as shown; a second submit while the
    // first runs sends nothing more.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
    openai.replyWith(FakeOpenAI::chatReply(QStringLiteral(
        R"({"answer":"Six years of **Python**.","citations":[{"speakerId":"microphone","quote":"Tell me about Python","startTimeMs":14000,"endTimeMs":null,"relevance":"asked"},{"speakerId":"system","quote":"I wrote Python services","startTimeMs":3725000,"endTimeMs":null,"relevance":""}],"confidence":"medium"})")).withDelay(100));
    model->askSuggestion(0);
    EXPECT_EQ(model->query(), QStringLiteral("What technical skills did the candidate demonstrate?"));
    EXPECT_TRUE(model->isQuerying());
    EXPECT_FALSE(model->hasAnswer()) << "a new question clears the previous answer at once";
    model->submit();
    ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
    EXPECT_EQ(openai.chatRequestCount(), 1);
    EXPECT_EQ(model->answer(), QStringLiteral("Six years of **Python**."));
    EXPECT_EQ(model->confidenceLabel(), QStringLiteral("Moderate confidence"));
    const QVariantList citations = model->citations();
    ASSERT_EQ(citations.size(), 2);
    const QVariantMap first = citations.at(0).toMap();
    const QVariantMap second = citations.at(1).toMap();
    EXPECT_TRUE(first.value(QStringLiteral("fromMicrophone")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("time")).toString(), QStringLiteral("0:14"));
    EXPECT_EQ(first.value(QStringLiteral("quote")).toString(), QStringLiteral("\u201CTell me about Python\u201D"));
    EXPECT_EQ(first.value(QStringLiteral("speaker")).toString(), interview->speakerDisplayName(QStringLiteral("microphone")));
    EXPECT_FALSE(second.value(QStringLiteral("fromMicrophone")).toBool());
    EXPECT_EQ(second.value(QStringLiteral("time")).toString(), QStringLiteral("62:05"));

    // A failure shows its text; the same question can be asked again and then succeeds.
    openai.replyWithSequence({FakeReply::text("{}", 500, "application/json"),
                              FakeOpenAI::chatReply(QStringLiteral(R"({"answer":"Yes.","citations":[],"confidence":"high"})"))});
    model->submit();
    ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
    EXPECT_FALSE(model->hasAnswer());
    EXPECT_EQ(model->errorText(), QStringLiteral("OpenAI API returned status 500."));
    model->submit();
    ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_EQ(model->answer(), QStringLiteral("Yes."));
    EXPECT_EQ(model->confidenceLabel(), QStringLiteral("High confidence"));

    // No transcript: its own message.
    auto empty = tab({});
    empty->setQuery(QStringLiteral("Anything?"));
    empty->submit();
    ASSERT_TRUE(waitUntil([&] { return !empty->isQuerying(); }));
    EXPECT_EQ(empty->errorText(), QStringLiteral("No transcript yet — run an interview first."));
}

TEST_F(DebriefTabTest, EveryFailureOfTheModelServiceEndsInTheErrorWithItsText)
{
    // A lost connection, a reply that is not JSON and replies past the size bound each end
    // the question with its own text in the interface's language; the tab can ask again.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
    const struct
    {
        const char *what;
        FakeReply reply;
        QString english;
        QString russian;
    } cases[] = {
        {"connection dropped", FakeReply::drop(), {}, {}},
        {"reply not JSON", FakeReply::text("<html>502 Bad Gateway</html>", 200, "text/html"),
         QStringLiteral("The AI service's reply could not be read: it is not valid JSON."),
         QStringLiteral("Не удалось прочитать ответ сервиса ИИ: это не JSON.")},
        {"300 MB body", FakeReply::flood("          ", 300'000'000, true, "application/json"),
         QStringLiteral("The AI response was longer than VELQ accepts, so it was not used."),
         QStringLiteral("Ответ ИИ оказался длиннее, чем VELQ может принять, поэтому он не использован.")},
        {"endless body", FakeReply::flood("          ", 64 * 1024 * 1024, false, "application/json"),
         QStringLiteral("The AI response was longer than VELQ accepts, so it was not used."),
         QStringLiteral("Ответ ИИ оказался длиннее, чем VELQ может принять, поэтому он не использован.")},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        ShellTest::InterfaceLanguage scope(language);
        auto model = tab(segments);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + language.toStdString());
            openai.replyWith(c.reply);
            model->setQuery(QStringLiteral("Did she know SQL?"));
            model->submit();
            ASSERT_TRUE(model->isQuerying());
            ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
            EXPECT_FALSE(model->hasAnswer());
            const QString expected = c.english.isEmpty()
                ? HttpClient::describeTransportError(QNetworkReply::RemoteHostClosedError)
                : language == QLatin1String("ru") ? c.russian : c.english;
            EXPECT_EQ(model->errorText(), expected);
        }
    }
}

TEST_F(DebriefTabTest, TimesAndTrimmingAsShown)
{
    const struct
    {
        double ms;
        const char *shown;
    } times[] = {{14000, "0:14"}, {59999, "0:59"}, {3725000, "62:05"}, {0, "0:00"},
                 {std::numeric_limits<double>::quiet_NaN(), "0:00"}, {std::numeric_limits<double>::infinity(), "0:00"},
                 {1e300, "0:00"}};
    for (const auto &t : times)
        EXPECT_EQ(DebriefTabModel::formatTimestamp(t.ms), QString::fromLatin1(t.shown)) << t.ms;
    // Spaces (any width) and tabs go; line breaks stay.
    EXPECT_EQ(DebriefTabModel::trimmedQuestion(QStringLiteral("\u00A0\t why? \u2003")), QStringLiteral("why?"));
    EXPECT_EQ(DebriefTabModel::trimmedQuestion(QStringLiteral("\nwhy?\n")), QStringLiteral("\nwhy?\n"));
}

class DebriefTabScreen : public DebriefTabTest, public ::testing::WithParamInterface<QString>
{
};

TEST_P(DebriefTabScreen, TypedAndSuggestedQuestionsOnScreen)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    config.set("AppLanguage", language);
    auto model = tab(segments);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(QUrl(QStringLiteral("qrc:/VELQ/PastInterview/DebriefTab.qml")), {{QStringLiteral("model"), QVariant::fromValue(model.get())}}),
              nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    EXPECT_TRUE(screen.shows(QStringLiteral("debriefIntro")));
    screen.shoot(QStringLiteral("debrief-01-intro"), language);

    // A suggested question, clicked, fails at the model service: the error, the question kept.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
    openai.replyWith(FakeReply::text("{}", 500, "application/json"));
    ASSERT_TRUE(screen.click(QStringLiteral("suggestion1")));
    ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("debriefError")));
    EXPECT_FALSE(screen.shows(QStringLiteral("debriefIntro")));
    EXPECT_EQ(screen.item(QStringLiteral("questionField"))->property("text").toString(),
              QStringLiteral("Were there any red flags or concerns?"));
    screen.shoot(QStringLiteral("debrief-02-error"), language);

    // Typed over it and sent with Return, answered on the device.
    config.unset("OPENAI_API_KEY");
    ASSERT_TRUE(screen.click(QStringLiteral("questionField")));
    screen.key(Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Python?"))
        QTest::keyClick(screen.window(), c.toLatin1());
    EXPECT_EQ(model->query(), QStringLiteral("Python?"));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !model->isQuerying(); }));
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("answerScroll"))) << qPrintable(model->errorText());
    EXPECT_TRUE(screen.shows(QStringLiteral("citationCard")));
    EXPECT_FALSE(screen.shows(QStringLiteral("debriefError")));
    screen.shoot(QStringLiteral("debrief-03-answer"), language);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, DebriefTabScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
