// SPDX-License-Identifier: MIT
// The candidate list in the main window, offscreen, driven by mouse and keys in English and
// Russian: reached from the dashboard (Ctrl+3), the seeded list, a status chip that leaves
// nobody, the sort menu, a plain-language search through the loopback model fake with its
// results, a chip that filters them all out, a failed search's banner, the row's context
// menu by right click and by the menu key (comparison, status), and a deletion confirmed in
// the workspace's dialog. Each state is saved as candidate-<state>-<language>.png; no QML
// warning may be printed.
#include "../app/DashboardFixture.h"
#include "../app/ShellScreenDriver.h"

#include "AllCandidatesScreen.h"
#include "AwaitTask.h"
#include "CandidateComparisonModel.h"
#include "DeleteConfirmations.h"
#include "FakeHttpServer.h"
#include "FakeOpenAI.h"
#include "model/ConsentLog.h"

#include <QJsonArray>
#include <QQuickItem>

namespace AllCandidatesViewScreenTestFile {

using namespace DashboardTest;
using TestSupport::waitUntil;

namespace {

// Builds the JSON array text the fake model answers with, one object for each pair. The index and
// score come from the caller, while the reason and sources are the same in each object. {{0, 92},
// {1, 61}} gives two objects with scores 92 and 61; an empty list gives "[]".
QString searchReply(const QList<std::pair<int, int>> &indexAndScore)
{
    QJsonArray elements;
    for (const auto &[index, score] : indexAndScore)
        elements.append(QJsonObject{{QStringLiteral("index"), index},
                                    {QStringLiteral("relevanceScore"), score},
                                    {QStringLiteral("reason"), QStringLiteral("Six years of Go services and led the migration to Kubernetes.")},
                                    {QStringLiteral("sources"), QJsonArray{QStringLiteral("Resume"), QStringLiteral("Skills")}}});
    return QString::fromUtf8(QJsonDocument(elements).toJson(QJsonDocument::Compact));
}

// The parameter is the interface language, "en" or "ru". Seeding is left out of SetUp so that each
// test can set the language first, then fill the store, then open the window.
class CandidateListScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        // A fatal failure here also keeps the test body from running, so no test starts without a
        // listening server. The address is read only after this succeeds.
        ASSERT_TRUE(openaiServer.listen());
        // Both base URLs point at the one loopback server, so a request to either provider ends up
        // at the same fake.
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    }
    // Seeds six candidates whose ages fix the order the tests rely on. Newest first, the rows are
    // Grace 0, Alan 1, Barbara 2, Ken 3, Margaret 4 and Edsger 5.
    void seedWorkspace()
    {
        JobPosting *backend = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 60);
        posting(QStringLiteral("Product Designer"), home, ada, 50);
        struct Person
        {
            const char *name;
            const char *role;
            int score; ///< -1: none
            PipelineStatus status;
        };
        const Person people[] = {
            {"Grace Hopper", "Principal Engineer", 91, PipelineStatus::Offered},
            {"Alan Turing", "Staff Engineer", 74, PipelineStatus::Interviewed},
            {"Barbara Liskov", "", 52, PipelineStatus::Screening},
            {"Ken Thompson", "Backend Engineer", 38, PipelineStatus::Rejected},
            {"Margaret Hamilton", "Engineering Manager", -1, PipelineStatus::New},
        };
        int minutes = 1;
        for (const Person &p : people) {
            Candidate *c = candidate(QString::fromUtf8(p.name), backend, p.status);
            // Each person is one minute older than the one before: Grace is 60 seconds old,
            // Margaret 300. Distinct times keep the newest-first order free of ties.
            c->setAddedAt(time.now().addSecs(-60LL * minutes++));
            c->setExtractedRole(QString::fromUtf8(p.role));
            c->setResumeText(QStringLiteral("Go, Kubernetes, PostgreSQL"));
            // Margaret's -1 skips both the score and the match details, so her card has the "no
            // score" state to draw.
            if (p.score >= 0) {
                c->setMatchScore(p.score);
                MatchResult m;
                m.overallScore = p.score;
                // Four skills are one more than the card's three badges. They give a matched, a
                // partial and a missing badge, and SQL goes into the "+1".
                m.skillMatches = {SkillMatch{.skill = QStringLiteral("Go"), .found = true, .confidence = 0.9},
                                  SkillMatch{.skill = QStringLiteral("Kubernetes"), .found = true, .confidence = 0.5},
                                  SkillMatch{.skill = QStringLiteral("Rust"), .found = false, .confidence = 0.2},
                                  SkillMatch{.skill = QStringLiteral("SQL"), .found = true, .confidence = 0.8}};
                c->setMatchDetails(m);
            }
        }
        // In the workspace through an interview only: it has its card too.
        Candidate *loose = candidate(QStringLiteral("Edsger Dijkstra"), nullptr);
        // Thirty minutes is older than the five above, so he comes last in newest-first order
        // until a test changes his time.
        loose->setAddedAt(time.now().addSecs(-60LL * 30));
        interview(QStringLiteral("Phone screen"), home, ada)->setCandidate(loose);
    }
    // Marks ada as through setup and onboarding, with the recording acknowledgment logged. Both
    // tests call it before the main window is shown, so the dashboard can be the view they start
    // from.
    void finishOnboarding()
    {
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    // Sends the keys to whatever item holds the focus, so the field must be clicked first.
    // toLatin1() turns a character outside Latin-1 into a null one, which limits the text to
    // Latin-1; the query is therefore English in both languages.
    static void typeText(ShellTest::ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
    // Presses at the item's centre in scene coordinates, which are those of the window. The ASSERT
    // returns from this helper only: after a missing item the test records a failure and carries
    // on with its next line.
    void rightClick(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QQuickItem *i = screen.item(name);
        ASSERT_NE(i, nullptr) << qPrintable(name);
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
    }
    /// Clicks the menu item or dialog button named @p name (they live in popups).
    bool clickPopupItem(ShellTest::ScreenDriver &screen, const QString &name)
    {
        // Popup content need not hang under the content item, so the window's own object tree is
        // searched as well. An item may be found twice, which does no harm because the first
        // usable one ends the loop.
        QList<QQuickItem *> found = screen.window()->contentItem()->findChildren<QQuickItem *>(name);
        found += screen.window()->findChildren<QQuickItem *>(name);
        for (QQuickItem *i : found) {
            // Several objects can carry the same name. Hidden ones and those without a width have
            // no spot to click, so they are passed over.
            if (!i->isVisible() || i->width() <= 0)
                continue;
            const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            screen.settle();
            return true;
        }
        // With no usable match the driver's own lookup gets a try, and its result tells the caller
        // whether anything was clicked.
        return screen.click(name);
    }
    /// Waits until every card drawn has played its entrance.
    static bool cardsSettled(ShellTest::ScreenDriver &screen)
    {
        // A row with no card counts as settled, so an empty view passes at once. Callers must
        // first make sure the view is shown.
        return waitUntil([&] {
            // Twelve rows are more than the six seeded candidates; a larger seed would need a
            // higher bound.
            for (int r = 0; r < 12; ++r) {
                QQuickItem *card = screen.item(QStringLiteral("candidateCard%1").arg(r));
                if (card && card->opacity() < 1.0)
                    return false;
            }
            return true;
        });
    }
    // Returns the Russian text for "ru" and the English one for anything else. Both are read as
    // UTF-8, which the Cyrillic literals need.
    static QString pick(const QString &language, const char *en, const char *ru)
    {
        return QString::fromUtf8(language == QStringLiteral("ru") ? ru : en);
    }

    TestSupport::ScopedConfiguration config;
    // Declared before openai, which is given its address: members are built in this order and
    // destroyed in reverse, so the server outlives the fake that uses it.
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
};

} // namespace

// One long scenario in which each step starts from what the last one left. The candidate count
// goes from 6 to 5 when Barbara is deleted and to 4 when Grace is, and rows are addressed by their
// newest-first position.
TEST_P(CandidateListScreen, FilteredSortedSearchedAndActedOnByMouseAndKeys)
{
    const QString language = GetParam();
    // Set before the window is built and kept to the end of the test, so that the expected texts
    // and the drawn ones are in the same language.
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    finishOnboarding();

    // Stays alive for the whole scenario, so the check on the last lines covers the warnings of
    // each step.
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "dashboardView", {1280, 900}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    // The dashboard's candidates destination.
    screen.key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("allCandidatesView")); }))
        << qPrintable(ShellTest::screenWarnings(smoke).join(QLatin1Char('\n')));
    // The test reads the screen's model next to the drawn items: the model shows what was decided,
    // the driver what the user sees.
    auto *model = screen.window()->findChild<AllCandidatesScreen *>(QStringLiteral("allCandidatesScreen"));
    ASSERT_NE(model, nullptr);
    CandidateListModel *list = model->list();
    EXPECT_EQ(screen.text(QStringLiteral("candidateCount")), QStringLiteral("6"));
    EXPECT_EQ(list->rowCount(), 6);
    // The picture is taken after the entrance animation; otherwise it could catch half-faded
    // cards.
    ASSERT_TRUE(cardsSettled(screen));
    EXPECT_EQ(screen.text(QStringLiteral("cardNoScore")), QStringLiteral("--"));
    screen.shoot(QStringLiteral("candidate-list"), language);

    // "Offered" leaves one; "Screening" after a status change leaves nobody.
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip4")));
    EXPECT_EQ(list->rowCount(), 1);
    // The label counts the whole workspace, not the filtered rows: it stays at 6 while the list
    // holds one.
    EXPECT_EQ(screen.text(QStringLiteral("candidateCount")), QStringLiteral("6"));
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip2")));
    // Only Barbara is in Screening. Deleting her record while the chip is still on takes the
    // filtered list from one row to none.
    ASSERT_EQ(list->rowCount(), 1);
    context().deleteRecord(list->candidateAt(0));
    settle();
    screen.settle();
    // The deletion reaches the view through updates that may take more than one turn, so the empty
    // state is waited for.
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("emptyList")); }));
    screen.shoot(QStringLiteral("candidate-empty-list"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip0")));
    // Chip 0 lifts the filter: six seeded less Barbara leaves five.
    EXPECT_EQ(list->rowCount(), 5);

    // The sort menu, by mouse: names in order.
    ASSERT_TRUE(screen.click(QStringLiteral("sortButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.openPopup(QStringLiteral("sortMenu")) != nullptr; }));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("sortOrder2")));
    EXPECT_EQ(list->sortOrder(), CandidateListModel::SortOrder::Name);
    // Alan Turing comes first by name though Grace is the newest, so the rows have really been
    // reordered.
    EXPECT_EQ(list->index(0).data(CandidateListModel::NameRole).toString(), QStringLiteral("Alan Turing"));
    ASSERT_TRUE(screen.click(QStringLiteral("sortButton")));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("sortOrder0")));
    // Newest first must be back before going on, because the steps below take row 0 for Grace and
    // row 1 for Alan.
    EXPECT_EQ(list->sortOrder(), CandidateListModel::SortOrder::Newest);

    // A search: typed, Return; the spinner until the answer, then the results.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"),
                              FakeOpenAI::chatReply(searchReply({{0, 92}, {1, 61}, {2, 40}})));
    // The reply is registered before Return is pressed, so it is in place whenever the request
    // arrives. The click gives the field the focus that typeText needs.
    ASSERT_TRUE(screen.click(QStringLiteral("searchField")));
    typeText(screen, QStringLiteral("go and kubernetes"));
    screen.key(Qt::Key_Return);
    // This condition also holds while no search has begun, so it proves little alone. The wait for
    // the third result card below shows that the answer arrived.
    ASSERT_TRUE(waitUntil([&] { return !model->searching(); }));
    screen.settle();
    // Card numbers start at 0: three entries in the reply make resultCard2 the last card.
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("resultCard2")); }));
    EXPECT_FALSE(screen.shows(QStringLiteral("candidateList")));
    EXPECT_EQ(screen.text(QStringLiteral("foundCount")),
              pick(language, "Found 3 matches", "Найдено совпадений: 3"));
    screen.shoot(QStringLiteral("candidate-search-results"), language);

    // Filtered results: "Offered" keeps Grace; "Interviewed" after her... none of them is new.
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip1")));
    // The status chips also filter the results at hand, without a new search. None of the three
    // found is New, so the count falls from 3 to 0.
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("noResults")); }));
    EXPECT_EQ(screen.text(QStringLiteral("foundCount")), pick(language, "Found 0 matches", "Найдено совпадений: 0"));
    screen.shoot(QStringLiteral("candidate-empty-results"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip4")));
    EXPECT_EQ(model->results()->count(), 1);
    screen.shoot(QStringLiteral("candidate-filtered-results"), language);
    // Lifts the filter again so that the next step has the full set of result cards to click.
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip0")));

    // A result card opens its candidate.
    ASSERT_TRUE(screen.click(QStringLiteral("resultCard0")));
    // Opening a card leaves two traces: the id in this screen's model and the sheet on the
    // dashboard. Both are closed by hand below, or the sheet would stay over the list.
    EXPECT_FALSE(model->openedCandidateId().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return d->sheets()->sheet() == DashboardSheets::Sheet::CandidateDetail; }));
    model->closeCandidate();
    d->sheets()->close();
    screen.settle();

    // A failing search: the banner, the list back.
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"), FakeOpenAI::chatReply(QStringLiteral("no json here")));
    // Nothing is typed here: the earlier query is still in the field, so Return alone repeats it.
    // The new reply arrives as a normal chat answer whose content is not JSON, so it is the
    // reading that fails, not the connection.
    ASSERT_TRUE(screen.click(QStringLiteral("searchField")));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !model->searching(); }));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("searchErrorBanner")); }));
    EXPECT_EQ(screen.text(QStringLiteral("searchErrorText")),
              pick(language, "Something went wrong reading the AI response. Try again?",
                   "Не удалось прочитать ответ ИИ. Попробовать ещё раз?"));
    EXPECT_TRUE(screen.shows(QStringLiteral("candidateList")));
    // The list has taken the place of the results, so its cards may be playing their entrance
    // again.
    ASSERT_TRUE(cardsSettled(screen));
    screen.shoot(QStringLiteral("candidate-search-failed"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("clearSearch")));
    // One click on clear must remove both the banner and the query text.
    EXPECT_FALSE(screen.shows(QStringLiteral("searchErrorBanner")));
    EXPECT_TRUE(model->searchQuery().isEmpty());

    // The context menu by right click: add two to the comparison.
    ASSERT_TRUE(cardsSettled(screen));
    rightClick(screen, QStringLiteral("candidateCard0"));
    ASSERT_TRUE(waitUntil([&] { return screen.openPopup(QStringLiteral("rowMenu")) != nullptr; }));
    screen.shoot(QStringLiteral("candidate-menu"), language);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCompare")));
    EXPECT_EQ(list->selectionCount(), 1);
    // The button needs at least two chosen candidates; with only one it stays hidden.
    EXPECT_FALSE(screen.shows(QStringLiteral("compareButton")));
    rightClick(screen, QStringLiteral("candidateCard1"));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCompare")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("compareButton")); }));
    // The mark fades in: it shows from the animation's first step, which a loaded machine may
    // not have drawn yet.
    EXPECT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("compareMark1")); }));
    // The compare button opens the workspace's comparison of the two.
    ASSERT_TRUE(screen.click(QStringLiteral("compareButton")));
    ASSERT_TRUE(waitUntil([&] { return d->sheets()->sheet() == DashboardSheets::Sheet::CandidateComparison; }));
    d->sheets()->close();
    screen.settle();
    EXPECT_EQ(list->selectionCount(), 2) << "closing the comparison keeps the selection";

    // By keyboard: Tab to a row, the menu key opens its menu; Escape closes it.
    ASSERT_TRUE(screen.click(QStringLiteral("searchField")));
    QQuickItem *focused = nullptr;
    // Forty presses are the limit, so a focus chain that never reaches a row fails the assertion
    // below instead of looping for ever. The name prefix accepts whichever row comes first.
    for (int n = 0; n < 40 && !focused; ++n) {
        screen.key(Qt::Key_Tab);
        QQuickItem *item = screen.window()->activeFocusItem();
        if (item && item->objectName().startsWith(QStringLiteral("candidateRow")))
            focused = item;
    }
    ASSERT_NE(focused, nullptr);
    screen.key(Qt::Key_Menu);
    // A popup's "opened" turns true only when its opening transition has ended. Waiting for it
    // keeps Escape from being sent to a menu that is still on its way in.
    ASSERT_TRUE(waitUntil([&] { return screen.openPopup(QStringLiteral("rowMenu")) != nullptr
                                       && screen.openPopup(QStringLiteral("rowMenu"))->property("opened").toBool(); }));
    screen.key(Qt::Key_Escape);
    // A closed menu may be gone or still exist with "opened" false; both count as closed.
    ASSERT_TRUE(waitUntil([&] {
        QObject *menu = screen.openPopup(QStringLiteral("rowMenu"));
        return !menu || !menu->property("opened").toBool();
    }));
    // Shift+F10 opens it too.
    focused->forceActiveFocus(Qt::TabFocusReason);
    // The key goes to the item with the focus, which is why the row was given it back after the
    // menu closed.
    screen.key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return screen.openPopup(QStringLiteral("rowMenu")) != nullptr
                                       && screen.openPopup(QStringLiteral("rowMenu"))->property("opened").toBool(); }));
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] {
        QObject *menu = screen.openPopup(QStringLiteral("rowMenu"));
        return !menu || !menu->property("opened").toBool();
    }));

    // Delete the first row through the menu and the workspace's confirmation.
    const QString doomedId = list->index(0).data(CandidateListModel::IdRole).toString();
    // Both identifiers are taken before the deletion, because the candidate's pointer must not be
    // used after it. One looks the record up in the store, the other in the list.
    const PersistentIdentifier doomed = list->candidateAt(0)->persistentModelID();
    rightClick(screen, QStringLiteral("candidateCard0"));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuDelete")));
    // The menu item only asks: it leaves a pending confirmation, and the dialog's button carries
    // the deletion out.
    ASSERT_EQ(d->confirmations()->pending(), DeleteConfirmations::Pending::CandidateDeletion);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("confirmDeleteButton")); }));
    screen.shoot(QStringLiteral("candidate-delete-dialog"), language);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("confirmDeleteButton")));
    settle();
    screen.settle();
    // The deletion is checked in three places: the store, the list model and the drawn count. Six
    // less Barbara and Grace is 4.
    EXPECT_EQ(context().model(doomed), nullptr);
    EXPECT_EQ(list->rowOf(doomedId), -1);
    EXPECT_EQ(screen.text(QStringLiteral("candidateCount")), QStringLiteral("4"));

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Covers a choice of two whose newest member has no job posting: the comparison opens with an
// explanation and no columns, and the selection survives closing it.
TEST_P(CandidateListScreen, ComparingWhenTheNewestChosenHasNoRoleOpensTheComparisonEmptyAndSaysWhy)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    finishOnboarding();
    // The candidate in the workspace through an interview only, added last.
    Candidate *loose = nullptr;
    // seedWorkspace returns no pointers, so the candidate is found by his name among all those
    // stored.
    for (Candidate *c : context().fetch<Candidate>()) {
        if (c->name() == QStringLiteral("Edsger Dijkstra"))
            loose = c;
    }
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->jobPosting(), nullptr);
    // Moves him from thirty minutes ago to now, ahead of Grace's one minute, so he becomes row 0
    // and she row 1. Done before the window opens, so the list starts in that order.
    loose->setAddedAt(time.now());

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "dashboardView", {1280, 900}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();
    screen.key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("allCandidatesView")); }));
    auto *model = screen.window()->findChild<AllCandidatesScreen *>(QStringLiteral("allCandidatesScreen"));
    ASSERT_NE(model, nullptr);
    CandidateListModel *list = model->list();
    ASSERT_TRUE(cardsSettled(screen));
    // The steps below choose rows by number, so the test stops here if the order is not the
    // expected one.
    ASSERT_EQ(list->candidateAt(0), loose) << "newest first";

    // Chooses Edsger, who has no posting, and Grace, who has one. Their ages decide the outcome:
    // the newer of the two lacks the posting to compare against.
    for (const QString &card : {QStringLiteral("candidateCard0"), QStringLiteral("candidateCard1")}) {
        rightClick(screen, card);
        ASSERT_TRUE(waitUntil([&] { return screen.openPopup(QStringLiteral("rowMenu")) != nullptr; }));
        ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCompare")));
    }
    ASSERT_EQ(list->selectionCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("compareButton")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("compareButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("comparisonWithoutRole")); }));
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::CandidateComparison);
    // Must stop the test on null, because the next line calls through the same pointer.
    ASSERT_NE(d->sheets()->model<CandidateComparisonModel>(DashboardSheets::Sheet::CandidateComparison), nullptr);
    EXPECT_EQ(d->sheets()->model<CandidateComparisonModel>(DashboardSheets::Sheet::CandidateComparison)->count(), 0) << "no role: nothing lined up against one";
    EXPECT_EQ(screen.text(QStringLiteral("comparisonWithoutRole")),
              pick(language, "Nothing to compare against: the candidate added most recently has no role.",
                   "Не с чем сравнивать: у последнего добавленного кандидата нет роли."));
    screen.settle();
    screen.shoot(QStringLiteral("candidate-compare-without-role"), language);

    ASSERT_TRUE(screen.click(QStringLiteral("comparisonDoneButton")));
    ASSERT_TRUE(waitUntil([&] { return d->sheets()->sheet() == DashboardSheets::Sheet::NoSheet; }));
    EXPECT_EQ(list->selectionCount(), 2) << "the selection stays";
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Runs both tests once in each language, four runs in all. The language in the picture names keeps
// the runs from overwriting each other.
INSTANTIATE_TEST_SUITE_P(Languages, CandidateListScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));

} // namespace AllCandidatesViewScreenTestFile
