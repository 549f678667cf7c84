// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "ai/StreamingTranslationService.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::waitUntil;

namespace {

// Texts the recogniser reliably calls English.
const QString kFourteen = QStringLiteral("Good morning!!"); // 14 characters
// One character below the length from which an untranslated text is tried again.
const QString kThirteen = QStringLiteral("Good morning!");  // 13 characters
const QString kRussian = QStringLiteral("Кандидат пять лет руководил командой из двенадцати инженеров.");

// English and well over fourteen characters, so it qualifies for retries; the number tells the
// segments apart in requests and updates.
QString sentence(int i)
{
    return QStringLiteral("Segment number %1 talks about distributed systems and hiring.").arg(i);
}

// The text a chat reply carries: an object whose "translations" array holds items with "index" and
// "text". An empty array stands for a reply that translates nothing.
QString translationsContent(const QJsonArray &items)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("translations"), items}}).toJson(QJsonDocument::Compact));
}

// Requests travel over real loopback while pauses run on a virtual clock, so tests wait in real
// time for the one and advance by hand for the other. Member order matters: the service holds the
// clock's address, so the clock is built before it and destroyed after it.
class StreamingTest : public ::testing::Test
{
protected:
    static constexpr qint64 kRequestLimitMs = 25000; // the translation request's time limit
    void SetUp() override
    {
        // Listening comes first, because the address handed to the service is read from the
        // server.
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
        service.setOnTranslation([this](const SegmentTranslationUpdate &u) { updates.append(u); });
    }
    /// Runs until @p n updates arrived, moving virtual time only across pauses (never while
    /// a request is out, so a request's own time limit is never what ends it).
    bool driveUntilUpdates(qsizetype n)
    {
        for (int step = 0; step < 200; ++step) {
            // Real time first: a reply can arrive without the clock moving, and the clock should
            // not overtake it.
            if (waitUntil([&] { return updates.size() >= n; }, 200))
                return true;
            // With nothing asleep, moving the clock could bring no further update.
            if (!time.pendingSleeps())
                return updates.size() >= n;
            // A deadline this far off is a request's own time limit: the reply may still be on
            // its way over loopback (slow under load), so give it real time before letting the
            // limit pass (as it must for a reply that never comes).
            if (nextPause() >= kRequestLimitMs) {
                const qint64 deadline = time.nextDeadlineMs();
                // An answered request takes its time limit off the clock. A changed deadline is
                // therefore progress even without an update, as when a retry pause follows.
                if (waitUntil([&] { return updates.size() >= n || time.nextDeadlineMs() != deadline; }, 5000))
                    continue;
            }
            time.advanceToNext();
        }
        return false;
    }
    /// Milliseconds until the next pause ends, or -1 when nothing sleeps.
    qint64 nextPause() const { return time.pendingSleeps() ? time.nextDeadlineMs() - time.monotonicMs() : -1; }
    static QStringList ids(const QList<SegmentTranslationUpdate> &list)
    {
        QStringList out;
        for (const auto &u : list)
            out.append(u.segmentID);
        return out;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer server;
    FakeOpenAI openai{&server};
    TestSupport::VirtualTime time;
    StreamingTranslationService service{&time};
    QList<SegmentTranslationUpdate> updates;
};

// By default a batch holds two segments, so ten make five requests with four pauses of 220 ms
// between them. Blanks around a text are cut before it is sent.
TEST_F(StreamingTest, TenSegmentsGoOutInFiveBatchesAndComeBackInOrder)
{
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU ") + t; });
    for (int i = 0; i < 10; ++i)
        service.enqueue(QStringLiteral("s%1").arg(i), QStringLiteral("  ") + sentence(i) + QStringLiteral("\n"), QStringLiteral("ru"));
    // Already true when enqueue returns, before any request has gone out.
    EXPECT_TRUE(service.isProcessing());

    for (int batch = 1; batch <= 5; ++batch) {
        ASSERT_TRUE(waitUntil([&] { return updates.size() == 2 * batch; })) << "batch " << batch;
        if (batch < 5) {
            EXPECT_EQ(nextPause(), 220) << "a pause follows every batch but the last";
            time.advance(220ms);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return !service.isProcessing(); }));
    // The last batch leaves neither a pause nor a request's time limit on the clock.
    EXPECT_EQ(nextPause(), -1);

    ASSERT_EQ(openai.chatRequestCount(), 5);
    for (const RecordedRequest &r : openai.chatRequests())
        EXPECT_EQ(FakeOpenAI::translationTexts(r).size(), 2);
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests().first()), (QStringList{sentence(0), sentence(1)}));
    ASSERT_EQ(updates.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(updates[i].segmentID, QStringLiteral("s%1").arg(i));
        EXPECT_EQ(updates[i].translatedText, QStringLiteral("RU ") + sentence(i));
        EXPECT_EQ(updates[i].sourceLanguageCode, QStringLiteral("en"));
        EXPECT_EQ(updates[i].targetLanguageCode, QStringLiteral("ru"));
        EXPECT_EQ(updates[i].status, TranscriptTranslationStatus::Translated);
    }
}

TEST_F(StreamingTest, BatchSizeComesFromConfiguration)
{
    // The service already exists at this point, so the size is not fixed at construction. The 20
    // is held to 8, which splits ten segments into 8 and 2.
    config.set("VELQ_TRANSLATION_MAX_BATCH_SEGMENTS", QStringLiteral("20"));
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU ") + t; });
    for (int i = 0; i < 10; ++i)
        service.enqueue(QStringLiteral("s%1").arg(i), sentence(i), QStringLiteral("ru"));
    ASSERT_TRUE(driveUntilUpdates(10));
    EXPECT_EQ(openai.chatRequestCount(), 2); // 8, then 2
}

TEST_F(StreamingTest, UntranslatedForeignTextIsRetriedFromFourteenCharacters)
{
    openai.translateWith([](const QString &t) -> std::optional<QString> { return t; }); // comes back unchanged

    // Sent and awaited alone, since otherwise both texts would share a batch and the request
    // counts would say nothing about either. At thirteen characters an unchanged text is accepted
    // after one request, as None and not as Failed.
    service.enqueue(QStringLiteral("short"), kThirteen, QStringLiteral("ru"));
    ASSERT_TRUE(driveUntilUpdates(1));
    EXPECT_EQ(openai.chatRequestCount(), 1);
    EXPECT_EQ(updates[0].status, TranscriptTranslationStatus::None);

    service.enqueue(QStringLiteral("long"), kFourteen, QStringLiteral("ru"));
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 2; }));
    // While a request is out, the next deadline is its time limit. Seeing exactly 180 means the
    // reply has been handled and the pause before the retry has begun.
    ASSERT_TRUE(waitUntil([&] { return nextPause() == 180; }));
    time.advance(180ms);
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return nextPause() == 180; }));
    time.advance(180ms);
    ASSERT_TRUE(waitUntil([&] { return updates.size() == 2; }));
    EXPECT_EQ(openai.chatRequestCount(), 4); // three attempts for the long one
    EXPECT_EQ(updates[1].status, TranscriptTranslationStatus::Failed);
    // A failed segment is still reported, with its own text in place of a translation.
    EXPECT_EQ(updates[1].translatedText, kFourteen);
    EXPECT_EQ(updates[1].sourceLanguageCode, QStringLiteral("en"));
}

TEST_F(StreamingTest, OnlyUnresolvedTextsAreSentAgain)
{
    openai.translateWith([](const QString &t) -> std::optional<QString> {
        if (t == kFourteen)
            return std::nullopt; // left out of the reply
        return QStringLiteral("RU ") + t;
    });
    service.enqueue(QStringLiteral("a"), sentence(1), QStringLiteral("ru"));
    service.enqueue(QStringLiteral("b"), kFourteen, QStringLiteral("ru"));
    ASSERT_TRUE(driveUntilUpdates(2));
    // The first request carries both texts, the other two only "b"; the finished translation of
    // "a" is kept across the retries.
    ASSERT_EQ(openai.chatRequestCount(), 3);
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests()[1]), QStringList{kFourteen});
    EXPECT_EQ(updates[0].status, TranscriptTranslationStatus::Translated);
    EXPECT_EQ(updates[1].status, TranscriptTranslationStatus::Failed);
}

// Without a key no request goes out, yet the three attempts and the two pauses between them still
// run. The result is the same as for replies that translate nothing: Failed from fourteen
// characters, None below.
TEST_F(StreamingTest, WithoutAKeyLongForeignTextsFailAfterTwoPauses)
{
    config.unset("OPENAI_API_KEY");
    service.enqueue(QStringLiteral("long"), kFourteen, QStringLiteral("ru"));
    service.enqueue(QStringLiteral("short"), kThirteen, QStringLiteral("ru"));
    ASSERT_TRUE(waitUntil([&] { return nextPause() == 180; }));
    time.advance(180ms);
    ASSERT_TRUE(waitUntil([&] { return nextPause() == 180; }));
    time.advance(180ms);
    ASSERT_TRUE(waitUntil([&] { return updates.size() == 2; }));
    EXPECT_EQ(updates[0].status, TranscriptTranslationStatus::Failed);
    EXPECT_EQ(updates[1].status, TranscriptTranslationStatus::None);
    EXPECT_EQ(server.requests().size(), 0);
}

// The recogniser finds the target language in the text itself, so source and target are both "ru",
// the server hears nothing, and the text comes back trimmed.
TEST_F(StreamingTest, TextAlreadyInTheTargetIsReportedWithoutARequest)
{
    service.enqueue(QStringLiteral("r"), QStringLiteral("  ") + kRussian + QStringLiteral("  "), QStringLiteral("ru"));
    ASSERT_TRUE(driveUntilUpdates(1));
    EXPECT_EQ(updates[0].status, TranscriptTranslationStatus::None);
    EXPECT_EQ(updates[0].translatedText, kRussian);
    EXPECT_EQ(updates[0].sourceLanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(StreamingTest, ShortGreetingsAreSentOnceAndNeverRetried)
{
    // Replies are used in order. With one segment to a batch, "Hi!" gets the translation of item 0
    // and "Ok" gets the empty list.
    openai.replyWithSequence({FakeOpenAI::chatReply(translationsContent(QJsonArray{QJsonObject{
                                  {QStringLiteral("index"), 0}, {QStringLiteral("text"), QStringLiteral("Привет")}}})),
                              FakeOpenAI::chatReply(translationsContent(QJsonArray()))});
    config.set("VELQ_TRANSLATION_MAX_BATCH_SEGMENTS", QStringLiteral("1"));
    service.enqueue(QStringLiteral("g1"), QStringLiteral("Hi!"), QStringLiteral("ru"));
    service.enqueue(QStringLiteral("g2"), QStringLiteral("Ok"), QStringLiteral("ru"));
    ASSERT_TRUE(driveUntilUpdates(2));
    EXPECT_EQ(openai.chatRequestCount(), 2);
    EXPECT_EQ(updates[0].status, TranscriptTranslationStatus::Translated);
    EXPECT_EQ(updates[0].translatedText, QStringLiteral("Привет"));
    // No source language is named for so short a text; the field stays unset.
    EXPECT_FALSE(updates[0].sourceLanguageCode);
    EXPECT_EQ(updates[1].status, TranscriptTranslationStatus::None);
    EXPECT_EQ(updates[1].translatedText, QStringLiteral("Ok"));
}

// Both segments fall into one batch, and a batch has the target of its first segment: the second
// asks for "de" and is reported as "ru". Equal identifiers are not merged, so each segment still
// gets its own update.
TEST_F(StreamingTest, OneBatchOneTargetAndRepeatedIdentifiers)
{
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("X ") + t; });
    service.enqueue(QStringLiteral("same"), sentence(1), QStringLiteral("ru"));
    service.enqueue(QStringLiteral("same"), sentence(2), QStringLiteral("de"));
    ASSERT_TRUE(driveUntilUpdates(2));
    EXPECT_EQ(ids(updates), (QStringList{QStringLiteral("same"), QStringLiteral("same")}));
    EXPECT_EQ(updates[0].targetLanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(updates[1].targetLanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

// enqueue itself turns away the target "en", an empty target, a blank text and everything while
// streaming is off, so the queue stays empty and no loop starts.
TEST_F(StreamingTest, NothingIsQueuedWhenSwitchedOffOrForEnglishOrBlank)
{
    service.enqueue(QStringLiteral("a"), sentence(1), QStringLiteral("en"));
    service.enqueue(QStringLiteral("b"), sentence(1), QString());
    service.enqueue(QStringLiteral("c"), QStringLiteral(" \n "), QStringLiteral("ru"));
    // Read at each enqueue: the same service refuses "d" now and takes "e" once the setting is
    // gone.
    config.set("VELQ_TRANSLATION_STREAM_ENABLED", QStringLiteral("Off"));
    service.enqueue(QStringLiteral("d"), sentence(1), QStringLiteral("ru"));
    EXPECT_EQ(service.pendingCount(), 0);
    EXPECT_FALSE(service.isProcessing());
    config.unset("VELQ_TRANSLATION_STREAM_ENABLED");
    // Upper-case EN is not English here: the coordinator passes codes lower-cased.
    openai.translateWith([](const QString &t) -> std::optional<QString> { return t; });
    // Short on purpose: the unchanged reply ends it after one attempt, with no retry pauses.
    service.enqueue(QStringLiteral("e"), QStringLiteral("Hi!"), QStringLiteral("EN"));
    ASSERT_TRUE(driveUntilUpdates(1));
    EXPECT_EQ(ids(updates), QStringList{QStringLiteral("e")});
}

TEST_F(StreamingTest, CancelAllDropsWaitingSegmentsAndCutsTheBatchShort)
{
    config.set("VELQ_TRANSLATION_MAX_BATCH_SEGMENTS", QStringLiteral("1"));
    openai.replyWith(FakeReply::hang()); // the translation that would come late
    service.enqueue(QStringLiteral("in-hand"), sentence(1), QStringLiteral("ru"));
    service.enqueue(QStringLiteral("waiting-1"), sentence(2), QStringLiteral("ru"));
    service.enqueue(QStringLiteral("waiting-2"), sentence(3), QStringLiteral("ru"));
    // The cancel has to meet a request that is already out; a segment still in the queue would be
    // dropped without an update.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1; }));

    service.cancelAll();
    // The service counts as idle at once, although the batch in hand has yet to report.
    EXPECT_FALSE(service.isProcessing());
    EXPECT_EQ(service.pendingCount(), 0);
    // Waiting segments vanish silently, but the one in hand still gets its update.
    ASSERT_TRUE(driveUntilUpdates(1));
    EXPECT_EQ(updates[0].segmentID, QStringLiteral("in-hand"));
    EXPECT_EQ(updates[0].translatedText, sentence(1)); // cut short: untranslated
    EXPECT_EQ(updates[0].status, TranscriptTranslationStatus::Failed);

    // Nothing more arrives, whatever time does.
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("late ") + t; });
    // Sixty seconds go past the 25 s request limit and every pause, so a timer left behind would
    // fire here.
    time.advance(60s);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

TEST_F(StreamingTest, CancelThenEnqueueNeverRunsTwoLoops)
{
    // The empty list leaves A unresolved, and its fourteen characters earn it a retry. The hanging
    // reply is meant for B.
    openai.replyWithSequence({FakeOpenAI::chatReply(translationsContent(QJsonArray())), FakeReply::hang()});
    service.enqueue(QStringLiteral("A"), kFourteen, QStringLiteral("ru"));
    // A came back unchanged and waits for its retry.
    ASSERT_TRUE(waitUntil([&] { return nextPause() == 180; }));

    service.cancelAll();
    service.enqueue(QStringLiteral("B"), sentence(1), QStringLiteral("ru"));
    // Busy again because of B, while the loop that held A is still winding down.
    EXPECT_TRUE(service.isProcessing());

    // The cancelled loop finishes A (its retries cut short) and then takes B itself.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 2; }));
    ASSERT_EQ(ids(updates), QStringList{QStringLiteral("A")});
    EXPECT_EQ(FakeOpenAI::translationTexts(openai.chatRequests()[1]), QStringList{sentence(1)});
    // B is out; the end of A's run must not have cleared the state of B's.
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.isProcessing());

    // A third segment waits for B rather than starting a loop of its own.
    service.enqueue(QStringLiteral("C"), sentence(2), QStringLiteral("ru"));
    // The condition never holds, so this only runs events for 100 ms and gives a second loop the
    // chance to show itself by a request.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(openai.chatRequestCount(), 2);
    // Only C is counted: B left the queue when its batch was taken.
    EXPECT_EQ(service.pendingCount(), 1);

    // B's reply runs into its time limit; then C goes out after the pause.
    openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU ") + t; });
    // B hangs until the clock passes 25 s, which driveUntilUpdates allows only after five real
    // seconds without progress. Later requests meet the new handler; B's own status is left open.
    ASSERT_TRUE(driveUntilUpdates(3));
    EXPECT_EQ(ids(updates), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(updates[2].status, TranscriptTranslationStatus::Translated);
    ASSERT_TRUE(waitUntil([&] { return !service.isProcessing(); }));
}

TEST_F(StreamingTest, DestroyingTheServiceStopsEverything)
{
    openai.replyWith(FakeReply::hang());
    // A service apart from the fixture's, so that it can be destroyed while its request is out.
    auto doomed = std::make_unique<StreamingTranslationService>(&time);
    int delivered = 0;
    doomed->setOnTranslation([&delivered](const SegmentTranslationUpdate &) { ++delivered; });
    doomed->enqueue(QStringLiteral("x"), sentence(1), QStringLiteral("ru"));
    doomed->enqueue(QStringLiteral("y"), sentence(2), QStringLiteral("ru"));
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1; }));
    doomed.reset();
    time.advance(60s);
    waitUntil([] { return false; }, 100);
    // Unlike cancelAll, which still reports the batch in hand, destruction delivers nothing.
    EXPECT_EQ(delivered, 0);

    // A service dropped before its loop started is simply not processed.
    auto unborn = std::make_unique<StreamingTranslationService>(&time);
    // enqueue does not start the loop on the spot; it needs the event loop to run. The count
    // therefore stays at the one request that "x" and "y" shared.
    unborn->enqueue(QStringLiteral("z"), sentence(3), QStringLiteral("ru"));
    unborn.reset();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

} // namespace
