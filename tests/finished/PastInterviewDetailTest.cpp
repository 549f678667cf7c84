// SPDX-License-Identifier: MIT
// The finished interview's screen model and its analysis pane over a real store file and
// the loopback model service: the header and badges follow the store, stored analyses
// are shown as they are (damaged ones are reported and left untouched), the debrief reads
// the segments as they now are, the sheets open with fresh models, and the translation of
// the stored interview starts once per screen in a Russian interface only.
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include "PastInterviewDetailModel.h"
#include "ai/AITranslationService.h"
#include "ai/HistoricalTranslationBackfillService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

using Tab = PastInterviewDetailModel::Tab;
using TestSupport::waitUntil;

namespace {

AIInsight insight(const QString &title, const QDateTime &at)
{
    AIInsight i;
    i.type = InsightType::Contradiction;
    i.title = title;
    i.body = QStringLiteral("The team size she gave earlier was different.");
    i.highlightedQuote = QStringLiteral("I managed twelve people");
    i.timestamp = at;
    i.verdict = InsightVerdict::Mismatch;
    return i;
}

class PastInterviewDetailTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", QStringLiteral("http://127.0.0.1:9"));
        speak(QStringLiteral("en"));
        openai.translateWith([](const QString &t) -> std::optional<QString> { return QStringLiteral("RU:") + t; });
    }

    /// A completed interview of 65 minutes with a candidate and role, three segments, two
    /// insights and both analyses.
    Interview *seeded()
    {
        JobPosting::Fields jf;
        jf.title = QStringLiteral("Data Engineer");
        jf.department = QStringLiteral("Platform");
        jf.createdAt = time.now();
        role = context().insert(new JobPosting(jf));
        Candidate::Fields cf;
        cf.name = QStringLiteral("Grace Hopper");
        cf.jobPosting = role;
        cf.addedAt = time.now();
        grace = context().insert(new Candidate(cf));

        Interview *interview = newInterview(QStringLiteral("Grace Hopper"));
        interview->setStatus(InterviewStatus::Completed);
        interview->setJobPosting(role);
        interview->setCandidate(grace);
        newSegment(interview, 0, 20000, QStringLiteral("Tell me about your Python experience."));
        newSegment(interview, 21000, 60000, QStringLiteral("I wrote Python services for six years."));
        newSegment(interview, 3000000, 3900000, QStringLiteral("We also talked about Kubernetes deployments."));
        const QDateTime start = interview->createdAt();
        interview->setInsights({insight(QStringLiteral("Team size does not match"), start.addSecs(125)),
                                insight(QStringLiteral("Ask about the outage"), start.addSecs(610))});
        InterviewAnalysis analysis;
        analysis.overallFit = FitLevel::NotAFit;
        analysis.summary = QStringLiteral("Strong on Python, vague on operations.");
        analysis.strengths = {QStringLiteral("Python services")};
        analysis.concerns = {QStringLiteral("Team size changed"), QStringLiteral("No on-call experience")};
        analysis.recommendation = QStringLiteral("Do not move forward for this role.");
        interview->setAnalysis(analysis);
        InterviewerAnalysis mine;
        mine.rating = InterviewerRating::NeedsImprovement;
        mine.summary = QStringLiteral("Good rapport, few follow-ups.");
        mine.strengths = {QStringLiteral("Warm opening")};
        mine.tips = {QStringLiteral("Ask one question at a time")};
        interview->setInterviewerAnalysis(mine);
        context().save();
        return interview;
    }

    void TearDown() override
    {
        UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
        StoreFixture::TearDown();
    }
    /// Makes @p code the interface language.
    static void speak(const QString &code)
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
    }

    std::unique_ptr<PastInterviewDetailModel> detail(Interview *interview)
    {
        return std::make_unique<PastInterviewDetailModel>(interview, context(), nullptr, translator, QStringLiteral("Acme"),
                                                          time);
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
    JobPosting *role = nullptr;
    Candidate *grace = nullptr;
};

TEST_F(PastInterviewDetailTest, OpeningAFinishedInterviewReadsOnlyItsOwnTranscript)
{
    const PersistentIdentifier id = seeded()->persistentModelID();
    Interview *other = newInterview(QStringLiteral("Bob"));
    for (int i = 0; i < 400; ++i)
        newSegment(other, i * 1000.0, i * 1000.0 + 900, QStringLiteral("Another interview's words."));
    reopen();
    auto *interview = static_cast<Interview *>(context().model(id));
    ASSERT_NE(interview, nullptr);

    auto model = detail(interview);
    EXPECT_EQ(model->segmentCount(), 3);
    EXPECT_EQ(context().findChildren<TranscriptSegment *>(Qt::FindDirectChildrenOnly).size(), 3)
        << "the other interview's segments stay in the file";
}

TEST_F(PastInterviewDetailTest, HeaderTabsAndDebriefFollowTheStore)
{
    Interview *interview = seeded();
    auto model = detail(interview);
    EXPECT_EQ(model->selectedTab(), Tab::Insights);
    EXPECT_FALSE(model->showReport());
    EXPECT_FALSE(model->showPrepGuide());
    EXPECT_EQ(model->title(), QStringLiteral("Interview with Grace Hopper"));
    EXPECT_EQ(model->candidateName(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(model->roleTitle(), QStringLiteral("Data Engineer"));
    EXPECT_EQ(model->department(), QStringLiteral("Platform"));
    EXPECT_EQ(model->durationText(), QStringLiteral("1h 5m"));
    EXPECT_EQ(model->segmentsText(), QStringLiteral("3 segments"));
    EXPECT_EQ(model->statusName(), QStringLiteral("Completed"));
    EXPECT_TRUE(model->showsShortcuts());
    EXPECT_TRUE(model->canOpenPrepGuide());

    // The badge: insights on the insights tab, segments on the transcript tab, none on "Ask".
    const struct
    {
        Tab tab;
        const char *title;
        const char *badge;
    } tabs[] = {{Tab::Insights, "Insights", "2"}, {Tab::Transcript, "Transcript", "3"}, {Tab::Debrief, "Ask", ""}};
    for (const auto &t : tabs) {
        model->setSelectedTab(t.tab);
        EXPECT_EQ(model->tabTitle(), QString::fromLatin1(t.title));
        EXPECT_EQ(model->badgeText(), QString::fromLatin1(t.badge)) << t.title;
    }

    // A segment written elsewhere: the count, the badge and the debrief's transcript follow.
    model->setSelectedTab(Tab::Transcript);
    newSegment(interview, 4000000, 4100000, QStringLiteral("Her Terraform modules run the whole staging estate."));
    ASSERT_TRUE(waitUntil([&] { return model->segmentCount() == 4; }));
    EXPECT_EQ(model->badgeText(), QStringLiteral("4"));
    EXPECT_EQ(model->segmentsText(), QStringLiteral("4 segments"));
    DebriefTabModel *debrief = model->debrief();
    debrief->setQuery(QStringLiteral("Terraform?"));
    debrief->submit();
    ASSERT_TRUE(waitUntil([&] { return !debrief->isQuerying(); }));
    ASSERT_TRUE(debrief->hasAnswer()) << qPrintable(debrief->errorText());
    ASSERT_EQ(debrief->citations().size(), 1);
    EXPECT_TRUE(debrief->citations().first().toMap().value(QStringLiteral("quote")).toString().contains(QStringLiteral("Terraform")));

    // The sheets: each opening a fresh model for the interview's candidate; closing them.
    model->openReport();
    ASSERT_TRUE(model->showReport());
    ASSERT_NE(model->report(), nullptr);
    EXPECT_EQ(model->report()->candidate(), grace);
    CandidateReportSheetModel *first = model->report();
    first->close();
    EXPECT_FALSE(model->showReport());
    model->openReport();
    EXPECT_NE(model->report(), first);
    model->closeReport();
    model->openPrepGuide();
    ASSERT_TRUE(model->showPrepGuide());
    EXPECT_EQ(model->prepGuide()->candidateName(), QStringLiteral("Grace Hopper"));
    model->closePrepGuide();
    EXPECT_FALSE(model->showPrepGuide());
}

TEST_F(PastInterviewDetailTest, MissingDataOnlyRemovesPartsOfTheHeader)
{
    Interview *interview = seeded();
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::function<void(const PastInterviewDetailModel &)> check;
    } cases[] = {
        {"no title", [&] { interview->setTitle(std::nullopt); },
         [](const auto &m) { EXPECT_EQ(m.title(), QStringLiteral("Untitled Interview")); }},
        {"empty candidate name", [&] { interview->setCandidateName(QString()); },
         [](const auto &m) { EXPECT_EQ(m.candidateName(), QString()); }},
        {"role without department", [&] { role->setDepartment(std::nullopt); },
         [](const auto &m) {
             EXPECT_TRUE(m.hasRole());
             EXPECT_EQ(m.department(), QString());
         }},
        {"not completed: no duration, no shortcuts", [&] { interview->setStatus(InterviewStatus::Cancelled); },
         [](const auto &m) {
             EXPECT_EQ(m.durationText(), QString());
             EXPECT_FALSE(m.showsShortcuts());
             EXPECT_EQ(m.statusKey(), QStringLiteral("cancelled"));
         }},
        {"completed without candidate: no shortcuts", [&] {
             interview->setStatus(InterviewStatus::Completed);
             interview->setCandidate(nullptr);
         },
         [](const auto &m) {
             EXPECT_FALSE(m.showsShortcuts());
             EXPECT_FALSE(m.canOpenPrepGuide());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        auto model = detail(interview);
        c.check(*model);
        model->openReport();
        model->openPrepGuide();
        if (!model->showsShortcuts()) {
            EXPECT_FALSE(model->showReport());
            EXPECT_FALSE(model->showPrepGuide());
        }
    }

    const struct
    {
        std::optional<double> seconds;
        const char *language;
        const char *shown;
    } durations[] = {{65 * 60.0, "en", "1h 5m"}, {65 * 60.0, "ru", "1 ч 5 мин"}, {0.0, "en", ""}, {std::nullopt, "en", ""},
                     {30.0, "en", "0m"}, {3 * 3600.0 + 59, "en", "3h"}, {std::numeric_limits<double>::quiet_NaN(), "en", ""}};
    for (const auto &d : durations)
        EXPECT_EQ(PastInterviewDetailModel::durationText(d.seconds, QString::fromLatin1(d.language)),
                  QString::fromUtf8(d.shown))
            << d.seconds.value_or(-1);
}

TEST_F(PastInterviewDetailTest, AnalysesAreShownAsStoredAndDamagedOnesAreReportedAndKept)
{
    Interview *interview = seeded();
    auto model = detail(interview);
    const PostInterviewAnalysisModel *pane = model->analysis();
    EXPECT_FALSE(pane->isEmpty());
    EXPECT_EQ(pane->fitLabel(), QStringLiteral("Not the right match"));
    // The worst fit and the second worst rating take the last two accents.
    EXPECT_EQ(pane->fitPosition(), 3);
    EXPECT_EQ(pane->fitSymbol(), QStringLiteral("xmark.octagon.fill"));
    EXPECT_EQ(pane->ratingPosition(), 2);
    EXPECT_EQ(pane->ratingLabel(), QStringLiteral("Room to grow"));
    EXPECT_EQ(pane->concerns().size(), 2);
    EXPECT_TRUE(pane->toImprove().isEmpty());
    ASSERT_EQ(pane->insights().size(), 2);
    const QVariantMap first = pane->insights().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("title")).toString(), QStringLiteral("Team size does not match"));
    EXPECT_EQ(first.value(QStringLiteral("time")).toString(), QStringLiteral("02:05"));
    EXPECT_EQ(first.value(QStringLiteral("quote")).toString(), QStringLiteral("I managed twelve people"));
    EXPECT_EQ(pane->damagedNotice(), QString());

    // Damaged JSON in each column: that part goes, the notice names it, the bytes stay.
    const QByteArray broken = QByteArrayLiteral("{\"overallFit\": \"superb\"");
    interview->setAnalysisData(broken);
    interview->setInsightsData(QByteArrayLiteral("[{\"title\": 5}]"));
    ASSERT_TRUE(waitUntil([&] { return !pane->hasAnalysis(); }));
    EXPECT_TRUE(pane->insights().isEmpty());
    EXPECT_TRUE(pane->hasInterviewerAnalysis());
    EXPECT_FALSE(pane->isEmpty());
    EXPECT_TRUE(pane->damagedNotice().contains(QStringLiteral("the candidate analysis"))) << qPrintable(pane->damagedNotice());
    EXPECT_TRUE(pane->damagedNotice().contains(QStringLiteral("the insights")));
    EXPECT_EQ(model->badgeText(), QString()) << "no insights, no badge";

    // Nothing left to show: the empty state, still with the notice.
    interview->setInterviewerAnalysisData(QByteArrayLiteral("not json"));
    ASSERT_TRUE(waitUntil([&] { return pane->isEmpty(); }));
    EXPECT_TRUE(pane->damagedNotice().contains(QStringLiteral("the interviewer assessment")));
    model.reset();
    reopen();
    Interview *again = context().fetch<Interview>().first();
    EXPECT_EQ(again->analysisData(), std::optional<QByteArray>(broken));
    EXPECT_EQ(again->interviewerAnalysisData(), std::optional<QByteArray>(QByteArrayLiteral("not json")));

    // No analyses at all (absent or the JSON null) is no damage.
    Interview *plain = newInterview(QStringLiteral("Alan"));
    plain->setAnalysis(std::nullopt);
    auto empty = detail(plain);
    EXPECT_TRUE(empty->analysis()->isEmpty());
    EXPECT_EQ(empty->analysis()->damagedNotice(), QString());
    // An interviewer analysis alone is enough for the pane.
    InterviewerAnalysis mine;
    mine.summary = QStringLiteral("Fine.");
    plain->setInterviewerAnalysis(mine);
    ASSERT_TRUE(waitUntil([&] { return !empty->analysis()->isEmpty(); }));
}

TEST_F(PastInterviewDetailTest, TranslationStartsOncePerScreenInARussianInterfaceOnly)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
    Interview *interview = seeded();
    const PersistentIdentifier id = interview->persistentModelID();
    auto settle = [&] { return waitUntil([&] { return !HistoricalTranslationBackfillService::isRunning(id); }); };

    // English: neither the screen nor its pane starts it, not even after a switch to Russian.
    auto english = detail(interview);
    english->appeared();
    english->analysis()->appeared();
    speak(QStringLiteral("ru"));
    english->appeared();
    english->analysis()->appeared();
    EXPECT_FALSE(english->backfillStarted());
    EXPECT_FALSE(english->analysis()->backfillStarted());
    ASSERT_TRUE(settle());
    EXPECT_EQ(openai.chatRequestCount(), 0);

    // Russian (a regional code too): started when first shown; the stored texts are translated.
    speak(QStringLiteral("ru-RU"));
    auto russian = detail(interview);
    russian->appeared();
    russian->analysis()->appeared();
    EXPECT_TRUE(russian->backfillStarted());
    EXPECT_TRUE(russian->analysis()->backfillStarted());
    ASSERT_TRUE(settle());
    const qsizetype afterFirst = openai.chatRequestCount();
    EXPECT_GT(afterFirst, 0);
    ASSERT_TRUE(waitUntil([&] { return russian->analysis()->summary().startsWith(QStringLiteral("RU:")); }))
        << qPrintable(russian->analysis()->summary());

    // Shown again and redrawn after a change: not started again, so a new segment stays as it is.
    TranscriptSegment *later = newSegment(interview, 5000000, 5100000, QStringLiteral("One more thing about the rollout."));
    context().save();
    russian->appeared();
    russian->analysis()->appeared();
    russian->setSelectedTab(Tab::Transcript);
    russian->setSelectedTab(Tab::Insights);
    ASSERT_TRUE(settle());
    EXPECT_EQ(openai.chatRequestCount(), afterFirst);
    EXPECT_EQ(later->displayText(), QStringLiteral("One more thing about the rollout."));

    // A new screen for the same interview takes its own decision.
    auto reopened = detail(interview);
    reopened->appeared();
    EXPECT_TRUE(reopened->backfillStarted());
    ASSERT_TRUE(settle());
    EXPECT_GT(openai.chatRequestCount(), afterFirst);
    EXPECT_EQ(later->displayText(), QStringLiteral("RU:One more thing about the rollout."));
}

} // namespace
