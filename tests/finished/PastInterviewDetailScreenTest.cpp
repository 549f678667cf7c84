// SPDX-License-Identifier: MIT
// The finished interview's screen offscreen, in English and Russian: the analysis of a
// seeded interview, the tabs switched by mouse and keys (the debrief's question kept
// across a switch), the report and prep guide sheets opened from the header and closed by
// Escape, and an interview with nothing to show and damaged stored JSON.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include "PastInterviewDetailModel.h"
#include "ai/AITranslationService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QQuickItem>

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using Tab = PastInterviewDetailModel::Tab;
using TestSupport::waitUntil;

namespace {

const QUrl kScreen(QStringLiteral("qrc:/VELQ/PastInterview/PastInterviewDetail.qml"));

class PastInterviewDetailScreen : public StoreFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", QStringLiteral("http://127.0.0.1:9"));
    }

    [[nodiscard]] bool russian() const { return GetParam() == QLatin1String("ru"); }
    [[nodiscard]] QString t(const char *en, const char *ru) const { return QString::fromUtf8(russian() ? ru : en); }

    Interview *seeded()
    {
        JobPosting::Fields jf;
        jf.title = t("Data Engineer", "Инженер данных");
        jf.department = t("Platform", "Платформа");
        jf.roleDescription = t("Owns the warehouse.", "Отвечает за хранилище.");
        jf.createdAt = time.now();
        auto *role = context().insert(new JobPosting(jf));
        Candidate::Fields cf;
        cf.name = QStringLiteral("Grace Hopper");
        cf.jobPosting = role;
        cf.addedAt = time.now();
        auto *grace = context().insert(new Candidate(cf));
        grace->setExtractedRole(jf.title);

        Interview *interview = newInterview(QStringLiteral("Grace Hopper"));
        interview->setTitle(t("Final round: Grace Hopper", "Финальный этап: Грейс Хоппер"));
        interview->setStatus(InterviewStatus::Completed);
        interview->setJobPosting(role);
        interview->setCandidate(grace);
        newSegment(interview, 0, 20000, t("Tell me about your Python experience.", "Расскажите о своём опыте с Python."));
        newSegment(interview, 21000, 60000, t("I wrote Python services for six years.", "Шесть лет я писал сервисы на Python."));
        newSegment(interview, 3000000, 3900000,
                   t("We moved the deployments to Kubernetes.", "Мы перенесли развёртывания в Kubernetes."));
        AIInsight i;
        i.type = InsightType::Contradiction;
        i.title = t("Team size does not match", "Размер команды не совпадает");
        i.body = t("She said twelve engineers earlier and five now.", "Раньше она говорила о двенадцати инженерах, теперь о пяти.");
        i.highlightedQuote = t("I managed five people", "Я руководила пятью людьми");
        i.verdict = InsightVerdict::Mismatch;
        i.timestamp = interview->createdAt().addSecs(125);
        interview->setInsights({i});
        InterviewAnalysis analysis;
        analysis.overallFit = FitLevel::GoodFit;
        analysis.summary = t("Strong on Python and data modelling; light on operations and on-call work.",
                             "Сильна в Python и моделировании данных; мало опыта эксплуатации и дежурств.");
        analysis.strengths = {t("Six years of Python services", "Шесть лет сервисов на Python"),
                              t("Clear explanations of trade-offs", "Ясно объясняет компромиссы")};
        analysis.concerns = {t("Team size changed during the interview", "Размер команды менялся по ходу интервью")};
        analysis.recommendation = t("Move forward to the system design round.", "Пригласить на этап проектирования систем.");
        interview->setAnalysis(analysis);
        InterviewerAnalysis mine;
        mine.rating = InterviewerRating::Good;
        mine.summary = t("Good rapport and pacing; a few follow-ups were missed.",
                         "Хороший контакт и темп; несколько уточнений упущено.");
        mine.strengths = {t("Warm opening", "Тёплое начало")};
        mine.improvements = {t("Follow up on numbers", "Уточнять цифры")};
        mine.tips = {t("Ask one question at a time", "Задавайте по одному вопросу")};
        interview->setInterviewerAnalysis(mine);
        context().save();
        return interview;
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
    InterviewCoordinator coordinator{InterviewCoordinator::Settings{.clock = &time, .sleeper = &time}};
};

TEST_P(PastInterviewDetailScreen, AnalysisTabsAndSheetsOfAFinishedInterview)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    auto model = detail(seeded());
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kScreen, {{QStringLiteral("model"), QVariant::fromValue(model.get())}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    for (const char *name : {"postInterviewAnalysis", "fitLabel", "recommendationCard", "strengthsCard", "concernsCard",
                             "insightCard", "interviewerCard", "roleLine", "departmentSeparator", "durationFact",
                             "statusPill", "reportButton", "prepGuideButton", "exportButton", "countBadge"})
        EXPECT_TRUE(screen.shows(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(screen.shows(QStringLiteral("insightsEmpty")));
    EXPECT_FALSE(screen.shows(QStringLiteral("transcriptTab")));
    EXPECT_EQ(screen.text(QStringLiteral("durationFactText")), russian() ? QStringLiteral("1 ч 5 мин") : QStringLiteral("1h 5m"));
    screen.shoot(QStringLiteral("past-interview-01-analysis"), language);
    auto *analysis = screen.item(QStringLiteral("postInterviewAnalysis"));
    ASSERT_NE(analysis, nullptr);
    analysis->setProperty("contentY", std::max(0.0, analysis->property("contentHeight").toDouble() - analysis->height()));
    screen.shoot(QStringLiteral("past-interview-02-analysis-end"), language);

    // The transcript tab by mouse: its count in the badge.
    ASSERT_TRUE(screen.click(QStringLiteral("tab:transcript")));
    EXPECT_EQ(model->selectedTab(), Tab::Transcript);
    EXPECT_TRUE(screen.shows(QStringLiteral("transcriptTab")));
    EXPECT_FALSE(screen.shows(QStringLiteral("postInterviewAnalysis")));
    EXPECT_EQ(model->badgeText(), QStringLiteral("3"));
    screen.shoot(QStringLiteral("past-interview-03-transcript"), language);

    // The debrief by keyboard: a question typed, the tab left and come back to, the question
    // still there; Return asks it (answered on the device without a key).
    QQuickItem *debriefTab = screen.item(QStringLiteral("tab:debrief"));
    ASSERT_NE(debriefTab, nullptr);
    debriefTab->forceActiveFocus();
    screen.key(Qt::Key_Space);
    EXPECT_EQ(model->selectedTab(), Tab::Debrief);
    EXPECT_FALSE(screen.shows(QStringLiteral("countBadge")));
    ASSERT_TRUE(screen.click(QStringLiteral("questionField")));
    for (const QChar c : QStringLiteral("Python?"))
        QTest::keyClick(screen.window(), c.toLatin1());
    ASSERT_TRUE(screen.click(QStringLiteral("tab:transcript")));
    ASSERT_TRUE(screen.click(QStringLiteral("tab:debrief")));
    EXPECT_EQ(screen.text(QStringLiteral("questionField")), QStringLiteral("Python?"));
    ASSERT_TRUE(screen.click(QStringLiteral("questionField")));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !model->debrief()->isQuerying(); }));
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("citationCard"))) << qPrintable(model->debrief()->errorText());
    screen.shoot(QStringLiteral("past-interview-04-debrief-answer"), language);

    // The report sheet from its header button: without a key it says so; Escape closes it.
    ASSERT_TRUE(screen.click(QStringLiteral("reportButton")));
    ASSERT_TRUE(model->showReport());
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("candidateReportSheet")); }));
    ASSERT_TRUE(waitUntil([&] { return !model->report()->isGenerating(); }));
    screen.settle();
    EXPECT_FALSE(model->report()->errorText().isEmpty()) << "no model key: the sheet says so";
    EXPECT_FALSE(model->interview()->candidate()->smartReportText().has_value());
    screen.shoot(QStringLiteral("past-interview-05-report-sheet"), language);
    screen.key(Qt::Key_Escape);
    EXPECT_FALSE(model->showReport());
    EXPECT_FALSE(screen.shows(QStringLiteral("candidateReportSheet")));

    // The prep guide sheet: without a key the guide is built on the device and stored.
    ASSERT_TRUE(screen.click(QStringLiteral("prepGuideButton")));
    ASSERT_TRUE(model->showPrepGuide());
    ASSERT_TRUE(waitUntil([&] { return model->prepGuide()->hasGuide(); })) << qPrintable(model->prepGuide()->errorText());
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("guideScroll")));
    EXPECT_TRUE(model->interview()->candidate()->prepGuide().has_value());
    screen.shoot(QStringLiteral("past-interview-06-prep-guide"), language);
    screen.key(Qt::Key_Escape);
    EXPECT_FALSE(model->showPrepGuide());
    EXPECT_FALSE(screen.shows(QStringLiteral("prepGuideSheet")));

    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(PastInterviewDetailScreen, NothingToShowAndDamagedStoredResults)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Interview *interview = newInterview(QStringLiteral("Alan Turing"));
    interview->setTitle(std::nullopt);
    interview->setStatus(InterviewStatus::NoShow);
    interview->setInsightsData(QByteArrayLiteral("[{\"title\": 5}]"));
    interview->setAnalysisData(QByteArrayLiteral("{\"overallFit\":"));
    context().save();
    auto model = detail(interview);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kScreen, {{QStringLiteral("model"), QVariant::fromValue(model.get())}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_TRUE(screen.shows(QStringLiteral("insightsEmpty")));
    EXPECT_TRUE(screen.shows(QStringLiteral("emptyDamagedNotice")));
    EXPECT_FALSE(screen.shows(QStringLiteral("postInterviewAnalysis")));
    EXPECT_FALSE(screen.shows(QStringLiteral("shortcuts")));
    EXPECT_TRUE(screen.shows(QStringLiteral("exportButton"))) << "any finished interview can be exported";
    EXPECT_FALSE(screen.shows(QStringLiteral("countBadge")));
    EXPECT_FALSE(screen.shows(QStringLiteral("durationFact")));
    EXPECT_EQ(screen.text(QStringLiteral("interviewTitle")),
              russian() ? QStringLiteral("Собеседование без названия") : QStringLiteral("Untitled Interview"));
    EXPECT_EQ(screen.text(QStringLiteral("segmentsFactText")), russian() ? QStringLiteral("0 фрагментов") : QStringLiteral("0 segments"));
    screen.shoot(QStringLiteral("past-interview-07-empty-damaged"), language);

    // An interviewer assessment alone brings the analysis in place of the empty state.
    InterviewerAnalysis mine;
    mine.rating = InterviewerRating::Poor;
    mine.summary = t("Too many closed questions.", "Слишком много закрытых вопросов.");
    interview->setInterviewerAnalysis(mine);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("interviewerCard")); }));
    EXPECT_FALSE(screen.shows(QStringLiteral("insightsEmpty")));
    EXPECT_TRUE(screen.shows(QStringLiteral("damagedNotice")));
    screen.shoot(QStringLiteral("past-interview-08-interviewer-only"), language);

    // The transcript tab of an interview without segments: no badge.
    ASSERT_TRUE(screen.click(QStringLiteral("tab:transcript")));
    EXPECT_FALSE(screen.shows(QStringLiteral("countBadge")));
    // The store logs the insights it cannot read; nothing else may be printed.
    QStringList warnings = smoke.warnings();
    warnings.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Failed to decode persisted insights")); });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(PastInterviewDetailScreen, AnInterviewThatEndedUnexpectedlyWithoutTheCandidateHeardIsNotJudged)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Interview *interview = newInterview(QStringLiteral("Alan Turing"));
    newSegment(interview, 0, 125000, t("Can you hear me?", "Вы меня слышите?"))->setSpeakerId(QStringLiteral("microphone"));
    context().save();
    // What the next launch makes of an interview the app was killed during.
    coordinator.finishInterruptedInterviews(context());
    ASSERT_EQ(interview->status(), InterviewStatus::Completed);
    auto model = detail(interview);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kScreen, {{QStringLiteral("model"), QVariant::fromValue(model.get())}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_EQ(screen.text(QStringLiteral("fitLabel")), t("Not assessed", "Без оценки"));
    EXPECT_TRUE(screen.text(QStringLiteral("analysisSummary"))
                    .startsWith(t("The interview ended unexpectedly", "Интервью прервалось неожиданно")));
    EXPECT_TRUE(screen.shows(QStringLiteral("recommendationCard")));
    EXPECT_FALSE(screen.shows(QStringLiteral("strengthsCard")));
    EXPECT_FALSE(screen.shows(QStringLiteral("interviewerCard"))) << "nothing is kept to assess the interviewer by";
    EXPECT_EQ(screen.text(QStringLiteral("durationFactText")), russian() ? QStringLiteral("2 мин") : QStringLiteral("2m"));
    screen.shoot(QStringLiteral("past-interview-09-not-judged"), language);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, PastInterviewDetailScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
