// SPDX-License-Identifier: MIT
// The suggestions panel's rules, headless: five steps at a time and the next moving up as one
// is dismissed, dismissals that outlive a list derived anew, the actions handed back, the
// title split, and the briefing through the fake model services: success, failure (the
// reason and the button again), and no key at all.
#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "SuggestionsPanelModel.h"
#include "ai/AITranslationService.h"
#include "model/Candidate.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace SuggestionsPanelModelTestFile {

using TestSupport::waitUntil;
using State = SuggestionsPanelModel::SummaryState;

namespace {

PipelineRecommendation step(int n, std::optional<SuggestedAction> secondary = SuggestedAction::openCandidate())
{
    PipelineRecommendation r;
    r.type = RecommendationType::StaleCandidate;
    r.urgency = RecommendationUrgency::High;
    r.candidateID = PersistentIdentifier{&Candidate::entity(), qint64(n)};
    r.candidateName = QStringLiteral("Candidate %1").arg(n);
    r.title = QStringLiteral("Follow up with Candidate %1").arg(n);
    r.reason = QStringLiteral("No status change in %1 days").arg(n + 4);
    r.suggestedAction = SuggestedAction::sendEmail(EmailIntent::FollowUp);
    r.secondaryAction = secondary;
    return r;
}

QList<PipelineRecommendation> steps(int count)
{
    QList<PipelineRecommendation> list;
    for (int n = 1; n <= count; ++n)
        list.append(step(n));
    return list;
}

class SuggestionsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
    }

    std::unique_ptr<SuggestionsPanelModel> make(QList<PipelineRecommendation> list,
                                                SuggestionsPanelModel::Callbacks callbacks = {})
    {
        auto panel = std::make_unique<SuggestionsPanelModel>(std::move(list), std::move(callbacks),
                                                             SuggestionsPanelModel::modelSummarizer(translator));
        tester = std::make_unique<QAbstractItemModelTester>(panel->steps(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        return panel;
    }
    static QStringList shownNames(const SuggestionsPanelModel &panel)
    {
        QStringList names;
        for (int row = 0; row < panel.steps()->count(); ++row)
            names << panel.steps()->value(row, QStringLiteral("candidateName")).toString();
        return names;
    }
    static QString keyOf(const SuggestionsPanelModel &panel, int row)
    {
        return panel.steps()->value(row, QStringLiteral("key")).toString();
    }
    /// The lines of the briefing request's prompt the model was sent.
    QStringList askedLines() const
    {
        for (const RecordedRequest &r : openai.chatRequests()) {
            if (!r.body.contains("You are an HR assistant"))
                continue;
            const QJsonArray messages = r.json()[QStringLiteral("messages")].toArray();
            return messages.last().toObject()[QStringLiteral("content")].toString().split(QLatin1Char('\n'));
        }
        return {};
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST(SuggestionStepTitle, SplitsTheTitleAtTheCandidatesName)
{
    const struct
    {
        const char *title;
        const char *name;
        const char *leadIn;
    } cases[] = {
        {"Follow up with Ada Lovelace", "Ada Lovelace", "Follow up with "},
        {"Advance the strongest applicant", "Ada Lovelace", "Advance the strongest applicant "},
        {"Ada Lovelace waits for an answer", "Ada Lovelace", " "},
        {"Decide on Ada, then Ada again", "Ada", "Decide on "},
        {"Follow up with ada", "Ada", "Follow up with ada "},
        {"\t  Decide on \t Ada", "Ada", "Decide on "},
        {"Schedule Ada", "", "Schedule Ada "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SuggestionsPanelModel::titleLeadIn(QString::fromUtf8(c.title), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.leadIn))
            << c.title;
    }
}

TEST_F(SuggestionsPanelTest, ShowsFiveStepsAndTheNextMovesUpAsOneIsDismissed)
{
    auto panel = make(steps(7));
    EXPECT_EQ(panel->count(), 5);
    EXPECT_TRUE(panel->summaryRowShown());
    EXPECT_EQ(shownNames(*panel), QStringList({"Candidate 1", "Candidate 2", "Candidate 3", "Candidate 4", "Candidate 5"}));

    panel->dismiss(keyOf(*panel, 1));
    EXPECT_EQ(panel->count(), 5);
    EXPECT_EQ(shownNames(*panel), QStringList({"Candidate 1", "Candidate 3", "Candidate 4", "Candidate 5", "Candidate 6"}));

    // Six steps, two dismissed: four.
    auto six = make(steps(6));
    six->dismiss(keyOf(*six, 0));
    six->dismiss(keyOf(*six, 0));
    EXPECT_EQ(six->count(), 4);
    EXPECT_EQ(shownNames(*six), QStringList({"Candidate 3", "Candidate 4", "Candidate 5", "Candidate 6"}));
}

TEST_F(SuggestionsPanelTest, AnEmptyListAndAllDismissedShowNoStepsAndNoSummaryRow)
{
    auto empty = make({});
    EXPECT_EQ(empty->count(), 0);
    EXPECT_FALSE(empty->summaryRowShown());
    empty->requestSummary();
    EXPECT_EQ(empty->summaryState(), State::Idle) << "nothing to summarise";

    // A briefing shown, then every step dismissed: the count is 0 and the row goes.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-0123456789abcdef"));
    openai.replyToOrTranslate(QStringLiteral("You are an HR assistant"),
                              FakeOpenAI::chatReply(QStringLiteral("Two candidates wait.")));
    auto panel = make(steps(2));
    panel->requestSummary();
    ASSERT_TRUE(waitUntil([&] { return panel->summaryState() == State::Shown; }));
    QSignalSpy stepsChanged(panel.get(), &SuggestionsPanelModel::stepsChanged);
    while (panel->count() > 0)
        panel->dismiss(keyOf(*panel, 0));
    EXPECT_EQ(panel->count(), 0);
    EXPECT_FALSE(panel->summaryRowShown());
    EXPECT_EQ(stepsChanged.count(), 2);
}

TEST_F(SuggestionsPanelTest, DismissedStepsStayDismissedWhenTheListIsDerivedAnew)
{
    auto panel = make(steps(7));
    panel->dismiss(keyOf(*panel, 0));
    ASSERT_EQ(shownNames(*panel).first(), QStringLiteral("Candidate 2"));

    // The home derives the list again: fresh ids, the same rules for the same candidates,
    // and one candidate's step changed in place (its reason).
    QList<PipelineRecommendation> again = steps(7);
    again[2].reason = QStringLiteral("No status change in 30 days");
    QSignalSpy moved(panel->steps(), &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(panel->steps(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(panel->steps(), &QAbstractItemModel::dataChanged);
    panel->setRecommendations(again);
    EXPECT_EQ(shownNames(*panel), QStringList({"Candidate 2", "Candidate 3", "Candidate 4", "Candidate 5", "Candidate 6"}));
    EXPECT_EQ(panel->steps()->value(1, QStringLiteral("reason")).toString(), QStringLiteral("No status change in 30 days"));
    EXPECT_EQ(moved.count() + inserted.count(), 0) << "the rows stay, only the changed one is told";
    EXPECT_EQ(changed.count(), 1);

    // A step whose rule no longer holds leaves, and the next moves up.
    again.removeAt(3);
    panel->setRecommendations(again);
    EXPECT_EQ(shownNames(*panel), QStringList({"Candidate 2", "Candidate 3", "Candidate 5", "Candidate 6", "Candidate 7"}));
}

TEST_F(SuggestionsPanelTest, HandsEveryActionBackAndOnlyThoseThatExist)
{
    QList<std::pair<QString, SuggestedAction::Kind>> executed;
    QList<qint64> opened;
    SuggestionsPanelModel::Callbacks callbacks;
    callbacks.executeAction = [&](const PipelineRecommendation &r, const SuggestedAction &a) {
        executed.append({r.candidateName, a.kind});
    };
    callbacks.openCandidate = [&](const PersistentIdentifier &id) { opened.append(id.rowId); };
    QList<PipelineRecommendation> list = steps(2);
    list[1].secondaryAction.reset();
    list[1].suggestedAction = SuggestedAction::moveToStatus(PipelineStatus::Screening);
    auto panel = make(list, callbacks);
    EXPECT_EQ(panel->steps()->value(1, QStringLiteral("secondaryLabel")).toString(), QString());
    EXPECT_EQ(panel->steps()->value(1, QStringLiteral("actionSymbol")).toString(), QStringLiteral("arrow.right.circle"));

    panel->runPrimary(keyOf(*panel, 0));
    panel->runSecondary(keyOf(*panel, 0));
    panel->runSecondary(keyOf(*panel, 1)); // none: nothing
    panel->runPrimary(keyOf(*panel, 1));
    panel->openCandidate(keyOf(*panel, 1));
    panel->runPrimary(QStringLiteral("no such step"));
    using K = SuggestedAction::Kind;
    EXPECT_EQ(executed, (QList<std::pair<QString, K>>{{"Candidate 1", K::SendEmail},
                                                       {"Candidate 1", K::OpenCandidate},
                                                       {"Candidate 2", K::MoveToStatus}}));
    EXPECT_EQ(opened, QList<qint64>{2});

    // Without a candidate handler a name does nothing; a dismissed step runs nothing.
    SuggestionsPanelModel::Callbacks actionsOnly;
    actionsOnly.executeAction = callbacks.executeAction;
    auto quiet = make(steps(1), actionsOnly);
    const QString key = keyOf(*quiet, 0);
    quiet->openCandidate(key);
    quiet->dismiss(key);
    quiet->runPrimary(key);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(executed.size(), 3);
}

TEST_F(SuggestionsPanelTest, TheBriefingOfTheStepsShownComesFromTheModel)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-0123456789abcdef"));
    openai.replyToOrTranslate(QStringLiteral("You are an HR assistant"),
                              FakeOpenAI::chatReply(QStringLiteral("Follow up with three candidates today.")));
    auto panel = make(steps(7));
    panel->dismiss(keyOf(*panel, 0));
    QSignalSpy summary(panel.get(), &SuggestionsPanelModel::summaryChanged);
    panel->requestSummary();
    EXPECT_EQ(panel->summaryState(), State::Loading);
    panel->requestSummary(); // a second click while one runs asks nothing more
    ASSERT_TRUE(waitUntil([&] { return panel->summaryState() == State::Shown; }));
    EXPECT_EQ(panel->summaryText(), QStringLiteral("Follow up with three candidates today."));
    EXPECT_EQ(panel->revealCount(), 1);
    EXPECT_TRUE(panel->summaryError().isEmpty());
    // The five steps shown, not the dismissed one nor the seventh.
    const QStringList lines = askedLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("- Follow up with Candidate 2:")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("- Follow up with Candidate 6:")));

    // Shown for good: the button does not come back, and steps dismissed leave it.
    panel->requestSummary();
    panel->dismiss(keyOf(*panel, 0));
    EXPECT_EQ(panel->summaryState(), State::Shown);
    EXPECT_EQ(panel->summaryText(), QStringLiteral("Follow up with three candidates today."));
    qsizetype briefings = 0;
    for (const RecordedRequest &r : openai.chatRequests())
        briefings += r.body.contains("You are an HR assistant");
    EXPECT_EQ(briefings, 1);
}

TEST_F(SuggestionsPanelTest, AFailedBriefingSaysWhyAndOffersTheButtonAgain)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-0123456789abcdef"));
    FakeReply refused;
    refused.status = 500;
    refused.body = R"({"error":{"message":"overloaded"}})";
    openai.replyWith(refused);
    auto panel = make(steps(3));
    panel->requestSummary();
    ASSERT_TRUE(waitUntil([&] { return panel->summaryState() != State::Loading; }));
    EXPECT_EQ(panel->summaryState(), State::Idle) << "the button again, not the error as a briefing";
    EXPECT_TRUE(panel->summaryText().isEmpty());
    EXPECT_FALSE(panel->summaryError().isEmpty());
    EXPECT_EQ(panel->revealCount(), 1);

    // Asked again, it succeeds: the reason goes, the briefing shows.
    openai.replyToOrTranslate(QStringLiteral("You are an HR assistant"),
                              FakeOpenAI::chatReply(QStringLiteral("Three candidates need a follow-up.")));
    panel->requestSummary();
    EXPECT_EQ(panel->summaryState(), State::Loading);
    EXPECT_TRUE(panel->summaryError().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return panel->summaryState() == State::Shown; }));
    EXPECT_EQ(panel->summaryText(), QStringLiteral("Three candidates need a follow-up."));
    EXPECT_EQ(panel->revealCount(), 2);
}

TEST_F(SuggestionsPanelTest, WithoutAnyModelKeyTheUnavailableTextIsTheBriefing)
{
    auto panel = make(steps(2));
    panel->requestSummary();
    ASSERT_TRUE(waitUntil([&] { return panel->summaryState() == State::Shown; }));
    EXPECT_EQ(panel->summaryText(),
              QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    EXPECT_TRUE(panel->summaryError().isEmpty());
    EXPECT_EQ(openai.chatRequestCount(), 0);
    EXPECT_EQ(gemini.generateRequestCount(), 0);
}

} // namespace SuggestionsPanelModelTestFile
