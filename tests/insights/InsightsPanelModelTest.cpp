// SPDX-License-Identifier: MIT
// The panels' rules in virtual time, over a real coordinator: following new insights and
// reasoning steps, the remote panel's states and immediate following, the flag flow, and
// elapsed times that count from the interview's start.
#include "InsightsFixture.h"

#include "InsightsPanelModel.h"
#include "live/MeetingDataService.h"
#include "model/Interview.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace InsightsTest;

namespace {

class InsightsPanelRules : public VirtualClock
{
protected:
    void SetUp() override
    {
        VirtualClock::SetUp();
        panel = std::make_unique<InsightsPanelModel>();
        insightsTester = std::make_unique<QAbstractItemModelTester>(panel->insights(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        panel->setCoordinator(coordinator.get());
    }
    void TearDown() override
    {
        panel.reset();
        VirtualClock::TearDown();
    }
    void arrive(const QString &title)
    {
        coordinator->appendInsight(insight(InsightType::Contradiction, title, time.now()));
    }

    std::unique_ptr<InsightsPanelModel> panel;
    std::unique_ptr<QAbstractItemModelTester> insightsTester;
};

} // namespace

TEST_F(InsightsPanelRules, ANewInsightBringsTheEndIntoViewAFifthOfASecondLaterEvenWhenScrolledUp)
{
    QSignalSpy toEnd(panel.get(), &InsightsPanelModel::scrollToEndRequested);
    arrive(QStringLiteral("First"));
    EXPECT_EQ(panel->count(), 1);
    play(140ms);
    EXPECT_EQ(toEnd.count(), 0) << "not before 0.15 s";
    play(20ms);
    ASSERT_EQ(toEnd.count(), 1);
    EXPECT_EQ(toEnd.at(0).at(0).toInt(), InsightsPanelModel::kNewInsightScrollMs);

    // Scrolled up: a new insight still brings the end; two close together scroll twice.
    panel->setIsAtBottom(false);
    arrive(QStringLiteral("Second"));
    play(50ms);
    arrive(QStringLiteral("Third"));
    play(200ms);
    EXPECT_EQ(toEnd.count(), 3);

    // A list that shrinks or keeps its length asks for nothing.
    QList<AIInsight> shorter = coordinator->insights().mid(0, 2);
    coordinator->clearInsights();
    EXPECT_EQ(toEnd.count(), 3);
    play(300ms);
    EXPECT_EQ(toEnd.count(), 3);
    EXPECT_EQ(panel->count(), 0);
}

TEST_F(InsightsPanelRules, ReasoningStepsAreFollowedOnlyWhileTheEndIsInView)
{
    arrive(QStringLiteral("First"));
    play(200ms);
    QSignalSpy toEnd(panel.get(), &InsightsPanelModel::scrollToEndRequested);
    panel->newestStepRevealed();
    play(90ms);
    EXPECT_EQ(toEnd.count(), 0) << "not before 0.1 s";
    play(20ms);
    ASSERT_EQ(toEnd.count(), 1);
    EXPECT_EQ(toEnd.at(0).at(0).toInt(), InsightsPanelModel::kStepScrollMs);

    panel->setIsAtBottom(false);
    panel->newestStepRevealed();
    play(300ms);
    EXPECT_EQ(toEnd.count(), 1) << "a user who scrolled up stays where they are";

    // The jump-to-latest button brings the end at once.
    panel->jumpToLatest();
    ASSERT_EQ(toEnd.count(), 2);
    EXPECT_EQ(toEnd.at(1).at(0).toInt(), InsightsPanelModel::kJumpScrollMs);
}

TEST_F(InsightsPanelRules, TheRemotePanelGoesFromDetectionToTheMeetingCardToInsightsAndFollowsAtOnce)
{
    panel->setRemote(true);
    QSignalSpy toRow(panel.get(), &InsightsPanelModel::scrollToRowRequested);
    QSignalSpy toEnd(panel.get(), &InsightsPanelModel::scrollToEndRequested);
    EXPECT_TRUE(panel->showsDetection());
    EXPECT_FALSE(panel->showsInsightsHeader());

    // The coordinator's own detector finds a call: the meeting card alone.
    coordinator->meetingService().applyDetection(MeetingPlatform::Teams);
    EXPECT_FALSE(panel->showsDetection());
    EXPECT_TRUE(panel->hasMeeting());
    EXPECT_FALSE(panel->showsInsightsHeader()) << "no header without an insight";
    EXPECT_EQ(panel->meetingContent().value(QStringLiteral("platformName")).toString(), QStringLiteral("Microsoft Teams"));

    // The first insight: the header, and the list goes to it at once.
    arrive(QStringLiteral("First"));
    EXPECT_TRUE(panel->showsInsightsHeader());
    ASSERT_EQ(toRow.count(), 1);
    EXPECT_EQ(toRow.at(0).at(0).toInt(), 0);
    EXPECT_EQ(toRow.at(0).at(1).toInt(), InsightsPanelModel::kRemoteScrollMs);
    panel->setIsAtBottom(false);
    arrive(QStringLiteral("Second"));
    ASSERT_EQ(toRow.count(), 2) << "also when the user scrolled up";
    EXPECT_EQ(toRow.at(1).at(0).toInt(), 1);
    panel->newestStepRevealed();
    play(300ms);
    EXPECT_EQ(toEnd.count(), 0) << "reasoning steps are not followed here";

    // The meeting lost while insights exist: cards only.
    coordinator->meetingService().applyDetection(std::nullopt);
    EXPECT_FALSE(panel->hasMeeting());
    EXPECT_FALSE(panel->showsInsightsHeader());
    EXPECT_FALSE(panel->showsDetection());

    // An emptied list goes nowhere, and with no meeting the detection state returns.
    coordinator->clearInsights();
    EXPECT_EQ(toRow.count(), 2);
    EXPECT_TRUE(panel->showsDetection());
    // A list that gets shorter still goes to its new last card.
    arrive(QStringLiteral("Third"));
    arrive(QStringLiteral("Fourth"));
    ASSERT_EQ(toRow.count(), 4);
    panel->setInsights(coordinator->insights().mid(0, 1));
    ASSERT_EQ(toRow.count(), 5);
    EXPECT_EQ(toRow.at(4).at(0).toInt(), 0);
}

TEST_F(InsightsPanelRules, FlaggingHandsTheNoteOnAsTypedCancelKeepsItAndFlagClearsIt)
{
    QSignalSpy flagged(panel.get(), &InsightsPanelModel::flagged);
    panel->openFlagSheet();
    EXPECT_TRUE(panel->showFlagSheet());
    panel->setFlagNote(QStringLiteral("Asked about sal"));
    panel->cancelFlag();
    EXPECT_FALSE(panel->showFlagSheet());
    EXPECT_EQ(panel->flagNote(), QStringLiteral("Asked about sal")) << "a half-typed note waits for next time";
    EXPECT_TRUE(coordinator->insights().isEmpty());

    const struct
    {
        QString note;
        QString body;
    } cases[] = {
        {QStringLiteral("  Salary talk, 120k  "), QStringLiteral("  Salary talk, 120k  ")},
        {QStringLiteral("   "), QStringLiteral("   ")},
        {QString(), QStringLiteral("Manually flagged at this point")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        const qsizetype before = coordinator->insights().size();
        panel->openFlagSheet();
        panel->setFlagNote(c.note);
        panel->submitFlag();
        ASSERT_EQ(flagged.size(), before + 1);
        EXPECT_EQ(flagged.last().at(0).toString(), c.note) << "exactly as typed";
        ASSERT_EQ(coordinator->insights().size(), before + 1);
        const AIInsight &flag = coordinator->insights().last();
        EXPECT_EQ(flag.type, InsightType::Flag);
        EXPECT_EQ(flag.title, QStringLiteral("Flagged Moment"));
        EXPECT_EQ(flag.body, c.body);
        EXPECT_EQ(panel->flagNote(), QString()) << "cleared after a flag";
        EXPECT_FALSE(panel->showFlagSheet());
        EXPECT_EQ(panel->count(), before + 1) << "the flag reaches the panel's own list";
    }
}

TEST_F(InsightsPanelRules, ElapsedTimesCountFromWhenTheInterviewWentLiveNotFromTheRecordsCreation)
{
    // Scheduled three days ago, started now.
    Interview::Fields f;
    f.title = QStringLiteral("Scheduled");
    f.createdAt = f.updatedAt = time.now().addDays(-3);
    Interview scheduled(f);
    time.advance(90s);
    const QDateTime started = time.now();
    LiveTest::RunningInterview sessions;
    LiveTest::RunningInterview::start(*coordinator, &scheduled, nullptr);
    EXPECT_EQ(coordinator->interviewStartedAt(), started);
    EXPECT_EQ(panel->interviewStartDate(), started);

    // A flag right at the start, then one 45 s in: the older card reads 0s ago, not days.
    coordinator->flagCurrentMoment(QStringLiteral("At the start"));
    time.advance(45s);
    coordinator->flagCurrentMoment(QStringLiteral("Later"));
    const InsightListModel &rows = *panel->insights();
    EXPECT_EQ(rows.data(rows.index(0), InsightListModel::AgeTextRole).toString(), QStringLiteral("0s ago"));
    EXPECT_EQ(rows.data(rows.index(1), InsightListModel::AgeTextRole).toString(), QStringLiteral("45s ago"));

    // A panel opened later during the same interview counts from the same start.
    InsightsPanelModel later;
    later.setCoordinator(coordinator.get());
    EXPECT_EQ(later.interviewStartDate(), started);
    LiveTest::RunningInterview::stop(*coordinator, &time);
}

TEST_F(InsightsPanelRules, TheMeetingCardFollowsTheInterfaceLanguage)
{
    MeetingInfo meeting;
    meeting.platform = MeetingPlatform::Unknown;
    meeting.connectionQuality = ConnectionQuality::Fair;
    panel->setMeeting(meeting);
    QSignalSpy changed(panel.get(), &InsightsPanelModel::meetingChanged);
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    EXPECT_GE(changed.count(), 1) << "the card's texts are read again";
    EXPECT_EQ(panel->meetingContent().value(QStringLiteral("platformName")).toString(), QStringLiteral("Неизвестная платформа"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(panel->meetingContent().value(QStringLiteral("platformName")).toString(), QStringLiteral("Unknown Platform"));
}
