// SPDX-License-Identifier: MIT
// The candidate report sheet's model over a real store file and the loopback model
// services: the report grows while it streams and is stored with its timeline entry; a
// stopped, closed or moved sheet never stores a report on the wrong candidate; a failed
// generation shows why and keeps the stored report.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include "CandidateReportSheetModel.h"
#include "ai/AITranslationService.h"
#include "platform/core/HttpClient.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"

#include <QEventLoop>
#include <QTimer>

using TestSupport::waitUntil;

namespace {

const QString kKey = QStringLiteral("sk-openai-0123456789");

class CandidateReportSheetTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", QStringLiteral("http://127.0.0.1:9"));
        config.set("AppLanguage", "en");
    }

    Candidate *candidate(const QString &name, const std::optional<QString> &stored = std::nullopt)
    {
        Candidate::Fields f;
        f.name = name;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        c->setExtractedRole(QStringLiteral("Data Engineer"));
        if (stored)
            c->setSmartReportText(stored);
        context().save();
        return c;
    }

    std::unique_ptr<CandidateReportSheetModel> sheet(Candidate *c)
    {
        return std::make_unique<CandidateReportSheetModel>(c, translator, QStringLiteral("Acme"), time);
    }

    /// A report in three pieces some time apart, as a model streams it.
    static FakeReply slowReport(const QStringList &pieces)
    {
        FakeReply reply = FakeReply::streamed(FakeOpenAI::streamEvents(pieces), 24);
        reply.pieceGapMs = 40;
        return reply;
    }

    static QStringList reportKinds(const Candidate *c)
    {
        QStringList kinds;
        for (const CandidateTimelineEvent *e : c->timelineEvents())
            kinds.append(e->kindRaw());
        kinds.removeAll(QStringLiteral("added"));
        return kinds;
    }

    /// Lets a generation that should be gone show itself if it were not.
    static void linger()
    {
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
};

TEST_F(CandidateReportSheetTest, TheReportGrowsWhileItStreamsAndIsStoredWithItsTimelineEntry)
{
    config.set("OPENAI_API_KEY", kKey);
    const QStringList pieces{QStringLiteral("Grace is a strong analytics engineer. "),
                             QStringLiteral("She led the warehouse move. "), QStringLiteral("We recommend an onsite.")};
    openai.replyWith(slowReport(pieces));
    Candidate *grace = candidate(QStringLiteral("Grace Hopper"));
    auto model = sheet(grace);
    QStringList shown;
    QObject::connect(model.get(), &CandidateReportSheetModel::reportTextChanged, [&] { shown.append(model->reportText()); });

    model->open();
    EXPECT_TRUE(model->isGenerating());
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_EQ(model->reportText(), pieces.join(QString()));
    shown.removeAll(QString());
    ASSERT_GE(shown.size(), 3) << "the text should grow while it arrives";
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_TRUE(shown.at(i).startsWith(shown.at(i - 1)));

    const QDateTime storedAt = time.now();
    const auto id = grace->persistentModelID();
    model.reset();
    close();
    open();
    Candidate *reread = context().model<Candidate>(id.rowId);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->smartReportText(), pieces.join(QString()));
    EXPECT_EQ(reread->smartReportGeneratedAt(), storedAt);
    ASSERT_EQ(reportKinds(reread), QStringList{QStringLiteral("reportGenerated")});
    const QList<CandidateTimelineEvent *> events = reread->timelineEvents();
    const CandidateTimelineEvent *event = *std::find_if(events.cbegin(), events.cend(),
        [](const CandidateTimelineEvent *e) { return e->kindRaw() == QLatin1String("reportGenerated"); });
    EXPECT_EQ(event->title(), QStringLiteral("Report generated"));
    EXPECT_EQ(event->aiSummary(), QStringLiteral("Report ready for Grace Hopper"));

    // Opening again shows the stored report and asks nothing.
    const qsizetype requests = openai.chatRequestCount();
    auto again = sheet(reread);
    again->open();
    EXPECT_FALSE(again->isGenerating());
    EXPECT_EQ(again->reportText(), pieces.join(QString()));
    EXPECT_EQ(openai.chatRequestCount(), requests);
}

TEST_F(CandidateReportSheetTest, AReportStillStreamingWhenTheSheetMovesOnIsNeverStoredElsewhere)
{
    config.set("OPENAI_API_KEY", kKey);
    const QStringList pieces{QStringLiteral("First part of the report. "), QStringLiteral("Second part. "),
                             QStringLiteral("Third part.")};
    enum class Leave { Stop, Close, OtherCandidate, Destroy };
    for (const Leave leave : {Leave::Stop, Leave::Close, Leave::OtherCandidate, Leave::Destroy}) {
        SCOPED_TRACE(int(leave));
        openai.replyWith(slowReport(pieces));
        Candidate *ada = candidate(QStringLiteral("Ada"), QStringLiteral("Ada's old report"));
        Candidate *bob = candidate(QStringLiteral("Bob"));
        auto model = sheet(ada);
        bool closeAsked = false;
        QObject::connect(model.get(), &CandidateReportSheetModel::closeRequested, [&] { closeAsked = true; });
        model->regenerate();
        ASSERT_TRUE(waitUntil([&] { return !model->reportText().isEmpty(); }));
        ASSERT_TRUE(model->isGenerating());
        switch (leave) {
        case Leave::Stop:
            model->stop();
            EXPECT_EQ(model->reportText(), QStringLiteral("Ada's old report"));
            break;
        case Leave::Close:
            model->close();
            EXPECT_TRUE(closeAsked);
            break;
        case Leave::OtherCandidate:
            model->setCandidate(bob); // Bob has no report: one is written for him.
            EXPECT_EQ(model->candidateName(), QStringLiteral("Bob"));
            break;
        case Leave::Destroy:
            model.reset();
            break;
        }
        if (model && leave == Leave::OtherCandidate) {
            ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
        }
        linger();
        EXPECT_EQ(ada->smartReportText(), QStringLiteral("Ada's old report"));
        EXPECT_EQ(reportKinds(ada), QStringList());
        if (leave == Leave::OtherCandidate) {
            EXPECT_EQ(bob->smartReportText(), pieces.join(QString()));
            EXPECT_EQ(reportKinds(bob), QStringList{QStringLiteral("reportGenerated")});
            EXPECT_EQ(model->reportText(), pieces.join(QString()));
        } else {
            EXPECT_EQ(bob->smartReportText(), std::nullopt);
        }
        if (model) {
            EXPECT_FALSE(model->isGenerating());
        }
    }
}

TEST_F(CandidateReportSheetTest, AReportBeingTranslatedIsStoredOnItsOwnCandidateAfterTheSheetMovesOn)
{
    config.set("OPENAI_API_KEY", kKey);
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", "ru");
    const QString text = QStringLiteral("Ada is a careful engineer who explains her reasoning well.");
    // The report, then a translation that never answers (its time limit ends it).
    openai.replyWithSequence({FakeReply::streamed(FakeOpenAI::streamEvents({text}), 16), FakeReply::hang()});
    Candidate *ada = candidate(QStringLiteral("Ada"));
    Candidate *bob = candidate(QStringLiteral("Bob"), QStringLiteral("Bob's report"));
    auto model = sheet(ada);
    model->open();
    ASSERT_TRUE(waitUntil([&] { return model->isTranslating(); }));
    EXPECT_EQ(model->reportText(), text);
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 2; }));

    model->setCandidate(bob);
    EXPECT_FALSE(model->isGenerating());
    EXPECT_EQ(model->reportText(), QStringLiteral("Bob's report"));
    time.advance(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return ada->smartReportText().has_value(); }));

    EXPECT_EQ(ada->smartReportText(), text);
    EXPECT_EQ(reportKinds(ada), QStringList{QStringLiteral("reportGenerated")});
    EXPECT_EQ(bob->smartReportText(), QStringLiteral("Bob's report"));
    EXPECT_EQ(reportKinds(bob), QStringList());
    EXPECT_EQ(model->reportText(), QStringLiteral("Bob's report"));
}

TEST_F(CandidateReportSheetTest, AFailedGenerationShowsWhyAndKeepsTheStoredReport)
{
    // Every way a generation can fail ends in the error with its text, in the interface's
    // language where the text is ours, and leaves the stored report as it was.
    const QByteArray begun = FakeOpenAI::streamEvents({QStringLiteral("We recommend")}, false);
    const QString tooLong = QStringLiteral("The AI response was longer than VELQ accepts, so it was not used.");
    const QString tooLongRu = QStringLiteral("Ответ ИИ оказался длиннее, чем VELQ может принять, поэтому он не использован.");
    // One event of 10 MB, and a text past its bound in ordinary events.
    const QByteArray hugeEvent =
        "data: {\"choices\":[{\"delta\":{\"content\":\"" + QByteArray(10'000'000, 'a') + "\"}}]}\n\n";
    const QStringList manyDeltas(40, QString(8000, QLatin1Char('b')));
    const struct
    {
        const char *what;
        bool key;
        FakeReply reply;
        QString english;
        QString russian; ///< empty: not checked in Russian
    } cases[] = {
        {"no key", false, FakeReply::text("{}", 200),
         QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."),
         QStringLiteral("Сервис ИИ сейчас недоступен. Обратитесь к администратору рабочего пространства.")},
        {"status 500", true, FakeReply::text("{}", 500, "application/json"), QStringLiteral("OpenAI API returned status 500."), {}},
        {"stream cut off", true, FakeReply::streamed(begun, 5),
         QStringLiteral("The AI response stopped before it was complete. Try again?"),
         QStringLiteral("Ответ ИИ оборвался, не завершившись. Попробовать ещё раз?")},
        {"connection dropped", true, FakeReply::drop(), {}, {}},
        {"error event mid-stream", true,
         FakeReply::streamed(begun + R"(data: {"error":{"message":"The model is overloaded.","type":"server_error"}})" "\n\n", 16),
         QStringLiteral("The model is overloaded."), QStringLiteral("The model is overloaded.")},
        {"event that is not JSON", true, FakeReply::streamed(begun + "data: <html>Bad gateway</html>\n\n", 16),
         QStringLiteral("Failed to parse AI response."), QStringLiteral("Не удалось разобрать ответ ИИ.")},
        {"endless comment stream", true, FakeReply::flood(": keep-alive\n\n", 64 * 1024 * 1024, false), tooLong, tooLongRu},
        {"endless text stream", true, FakeReply::flood(begun, 64 * 1024 * 1024, false), tooLong, tooLongRu},
        {"one 10 MB event", true, FakeReply::streamed(hugeEvent, 256 * 1024), tooLong, tooLongRu},
        {"text past its bound", true, FakeReply::streamed(FakeOpenAI::streamEvents(manyDeltas), 64 * 1024), tooLong, tooLongRu},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        ShellTest::InterfaceLanguage scope(language);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + language.toStdString());
            if (c.key)
                config.set("OPENAI_API_KEY", kKey);
            else
                config.unset("OPENAI_API_KEY");
            openai.replyWith(c.reply);
            Candidate *ada = candidate(QStringLiteral("Ada"), QStringLiteral("Ada's old report"));
            const QDateTime updated = ada->updatedAt();
            auto model = sheet(ada);
            model->open();
            EXPECT_FALSE(model->isGenerating()) << "a stored report is shown, not regenerated";
            model->regenerate();
            // A flood is read up to the reply's byte bound (8 MB) before it is refused: under
            // the sanitizers on a loaded machine that alone can take most of a minute.
            ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }, 300'000));
            const QString expected = QString(c.what) == QLatin1String("connection dropped")
                ? HttpClient::describeTransportError(QNetworkReply::RemoteHostClosedError)
                : language == QLatin1String("ru") ? c.russian : c.english;
            EXPECT_FALSE(model->errorText().isEmpty());
            if (!expected.isEmpty()) {
                EXPECT_EQ(model->errorText(), expected);
            }
            EXPECT_EQ(model->reportText(), QStringLiteral("Ada's old report"));
            EXPECT_EQ(ada->smartReportText(), QStringLiteral("Ada's old report"));
            EXPECT_EQ(ada->updatedAt(), updated);
            EXPECT_EQ(reportKinds(ada), QStringList());
        }
    }
}

} // namespace
