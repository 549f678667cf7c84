// SPDX-License-Identifier: MIT
// The prep guide sheet's model over a real store file and the loopback model service: a
// guide is stored with its timeline entry (read back from the file), a guide that arrives
// after the sheet closed or moved on goes to its own candidate only, a failure keeps the
// stored guide, and the questions are grouped and copied as the recruiter reads them.
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include "PrepGuideSheetModel.h"
#include "ai/AITranslationService.h"
#include "platform/core/HttpClient.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>

using TestSupport::waitUntil;

namespace {

PrepQuestion question(QuestionCategory category, const QString &text, std::optional<QString> followUp = std::nullopt)
{
    return PrepQuestion{category, text, QStringLiteral("Why: ") + text, std::move(followUp)};
}

InterviewPrepGuide guideOf(const QString &summary)
{
    InterviewPrepGuide g;
    g.summary = summary;
    g.questions = {question(QuestionCategory::Probing, QStringLiteral("Walk me through the outage.")),
                   question(QuestionCategory::Technical, QStringLiteral("How do you model slowly changing dimensions?"),
                            QStringLiteral("And type 2?")),
                   question(QuestionCategory::Probing, QStringLiteral("What would you do differently?"), QString())};
    g.focusAreas = {FocusArea{QStringLiteral("Airflow"), QStringLiteral("Not on the résumé"), QStringLiteral("Ask for a DAG")}};
    g.predictedWeakAreas = {QStringLiteral("Orchestration")};
    return g;
}

class PrepGuideSheetTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", QStringLiteral("http://127.0.0.1:9"));
        config.set("AppLanguage", "en");
        JobPosting::Fields f;
        f.title = QStringLiteral("Analytics Engineer");
        f.roleDescription = QStringLiteral("Owns the warehouse.");
        f.mustHaveSkills = {QStringLiteral("SQL")};
        f.createdAt = time.now();
        role = context().insert(new JobPosting(f));
    }

    Candidate *candidate(const QString &name, const std::optional<InterviewPrepGuide> &stored = std::nullopt)
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = role;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        if (stored)
            c->setPrepGuide(stored);
        context().save();
        return c;
    }

    std::unique_ptr<PrepGuideSheetModel> sheet(Candidate *c)
    {
        return std::make_unique<PrepGuideSheetModel>(c, role, translator, QStringLiteral("Acme"), time);
    }

    static FakeReply guideReply(const InterviewPrepGuide &guide)
    {
        return FakeOpenAI::chatReply(QString::fromUtf8(QJsonDocument(guide.toJson()).toJson(QJsonDocument::Compact)));
    }

    static QStringList prepKinds(const Candidate *c)
    {
        QStringList kinds;
        for (const CandidateTimelineEvent *e : c->timelineEvents()) {
            if (e->kindRaw() != QLatin1String("added"))
                kinds.append(e->kindRaw());
        }
        return kinds;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
    JobPosting *role = nullptr;
};

TEST_F(PrepGuideSheetTest, AGeneratedGuideIsStoredWithItsTimelineEntryAndShownAgainWithoutGenerating)
{
    // Without any key the guide is made locally; an unreadable stored guide counts as none.
    Candidate *ada = candidate(QStringLiteral("Ada Lovelace"));
    ada->setPrepGuideData(QByteArray("{not json"));
    context().save();
    auto model = sheet(ada);
    model->open();
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    ASSERT_TRUE(model->hasGuide());
    EXPECT_EQ(model->errorText(), QString());
    const InterviewPrepGuide shown = *model->guide();
    ASSERT_FALSE(shown.questions.isEmpty());
    const QDateTime storedAt = time.now();

    const qint64 row = ada->persistentModelID().rowId;
    model.reset();
    close();
    open();
    Candidate *reread = context().model<Candidate>(row);
    ASSERT_NE(reread, nullptr);
    ASSERT_TRUE(reread->prepGuide().has_value());
    EXPECT_EQ(reread->prepGuide()->toJson(), shown.toJson());
    EXPECT_EQ(reread->prepGuideGeneratedAt(), storedAt);
    ASSERT_EQ(prepKinds(reread), QStringList{QStringLiteral("prepGenerated")});
    const QList<CandidateTimelineEvent *> events = reread->timelineEvents();
    const CandidateTimelineEvent *event = *std::find_if(events.cbegin(), events.cend(),
        [](const CandidateTimelineEvent *e) { return e->kindRaw() == QLatin1String("prepGenerated"); });
    EXPECT_EQ(event->title(), QStringLiteral("Prep guide generated"));
    EXPECT_EQ(event->aiSummary(), QStringLiteral("Prep guide ready — %1 questions for Ada Lovelace").arg(shown.questions.size()));

    // Opening again shows the stored guide and writes nothing.
    role = reread->jobPosting();
    auto again = sheet(reread);
    again->open();
    EXPECT_FALSE(again->isGenerating());
    EXPECT_TRUE(again->hasGuide());
    EXPECT_EQ(prepKinds(reread).size(), 1);
}

TEST_F(PrepGuideSheetTest, AGuideArrivingAfterTheSheetMovedOnIsStoredOnItsOwnCandidateOnly)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "sheet closed" : "other candidate shown");
        openai.replyWith(guideReply(guideOf(QStringLiteral("For Ada."))).withDelay(150));
        Candidate *ada = candidate(QStringLiteral("Ada"));
        Candidate *bob = candidate(QStringLiteral("Bob"), guideOf(QStringLiteral("Bob's guide.")));
        const qsizetype asked = openai.chatRequestCount();
        auto model = sheet(ada);
        model->open();
        ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == asked + 1; }));
        if (closed) {
            model->close();
            model.reset();
        } else {
            model->setCandidate(bob, role);
            EXPECT_FALSE(model->isGenerating());
            EXPECT_EQ(model->summary(), QStringLiteral("Bob's guide."));
        }
        ASSERT_TRUE(waitUntil([&] { return ada->prepGuide().has_value(); }));
        EXPECT_EQ(ada->prepGuide()->summary, QStringLiteral("For Ada."));
        EXPECT_EQ(prepKinds(ada), QStringList{QStringLiteral("prepGenerated")});
        EXPECT_EQ(bob->prepGuide()->summary, QStringLiteral("Bob's guide."));
        EXPECT_EQ(prepKinds(bob), QStringList());
        if (model) {
            EXPECT_EQ(model->summary(), QStringLiteral("Bob's guide."));
        }
    }
}

TEST_F(PrepGuideSheetTest, AFailedGenerationShowsWhyAndKeepsTheStoredGuide)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
    const struct
    {
        const char *what;
        FakeReply reply;
        QString error;
    } cases[] = {
        {"status 500", FakeReply::text("{}", 500, "application/json"), QStringLiteral("OpenAI API returned status 500.")},
        {"unreadable reply", FakeOpenAI::chatReply(QStringLiteral("no guide here")),
         QStringLiteral("Something went wrong reading the AI response. Try again?")},
        {"connection dropped", FakeReply::drop(), HttpClient::describeTransportError(QNetworkReply::RemoteHostClosedError)},
        {"reply not JSON", FakeReply::text("<html>502 Bad Gateway</html>", 200, "text/html"),
         QStringLiteral("The AI service's reply could not be read: it is not valid JSON.")},
        {"endless body", FakeReply::flood("          ", 64 * 1024 * 1024, false, "application/json"),
         QStringLiteral("The AI response was longer than VELQ accepts, so it was not used.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openai.replyWith(c.reply);
        // A first generation that fails: only the error.
        Candidate *ada = candidate(QStringLiteral("Ada"));
        auto first = sheet(ada);
        first->open();
        ASSERT_TRUE(waitUntil([&] { return !first->isGenerating(); }));
        EXPECT_EQ(first->errorText(), c.error);
        EXPECT_FALSE(first->hasGuide());
        EXPECT_EQ(ada->prepGuideData(), std::nullopt);

        // A regeneration that fails: the stored guide stays, on the candidate and on screen.
        Candidate *bob = candidate(QStringLiteral("Bob"), guideOf(QStringLiteral("Bob's guide.")));
        const QDateTime updated = bob->updatedAt();
        auto model = sheet(bob);
        model->open();
        model->regenerate();
        EXPECT_TRUE(model->isGenerating());
        ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
        EXPECT_EQ(model->errorText(), c.error);
        EXPECT_EQ(model->summary(), QStringLiteral("Bob's guide."));
        EXPECT_EQ(bob->prepGuide()->summary, QStringLiteral("Bob's guide."));
        EXPECT_EQ(bob->updatedAt(), updated);
        EXPECT_EQ(prepKinds(bob), QStringList());
    }
}

TEST_F(PrepGuideSheetTest, QuestionsAreGroupedByCategoryAndCopiedInGuideOrder)
{
    Candidate *ada = candidate(QStringLiteral("Ada"), guideOf(QStringLiteral("Summary.")));
    auto model = sheet(ada);
    model->open();
    const QVariantList sections = model->sections();
    QStringList titles;
    QList<int> counts;
    for (const QVariant &s : sections) {
        titles.append(s.toMap().value(QStringLiteral("title")).toString());
        counts.append(int(s.toMap().value(QStringLiteral("items")).toList().size()));
    }
    // No red flags: no "Watch For" section.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Technical"), QStringLiteral("Deep-dive"), QStringLiteral("Focus Areas"),
                                   QStringLiteral("Predicted Weak Areas")}));
    EXPECT_EQ(counts, (QList<int>{1, 2, 1, 1}));

    model->copyQuestions();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("1. [Deep-dive] Walk me through the outage.\n"
                             "2. [Technical] How do you model slowly changing dimensions?\n"
                             "   Follow-up: And type 2?\n"
                             "3. [Deep-dive] What would you do differently?"));
    EXPECT_TRUE(model->copied());
    time.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitUntil([&] { return !model->copied(); }));
    model->copyQuestion(1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("How do you model slowly changing dimensions?"));
}

} // namespace
