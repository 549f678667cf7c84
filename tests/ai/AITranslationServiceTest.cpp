// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "ai/AITranslationService.h"
#include "ai/ModelReplyJson.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

// Tests the translation service against a fake OpenAI server, along with the helpers that dig JSON
// out of a model's reply. The rule behind most cases is that translating never raises an error to
// the caller: a text that cannot be translated comes back as it was. Language detection feeds
// shouldTranslate, which decides whether a text needs work; translateText reports that decision
// with its result, while translateBatch sends a whole list in one request and puts the answers
// back by index. The fixture configures an OpenAI key and the target "ru", and tests change these
// where they matter.
const QString kEnglish = QStringLiteral("The candidate led a team of twelve engineers for five years.");
const QString kRussian = QStringLiteral("Кандидат пять лет руководил командой из двенадцати инженеров.");

/// The content of a translation reply.
QString translations(const QJsonArray &items)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("translations"), items}}).toJson(QJsonDocument::Compact));
}
// Both arguments are plain JSON values, so a test can build items with a wrong type, such as the
// index "1" or the text 7.
QJsonObject item(const QJsonValue &index, const QJsonValue &text)
{
    return QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("text"), text}};
}

class TranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
        config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("ru"));
    }
    // Waits for the batch on the fixture's service, which uses no virtual clock.
    QStringList batch(const QStringList &texts, const QString &target = QStringLiteral("ru"))
    {
        return awaitTask(service.translateBatch(texts, target));
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer server;
    FakeOpenAI openai{&server};
    AITranslationService service;
};

TEST_F(TranslationTest, RequestCarriesTheProtocol)
{
    config.set("VITE_VELQ_TRANSLATION_MODEL", QStringLiteral("gpt-test-mini"));
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU:") + t; });
    EXPECT_EQ(batch({QStringLiteral("one"), QStringLiteral("two \"quoted\"")}),
              (QStringList{QStringLiteral("RU:one"), QStringLiteral("RU:two \"quoted\"")}));

    // Two texts travel in one request, not one each.
    ASSERT_EQ(openai.chatRequestCount(), 1);
    const RecordedRequest r = openai.chatRequests().first();
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer sk-test"));
    const QJsonObject body = r.json();
    // The configured model name has to reach the request body unchanged.
    EXPECT_EQ(body[QStringLiteral("model")].toString(), QStringLiteral("gpt-test-mini"));
    EXPECT_DOUBLE_EQ(body[QStringLiteral("temperature")].toDouble(), 0.1);
    EXPECT_EQ(body[QStringLiteral("response_format")].toObject(), (QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}));
    const QJsonArray messages = body[QStringLiteral("messages")].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject()[QStringLiteral("role")].toString(), QStringLiteral("system"));
    // The prompt is compared word for word. It names the language "Russian", not the code "ru",
    // and asks for the same shape the parser reads back.
    EXPECT_EQ(messages[0].toObject()[QStringLiteral("content")].toString(),
              QStringLiteral("You are a senior product localizer for a recruiting application.\nTranslate each item into Russian "
                             "with natural, fluent, user-facing style.\nPreserve intent, nuance, and emotional tone; avoid "
                             "literal robotic wording.\nKeep names, numbers, product names, URLs, and formatting intact.\n"
                             "Return only JSON:\n{\"translations\":[{\"index\":0,\"text\":\"...\"}]}"));
    // Items are numbered from 0 in input order, and a quote inside a text is escaped so that the
    // JSON stays valid.
    EXPECT_EQ(messages[1].toObject()[QStringLiteral("content")].toString(),
              QStringLiteral(R"({"items":[{"index":0,"text":"one"},{"index":1,"text":"two \"quoted\""}]})"));
}

TEST_F(TranslationTest, ReplyItemsOutOfOrderDuplicatedOutOfRangeOrBlank)
{
    // Three texts allow the indexes 0 to 2. Index 2 comes first and is trimmed; index 0 comes
    // twice and the later one wins; 3 and -1 are dropped. For index 1 there is only a blank text,
    // a string index, the fraction 1.5 and a number as text, so "second" stays as it was.
    openai.replyWith(translations(QJsonArray{
        item(2, QStringLiteral("  третий  ")), item(0, QStringLiteral("первый")), item(0, QStringLiteral("первый-2")),
        item(3, QStringLiteral("за пределами")), item(-1, QStringLiteral("отрицательный")), item(1, QStringLiteral("  \n")),
        item(QStringLiteral("1"), QStringLiteral("строковый индекс")), item(1.5, QStringLiteral("дробный")),
        item(1, 7), QJsonObject{{QStringLiteral("text"), QStringLiteral("без индекса")}}}));
    EXPECT_EQ(batch({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}),
              (QStringList{QStringLiteral("первый-2"), QStringLiteral("second"), QStringLiteral("третий")}));
}

TEST_F(TranslationTest, ContentInFencesOrProseStillYieldsTheObject)
{
    const QString object = translations(QJsonArray{item(0, QStringLiteral("привет"))});
    // The second wrapping has braces in the prose after the object, so reading up to the last
    // closing brace would give invalid JSON.
    const QString wrapped[] = {
        QStringLiteral("```json\n") + object + QStringLiteral("\n```"),
        QStringLiteral("Sure! Here you go: ") + object + QStringLiteral(" Let me know {if} you need more."),
        QStringLiteral("```\n") + object + QStringLiteral("\n```"),
    };
    for (const QString &content : wrapped) {
        openai.replyWith(content);
        EXPECT_EQ(batch({QStringLiteral("hello")}), QStringList{QStringLiteral("привет")}) << qPrintable(content);
    }
}

TEST_F(TranslationTest, EveryFailureHandsTheTextsBack)
{
    const QStringList texts{QStringLiteral("first"), QStringLiteral("second")};
    // In the row with [1, {…}] the second item is valid, yet its "x" is not used: an entry that is
    // not an object spoils the whole reply.
    const FakeReply failures[] = {
        FakeReply::text("busy", 429),
        FakeReply::drop(),
        FakeReply::text("not json"),
        FakeOpenAI::chatReply(QJsonValue::Null),
        FakeOpenAI::chatReply(QStringLiteral("no object here")),
        FakeOpenAI::chatReply(QStringLiteral("{\"translations\": []}")),
        FakeOpenAI::chatReply(QStringLiteral("{\"translations\": [1, {\"index\":0,\"text\":\"x\"}]}")),
        FakeOpenAI::chatReply(QStringLiteral("{\"other\": 1}")),
        FakeReply::json(QJsonObject{{QStringLiteral("choices"), QJsonArray()}}),
    };
    for (const FakeReply &failure : failures) {
        openai.replyWith(failure);
        EXPECT_EQ(batch(texts), texts);
    }
}

TEST_F(TranslationTest, NoRequestForEnglishEmptyTargetNoKeyOrNoTexts)
{
    // Any text that is sent comes back as "X", so an unchanged result shows that no translation
    // took place.
    openai.translateWith([](const QString &) -> std::optional<QString> { return QStringLiteral("X"); });
    EXPECT_EQ(batch({QStringLiteral("a")}, QStringLiteral("en")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(batch({QStringLiteral("a")}, QString()), QStringList{QStringLiteral("a")});
    EXPECT_EQ(batch({}), QStringList());
    config.unset("OPENAI_API_KEY");
    // A Gemini key does not help here, as translation speaks to OpenAI only.
    config.set("GEMINI_API_KEY", QStringLiteral("AIzaOnlyGemini"));
    EXPECT_EQ(batch({QStringLiteral("a")}), QStringList{QStringLiteral("a")});
    EXPECT_EQ(server.requests().size(), 0);
    // Upper-case "EN" is not English: it is sent.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    EXPECT_EQ(batch({QStringLiteral("a")}, QStringLiteral("EN")), QStringList{QStringLiteral("X")});
}

TEST_F(TranslationTest, TheRequestIsBoundedTo25SecondsInVirtualTime)
{
    openai.replyWith(FakeReply::hang());
    TestSupport::VirtualTime time;
    AITranslationService slow(&time);
    // The empty optional means "still running", which a list alone could not express.
    auto result = std::make_shared<std::optional<QStringList>>();
    // Parameters instead of captures, because the temporary closure is gone before the coroutine
    // finishes.
    auto run = [](const AITranslationService *s, std::shared_ptr<std::optional<QStringList>> out) -> QCoro::Task<void> {
        QStringList texts;
        texts.append(QStringLiteral("hello"));
        *out = co_await s->translateBatch(texts, QStringLiteral("ru"));
    }(&slow, result);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return openai.chatRequestCount() == 1; }));
    time.advance(24s);
    // Lets work due at 24 s run, so the empty result below really means the limit has not struck.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->has_value());
    time.advance(1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result->has_value(); }));
    // Running out of time hands back the original text and throws nothing.
    EXPECT_EQ(**result, QStringList{QStringLiteral("hello")});
}

TEST_F(TranslationTest, CancellingCutsTheRequestShort)
{
    openai.replyWith(FakeReply::hang());
    CancelToken token;
    // Cancels once the server has the request, so the call is stopped in flight and not before it
    // starts. The captured copy and the token passed below act as one.
    QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [token] { token.cancel(); });
    EXPECT_EQ(awaitTask(service.translateBatch({QStringLiteral("hello")}, QStringLiteral("ru"), token)),
              QStringList{QStringLiteral("hello")});
}

TEST_F(TranslationTest, DetectionAndTheDecision)
{
    EXPECT_EQ(service.detectLanguage(kEnglish), QStringLiteral("en"));
    EXPECT_EQ(service.detectLanguage(QStringLiteral("  ") + kRussian + QStringLiteral("\n")), QStringLiteral("ru"));
    EXPECT_EQ(service.detectLanguage(QStringLiteral("Der Kandidat hat fünf Jahre lang ein Team von zwölf Ingenieuren geleitet.")),
              QStringLiteral("de"));
    // Too little evidence is no language, never a guess of English.
    EXPECT_NE(service.detectLanguage(QStringLiteral("Привет всем!")), QStringLiteral("en"));
    // Fewer than six characters (grapheme clusters, not bytes) are never detected.
    EXPECT_FALSE(service.detectLanguage(QStringLiteral("  Hello ")));
    // Five characters but nine bytes in UTF-8, so a count of bytes would wrongly let it through.
    EXPECT_FALSE(service.detectLanguage(QStringLiteral(" Пока! ")));
    // Five family emoji: each is three people and two joiners, or 8 UTF-16 units, so QString's
    // size is 40 while the count that matters is 5.
    EXPECT_FALSE(service.detectLanguage(QStringLiteral("👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧")));

    // Too short to detect, yet it is translated: an unknown language counts as different from the
    // target.
    EXPECT_TRUE(service.shouldTranslate(QStringLiteral("Hello"), QStringLiteral("ru")));
    EXPECT_TRUE(service.shouldTranslate(kEnglish, QStringLiteral("ru")));
    EXPECT_FALSE(service.shouldTranslate(kRussian, QStringLiteral("ru")));
    EXPECT_TRUE(service.shouldTranslate(kRussian, QStringLiteral("RU"))); // exact comparison
    EXPECT_FALSE(service.shouldTranslate(QStringLiteral(" \n "), QStringLiteral("ru")));
    EXPECT_FALSE(service.shouldTranslate(kEnglish, QStringLiteral("en")));
    EXPECT_FALSE(service.shouldTranslate(kEnglish, QString()));
}

TEST_F(TranslationTest, SingleText)
{
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU:") + t; });
    // A blank text comes back with its blanks, without a language and without a request.
    const TextTranslation blank = awaitTask(service.translateText(QStringLiteral("   "), QStringLiteral("ru")));
    EXPECT_EQ(blank.text, QStringLiteral("   "));
    EXPECT_FALSE(blank.sourceLanguage);
    EXPECT_FALSE(blank.translated);

    const TextTranslation already = awaitTask(service.translateText(kRussian, QStringLiteral("ru")));
    EXPECT_EQ(already.text, kRussian);
    // The detected language is reported even though nothing was translated.
    EXPECT_EQ(already.sourceLanguage, QStringLiteral("ru"));
    EXPECT_FALSE(already.translated);
    EXPECT_EQ(openai.chatRequestCount(), 0);

    const TextTranslation done = awaitTask(service.translateText(QStringLiteral("  ") + kEnglish, QStringLiteral("ru")));
    // The leading blanks are missing from the answer, so the text was trimmed before it was sent.
    EXPECT_EQ(done.text, QStringLiteral("RU:") + kEnglish);
    EXPECT_EQ(done.sourceLanguage, QStringLiteral("en"));
    EXPECT_TRUE(done.translated);
}

TEST(TranslationTerms, LabelsComeFromTheCatalogue)
{
    // Found regardless of case and returned in the catalogue's spelling; "github" below has no
    // entry and stays as given.
    EXPECT_EQ(AITranslationService::localizedTerm(QStringLiteral("MATCH ANALYSIS")), QStringLiteral("Match Analysis"));
    EXPECT_EQ(AITranslationService::localizedTerm(QStringLiteral("github")), QStringLiteral("github"));
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    EXPECT_EQ(AITranslationService::localizedTerm(QStringLiteral("Resume")), QStringLiteral("Резюме"));
    // The translator is installed for the whole application, so it is removed before other tests
    // that expect English labels.
    QCoreApplication::removeTranslator(&russian);

    const auto &table = AITranslationService::statusPhraseTable();
    // A fixed count makes an added or lost phrase show up here.
    EXPECT_EQ(table.size(), 16);
    // Keys are lower case and keep their own ending: this one has three dots, the next a single
    // ellipsis character.
    EXPECT_EQ(table.value(QStringLiteral("analyzing...")), QStringLiteral("Анализируем…"));
    EXPECT_EQ(table.value(QStringLiteral("cross-referencing resume…")), QStringLiteral("Сверяем с резюме…"));
}

TEST(FirstJsonObject, BalancedBracesOutsideStrings)
{
    // A null expected text stands for "no object found". The cases cover a stray closing brace
    // before the object, braces and escaped quotes inside strings, and a string ending in an
    // escaped backslash, whose next quote really closes it. Quotes count before the object too, so
    // braces in a quoted piece of prose do not start one.
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"", nullptr},
        {"no braces", nullptr},
        {"} stray {\"a\":1} tail", "{\"a\":1}"},
        {"x {\"a\":{\"b\":[1,{\"c\":2}]}} {\"second\":1}", "{\"a\":{\"b\":[1,{\"c\":2}]}}"},
        {R"(pre {"s":"has } and \" quote {"} post)", R"({"s":"has } and \" quote {"})"},
        {R"({"s":"ends with backslash \\"} after)", R"({"s":"ends with backslash \\"})"},
        {"{\"never\": \"closed\"", nullptr},
        {"\"{inside a string}\" {\"real\":true}", "{\"real\":true}"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> expected = c.expected ? std::optional<QString>(QString::fromUtf8(c.expected)) : std::nullopt;
        EXPECT_EQ(extractFirstJSONObject(QString::fromUtf8(c.text)), expected) << c.text;
    }
    // The blanks around the fence and the "json" tag after it go as well, leaving only what was
    // inside.
    EXPECT_EQ(withoutCodeFences(QStringLiteral("  ```json\n{}\n```  ")), QStringLiteral("{}"));
}

} // namespace
