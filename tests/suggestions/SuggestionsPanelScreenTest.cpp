// SPDX-License-Identifier: MIT
// The suggestions panel offscreen, in English and Russian, driven by the mouse: five of seven
// steps with their badges and buttons, each node on its title line's centre; a step
// dismissed through its menu and the next moving up; a briefing request that fails (the
// reason and the button again), then one that succeeds. Saved as PNG in each state, with no
// QML warning.
#include "app/ShellScreenDriver.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "FindItem.h"
#include "QmlSmoke.h"
#include "ScopedConfiguration.h"
#include "SuggestionsPanelModel.h"
#include "Theme.h"
#include "ai/AITranslationService.h"
#include "model/Candidate.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace SuggestionsPanelScreenTestFile {

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using State = SuggestionsPanelModel::SummaryState;
using TestSupport::waitUntil;

namespace {

const QUrl kPanel(QStringLiteral("qrc:/VELQ/Suggestions/SuggestionsPanel.qml"));

struct Seed
{
    RecommendationType type;
    RecommendationUrgency urgency;
    const char *name;
    const char *titleEn;
    const char *titleRu;
    const char *reasonEn;
    const char *reasonRu;
    SuggestedAction primary;
    std::optional<SuggestedAction> secondary;
    std::optional<int> score;
};

QList<PipelineRecommendation> seven(bool russian)
{
    using T = RecommendationType;
    using U = RecommendationUrgency;
    const Seed seeds[] = {
        {T::StaleCandidate, U::High, "Grace Hopper", "Follow up with Grace Hopper", "Связаться: Grace Hopper",
         "No status change in 12 days", "Статус не менялся 12 дней", SuggestedAction::sendEmail(EmailIntent::FollowUp),
         SuggestedAction::openCandidate(), 91},
        {T::HighScoreStuck, U::High, "Alan Turing", "Advance Alan Turing", "Продвинуть: Alan Turing",
         "Scored 88% but still in New", "Оценка 88%, но всё ещё на этапе «Новый»",
         SuggestedAction::moveToStatus(PipelineStatus::Screening), SuggestedAction::scheduleInterview(), 88},
        {T::InterviewCompletedNoAction, U::Medium, "Edsger Dijkstra", "Decide on Edsger Dijkstra",
         "Принять решение: Edsger Dijkstra", "Interview completed 4 days ago", "Собеседование прошло 4 дня назад",
         SuggestedAction::moveToStatus(PipelineStatus::Offered), SuggestedAction::openCandidate(), std::nullopt},
        {T::ScreeningNoInterview, U::Medium, "Barbara Liskov", "Schedule Barbara Liskov",
         "Назначить собеседование: Barbara Liskov", "In Screening for 9 days with no interview",
         "На отборе 9 дней, собеседований не было", SuggestedAction::scheduleInterview(),
         SuggestedAction::sendEmail(EmailIntent::Invite), 72},
        {T::NoAcknowledgment, U::Low, "Ken Thompson", "Acknowledge Ken Thompson", "Ответить: Ken Thompson",
         "High-score candidate with no acknowledgment sent", "Сильному кандидату ещё не ответили",
         SuggestedAction::sendEmail(EmailIntent::Acknowledgment), std::nullopt, 79},
        {T::StaleCandidate, U::Low, "Margaret Hamilton", "Follow up with Margaret Hamilton",
         "Связаться: Margaret Hamilton", "No status change in 6 days", "Статус не менялся 6 дней",
         SuggestedAction::sendEmail(EmailIntent::FollowUp), SuggestedAction::openCandidate(), std::nullopt},
        {T::StaleCandidate, U::Low, "Donald Knuth", "Follow up with Donald Knuth", "Связаться: Donald Knuth",
         "No status change in 5 days", "Статус не менялся 5 дней", SuggestedAction::sendEmail(EmailIntent::FollowUp),
         SuggestedAction::openCandidate(), std::nullopt},
    };
    QList<PipelineRecommendation> list;
    qint64 row = 0;
    for (const Seed &s : seeds) {
        PipelineRecommendation r;
        r.type = s.type;
        r.urgency = s.urgency;
        r.candidateID = PersistentIdentifier{&Candidate::entity(), ++row};
        r.candidateName = QString::fromUtf8(s.name);
        r.title = QString::fromUtf8(russian ? s.titleRu : s.titleEn);
        r.reason = QString::fromUtf8(russian ? s.reasonRu : s.reasonEn);
        r.suggestedAction = s.primary;
        r.secondaryAction = s.secondary;
        r.matchScore = s.score;
        list.append(r);
    }
    return list;
}

class SuggestionsPanelScreen : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test-0123456789abcdef"));
    }
    /// The window fitted to the panel as it is now, on the window's background.
    void fit()
    {
        QQuickWindow *window = smoke->window();
        window->setColor(Theme::instance().windowBackground());
        window->resize(int(panelItem->width()), qMax(40, int(panelItem->height()) + 16));
        screen->settle();
    }
    static qreal centreY(QQuickItem *item) { return item->mapToScene(QPointF(0, item->height() / 2)).y(); }
    void rightClick(QQuickItem *item)
    {
        const QPointF at = item->mapToScene(QPointF(item->width() - 4, 4));
        QTest::mouseClick(smoke->window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        screen->settle();
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator;
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    std::unique_ptr<ScreenDriver> screen;
    QQuickItem *panelItem = nullptr;
};

} // namespace

TEST_P(SuggestionsPanelScreen, StepsAreWorkedThroughAndABriefingAskedFor)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    QList<std::pair<QString, SuggestedAction::Kind>> executed;
    QList<qint64> opened;
    SuggestionsPanelModel::Callbacks callbacks;
    callbacks.executeAction = [&](const PipelineRecommendation &r, const SuggestedAction &a) {
        executed.append({r.candidateName, a.kind});
    };
    callbacks.openCandidate = [&](const PersistentIdentifier &id) { opened.append(id.rowId); };
    SuggestionsPanelModel panel(seven(ru), callbacks, SuggestionsPanelModel::modelSummarizer(translator));

    smoke = std::make_unique<TestSupport::QmlSmoke>();
    QObject *root = smoke->load(kPanel, {{QStringLiteral("panel"), QVariant::fromValue(&panel)},
                                         {QStringLiteral("width"), 620}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    panelItem = qobject_cast<QQuickItem *>(root);
    screen = std::make_unique<ScreenDriver>(*smoke);
    fit();

    // Five of seven, the count 5, the button under them.
    EXPECT_EQ(screen->text(QStringLiteral("suggestionsCount")), QStringLiteral("5"));
    EXPECT_TRUE(screen->shows(QStringLiteral("suggestionStep4")));
    EXPECT_FALSE(screen->shows(QStringLiteral("suggestionStep5")));
    QQuickItem *first = screen->item(QStringLiteral("suggestionStep0"));
    QQuickItem *second = screen->item(QStringLiteral("suggestionStep1"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(TestSupport::findItem(first, QStringLiteral("stepUpperLine"))) << "the first step has no line above";
    EXPECT_TRUE(TestSupport::findItem(second, QStringLiteral("stepUpperLine")));
    EXPECT_TRUE(TestSupport::findItem(screen->item(QStringLiteral("suggestionStep4")), QStringLiteral("stepLowerLine")))
        << "the last step's line goes on to the briefing's node";
    for (QQuickItem *step : {first, second}) {
        EXPECT_NEAR(centreY(TestSupport::findItem(step, QStringLiteral("stepNode"))), centreY(TestSupport::findItem(step, QStringLiteral("stepTitleLine"))), 0.5);
    }
    EXPECT_EQ(TestSupport::findItem(first, QStringLiteral("stepLeadIn"))->property("text").toString(),
              ru ? QStringLiteral("Связаться: ") : QStringLiteral("Follow up with "));
    EXPECT_EQ(TestSupport::findItem(first, QStringLiteral("stepUrgency"))->property("text").toString(),
              ru ? QStringLiteral("Высокая") : QStringLiteral("High"));
    EXPECT_FALSE(TestSupport::findItem(screen->item(QStringLiteral("suggestionStep2")), QStringLiteral("stepScoreBadge")))
        << "no score, no badge";
    EXPECT_FALSE(TestSupport::findItem(screen->item(QStringLiteral("suggestionStep4")), QStringLiteral("stepSecondary")))
        << "no second action, no second button";
    screen->shoot(QStringLiteral("suggestion-idle"), language);

    // The buttons and the link by mouse.
    auto clickIn = [&](QQuickItem *step, const char *name) {
        QQuickItem *item = TestSupport::findItem(step, QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(smoke->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen->settle();
    };
    clickIn(second, "stepPrimary");
    clickIn(second, "stepSecondary");
    clickIn(first, "stepCandidateLink");
    using K = SuggestedAction::Kind;
    EXPECT_EQ(executed, (QList<std::pair<QString, K>>{{"Alan Turing", K::MoveToStatus}, {"Alan Turing", K::ScheduleInterview}}));
    EXPECT_EQ(opened, QList<qint64>{1});

    // The second step dismissed through its menu: the sixth moves up, the count stays 5.
    rightClick(second);
    ASSERT_TRUE(screen->click(QStringLiteral("stepDismiss")));
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return panel.steps()->value(1, QStringLiteral("candidateName")).toString() == QStringLiteral("Edsger Dijkstra")
               && screen->shows(QStringLiteral("suggestionStep4"));
    }));
    EXPECT_EQ(screen->text(QStringLiteral("suggestionsCount")), QStringLiteral("5"));
    EXPECT_EQ(panel.steps()->value(4, QStringLiteral("candidateName")).toString(), QStringLiteral("Margaret Hamilton"));

    // A briefing that fails: shimmering while it runs, then the reason and the button again.
    FakeReply refused;
    refused.status = 500;
    refused.delayMs = 5000;
    refused.body = R"({"error":{"message":"overloaded"}})";
    openai.replyWith(refused);
    ASSERT_TRUE(screen->click(QStringLiteral("summaryButton")));
    EXPECT_TRUE(screen->shows(QStringLiteral("summaryLoading")));
    EXPECT_FALSE(screen->shows(QStringLiteral("summaryButton")));
    fit();
    screen->shoot(QStringLiteral("suggestion-loading"), language);
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return screen->shows(QStringLiteral("summaryErrorText"));
    }));
    EXPECT_EQ(screen->text(QStringLiteral("summaryErrorText")), panel.summaryError());
    EXPECT_TRUE(screen->shows(QStringLiteral("summaryButton")));
    fit();
    screen->shoot(QStringLiteral("suggestion-failed"), language);

    // Asked again: the briefing.
    const QString briefing = ru ? QStringLiteral("Трём кандидатам нужен ответ сегодня; Alan Turing ждёт решения дольше всех.")
                                : QStringLiteral("Three candidates need an answer today; Alan Turing has waited longest "
                                                 "for a decision, and Grace Hopper for a follow-up.");
    openai.replyToOrTranslate(QStringLiteral("You are an HR assistant"), FakeOpenAI::chatReply(briefing), QString());
    ASSERT_TRUE(screen->click(QStringLiteral("summaryButton")));
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return screen->shows(QStringLiteral("summaryText"));
    }));
    EXPECT_EQ(screen->text(QStringLiteral("summaryText")), briefing);
    EXPECT_FALSE(screen->shows(QStringLiteral("summaryButton")));
    EXPECT_FALSE(screen->shows(QStringLiteral("summaryErrorText")));
    // Once the briefing has moved in, its centre is the node's.
    EXPECT_TRUE(waitUntil([&] {
        screen->settle();
        return std::abs(centreY(screen->item(QStringLiteral("summaryNode")))
                        - centreY(screen->item(QStringLiteral("summaryText")))) <= 0.5;
    }));
    fit();
    screen->shoot(QStringLiteral("suggestion-shown"), language);

    // Every step dismissed: the count 0, no steps, no briefing row.
    while (panel.count() > 0)
        panel.dismiss(panel.steps()->value(0, QStringLiteral("key")).toString());
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return !screen->shows(QStringLiteral("suggestionStep0"));
    }));
    EXPECT_EQ(screen->text(QStringLiteral("suggestionsCount")), QStringLiteral("0"));
    EXPECT_FALSE(screen->shows(QStringLiteral("suggestionsSummaryRow")));
    fit();
    screen->shoot(QStringLiteral("suggestion-empty"), language);

    EXPECT_TRUE(ShellTest::screenWarnings(*smoke).isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, SuggestionsPanelScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace SuggestionsPanelScreenTestFile
