// SPDX-License-Identifier: MIT
// The backfill against a real store file in a temporary folder and the loopback model fake.
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "ai/AITranslationService.h"
#include "ai/HistoricalTranslationBackfillService.h"

#include <QSignalSpy>

// This file's own names, apart from those of the other tests compiled with it.
namespace HistoricalTranslationBackfillTestFile {

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::waitUntil;

namespace {

// Already in the target language set by the fixture ("ru"), so texts built on it stand for records
// the backfill must leave out of its requests.
const QString kRussian = QStringLiteral("Кандидат пять лет руководил командой из двенадцати инженеров.");

// The number makes each text distinct, so a request or a stored result can be traced to one
// record. english(4) gives "In project number 4 the candidate designed the payment service."
QString english(int i)
{
    return QStringLiteral("In project number %1 the candidate designed the payment service.").arg(i);
}

// Sets just the title, the body and a fixed UTC timestamp. The translation fields keep the type's
// defaults, so the insight enters the backfill as one that has not been handled yet.
AIInsight insight(const QString &title, const QString &body)
{
    AIInsight i;
    i.title = title;
    i.body = body;
    i.timestamp = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    return i;
}

// Gives each test a store, a loopback server in place of OpenAI, and a configuration with a key
// and Russian as target. A test changes the target, the key or the replies before it calls run(),
// then checks the requests the fake recorded and the records in the store.
class Backfill : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The server has to listen before its base URL is read below. A failed ASSERT leaves SetUp
        // at once, and the test body is then skipped.
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
        config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("ru"));
        // The prefix marks text that went through the model, so an expected translation is just
        // "RU:" plus the source, and untouched text is easy to tell apart.
        openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU:") + t; });
    }
    // Waits for the backfill to end, so the checks after it see its final state. No translation
    // service is passed here, unlike in the test that controls the clock.
    void run(Interview *interview) { awaitTask(HistoricalTranslationBackfillService::backfill(interview, &context())); }
    // Fetches from the current context, so after reopen() a test reads what was stored and not the
    // objects it built. It suits tests with a single interview, and first() needs a non-empty
    // result.
    Interview *reloaded() { return context().fetch<Interview>().first(); }
    // Takes the list by value, so sorting does not disturb the caller's list. Tests index the
    // result by start time and need not rely on the order the relation returns.
    static QList<TranscriptSegment *> sorted(QList<TranscriptSegment *> segments)
    {
        std::sort(segments.begin(), segments.end(),
                  [](const TranscriptSegment *a, const TranscriptSegment *b) { return a->startTime() < b->startTime(); });
        return segments;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer server;
    FakeOpenAI openai{&server};
};

TEST_F(Backfill, TranslatesInsightsAnalysesAndSegmentsAndSavesOnce)
{
    Interview *interview = newInterview();
    // The first insight is English in title and body, the second Russian in both, so only the
    // first should cost a request.
    interview->setInsights({insight(QStringLiteral("Team size does not match"), english(1)),
                            insight(QStringLiteral("Размер команды"), kRussian)});
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::GoodFit;
    analysis.summary = english(2);
    analysis.recommendation = QStringLiteral("Invite the candidate to the final round.");
    analysis.strengths = {QStringLiteral("Clear communication")};
    interview->setAnalysis(analysis);
    InterviewerAnalysis mine;
    mine.summary = english(3);
    mine.tips = {QStringLiteral("Ask one question at a time")};
    interview->setInterviewerAnalysis(mine);

    // Creation order differs from time order on purpose. Sorted by start, the rows checked below
    // are russian (1000) at 0, blank (2000) at 1, later (3000) at 2 and done (4000) at 3.
    TranscriptSegment *later = newSegment(interview, 3000, std::nullopt, english(4));
    // The leading spaces show whether the display text is taken over exactly or trimmed on the
    // way.
    TranscriptSegment *russian = newSegment(interview, 1000, std::nullopt, QStringLiteral("  ") + kRussian);
    TranscriptSegment *blank = newSegment(interview, 2000, std::nullopt, QStringLiteral("   "));
    TranscriptSegment *done = newSegment(interview, 4000, std::nullopt, english(5));
    // This segment already has a Russian display text and the Translated status, but its original
    // text is a single space. It must stay out of the request and still get its original text
    // filled from the segment's text.
    done->setOriginalText(QStringLiteral(" "));
    done->setDisplayText(QStringLiteral("Уже переведено"));
    done->setDisplayLanguageCode(QStringLiteral("ru"));
    done->setTranslationStatus(TranscriptTranslationStatus::Translated);
    context().save();

    // Created after the setup save, so it counts only saves made during the run.
    QSignalSpy saved(&context(), &ModelContext::didSave);
    run(interview);
    // Insights, both analyses and segments are all written with a single save, not one per
    // request.
    EXPECT_EQ(saved.count(), 1);
    // One request per insight that needs it, per analysis, and one for the segments.
    ASSERT_EQ(openai.chatRequestCount(), 4);
    // The segments go last, and of the four only english(4) needs the model: one is Russian, one
    // is blank and one is already done.
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests().last()), QStringList{english(4)});
    // The running mark has to be gone once the task ends, or a later run for this interview would
    // be refused.
    EXPECT_FALSE(HistoricalTranslationBackfillService::isRunning(interview->persistentModelID()));

    // From here on the checks read the store anew, which proves that the results were saved and
    // not just set on objects in memory.
    reopen();
    Interview *stored = reloaded();
    const QList<AIInsight> insights = stored->insights();
    ASSERT_EQ(insights.size(), 2);
    EXPECT_EQ(insights[0].title, QStringLiteral("RU:Team size does not match"));
    EXPECT_EQ(insights[0].originalTitle, QStringLiteral("Team size does not match"));
    EXPECT_EQ(insights[0].translationStatus, QStringLiteral("translated"));
    EXPECT_EQ(insights[1].title, QStringLiteral("Размер команды"));
    EXPECT_EQ(insights[1].translationStatus, QStringLiteral("none"));
    EXPECT_EQ(stored->analysis()->summary, QStringLiteral("RU:") + english(2));
    EXPECT_EQ(stored->analysis()->strengths, QStringList{QStringLiteral("RU:Clear communication")});
    // The fit level is not text and must survive when the translated analysis is written back.
    EXPECT_EQ(stored->analysis()->overallFit, FitLevel::GoodFit);
    EXPECT_EQ(stored->interviewerAnalysis()->tips, QStringList{QStringLiteral("RU:Ask one question at a time")});

    const QList<TranscriptSegment *> segments = sorted(stored->segments());
    ASSERT_EQ(segments.size(), 4);
    // Already Russian: shown as it is, no request.
    EXPECT_EQ(segments[0]->displayText(), QStringLiteral("  ") + kRussian);
    EXPECT_EQ(segments[0]->displayLanguageCode(), QStringLiteral("ru"));
    EXPECT_EQ(segments[0]->sourceLanguageCode(), QStringLiteral("ru"));
    EXPECT_EQ(segments[0]->translationStatusRaw(), QStringLiteral("none"));
    // Blank: untouched.
    EXPECT_EQ(segments[1]->displayText(), QStringLiteral("   "));
    EXPECT_FALSE(segments[1]->displayLanguageCode());
    // Translated.
    EXPECT_EQ(segments[2]->displayText(), QStringLiteral("RU:") + english(4));
    EXPECT_EQ(segments[2]->sourceLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(segments[2]->translationStatusRaw(), QStringLiteral("translated"));
    EXPECT_EQ(segments[2]->originalText(), english(4));
    // Already done: only its blank original text was filled.
    EXPECT_EQ(segments[3]->displayText(), QStringLiteral("Уже переведено"));
    EXPECT_EQ(segments[3]->originalText(), english(5));
    Q_UNUSED(later);
    Q_UNUSED(russian);
    Q_UNUSED(blank);
}

// Whether a segment counts as done depends on its display language as well as its status. A change
// of target therefore makes finished segments due again, while a segment whose text came back
// unchanged stays due in each run.
TEST_F(Backfill, ANewTargetTranslatesDoneSegmentsAgainAndUnchangedOnesAreRetried)
{
    Interview *interview = newInterview();
    TranscriptSegment *done = newSegment(interview, 0, std::nullopt, english(1));
    done->setDisplayText(QStringLiteral("Уже переведено"));
    done->setDisplayLanguageCode(QStringLiteral("ru"));
    done->setTranslationStatus(TranscriptTranslationStatus::Translated);
    TranscriptSegment *greeting = newSegment(interview, 1000, std::nullopt, QStringLiteral("Ok"));
    // "Ok" comes back as it was sent, which is how a model answers when there is nothing to
    // translate. Other texts get a "DE:" prefix.
    openai.translateWith([](const QString &t) -> std::optional<QString> {
        return t == QStringLiteral("Ok") ? t : QStringLiteral("DE:") + t;
    });

    run(interview);
    // The target is still Russian in this run, so the finished segment is skipped and "Ok" is the
    // only text sent.
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests().last()), QStringList{QStringLiteral("Ok")});
    EXPECT_EQ(greeting->translationStatusRaw(), QStringLiteral("none")); // came back identical
    EXPECT_FALSE(greeting->sourceLanguageCode());

    // The finished segment's display language "ru" no longer equals the target "de", so it is sent
    // again, and from its source text english(1), not from the Russian display text. "Ok" still
    // has status "none" and goes along.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("de"));
    run(interview);
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests().last()), (QStringList{english(1), QStringLiteral("Ok")}));
    EXPECT_EQ(done->displayText(), QStringLiteral("DE:") + english(1));
    EXPECT_EQ(done->displayLanguageCode(), QStringLiteral("de"));
    EXPECT_EQ(done->translationStatusRaw(), QStringLiteral("translated"));
}

// 500 texts at 40 per request make 12 full requests and one of 20, which gives the 13 expected
// here.
TEST_F(Backfill, LongTranscriptsGoOutInRequestsOfAtMostForty)
{
    Interview *interview = newInterview();
    // Start times rise with the index, so time order and number order agree and the sent texts can
    // be checked by their numbers.
    for (int i = 0; i < 500; ++i)
        newSegment(interview, i * 1000.0, std::nullopt, english(i));
    run(interview);

    const QList<RecordedRequest> requests = openai.chatRequests();
    ASSERT_EQ(requests.size(), 13);
    // Joins the texts in the order the requests arrived. The total together with the first and
    // last text shows that the split neither loses texts nor swaps the ends.
    QStringList sent;
    for (const RecordedRequest &r : requests) {
        const QStringList texts = FakeOpenAI::translationTexts(r);
        EXPECT_LE(texts.size(), 40);
        sent += texts;
    }
    ASSERT_EQ(sent.size(), 500);
    EXPECT_EQ(sent.first(), english(0));
    EXPECT_EQ(sent.last(), english(499));
    // Each result is compared with that segment's own text. As each text carries its own number, a
    // reply assigned to the wrong segment would fail here.
    for (TranscriptSegment *s : interview->segments()) {
        EXPECT_EQ(s->translationStatusRaw(), QStringLiteral("translated"));
        EXPECT_EQ(s->displayText(), QStringLiteral("RU:") + s->text());
    }
}

// Two reasons to do nothing are tried in turn: English as the target, then a Russian target
// without an OpenAI key.
TEST_F(Backfill, NothingIsReadOrWrittenForEnglishOrWithoutAKey)
{
    Interview *interview = newInterview();
    interview->setInsights({insight(QStringLiteral("Title"), english(1))});
    TranscriptSegment *segment = newSegment(interview, 0, std::nullopt, english(2));
    // Saves the setup first, so that the spy and hasChanges() below can report only what the
    // backfill itself did.
    context().save();
    QSignalSpy saved(&context(), &ModelContext::didSave);

    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("en"));
    run(interview);
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("ru"));
    // A Gemini key alone is not enough to start the backfill; it depends on the OpenAI key.
    config.unset("OPENAI_API_KEY");
    config.set("GEMINI_API_KEY", QStringLiteral("AIzaOnlyGemini"));
    run(interview);

    EXPECT_EQ(server.requests().size(), 0);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(segment->translationStatusRaw(), QStringLiteral("none"));
    EXPECT_FALSE(segment->displayLanguageCode());
}

// The guard is kept per interview: a second run for the same one ends at once, while another
// interview may run at the same time.
TEST_F(Backfill, ASecondRunForTheSameInterviewIsRefusedWhileTheFirstGoesOn)
{
    Interview *interview = newInterview();
    newSegment(interview, 0, std::nullopt, english(1));
    Interview *other = newInterview(QStringLiteral("Grace"));
    newSegment(other, 0, std::nullopt, english(2));
    // The requests stay open without a reply, which holds the runs in progress until the test
    // moves the clock.
    openai.replyWith(FakeReply::hang());
    // Uses the fixture's clock, so the timeout comes from time.advance() below and the test does
    // not have to wait for it.
    AITranslationService slow(&time);

    auto first = HistoricalTranslationBackfillService::backfill(interview, &context(), &slow);
    // Waiting for the request to arrive makes sure the first run is under way before the second is
    // tried.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1; }));
    EXPECT_TRUE(HistoricalTranslationBackfillService::isRunning(interview->persistentModelID()));

    // Awaiting is possible here only because the refused run sends nothing; a run that did send
    // would hang on the silent server.
    awaitTask(HistoricalTranslationBackfillService::backfill(interview, &context(), &slow)); // returns at once
    EXPECT_EQ(openai.chatRequestCount(), 1);
    // Another interview may run alongside.
    auto second = HistoricalTranslationBackfillService::backfill(other, &context(), &slow);
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 2; }));

    time.advance(25s); // both requests run out of time and hand their texts back
    // Both marks must be cleared before the segments are read and before a new run for the first
    // interview can start.
    ASSERT_TRUE(waitUntil([&] { return !HistoricalTranslationBackfillService::isRunning(interview->persistentModelID())
                                       && !HistoricalTranslationBackfillService::isRunning(other->persistentModelID()); }));
    // A timeout gives back the source text, which is not stored as a translation. The segment
    // stays at "none" and so remains due for the next run.
    EXPECT_EQ(interview->segments().first()->translationStatusRaw(), QStringLiteral("none"));
    EXPECT_EQ(interview->segments().first()->displayText(), english(1));

    // Once it has ended, a new run may start.
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU:") + t; });
    run(interview);
    EXPECT_EQ(interview->segments().first()->translationStatusRaw(), QStringLiteral("translated"));
}

// Records can change between sending a request and receiving its reply, so the backfill must check
// them again before writing. The requests come in a fixed order: first insight, second insight,
// then the segments.
TEST_F(Backfill, RecordsDeletedOrChangedWhileARequestIsOutAreNotWritten)
{
    Interview *interview = newInterview();
    interview->setInsights({insight(QStringLiteral("First insight title"), english(1)),
                            insight(QStringLiteral("Second insight title"), english(2))});
    TranscriptSegment *kept = newSegment(interview, 0, std::nullopt, english(3));
    TranscriptSegment *removed = newSegment(interview, 1000, std::nullopt, english(4));
    context().save();
    // The identifier is taken now because the segment object must not be used after it has been
    // deleted.
    const PersistentIdentifier removedId = removed->persistentModelID();

    int request = 0;
    // A handler of its own replaces translateWith() because the test has to change the store at a
    // given request, before the reply goes out.
    server.routeHandler("POST", FakeOpenAI::kChatPath, [&](const RecordedRequest &r) {
        ++request;
        if (request == 1) {
            // The user edits the first insight while its translation is out.
            QList<AIInsight> now = interview->insights();
            now[0].title = QStringLiteral("Edited by the user");
            interview->setInsights(now);
        }
        // Both segment texts are already in this request, so the reply also carries a translation
        // for the segment that no longer exists.
        if (request == 3)
            context().deleteRecord(removed); // the segment goes while the transcript is out
        QJsonArray items;
        // Answers each text under its position in the request, for example
        // {"translations":[{"index":0,"text":"RU:..."}]}.
        const QStringList texts = FakeOpenAI::translationTexts(r);
        for (qsizetype i = 0; i < texts.size(); ++i)
            items.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("text"), QString(QStringLiteral("RU:") + texts[i])}});
        return FakeOpenAI::chatReply(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("translations"), items}}).toJson(QJsonDocument::Compact)));
    });

    run(interview);
    ASSERT_EQ(request, 3);
    const QList<AIInsight> insights = interview->insights();
    // The title no longer matches what was sent, so the late translation is dropped and the edit
    // stands. The second insight is still translated, so one conflict does not stop the others.
    EXPECT_EQ(insights[0].title, QStringLiteral("Edited by the user"));
    EXPECT_EQ(insights[1].title, QStringLiteral("RU:Second insight title"));
    EXPECT_EQ(kept->translationStatusRaw(), QStringLiteral("translated"));

    reopen();
    // The deletion has to hold in the store too: writing the results must not bring the segment
    // back.
    EXPECT_EQ(context().model(removedId), nullptr);
    const QList<TranscriptSegment *> segments = reloaded()->segments();
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments.first()->displayText(), QStringLiteral("RU:") + english(3));
}

// The interview disappears during its first request. The run must then end without touching it and
// without sending the segments.
TEST_F(Backfill, AnInterviewDeletedDuringTheRunEndsItQuietly)
{
    Interview *interview = newInterview();
    interview->setInsights({insight(QStringLiteral("Title of the insight"), english(1))});
    newSegment(interview, 0, std::nullopt, english(2));
    context().save();
    server.routeHandler("POST", FakeOpenAI::kChatPath, [&](const RecordedRequest &) {
        context().deleteRecord(interview);
        return FakeOpenAI::chatReply(QStringLiteral("{\"translations\":[]}"));
    });
    // The interview pointer must not be used after this call, since the handler has deleted the
    // record.
    run(interview);
    // Only the insight's request went out; the one for the segment was never sent.
    EXPECT_EQ(openai.chatRequestCount(), 1);
    reopen();
    EXPECT_TRUE(context().fetch<Interview>().isEmpty());
    // The segment goes together with its interview and is not left behind as an orphan.
    EXPECT_TRUE(context().fetch<TranscriptSegment>().isEmpty());
}

} // namespace

} // namespace HistoricalTranslationBackfillTestFile
