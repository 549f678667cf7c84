// SPDX-License-Identifier: MIT
// The home screen in the main window, offscreen, as the workspace's landing page: an empty
// workspace (greeting, chips, nothing else), then a full one (briefing, today's strip,
// insights, Coming Up with five of seven rows); driven by real clicks and keys: the briefing
// card opens the review, a quick action by keyboard opens the new-role sheet, Add Candidate
// and Send Email open the workspace's sheets, a row's menu cancels its interview, an insight
// card opens its interview; a sheet opened over the screen takes its clicks alone. Saved as
// PNG in English and Russian, with no QML warning.
#include "home/HomeScreenFixture.h"
#include "app/ShellScreenDriver.h"

#include "DashboardSheets.h"
#include "HomeViewModel.h"
#include "NewInterviewViewModel.h"
#include "integrations/CalendarConsent.h"
#include "model/ConsentLog.h"
#include "model/SqliteConnection.h"
#include "platform/core/EdsCalendarStore.h"

#include "ShownWhole.h"

#include <QClipboard>
#include <QGuiApplication>

namespace HomeScreenTestFile {

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;

namespace {

// Runs each scenario against a main window built on the fixture's in-process model, with the test
// parameter as the interface language. A test first sets the language, fills the model and
// finishes onboarding, and only then shows the window, so the home is what the window opens on.
// From there input goes in as mouse and key events at scene coordinates, and results are read from
// two sides: the items on screen and the dashboard's view model. Changes that take a few frames
// are polled with waitUntil, usually settling the screen at each poll. Steps within a test share
// one window, so each step must leave no popup or sheet open that would catch the next step's
// click. The last check of each test is that QML gave no unexpected warning.
class HomeScreen : public HomeScreenFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // The offset is in seconds from the test's clock and may be negative: -50 * 60 gives an
    // interview that should have begun fifty minutes ago. Pending is set here explicitly, because
    // Coming Up and the count of interviews left both depend on it.
    Interview *pendingAt(const QString &name, const QString &title, qint64 secondsFromNow)
    {
        Interview *i = interview(title, home, ada, 30);
        i->setStatus(InterviewStatus::Pending);
        i->setCandidateName(name);
        i->setScheduledAt(time.now().addSecs(secondsFromNow));
        return i;
    }
    // Seeds the numbers that the tests below state literally, so a change here must be carried
    // into the briefing text, the row names and the counts. Returns the one interview that is not
    // pending, which carries the insights and is what a click on an insight card must open.
    Interview *seedWorkspace()
    {
        // One role stays active and the other is switched off, which is why the roles chip reads
        // one active role and not two.
        JobPosting *backend = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 600);
        posting(QStringLiteral("Product Designer"), home, ada, 500)->setIsActive(false);
        // The statuses feed the briefing one by one: two New are the applications to review, one
        // Interviewed is the candidate waiting for follow-up, one Screening is in screening, and
        // one Offered is the pending offer.
        candidate(QStringLiteral("Grace Hopper"), backend, PipelineStatus::New);
        candidate(QStringLiteral("Alan Turing"), backend, PipelineStatus::New);
        candidate(QStringLiteral("Edsger Dijkstra"), backend, PipelineStatus::Interviewed);
        candidate(QStringLiteral("Barbara Liskov"), backend, PipelineStatus::Screening);
        candidate(QStringLiteral("Ken Thompson"), backend, PipelineStatus::Offered);

        // Three interviews fall near the present moment, at +10, +40 and -50 minutes, and make up
        // the briefing's three for today. The test's clock must therefore stand far enough from
        // midnight for all three to share its date.
        pendingAt(QStringLiteral("Margaret Hamilton"), QStringLiteral("Phone screen"), 10 * 60);
        pendingAt(QStringLiteral("Donald Knuth"), QStringLiteral("System design"), 40 * 60)
            ->setPreferredAudioModeRaw(QStringLiteral("microphone"));
        pendingAt(QStringLiteral("Linus Pauling"), QStringLiteral("Final round"), -50 * 60);
        // Twenty-six hours is more than a day, so this one can never count as today's, whatever
        // the hour of the test's clock. It has no title, so a row is also built from an interview
        // without one.
        pendingAt(QStringLiteral("Ada Byron"), QString(), 26 * 3600);
        // Three more, at three, four and five days, bring the pending ones to seven. Coming Up
        // shows five, so Candidate 4 and Candidate 5 stay out of sight until an earlier row goes.
        for (int day = 3; day <= 5; ++day)
            pendingAt(QStringLiteral("Candidate %1").arg(day), QStringLiteral("Onsite"), day * 86400LL);

        Interview *done = interview(QStringLiteral("Technical deep dive"), home, ada, 240);
        done->setCandidateName(QStringLiteral("Frances Allen"));
        // The three rows differ in type, urgency and verdict, and the last has neither a verdict
        // nor a body, so the cards are also drawn with those parts absent.
        const struct
        {
            InsightType type;
            InsightUrgency urgency;
            std::optional<InsightVerdict> verdict;
            const char *title;
            const char *body;
        } insights[] = {
            {InsightType::Contradiction, InsightUrgency::High, InsightVerdict::Mismatch, "Team size differs",
             "Said a team of twelve; the résumé says five."},
            {InsightType::ResumeMatch, InsightUrgency::Medium, InsightVerdict::Confirmed, "Led the payments migration",
             "Matches the 2022 role on the résumé."},
            {InsightType::FollowUp, InsightUrgency::Low, std::nullopt, "Ask about on-call load", ""},
        };
        QList<AIInsight> list;
        int n = 0;
        for (const auto &i : insights) {
            AIInsight a;
            a.type = i.type;
            a.urgency = i.urgency;
            a.verdict = i.verdict;
            // The titles and bodies are read as UTF-8 because they hold accented letters, as in
            // résumé, which the copied text is later compared with.
            a.title = QString::fromUtf8(i.title);
            a.body = QString::fromUtf8(i.body);
            // The insights are dated three, four and five hours back in list order, since n grows
            // after each use. The contradiction is thus the newest, and the full-workspace test
            // expects it as the first card.
            a.timestamp = time.now().addSecs(-3600LL * (3 + n++));
            list << a;
        }
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
        // compile in a method that returns a pointer.
        EXPECT_TRUE(done->setInsights(list));
        done->setUpdatedAt(time.now().addSecs(-3600));
        return done;
    }
    // The item must already be scrolled into the window: the press is sent to the scene position
    // of its centre, not to the item itself, so one out of view would not get it. The settle lets
    // the menu open before the caller looks for its items.
    void rightClick(ShellTest::ScreenDriver &screen, QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
    }
};

TEST_P(HomeScreen, AnEmptyWorkspaceShowsTheGreetingAndItsChipsOnly)
{
    // The language is set before the window is made and the scope object lives to the end of the
    // test, so the texts on screen and those expected below are in one language.
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "homeContent", {1280, 860}));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();

    const bool ru = language == QLatin1String("ru");
    // Greeting and date come from the fixture's clock, a Monday morning on 5 January, and from the
    // signed-in user's name. Moving that clock changes both strings in both languages.
    EXPECT_EQ(screen.text(QStringLiteral("greeting")), ru ? QStringLiteral("Доброе утро, Ada") : QStringLiteral("Good morning, Ada"));
    EXPECT_EQ(screen.text(QStringLiteral("todayDate")), ru ? QStringLiteral("понедельник, 5 января") : QStringLiteral("Monday, January 5"));
    EXPECT_TRUE(screen.shows(QStringLiteral("rolesChip")));
    EXPECT_TRUE(screen.shows(QStringLiteral("quickActions")));
    // Each section that has nothing to show must be missing altogether. The streamed name tells
    // which of the four broke the rule.
    for (const char *absent : {"briefingCard", "priorityStrip", "insightsSection", "comingUpSection"})
        EXPECT_FALSE(screen.shows(QString::fromLatin1(absent))) << absent;
    screen.shoot(QStringLiteral("home-empty"), language);

    // Read last, so that warnings raised by any step before it are included.
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(HomeScreen, AFullWorkspaceIsWorkedFromTheHomeScreen)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    // Kept for the end of the insight steps, where the dashboard's selection must carry this
    // interview's id.
    Interview *done = seedWorkspace();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "comingUpSection", {1280, 860}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    const bool ru = language == QLatin1String("ru");
    EXPECT_TRUE(screen.shows(QStringLiteral("briefingCard")));
    EXPECT_TRUE(screen.shows(QStringLiteral("priorityStrip")));
    // The workspace also has new applications and a candidate awaiting follow-up, yet the hint
    // must name the offers: a single pending offer is enough to take the place.
    EXPECT_EQ(screen.text(QStringLiteral("briefingHint")), ru ? QStringLiteral("Проверить офферы") : QStringLiteral("Review offers"));
    // Traced from the seed: 3 interviews at -50, +10 and +40 minutes, 2 New, 1 Interviewed, 1
    // Screening, 1 Offered. The Russian sentence also checks the plural forms, since 3 and 2 take
    // a different ending from 1.
    EXPECT_EQ(screen.text(QStringLiteral("briefingText")),
              ru ? QStringLiteral("Сегодня у вас 3 собеседования, 2 новые заявки на проверку, 1 кандидат ждёт фоллоу-апа, "
                                  "1 кандидат на скрининге и 1 незавершённый оффер.")
                 : QStringLiteral("You have 3 interviews today, 2 new applications to review, 1 candidate waiting for "
                                  "follow-up, 1 candidate in screening, and 1 pending offer to finalize."));
    EXPECT_EQ(screen.text(QStringLiteral("rolesChip")), ru ? QStringLiteral("1 активная роль") : QStringLiteral("1 active role"));
    const QList<QQuickItem *> upcoming = rows(screen, "upcomingRow");
    // Fatal, because the rows are indexed up to 4 below. Seven interviews are pending and the list
    // stops at five.
    ASSERT_EQ(upcoming.size(), 5);
    // Rows run by time, so the interview fifty minutes late stands before the one due in ten
    // minutes, and is the one to carry the overdue badge.
    EXPECT_EQ(upcoming.first()->property("name").toString(), QStringLiteral("Linus Pauling"));
    EXPECT_EQ(upcoming.first()->property("badge").toString(), ru ? QStringLiteral("Просрочено") : QStringLiteral("Overdue"));
    ASSERT_EQ(rows(screen, "insightCard").size(), 3);
    screen.shoot(QStringLiteral("home-full"), language);

    // The only scroll before the hover and the menu clicks on the rows, so the rows used below
    // must fit in the view once the first stands near its top.
    scrollTo(screen, upcoming.first());
    // The overdue row offers Start without a pointer over it; a later one only while hovered.
    auto startOf = [](QQuickItem *row) {
        for (QQuickItem *i : row->findChildren<QQuickItem *>(QStringLiteral("upcomingStart")))
            return i;
        // The cast keeps both returns of one type. A bare nullptr would make the lambda's deduced
        // return types differ, and it would not compile.
        return static_cast<QQuickItem *>(nullptr);
    };
    EXPECT_GT(startOf(upcoming.at(0))->opacity(), 0.0);
    // The fifth row is Candidate 3, three days ahead and so not overdue: its Start has to be
    // hidden until the pointer comes.
    QQuickItem *later = upcoming.at(4);
    // Polled rather than read once, so that an opacity still on its way to zero does not fail the
    // check. The same holds for the full opacity awaited after the pointer moves in.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return startOf(later)->opacity() == 0.0; }));
    QTest::mouseMove(screen.window(), later->mapToScene(QPointF(later->width() / 3, later->height() / 2)).toPoint());
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return startOf(later)->opacity() == 1.0;
    }));
    screen.shoot(QStringLiteral("home-coming-up"), language);

    // The row's menu reschedules an interview without a candidate in the workspace's sheet,
    // which Escape closes.
    rightClick(screen, upcoming.at(0));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuReschedule")));
    // Both sides are awaited: the view model names the sheet at once, while its content may take
    // further frames to appear. Escape must not be sent before the sheet is there to take it.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return d->sheets()->sheet() == DashboardSheets::Sheet::RescheduleInterview && screen.shows(QStringLiteral("rescheduleSheet"));
    }));
    EXPECT_EQ(screen.text(QStringLiteral("rescheduleCandidateName")), QStringLiteral("Linus Pauling"));
    screen.key(Qt::Key_Escape);
    // The popup has to be gone before the next right click, which would otherwise fall on the
    // sheet and not on the row.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.openPopup(QStringLiteral("dashboardSheetPopup"));
    }));
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::NoSheet);

    // The row's menu cancels its interview at once: six left, five rows still.
    rightClick(screen, upcoming.at(1));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCancelInterview")));
    // Looks the rows up afresh at every call, because cancelling may replace the delegates and the
    // earlier list would then hold stale pointers.
    const auto names = [&] {
        QStringList out;
        for (QQuickItem *row : rows(screen, "upcomingRow"))
            out << row->property("name").toString();
        return out;
    };
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        // Margaret Hamilton, second of the five, is gone; those after her move up one place and
        // Candidate 4 fills the fifth. Candidate 5 is still beyond the limit.
        return names() == QStringList{QStringLiteral("Linus Pauling"), QStringLiteral("Donald Knuth"), QStringLiteral("Ada Byron"),
                                      QStringLiteral("Candidate 3"), QStringLiteral("Candidate 4")};
    })) << qPrintable(names().join(QLatin1Char(',')));
    // Counted in the model and not on screen, where five rows show both before and after. Seven
    // were seeded as pending and one was cancelled, which leaves six; the past interview must not
    // be among them.
    int pendingLeft = 0;
    for (const Interview *i : context().fetch(FetchDescriptor<Interview>{}))
        pendingLeft += i->status() == InterviewStatus::Pending ? 1 : 0;
    EXPECT_EQ(pendingLeft, 6);

    // The insight card's menu copies it; the click on the menu, over the cards, opens none.
    QQuickItem *card = rows(screen, "insightCard").first();
    scrollTo(screen, card);
    // Remembered so that the check after the copy can tell a click that stayed in the menu from
    // one that fell through to a card and changed the page.
    const Destination before = d->selectionKind();
    rightClick(screen, card);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCopyInsight")));
    // The copied form is the candidate's name, a colon and the title on the first line, then the
    // body on the second. The text stays the same in Russian because all of it is the workspace's
    // data.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Frances Allen: Team size differs\nSaid a team of twelve; the résumé says five."));
    EXPECT_EQ(d->selectionKind(), before);
    // The next click is aimed at the card itself, so the menu must have closed first or it could
    // take that click.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.openPopup(QStringLiteral("insightMenu"));
    }));

    // The insight card opens its interview.
    const QPointF cardCentre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, cardCentre.toPoint());
    screen.settle();
    // Kind and id are checked together: the kind alone would also match some other past interview.
    EXPECT_EQ(d->selectionKind(), Destination::PastInterview);
    EXPECT_EQ(d->selectionId(), done->persistentModelID().toString());

    // Back home: a fresh screen. The briefing card by click opens the review; New Role by keys.
    d->pickDestination(Destination::Home);
    // Rows and cards found before the page changed must not be used from here on; the items needed
    // are looked up again by name.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("briefingCard")); }));
    screen.click(QStringLiteral("briefingCard"));
    EXPECT_EQ(d->selectionKind(), Destination::Review);
    d->pickDestination(Destination::Home);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("quickNewRole")); }));
    // Focus is given with the Tab reason, as if the user had tabbed to the button, and Space then
    // presses it. The wait just before guarantees that the item exists.
    screen.item(QStringLiteral("quickNewRole"))->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    EXPECT_TRUE(d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));
    // New Role is a request kept apart from the sheet that sheet() reports, so it is taken back by
    // its own call. Left standing, it would still be asked for when the next quick action is
    // clicked.
    d->sheets()->withdraw(WorkspaceNavigation::Sheet::NewJobPosting);
    screen.settle();

    // Add Candidate and Send Email open the workspace's own sheets, by click.
    DashboardSheets *sheets = d->sheets();
    ASSERT_NE(sheets, nullptr);
    ASSERT_TRUE(screen.click(QStringLiteral("quickAddCandidate")));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return sheets->sheet() == DashboardSheets::Sheet::AddCandidate && screen.shows(QStringLiteral("roleSection"));
    }));
    screen.shoot(QStringLiteral("home-add-candidate"), language);
    sheets->close();
    // Closing through the view model only starts the change on screen. While the popup is open it
    // would take the click meant for Send Email.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.openPopup(QStringLiteral("dashboardSheetPopup"));
    }));
    ASSERT_TRUE(screen.click(QStringLiteral("quickSendEmail")));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return sheets->sheet() == DashboardSheets::Sheet::ComposeEmail && screen.shows(QStringLiteral("emailComposerSheet"));
    }));
    screen.shoot(QStringLiteral("home-send-email"), language);
    sheets->close();
    screen.settle();

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// A sheet over the home screen takes every click given to it, and nothing under it hears
// one: a click on the new-interview sheet where a quick action lies beneath it works the
// sheet only, and the sheet's next clicks still work it.
TEST_P(HomeScreen, TheNewInterviewSheetOverItTakesTheClicksAndTheScreenUnderItNone)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    // The window's size decides which quick actions end up beneath the sheet's choices. After a
    // change to the size or the layout, the check on covered tells whether the test still has
    // something to click.
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "quickActions", {1100, 760}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    // Opened through the view model, so no click has yet reached the screen when the counted ones
    // begin.
    d->setShowNewInterview(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("audioMode_microphone"));
    }));
    NewInterviewViewModel *sheet = d->newInterview();
    ASSERT_NE(sheet, nullptr);
    QQuickItem *inPerson = screen.item(QStringLiteral("audioMode_microphone"));
    QQuickItem *remote = screen.item(QStringLiteral("audioMode_system"));
    ASSERT_NE(inPerson, nullptr);
    ASSERT_NE(remote, nullptr);
    // Both rectangles are in scene coordinates, like those of the quick actions, so they can be
    // intersected directly. They are measured once and used for every click, which relies on the
    // sheet not moving when a choice is made.
    const QRectF inPersonRect(inPerson->mapToScene(QPointF()), inPerson->size());
    const QRectF remoteRect(remote->mapToScene(QPointF()), remote->size());

    // The places of the sheet's two choices that have a quick action beneath them.
    int covered = 0;
    for (const char *action : {"quickStartInterview", "quickNewRole", "quickSendEmail", "quickAddCandidate"}) {
        QQuickItem *button = nullptr;
        // There is no break, so the last item of that name is the one used; the fatal check after
        // the loop covers a name that is not found.
        for (QQuickItem *i : screen.window()->findChildren<QQuickItem *>(QString::fromLatin1(action)))
            button = i;
        ASSERT_NE(button, nullptr) << action;
        const QRectF under(button->mapToScene(QPointF()), button->size());
        for (const QRectF &choice : {inPersonRect, remoteRect}) {
            // The click goes to the middle of the shared area, so it is over both at once. A
            // button at (400, 300) sized 120 by 40 and a choice at (480, 320) sized 200 by 60
            // share 40 by 20 from (480, 320), and the click lands at (500, 330).
            const QRectF both = under.intersected(choice);
            if (both.isEmpty())
                continue;
            ++covered;
            const bool toInPerson = choice == inPersonRect;
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, both.center().toPoint());
            screen.settle();
            // The first line shows that the sheet heard the click; the next three show that the
            // button beneath did not: the sheet is still open, no new role is asked for and no
            // other sheet has come up.
            EXPECT_EQ(sheet->audioModeRaw(), toInPerson ? QStringLiteral("microphone") : QStringLiteral("system")) << action;
            EXPECT_TRUE(d->showNewInterview()) << action;
            EXPECT_FALSE(d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting)) << action;
            EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::NoSheet) << action;
            // The sheet's other choice, clicked next, still answers.
            const QRectF other = toInPerson ? remoteRect : inPersonRect;
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, other.center().toPoint());
            screen.settle();
            // The second choice differs from the one just set, so this click has to change the
            // mode. The first click might have met a mode already chosen, which would look the
            // same as a click that was lost.
            EXPECT_EQ(sheet->audioModeRaw(), toInPerson ? QStringLiteral("system") : QStringLiteral("microphone")) << action;
        }
    }
    // Without this, a layout in which nothing overlaps would pass without a single click.
    EXPECT_GT(covered, 0) << "no quick action lies under the sheet's choices";
    screen.shoot(QStringLiteral("home-new-interview-sheet"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Cancelling the last upcoming interview, whose calendar event cannot be cancelled (VELQ may
// not use the calendar): Coming Up goes with it, and the failure shows in its place, whole in
// the interface's language, until it is dismissed. The suggestions panel goes with the last
// suggestion, leaving nothing behind.
TEST_P(HomeScreen, WhatGoesWithTheLastInterviewAndTheLastSuggestionLeavesOnlyTheWhy)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    // Consent is written before the store is handed to the shell, so the cancellation meets a
    // calendar it may not use.
    CalendarConsentStore::write(CalendarConsent::NotAsked);
    // A local lent to the shell by address, so the pointer is taken back at the end of the test.
    // It is declared before the QML objects and therefore outlives them.
    EdsCalendarStore calendar;
    shell->setCalendarStore(&calendar);
    Interview *last = pendingAt(QStringLiteral("Margaret Hamilton"), QStringLiteral("Phone screen"), 3600 * 3);
    // The identifier ties the interview to a calendar event; with none there would be no event
    // whose cancelling could fail.
    last->setCalendarEventIdentifier(QStringLiteral("velq-event-1"));
    Candidate *waiting = candidate(QStringLiteral("Grace Hopper"), posting(QStringLiteral("Backend"), home, ada),
                                   PipelineStatus::Screening);
    // Twelve days without an update on a candidate in screening is what gives the home its
    // suggestion. It is the only candidate, so one change of status empties the panel.
    waiting->setUpdatedAt(time.now().addDays(-12));
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "suggestionsPanel", {1280, 860}));
    ShellTest::ScreenDriver screen(smoke);
    ASSERT_TRUE(screen.shows(QStringLiteral("comingUpSection")));

    const QList<QQuickItem *> upcoming = rows(screen, "upcomingRow");
    ASSERT_EQ(upcoming.size(), 1);
    scrollTo(screen, upcoming.first());
    rightClick(screen, upcoming.first());
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCancelInterview")));
    // Waits for both halves of the change, the section gone and the error shown, since either
    // alone could be a passing state.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.shows(QStringLiteral("comingUpSection")) && screen.shows(QStringLiteral("homeError"));
    }));
    // The interview is cancelled in the workspace even though its calendar event is not: the
    // failure is reported and nothing is rolled back.
    EXPECT_EQ(last->status(), InterviewStatus::Cancelled);
    EXPECT_EQ(screen.text(QStringLiteral("homeError")),
              ru ? QStringLiteral("Не удалось отменить событие собеседования в календаре: VELQ не разрешено пользоваться "
                                  "вашим календарём. Разрешите это в настройках или отмените событие в календаре сами.")
                 : QStringLiteral("The interview's calendar event could not be cancelled: VELQ is not allowed to use your "
                                  "calendar. Allow it in Settings, or cancel the event in your calendar yourself."));
    QQuickItem *error = screen.item(QStringLiteral("homeErrorBanner"));
    ASSERT_NE(error, nullptr);
    scrollTo(screen, error);
    screen.shoot(QStringLiteral("home-cancel-event-failed"), language);

    // The pipeline's last next step goes: so does the panel, header and all.
    waiting->setStatus(PipelineStatus::Rejected);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.shows(QStringLiteral("suggestionsPanel"));
    }));
    EXPECT_FALSE(screen.shows(QStringLiteral("suggestionsHeader")));
    // The item that holds the panel's place stays in the layout, so it must shrink to zero height
    // or a blank gap would remain where the suggestions were.
    EXPECT_EQ(screen.item(QStringLiteral("suggestionsPlace"))->height(), 0);
    screen.shoot(QStringLiteral("home-last-suggestion-gone"), language);

    // Dismissed by its button.
    ASSERT_TRUE(screen.click(QStringLiteral("dismissHomeError")));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.shows(QStringLiteral("homeError"));
    }));

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
    // The shell belongs to the fixture and outlives this function, while the store does not.
    // Without this line the shell would be left with a dangling pointer.
    shell->setCalendarStore(nullptr);
}

// "View Candidate" on a pipeline suggestion opens the candidate's role at the top of its page:
// the role's title shows whole.
TEST_P(HomeScreen, ViewCandidateFromASuggestionOpensTheRolePageAtItsTop)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    JobPosting *backend = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 600);
    // The skills are stored as the bytes of a JSON array of strings.
    backend->setMustHaveSkillsData(QByteArrayLiteral(R"(["Go","PostgreSQL","Distributed systems"])"));
    backend->setNiceToHaveSkillsData(QByteArrayLiteral(R"(["Kubernetes","gRPC"])"));
    Candidate *grace = candidate(QStringLiteral("Grace Hopper"), backend, PipelineStatus::New);
    // Only Grace is dated back, by twelve days, so that her card is among the pipeline's
    // suggestions.
    grace->setUpdatedAt(time.now().addDays(-12));
    // One candidate for each of five statuses, named by the status's number so that the names
    // differ. They fill this role's page with more than Grace alone.
    for (const PipelineStatus status : {PipelineStatus::Screening, PipelineStatus::Interviewed, PipelineStatus::Offered,
                                        PipelineStatus::Rejected, PipelineStatus::New})
        candidate(QStringLiteral("Candidate %1").arg(int(status)), backend, status)->setMatchScore(70);
    // Adds a second role with the very same title and another Grace Hopper. Only the id checked
    // after the click can tell which of the two roles was opened.
    seedWorkspace();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "homeContent", {900, 600}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    QQuickItem *view = nullptr;
    // The label is compared in the interface's language, since other secondary buttons share the
    // item name. If several match, the lowest on the page is kept.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        for (QQuickItem *button : rows(screen, "stepSecondary")) {
            if (button->property("label").toString() == (language == QLatin1String("ru") ? QStringLiteral("Открыть кандидата")
                                                                                          : QStringLiteral("View Candidate")))
                view = button;
        }
        return view != nullptr;
    })) << qPrintable(ShellTest::screenWarnings(smoke).join(QLatin1Char('\n')));
    scrollTo(screen, view);
    // Worked out after the scroll, because scrolling moves the button within the scene.
    const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return d->selectionKind() == Destination::JobPosting && screen.shows(QStringLiteral("pipelineTitle"));
    }));
    EXPECT_EQ(d->selectionId(), backend->persistentModelID().toString());
    QQuickItem *list = screen.item(QStringLiteral("candidateList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        // The top of a list view is its originY, which need not be 0: with an origin of -120 the
        // list stands at its top when contentY is -120 too. Comparing with 0 would then fail on a
        // page that is right.
        return list->property("contentY").toReal() == list->property("originY").toReal();
    })) << "scrolled by " << list->property("contentY").toReal() - list->property("originY").toReal();
    EXPECT_TRUE(TestSupport::shownWhole(screen.item(QStringLiteral("pipelineTitle"))));
    screen.shoot(QStringLiteral("role-page-from-suggestion"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The reschedule sheet in the smallest window, by mouse: the hour list opens at the hour set,
// inside the window, and picks; a refused save's message shows whole above the sheet's edge.
TEST_P(HomeScreen, TheRescheduleSheetWorksInTheSmallestWindow)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "comingUpSection", {900, 600}));
    ShellTest::ScreenDriver screen(smoke);
    // value(0) yields a null pointer for an empty list, which the next line reports as a failure;
    // first() would abort the program in a debug build.
    QQuickItem *row = rows(screen, "upcomingRow").value(0);
    ASSERT_NE(row, nullptr);
    scrollTo(screen, row);
    rightClick(screen, row);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuReschedule")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("rescheduleSheet"));
    }));

    // The time row scrolled into the sheet's view, as the user's wheel would.
    QQuickItem *form = screen.item(QStringLiteral("rescheduleScroll"));
    QQuickItem *hour = screen.item(QStringLiteral("calendarHourPicker"));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(hour, nullptr);
    // Measured in the form's content, so the figure does not depend on how far the form is
    // scrolled already.
    const qreal hourY = hour->mapToItem(form->property("contentItem").value<QQuickItem *>(), QPointF()).y();
    // Puts the picker's lower edge 20 above the bottom of the view. With the picker at 700, 36
    // high, in a view of 400, contentY becomes 356; the view then ends at 756 and the picker at
    // 736. A picker that fits without scrolling gives a negative figure, which is held at 0.
    form->setProperty("contentY", std::max<qreal>(0, hourY + hour->height() + 20 - form->height()));
    screen.settle();
    ASSERT_TRUE(TestSupport::shownWhole(hour));
    const QString shownHour = hour->property("text").toString();
    ASSERT_TRUE(screen.click(QStringLiteral("calendarHourPicker")));
    QObject *list = screen.openPopup(QStringLiteral("calendarHourPickerList"));
    // The condition also assigns, so that list points to the opened popup once the wait ends; its
    // value from before the wait may be null.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return (list = screen.openPopup(QStringLiteral("calendarHourPickerList"))) != nullptr;
    }));
    QQuickItem *options = screen.item(QStringLiteral("calendarHourPickerOptions"));
    ASSERT_NE(options, nullptr);
    const int current = options->property("currentIndex").toInt();
    // The comparison works because the options begin at hour 0 and go up by one, so that an
    // option's index is its hour.
    EXPECT_EQ(current, shownHour.toInt()) << "the list opens at the hour set";
    // The item starts as null, so an index with no delegate made, or a call that fails, comes back
    // as null for the caller's check and not as a stray pointer.
    const auto option = [&](int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(options, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    };
    ASSERT_TRUE(TestSupport::shownWhole(option(current)));
    // A popup is not itself an item on the scene, so its background is what gets measured against
    // the window.
    EXPECT_TRUE(TestSupport::shownWhole(list->property("background").value<QQuickItem *>())) << "the list stays in the window";
    screen.shoot(QStringLiteral("reschedule-time-picker"), language);
    // Takes the hour before, or hour 1 when the list stands at 0, so the index is valid and
    // differs from the current one. The neighbour is also likely to be in view without scrolling
    // the list.
    const int other = current > 0 ? current - 1 : current + 1;
    ASSERT_TRUE(TestSupport::shownWhole(option(other)));
    const QPointF at = option(other)->mapToScene(QPointF(option(other)->width() / 2, option(other)->height() / 2));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    screen.settle();
    // Read as a number, so an hour shown with a leading zero still matches: 08 reads as 8.
    EXPECT_EQ(hour->property("text").toInt(), other);
    EXPECT_TRUE(screen.shows(QStringLiteral("rescheduleSheet"))) << "a pick in the list leaves the sheet open";

    // Confirm while another program holds the store: the message under the buttons, whole.
    {
        // A second connection to the same database file. BEGIN IMMEDIATE takes SQLite's write lock
        // at once, without waiting for a first write, so the sheet's save finds the store held.
        SqliteConnection holder(storePath());
        holder.exec("BEGIN IMMEDIATE");
        ASSERT_TRUE(screen.click(QStringLiteral("rescheduleConfirm")));
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            // Each poll moves the test's clock on by 100 ms, so waiting measured by that clock
            // runs out without the same real time passing: ten polls make a second.
            time.advance(std::chrono::milliseconds(100));
            screen.settle();
            return screen.shows(QStringLiteral("rescheduleErrorText"));
        }, 120000));
        // Lets the lock go without having written anything. The message must still be there
        // afterwards, since it is measured only after this.
        holder.exec("ROLLBACK");
    }
    screen.settle();
    EXPECT_TRUE(TestSupport::shownWhole(screen.item(QStringLiteral("rescheduleErrorText"))));
    EXPECT_TRUE(TestSupport::shownWhole(screen.item(QStringLiteral("rescheduleConfirm"))));
    screen.shoot(QStringLiteral("reschedule-save-error-small-window"), language);

    QStringList warnings = ShellTest::screenWarnings(smoke);
    // The refused save logs this one line by design of the test, so it is taken out by its prefix.
    // Every other warning still fails the test.
    warnings.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("RescheduleSheet.confirm save failed: ")); });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The click that ends a sheet, given beside it, also works the button it lands on: Add
// Candidate then the sidebar's Add Role, quickly or once the first sheet shows, leave the new
// role's sheet open.
TEST_P(HomeScreen, AClickBesideASheetEndsItAndWorksTheButtonItLandsOn)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "quickActions", {900, 600}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    // An item that is not found gives the null point (0, 0), which the two assertions below turn
    // into a failure before any click is sent there.
    const auto centreOf = [&](const char *name) {
        QQuickItem *item = screen.item(QString::fromLatin1(name));
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    };
    // Both points are taken while no sheet is open and serve both rounds, which holds as long as
    // the window keeps its size.
    const QPoint addCandidate = centreOf("quickAddCandidate");
    const QPoint addRole = centreOf("addRoleButton");
    ASSERT_FALSE(addCandidate.isNull());
    ASSERT_FALSE(addRole.isNull());

    for (const bool quickly : {true, false}) {
        SCOPED_TRACE(quickly ? "the second click at once" : "the second click once the sheet shows");
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, addCandidate);
        if (quickly) {
            // Checked before any settle, so the request must be made by the click itself. The
            // second click then comes while the first sheet may not have been drawn.
            EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::AddCandidate) << "the first click asked for it";
        } else {
            ASSERT_TRUE(TestSupport::waitUntil([&] {
                screen.settle();
                return screen.shows(QStringLiteral("roleSection"));
            }));
            QObject *popup = screen.openPopup(QStringLiteral("dashboardSheetPopup"));
            ASSERT_NE(popup, nullptr);
            QQuickItem *card = popup->property("background").value<QQuickItem *>();
            ASSERT_NE(card, nullptr);
            // Makes sure of the premise: were Add Role's centre under the sheet's card, the click
            // would be one on the sheet and not beside it. The popup's background is the card's
            // outline.
            ASSERT_FALSE(QRectF(card->mapToScene(QPointF()), card->size()).contains(addRole)) << "Add Role lies beside the sheet";
        }
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, addRole);
        // One click has to do both things, end the first sheet and ask for the new role, and then
        // the new sheet's title field has to appear.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            screen.settle();
            return d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting) && screen.shows(QStringLiteral("roleTitleField"));
        })) << "sheet shown: " << int(d->sheets()->sheet());
        // The first sheet's own section must be gone, so that the new role's sheet has replaced it
        // and does not lie over it.
        EXPECT_FALSE(screen.shows(QStringLiteral("roleSection")));
        if (!quickly)
            screen.shoot(QStringLiteral("home-sheet-after-a-click-beside-another"), language);
        // A click beside this sheet, on no control, ends it and opens nothing.
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(screen.window()->width() - 8, screen.window()->height() - 8));
        // Also readies the next round, which needs a workspace with no sheet and no request left
        // over. In a window of 900 by 600 the click falls at (892, 592).
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            screen.settle();
            return !screen.openPopup(QStringLiteral("dashboardSheetPopup")) && d->sheets()->sheet() == DashboardSheets::Sheet::NoSheet;
        }));
        EXPECT_FALSE(d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));
    }

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Each of the seven tests runs once in English and once in Russian, fourteen runs in all. The
// language code becomes the suffix of the test's name, so it has to stay within the letters,
// digits and underscores that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Languages, HomeScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace HomeScreenTestFile
