// SPDX-License-Identifier: MIT
// The interview list in the main window, offscreen: a seeded workspace searched by typing,
// narrowed by a status chip and a statistics tile, paged, an interview archived and another
// deleted through the context menu and the workspace's confirmation (Cancel focused, so
// Return keeps it), the live interview's card refused with the reason shown, and the empty
// state; saved as PNG in English and Russian, with no QML warning.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"
#include "KitLook.h"

#include "AnimationClock.h"
#include "DeleteConfirmations.h"
#include "InterviewListModel.h"
#include "model/ConsentLog.h"

// This file's own names, apart from those of the other tests compiled with it.
namespace InterviewListScreenTestFile {

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;

namespace {

// Drives the interview list screen as a user would, with key presses and mouse clicks sent to the
// offscreen main window, and checks what the window shows against the list model, the dashboard
// and the stored records. The parameter is the interface language, so each test runs once per
// language. A test sets the language, fills the workspace and marks onboarding done before it
// loads the window, then opens the list with Ctrl+4. The counts the tests expect come from the
// arithmetic in seedWorkspace, so a change to the seed means changing them too.
class InterviewListScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // Seeds 16 interviews: 14 from the loop, one pending and one whose analysis can't be read. The
    // tests rely on these totals: 16 in all, two named Grace Hopper, four with a contradiction
    // insight and one pending.
    void seedWorkspace()
    {
        JobPosting *backend = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 10);
        const QStringList people{QStringLiteral("Grace Hopper"),   QStringLiteral("Alan Turing"),
                                 QStringLiteral("Edsger Dijkstra"), QStringLiteral("Barbara Liskov"),
                                 QStringLiteral("Ken Thompson"),    QStringLiteral("Margaret Hamilton"),
                                 QStringLiteral("Donald Knuth")};
        const FitLevel fits[] = {FitLevel::StrongFit, FitLevel::GoodFit, FitLevel::PartialFit, FitLevel::NotAFit};
        // The remainders of i spread the traits so that they overlap: a posting and a segment on
        // even i, an analysis on 0, 3, 6, 9 and 12, an insight on 1, 5, 9 and 13. Interview 9, for
        // example, has both an analysis and an insight, but no posting.
        for (int i = 0; i < 14; ++i) {
            // Seven today, then one a day back.
            const int minutesAgo = i < 7 ? 20 * (i + 1) : 60 * 24 * (i - 6);
            // i = 0 lies 20 minutes back and i = 6 lies 140, while i = 7 is one full day back and
            // i = 13 is seven. The integer division names the first seven Round 1 and the rest
            // Round 2.
            Interview *done = interview(QStringLiteral("Round %1").arg(i / 7 + 1), home, ada, minutesAgo);
            // Seven names over 14 interviews give each person two, seven places apart: Grace
            // Hopper gets i = 0 and i = 7, which is why the search for her finds two.
            done->setCandidateName(people.at(i % people.size()));
            done->setJobPosting(i % 2 == 0 ? backend : nullptr);
            if (i % 3 == 0) {
                InterviewAnalysis a;
                // Five analyses over four levels: i = 0, 3, 6 and 9 take each level once, and i =
                // 12 wraps round to StrongFit again.
                a.overallFit = fits[(i / 3) % 4];
                a.summary = QStringLiteral("Explains trade-offs clearly; asked about on-call load.");
                a.recommendation = QStringLiteral("Advance");
                done->setAnalysis(a);
            }
            // Holds for i = 1, 5, 9 and 13, the four interviews the flagged tile is expected to
            // find.
            if (i % 4 == 1) {
                AIInsight flag;
                flag.type = InsightType::Contradiction;
                flag.title = QStringLiteral("Dates differ");
                done->setInsights({flag});
            }
            if (i % 2 == 0)
                addSegment(done, (35 + i) * 60 * 1000.0);
        }
        // The one interview here that is given the Pending status. It has no candidate name and a
        // time two days ahead, so the list also has to show a card without a person.
        Interview *pending = interview(QStringLiteral("Phone screen"), home, ada, 5);
        pending->setStatus(InterviewStatus::Pending);
        pending->setCandidateName(std::nullopt);
        pending->setScheduledAt(time.now().addDays(2));
        Interview *damaged = interview(QStringLiteral("Onsite"), home, ada, 8);
        damaged->setCandidateName(QStringLiteral("Linus Pauling"));
        // The JSON stops before its closing brace, so it can't be parsed as an object. The list
        // has to show this record all the same and without a QML warning, since the first test
        // ends by checking for them.
        damaged->setAnalysisData(QByteArrayLiteral("{\"overallFit\": 7"));
    }
    // Writes the state of a user who is past onboarding: setup done, the recording acknowledgment
    // logged as given, onboarding done. Both tests call it before showMainWindow, which they ask
    // for the dashboard view.
    void finishOnboarding()
    {
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    // Opens a context menu by a real right click at the centre of the named item, so the item must
    // be scrolled into view first. A missing item ends this helper but not the calling test, whose
    // next check on the menu then fails.
    void rightClick(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QQuickItem *i = screen.item(name);
        ASSERT_NE(i, nullptr) << qPrintable(name);
        // Item coordinates are mapped to the scene, whose origin is the window's own top left
        // corner, because the mouse event is given in window coordinates.
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
    }
    // Sends one key click per character to whichever item has the focus, so callers click the
    // search field first. It doesn't wait for the list to follow; callers settle the screen before
    // they read a count.
    static void typeText(ShellTest::ScreenDriver &screen, const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(screen.window(), *c);
    }
    /// Clicks the menu item or dialog button named @p name (they live in popups).
    bool clickPopupItem(ShellTest::ScreenDriver &screen, const QString &name)
    {
        // Looks below the content item and then below the window itself, because a popup's items
        // need not be QObject children of the content item. An item may be found twice; that does
        // no harm, as the loop returns after its first click.
        QList<QQuickItem *> found = screen.window()->contentItem()->findChildren<QQuickItem *>(name);
        found += screen.window()->findChildren<QQuickItem *>(name);
        for (QQuickItem *i : found) {
            // Several items can bear the same name, for instance one in a closed menu, so hidden
            // ones are passed over and the first visible one is clicked.
            if (!i->isVisible())
                continue;
            const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            screen.settle();
            // True means that a click was sent, not that it had an effect, so callers check the
            // result themselves.
            return true;
        }
        // With no visible match, the driver's own lookup decides, and its result tells the caller
        // whether there was anything to click.
        return screen.click(name);
    }

};

// One long session whose steps build on each other: the archived and deleted interviews stay so,
// and the total falls from 16 to 15 on the way. Each filter or search is undone before the next
// step, so that later counts start from the whole list.
TEST_P(InterviewListScreen, SeededListSearchedFilteredPagedArchivedAndDeleted)
{
    const QString language = GetParam();
    // Declared before the smoke object, so it is destroyed after it: the language stays set for as
    // long as the window exists.
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "dashboardView", {1280, 900}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    screen.key(Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(screen.shows(QStringLiteral("interviewListView")))
        << qPrintable(ShellTest::screenWarnings(smoke).join(QLatin1Char('\n')));
    ASSERT_TRUE(screen.shows(QStringLiteral("searchField")))
        << qPrintable(ShellTest::screenWarnings(smoke).join(QLatin1Char('\n')));
    // The model is found by its object name inside the window, which lets the test compare what
    // the model holds with what the screen shows.
    InterviewListModel *list = screen.window()->findChild<InterviewListModel *>(QStringLiteral("interviewListModel"));
    ASSERT_NE(list, nullptr);
    // The 14 interviews of the loop plus the pending and the damaged one.
    EXPECT_EQ(screen.text(QStringLiteral("filteredCount")), QStringLiteral("16"));
    // The text must have something in it, since the seven interviews with even i have a segment.
    // Its wording differs by language, so the value itself isn't compared.
    EXPECT_EQ(screen.text(QStringLiteral("averageDuration")).isEmpty(), false);
    // Seven today plus two more make the first group page.
    ASSERT_TRUE(screen.shows(QStringLiteral("showMore0")));
    screen.shoot(QStringLiteral("interview-list-seeded"), language);

    // Scrolled into view, then clicked.
    QQuickItem *rows = screen.item(QStringLiteral("interviewList"));
    ASSERT_NE(rows, nullptr);
    // Called by name because the list view's C++ class isn't public in Qt Quick. The button has to
    // lie inside the view, as a click outside it would not reach it.
    QMetaObject::invokeMethod(rows, "positionViewAtIndex", Q_ARG(int, 6), Q_ARG(int, 4 /* Contain */));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("showMore0")));
    // The limit of ten covers the group: at most nine seeded interviews lie within the last few
    // hours, seven from the loop and the two added after it.
    EXPECT_EQ(list->visibleCount(InterviewListModel::Group::Today), 10);
    // No show-more row is left for the group (a pooled delegate may keep its name).
    bool moreLeft = false;
    // Asks the model rather than the screen. A row counts against the test when it is both a
    // show-more row and in the Today group; such rows of other groups may stay.
    for (int r = 0; r < list->rowCount(); ++r)
        moreLeft |= list->index(r).data(InterviewListModel::KindRole).toInt() == int(InterviewListModel::RowKind::ShowMore)
                    && list->index(r).data(InterviewListModel::GroupRole).toInt() == int(InterviewListModel::Group::Today);
    EXPECT_FALSE(moreLeft);

    // Typing into the search narrows the list; the clear button widens it again.
    ASSERT_TRUE(screen.click(QStringLiteral("searchField")));
    typeText(screen, "grace");
    screen.settle();
    EXPECT_EQ(list->searchText(), QStringLiteral("grace"));
    EXPECT_EQ(screen.text(QStringLiteral("filteredCount")), QStringLiteral("2"));
    ASSERT_TRUE(screen.click(QStringLiteral("clearSearch")));
    EXPECT_EQ(screen.text(QStringLiteral("filteredCount")), QStringLiteral("16"));

    // A status chip, then the flagged tile with its banner; the banner's button clears it.
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip2")));
    // One match, the interview that seedWorkspace made pending.
    EXPECT_EQ(screen.text(QStringLiteral("filteredCount")), QStringLiteral("1"));
    // Goes back to the first chip, so that the tile's filter is checked against all 16 interviews
    // and not against the single pending one.
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip0")));
    ASSERT_TRUE(screen.click(QStringLiteral("tileFlagged")));
    ASSERT_TRUE(screen.shows(QStringLiteral("filterBanner")));
    // Four of 16 are the interviews with i = 1, 5, 9 and 13.
    EXPECT_EQ(screen.text(QStringLiteral("bannerCount")),
              language == QStringLiteral("ru") ? QStringLiteral("Показано 4 из 16") : QStringLiteral("Showing 4 of 16"));
    screen.shoot(QStringLiteral("interview-list-flagged-filter-banner"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("clearFilterButton")));
    EXPECT_FALSE(screen.shows(QStringLiteral("filterBanner")));

    // The sort menu, by mouse.
    ASSERT_TRUE(screen.click(QStringLiteral("sortButton")));
    // The menu may need a few frames to open, so the test waits for it before taking the picture.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.openPopup(QStringLiteral("sortMenu")) != nullptr; }));
    screen.shoot(QStringLiteral("interview-list-sort-menu"), language);
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("sortMenu")))));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("sortItem2")));
    EXPECT_EQ(list->sortOrder(), InterviewListModel::SortOrder::Name);
    ASSERT_TRUE(screen.click(QStringLiteral("sortButton")));
    // Puts the order back to newest first, so the steps and pictures that follow don't show the
    // list sorted by name.
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("sortItem0")));
    EXPECT_EQ(list->sortOrder(), InterviewListModel::SortOrder::Newest);

    // The list was scrolled for the show-more button; the right click below needs the first card
    // back in view.
    QMetaObject::invokeMethod(rows, "positionViewAtBeginning");
    screen.settle();
    // Archive the first card through its context menu; the sidebar follows.
    const int activeBefore = d->sidebar()->activeInterviewCount();
    // Row 0 holds no card, so the first interview is in row 1. The number in a card's object name
    // is its model row: card1 is the card of interviewAt(1).
    Interview *first = list->interviewAt(1);
    ASSERT_NE(first, nullptr);
    rightClick(screen, QStringLiteral("card1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.openPopup(QStringLiteral("cardMenu")) != nullptr; }));
    screen.shoot(QStringLiteral("interview-list-card-menu"), language);
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("cardMenu")))));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuArchive")));
    settle();
    EXPECT_TRUE(first->isArchived());
    EXPECT_EQ(d->sidebar()->activeInterviewCount(), activeBefore - 1);

    // Delete the second card: Return on the focused Cancel and Escape keep it; Delete goes.
    DeleteConfirmations *confirmations = d->confirmations();
    const auto confirmingDelete = [&] {
        return confirmations->pending() == DeleteConfirmations::Pending::InterviewDeletion;
    };
    Interview *second = list->interviewAt(2);
    ASSERT_NE(second, nullptr);
    // The identifier is kept because the pointer must not be used once the record is deleted;
    // looking the record up by it tells whether it still exists.
    const PersistentIdentifier secondId = second->persistentModelID();
    // Both ways out run through the same steps, and after each the record must still be there,
    // which leaves it in place for the real deletion below.
    for (const Qt::Key out : {Qt::Key_Return, Qt::Key_Escape}) {
        rightClick(screen, QStringLiteral("card2"));
        ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuDelete")));
        ASSERT_TRUE(confirmingDelete());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("cancelDeleteButton")); }));
        QQuickItem *cancel = screen.item(QStringLiteral("cancelDeleteButton"));
        // Return acts on the focused button, so the key may be sent only once Cancel has the
        // focus.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return cancel->hasActiveFocus(); }));
        if (out == Qt::Key_Return)
            screen.shoot(QStringLiteral("interview-list-delete-confirmation"), language);
        screen.key(out);
        // The next round opens the same menu again, so the dialog has to be gone first.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("cancelDeleteButton")); }));
        EXPECT_FALSE(confirmingDelete());
        EXPECT_NE(context().model(secondId), nullptr);
    }
    rightClick(screen, QStringLiteral("card2"));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuDelete")));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("confirmDeleteButton")));
    settle();
    screen.settle();
    EXPECT_EQ(context().model(secondId), nullptr);
    // One less than 16, not two less: the archived interview still counts in the list, and only
    // the deletion took one away.
    EXPECT_EQ(screen.text(QStringLiteral("filteredCount")), QStringLiteral("15"));

    // The interview running now can be neither archived nor deleted from its card; the
    // user reads why.
    Interview *running = list->interviewAt(2);
    ASSERT_NE(running, nullptr);
    running->setStatus(InterviewStatus::InProgress);
    // Set, not started: a real stop below would complete the record and add its candidate,
    // and the pictures after it show the list as it was.
    coordinator->setCurrentInterview(running);
    coordinator->setIsActive(true);
    settle();
    // The workspace follows the interview that started; back to the list.
    screen.key(Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("interviewListView")); }));
    // The view was left and entered again, so the model and the list item are looked up anew
    // instead of relying on the earlier pointers.
    list = screen.window()->findChild<InterviewListModel *>(QStringLiteral("interviewListModel"));
    ASSERT_NE(list, nullptr);
    rows = screen.item(QStringLiteral("interviewList"));
    ASSERT_NE(rows, nullptr);
    QMetaObject::invokeMethod(rows, "positionViewAtBeginning");
    screen.settle();
    // The changed status may have moved the interview to another row, so its row is searched for.
    // The check that follows turns down both -1 for not found and row 0, which is no card.
    const int runningRow = [&] {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->interviewAt(r) == running)
                return r;
        return -1;
    }();
    ASSERT_GT(runningRow, 0);
    const QString runningCard = QStringLiteral("card%1").arg(runningRow);
    rightClick(screen, runningCard);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuArchive")));
    EXPECT_FALSE(running->isArchived());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("sidebarMessage")); }));
    screen.shoot(QStringLiteral("interview-list-live-interview-refused"), language);
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("sidebarMessage")))));
    rightClick(screen, runningCard);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuDelete")));
    // No confirmation may be pending: the refusal comes before the dialog, not after the user has
    // agreed to delete.
    EXPECT_FALSE(confirmingDelete());
    EXPECT_FALSE(running->isDeleted());
    EXPECT_FALSE(d->sidebarActions()->message().isEmpty());
    // Ends the live state, so the search and keyboard steps below run without an interview in
    // progress.
    coordinator->setIsActive(false);
    settle();
    screen.key(Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("interviewListView")); }));
    list = screen.window()->findChild<InterviewListModel *>(QStringLiteral("interviewListModel"));
    ASSERT_NE(list, nullptr);

    // A search that matches nothing shows the empty state under the header.
    ASSERT_TRUE(screen.click(QStringLiteral("searchField")));
    typeText(screen, "zzz");
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("emptyState")));
    EXPECT_EQ(screen.text(QStringLiteral("filteredCount")), QStringLiteral("0"));
    screen.shoot(QStringLiteral("interview-list-empty-search"), language);

    // By keyboard: Tab reaches a card; Delete asks for confirmation, Escape keeps the
    // interview, Return opens it.
    ASSERT_TRUE(screen.click(QStringLiteral("clearSearch")));
    // Puts the focus in a known place, so that Tab walks from the search field towards the cards.
    ASSERT_TRUE(screen.click(QStringLiteral("searchField")));
    QQuickItem *focused = nullptr;
    // The limit of 40 presses makes a focus chain that never reaches a card fail at the check
    // below instead of looping for ever.
    for (int n = 0; n < 40 && !focused; ++n) {
        screen.key(Qt::Key_Tab);
        QQuickItem *item = screen.window()->activeFocusItem();
        // An item without a kind property reads as 0, which could equal a row kind's number;
        // asking for a valid recordId as well rules such items out.
        if (item && item->property("kind").toInt() == int(InterviewListModel::RowKind::Card)
            && item->property("recordId").isValid())
            focused = item;
    }
    ASSERT_NE(focused, nullptr);
    // Read while the card has the focus and before any key acts on it, to compare with the
    // dashboard's selection at the end.
    const QString focusedId = focused->property("recordId").toString();
    screen.key(Qt::Key_Delete);
    EXPECT_TRUE(confirmingDelete());
    screen.key(Qt::Key_Escape);
    EXPECT_FALSE(confirmingDelete());
    EXPECT_EQ(list->totalCount(), 15);
    // The confirmation took the focus, so it is given back to the card before Return is sent to
    // it.
    focused->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Return);
    EXPECT_EQ(d->selectionKind(), Destination::PastInterview);
    EXPECT_EQ(d->selectionId(), focusedId);

    // Read last, so it covers warnings from every step above.
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Checks the layout of the statistics tiles at 900 by 600, the main window's minimum size, where
// long labels have the least room. Running in both languages matters, as the same label differs in
// length between them.
TEST_P(InterviewListScreen, StatisticsLabelsStayInsideTheirTilesInASmallWindow)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "dashboardView", {900, 600}));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();
    screen.key(Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(screen.shows(QStringLiteral("statisticsBox")));
    screen.shoot(QStringLiteral("interview-list-900x600"), language);

    // Gives an item's rectangle in scene coordinates, so that items with different parents can be
    // compared directly.
    const auto box = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    const QRectF whole = box(screen.item(QStringLiteral("statisticsBox")));
    QList<QRectF> tiles;
    for (const char *name : {"tileTopTalent", "tileFlagged", "tileNeedsReview", "averageTile"}) {
        // Adds the tile's name to each failure inside the loop, since the checks are the same for
        // all four tiles.
        SCOPED_TRACE(name);
        QQuickItem *tile = screen.item(QString::fromLatin1(name));
        ASSERT_NE(tile, nullptr);
        const QRectF area = box(tile);
        EXPECT_TRUE(whole.contains(area));
        // Each tile is compared with those before it, which covers all six pairs of the four.
        // Tiles that merely touch at an edge don't count as overlapping.
        for (const QRectF &other : std::as_const(tiles))
            EXPECT_FALSE(area.intersects(other)) << "tiles overlap";
        tiles.append(area);
        // Every text in the tile, as far as its glyphs reach, lies inside the tile.
        for (QQuickItem *text : tile->findChildren<QQuickItem *>()) {
            // The class is matched by name because Qt Quick's text class isn't public; types
            // derived from it in QML match too. Hidden texts take no part in the layout check.
            if (!text->inherits("QQuickText") || !text->isVisible())
                continue;
            const QString shown = text->property("text").toString();
            const QRectF line = box(text);
            // A text can draw wider than its item, so the item's rectangle alone proves nothing.
            // Half a pixel is allowed for rounding: in an item 80 wide, a content width of 80.4
            // passes and 81 fails.
            EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 0.5) << qPrintable(shown);
            EXPECT_GE(line.left(), area.left() - 0.5) << qPrintable(shown);
            EXPECT_LE(line.right(), area.right() + 0.5) << qPrintable(shown);
        }
    }
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The language code becomes the last part of the test's name, so a failure shows at once whether
// it was the English or the Russian run.
INSTANTIATE_TEST_SUITE_P(Languages, InterviewListScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace InterviewListScreenTestFile
