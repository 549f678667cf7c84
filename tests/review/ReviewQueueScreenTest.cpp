// SPDX-License-Identifier: MIT
// The review screen offscreen, in English and Russian, driven by mouse and keyboard: the
// queue with its cards, a hovered card, the sheets asked for (import, interview, hand-off,
// reply), Screen, Reassign through the card's menu, a save refused while another program
// holds the store (its banner), a double click on Skip, the context menu, and the empty
// state once every card is worked.
#include "../app/DashboardFixture.h"
#include "../app/ShellScreenDriver.h"

#include "FindItem.h"
#include "ReviewQueueModel.h"
#include "ScopedRecordLists.h"
#include "WorkspaceNavigation.h"
#include "model/CandidateTimelineEvent.h"
#include "model/MatchResult.h"
#include "model/SqliteConnection.h"
#include "model/TeamMember.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>

namespace ReviewQueueScreenTestFile {

using namespace std::chrono_literals;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

// Loads the review queue's QML view offscreen over a real store and works it as a user would, once
// in each interface language. Records are written and saved first, then the view is loaded with a
// WorkspaceNavigation whose lists feed it, and input goes in as mouse and key events. Results are
// read from two sides: the items on the screen and the candidate records behind them. Since the
// screen follows the records with a delay, nearly every step waits for a condition before the next
// one acts on it.
const QUrl kView(QStringLiteral("qrc:/VELQ/Review/ReviewQueueView.qml"));

// Adds to the dashboard fixture what the screen needs, plus helpers to find items, click them and
// wait for the queue. The test parameter is the language code, "en" or "ru". Each test loads the
// view itself, after its records are saved.
class ReviewScreen : public DashboardTest::DashboardFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the lines below use its configuration, context, sign-in
        // and coordinator. The navigation is built last because it takes the lists by reference.
        DashboardFixture::SetUp();
        config.unset("OPENAI_API_KEY");
        config.unset("GEMINI_API_KEY");
        lists = std::make_unique<ScopedRecordLists>(context(), *auth);
        navigation = std::make_unique<WorkspaceNavigation>(*lists, *auth, *coordinator, context(), translation);
    }
    void TearDown() override
    {
        // Taken down in the reverse order: the QML engine holds a pointer to the navigation, and
        // the navigation refers to the lists, so each user goes before what it uses.
        smoke.reset();
        navigation.reset();
        lists.reset();
        DashboardFixture::TearDown();
    }

    // The skills are stored as a compact JSON array, so {"go", "grpc"} becomes ["go","grpc"].
    // Nothing is saved here; the caller saves once all its records are made.
    JobPosting *role(const QString &title, const QStringList &must, int minutesAgo)
    {
        JobPosting *p = posting(title, home, ada, minutesAgo);
        p->setMustHaveSkillsData(QJsonDocument(QJsonArray::fromStringList(must)).toJson(QJsonDocument::Compact));
        return p;
    }
    // Every card uses the same object names for its parts, so the search starts from one card and
    // not from the window. A missing card and a missing part both give nullptr, which lets the
    // tests also use this to check that a card lacks something.
    QQuickItem *inCard(int row, const QString &name) const
    {
        QQuickItem *card = screen->item(QStringLiteral("reviewCard%1").arg(row));
        return card ? TestSupport::findItem(card, name) : nullptr;
    }
    // Clicks the item's centre, mapped to the window, and lets the screen settle. A null item is a
    // fatal failure that ends only this helper: the calling test records it and carries on.
    void clickAt(QQuickItem *item)
    {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(screen->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen->settle();
    }
    /// The open menu named @p name of one of the cards: the child of a card, which the list
    /// makes without a parent object.
    QObject *openMenu(const QString &name) const { return openMenuUnder(screen->window()->contentItem(), name); }
    // Searches depth first. At each item it looks through the object children, where a menu hangs,
    // and then goes down the visual children, the only way to reach cards that have no parent
    // object. Cards have menus of the same name, so one that is not open is passed over, and
    // nullptr means that no such menu is open.
    static QObject *openMenuUnder(QQuickItem *item, const QString &name)
    {
        for (QObject *child : item->children()) {
            if (child->objectName() == name && child->property("opened").toBool())
                return child;
        }
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = openMenuUnder(child, name))
                return found;
        }
        return nullptr;
    }
    // Read from the view's property at each call, so nothing is kept between steps. It is nullptr
    // while the view cannot be found.
    ReviewQueueModel *queue() const
    {
        QQuickItem *view = screen->item(QStringLiteral("reviewQueueView"));
        return view ? view->property("queue").value<ReviewQueueModel *>() : nullptr;
    }
    // Waits until the queue no longer works on this candidate, and gives false if that takes too
    // long. It does not tell whether the change was saved, so callers check the record afterwards.
    bool queueSettled(const Candidate *c)
    {
        return waitUntil([&] {
            screen->settle();
            return queue() && !queue()->isBusy(c->persistentModelID());
        });
    }

    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<WorkspaceNavigation> navigation;
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    std::unique_ptr<ScreenDriver> screen;
};

} // namespace

// One long run in which each step starts from the state the last one left, so the steps cannot be
// reordered. The count goes 3, then 2 when Grace is screened, stays 2 while Mira changes role and
// a save is refused, then 1 when Linus is skipped, and the empty state follows when Mira is.
TEST_P(ReviewScreen, WorkedToInboxZeroByEveryCardAction)
{
    const QString language = GetParam();
    // Set before the view is loaded and kept until the test ends, so that every text is made in
    // this language.
    InterfaceLanguage scope(language);
    const bool russian = language == QLatin1String("ru");
    JobPosting *backend = role(QStringLiteral("Backend Engineer"), {QStringLiteral("go"), QStringLiteral("grpc")}, 30);
    JobPosting *data = role(QStringLiteral("Data Engineer"), {QStringLiteral("sql"), QStringLiteral("python"), QStringLiteral("go")}, 10);
    // A second member of the workspace: hand-off has someone to go to.
    while (home->teamMembers().size() < 2)
        context().insert(new TeamMember({.organization = home, .name = QStringLiteral("Bo Lin"),
                                         .email = QStringLiteral("bo@example.com"), .createdAt = time.now()}));

    Candidate *grace = candidate(QStringLiteral("Grace Hopper"), backend);
    // The times decide the rows: Grace now, Linus an hour earlier and Mira two hours earlier give
    // cards 0, 1 and 2. The checks by row number below depend on it.
    grace->setAddedAt(time.now());
    grace->setEmail(QStringLiteral("grace@example.com"));
    grace->setExtractedRole(russian ? QStringLiteral("Бэкенд-инженер") : QStringLiteral("Backend engineer"));
    grace->setExtractedExperience(russian ? QStringLiteral("8 лет") : QStringLiteral("8 years"));
    grace->setExtractedSummary(russian ? QStringLiteral("Строит надёжные сервисы на Go, ведёт команду из пяти человек и "
                                                        "наставляет младших коллег.")
                                       : QStringLiteral("Builds reliable Go services, leads a team of five and mentors "
                                                        "junior engineers."));
    grace->setExtractedSkills({QStringLiteral("Go"), QStringLiteral("SQL"), QStringLiteral("Python")});
    MatchResult match;
    match.overallScore = 82;
    const char *skills[] = {"Go", "gRPC", "Kubernetes", "PostgreSQL", "Terraform", "Kafka", "Docker", "Linux", "AWS", "Rust"};
    // Mixes the cases over ten skills: the flag is false for i = 3 and 7 (PostgreSQL and Linux),
    // and the number is 0.6 for i = 0, 3, 6 and 9 and 0.9 for the rest.
    for (int i = 0; i < 10; ++i)
        match.skillMatches.append(SkillMatch{QString::fromLatin1(skills[i]), i % 4 != 3, i % 3 ? 0.9 : 0.6, {}, {}});
    grace->setMatchDetails(match);
    grace->setMatchScore(82);

    Candidate *linus = candidate(QStringLiteral("Linus Park"), nullptr);
    linus->setAddedAt(time.now().addSecs(-3600));
    // No address at all, unlike Mira's empty one below. The screen treats them differently: Linus
    // gets no reply button and Mira does.
    linus->setEmail(std::nullopt);
    linus->setExtractedRole(russian ? QStringLiteral("Аналитик данных") : QStringLiteral("Data analyst"));
    // With case ignored, both skills are among Data's sql, python and go, and neither is among
    // Backend's go and grpc.
    linus->setExtractedSkills({QStringLiteral("sql"), QStringLiteral("Python")});
    interview(QStringLiteral("Intro call"), home, ada)->setCandidate(linus);

    Candidate *mira = candidate(QStringLiteral("Mira Chen"), data);
    mira->setAddedAt(time.now().addSecs(-7200));
    mira->setEmail(QString());
    mira->setMatchScore(45);
    context().save();
    settle();

    // The sheets the screen asks the workspace for, in order.
    QList<std::pair<WorkspaceNavigation::Sheet, QString>> sheets;
    WorkspaceNavigation::Handlers handlers;
    // Requests are only recorded, so no sheet opens over the cards and the clicks that follow
    // still reach them.
    handlers.openSheet = [&sheets](WorkspaceNavigation::Sheet sheet, const QString &id) { sheets.append({sheet, id}); };
    navigation->setHandlers(std::move(handlers));
    using Sheet = WorkspaceNavigation::Sheet;

    smoke = std::make_unique<TestSupport::QmlSmoke>();
    smoke->engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke->load(kView, {{QStringLiteral("navigation"), QVariant::fromValue(navigation.get())}}), nullptr)
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    screen = std::make_unique<ScreenDriver>(*smoke);
    screen->window()->resize(1100, 860);
    // The root object is an item and not a window, so resizing the window alone would leave the
    // view at its old size. Both are given the same one.
    auto *view = qobject_cast<QQuickItem *>(smoke->engine().rootObjects().constLast());
    ASSERT_TRUE(view);
    view->setSize(QSizeF(1100, 860));
    screen->settle();
    ASSERT_TRUE(queue());
    ASSERT_EQ(screen->text(QStringLiteral("reviewCount")), QStringLiteral("3")) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    EXPECT_EQ(screen->text(QStringLiteral("detailTitle")), russian ? QStringLiteral("Проверка") : QStringLiteral("Review"));
    EXPECT_FALSE(screen->shows(QStringLiteral("reviewEmptyState")));
    EXPECT_TRUE(inCard(0, QStringLiteral("reviewCardRing")));
    EXPECT_TRUE(inCard(0, QStringLiteral("reviewCardPostingTag")));
    EXPECT_TRUE(inCard(0, QStringLiteral("reviewCardSummary")));
    EXPECT_FALSE(inCard(1, QStringLiteral("reviewCardRing")));
    EXPECT_FALSE(inCard(1, QStringLiteral("reviewCardPostingTag")));
    // Linus has no role: Data shares two skills with him.
    QQuickItem *bestFit = inCard(1, QStringLiteral("reviewCardBestFit"));
    ASSERT_TRUE(bestFit);
    EXPECT_TRUE(inCard(2, QStringLiteral("replyButton"))) << "an empty address still gets a reply";
    EXPECT_FALSE(inCard(1, QStringLiteral("replyButton")));
    EXPECT_TRUE(inCard(0, QStringLiteral("handOffButton")));
    EXPECT_FALSE(inCard(1, QStringLiteral("handOffButton"))) << "no role, no team to hand off to";
    EXPECT_TRUE(inCard(1, QStringLiteral("reassignButton")));
    screen->shoot(QStringLiteral("review-queue"), language);

    // The header's import button asks for the inbox import sheet.
    clickAt(screen->item(QStringLiteral("headerImportButton")));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.last(), std::make_pair(Sheet::InboxImport, QString()));

    // The pointer over the first card lifts its fill.
    QQuickItem *frame = inCard(0, QStringLiteral("reviewCardFrame"));
    ASSERT_TRUE(frame);
    // Kept from before the pointer moves, as the test asks only that the fill changes and not for
    // a particular colour.
    const QColor resting = frame->property("color").value<QColor>();
    QTest::mouseMove(screen->window(), frame->mapToScene(QPointF(frame->width() / 2, 30)).toPoint());
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return frame->property("color").value<QColor>() != resting;
    }));
    screen->shoot(QStringLiteral("review-hovered-card"), language);

    // Grace's context menu by mouse: each entry with its symbol, the Reassign entry as tall
    // as the others with its label, opened by resting the pointer on it; a role picked there
    // moves her.
    QTest::mouseClick(screen->window(), Qt::RightButton, Qt::NoModifier, frame->mapToScene(QPointF(80, 30)).toPoint());
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return openMenu(QStringLiteral("reviewCardMenu")) != nullptr;
    }));
    const std::pair<const char *, const char *> symbols[] = {{"screenMenuItem", "arrow.right.circle.fill"},
                                                             {"interviewMenuItem", "mic.fill"},
                                                             {"replyMenuItem", "envelope.fill"},
                                                             {"skipMenuItem", "xmark.circle"}};
    for (const auto &[name, symbol] : symbols) {
        QQuickItem *entry = screen->item(QString::fromLatin1(name));
        ASSERT_TRUE(entry) << name;
        QQuickItem *shown = TestSupport::findItem(entry, QStringLiteral("menuItemSymbol"));
        ASSERT_TRUE(shown) << name << " shows no symbol";
        EXPECT_EQ(shown->property("symbol").toString(), QLatin1String(symbol)) << name;
    }
    QQuickItem *reassignEntry = screen->item(QStringLiteral("reassignSubmenuItem"));
    ASSERT_TRUE(reassignEntry);
    EXPECT_EQ(reassignEntry->property("text").toString(), russian ? QStringLiteral("Переназначить") : QStringLiteral("Reassign"));
    EXPECT_DOUBLE_EQ(reassignEntry->height(), screen->item(QStringLiteral("screenMenuItem"))->height());
    auto *reassignLabel = reassignEntry->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(reassignLabel);
    EXPECT_EQ(reassignLabel->property("text").toString(), reassignEntry->property("text").toString());
    EXPECT_EQ(reassignLabel->property("color").value<QColor>(), screen->item(QStringLiteral("screenMenuItem"))
                                                                    ->property("contentItem").value<QQuickItem *>()
                                                                    ->property("color").value<QColor>())
        << "the label reads as the other entries do";
    // The pointer is moved without a click, since resting on the entry must be enough to open the
    // submenu. It opens after a while, hence the wait.
    QTest::mouseMove(screen->window(), reassignEntry->mapToScene(QPointF(reassignEntry->width() / 2, reassignEntry->height() / 2)).toPoint());
    QQuickItem *dataChoice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        dataChoice = screen->item(QStringLiteral("reassignChoice0"));
        return dataChoice != nullptr;
    })) << "resting on Reassign opens its roles";
    // Grace is under Backend, so the first role offered is the other one. Mira, under Data, is
    // offered Backend first in the same way further down.
    EXPECT_EQ(dataChoice->property("text").toString(), QStringLiteral("Data Engineer"));
    screen->shoot(QStringLiteral("review-card-menu"), language);
    clickAt(dataChoice);
    ASSERT_TRUE(queueSettled(grace));
    EXPECT_EQ(grace->jobPosting(), data);
    // The menu has to be gone before the next step, or it could take the click meant for a card's
    // button.
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return !openMenu(QStringLiteral("reviewCardMenu"));
    }));

    // Interview and Hand Off by mouse, Reply by keyboard: each asks for its sheet with Grace,
    // who stays in the queue.
    const QString graceId = grace->persistentModelID().toString();
    clickAt(inCard(0, QStringLiteral("interviewButton")));
    EXPECT_EQ(sheets.last(), std::make_pair(Sheet::NewInterview, graceId));
    clickAt(inCard(0, QStringLiteral("handOffButton")));
    EXPECT_EQ(sheets.last(), std::make_pair(Sheet::HandOffCandidate, graceId));
    QQuickItem *reply = inCard(0, QStringLiteral("replyButton"));
    ASSERT_TRUE(reply);
    // Focus is put on the button directly, so Return tests the button's own key handling without
    // depending on the tab order.
    reply->forceActiveFocus();
    screen->key(Qt::Key_Return);
    // The request carries two things in one string, the candidate's id and the kind of draft,
    // parted by a newline.
    EXPECT_EQ(sheets.last(), std::make_pair(Sheet::ComposeEmail, QString(graceId + QStringLiteral("\nacknowledgment"))))
        << "a reply drafts an acknowledgment";
    // Import, interview, hand-off and reply make four. An equal count also shows that no click
    // asked for its sheet twice.
    EXPECT_EQ(sheets.size(), 4);
    EXPECT_EQ(screen->text(QStringLiteral("reviewCount")), QStringLiteral("3"));
    EXPECT_EQ(grace->status(), PipelineStatus::New);

    // Screen by mouse: Grace leaves for screening.
    clickAt(inCard(0, QStringLiteral("screenButton")));
    ASSERT_TRUE(queueSettled(grace));
    EXPECT_EQ(grace->status(), PipelineStatus::Screening);
    // The record changes before the list has caught up, so the count is waited for and not read at
    // once.
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return screen->text(QStringLiteral("reviewCount")) == QStringLiteral("2");
    }));

    // Reassign Mira (now the second card) through the card's menu to Backend.
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        QQuickItem *name = inCard(1, QStringLiteral("reviewCardName"));
        return name && name->property("text").toString() == QStringLiteral("Mira Chen");
    }));
    clickAt(inCard(1, QStringLiteral("reassignButton")));
    QObject *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return (menu = openMenu(QStringLiteral("reassignMenu"))) != nullptr;
    })) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    QQuickItem *entry = nullptr;
    // The menu is known here only as a QObject, so its QML method is called by name. If the call
    // fails, entry stays null and the next line stops the test.
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, 0));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Backend Engineer"));
    clickAt(entry);
    ASSERT_TRUE(queueSettled(mira));
    EXPECT_EQ(mira->jobPosting(), backend);
    // She had no events before, so this one is the reassignment. Its text is expected in English
    // in both runs, unlike the banner's, which follows the interface language.
    ASSERT_EQ(mira->timelineEvents().size(), 1);
    EXPECT_EQ(mira->timelineEvents().first()->aiSummary(),
              QStringLiteral("Reassigned from 'Data Engineer' to 'Backend Engineer'."));
    // She stays, now under Backend.
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        QQuickItem *tag = inCard(1, QStringLiteral("reviewCardPostingTag"));
        return tag && screen->text(QStringLiteral("reviewCount")) == QStringLiteral("2");
    }));

    // A save refused while another program holds the store: the banner says so.
    {
        // A second connection to the same store file. BEGIN IMMEDIATE takes SQLite's write lock at
        // once, without writing anything, so the save set off by the click below finds the
        // database locked.
        SqliteConnection holder(storePath());
        holder.exec("BEGIN IMMEDIATE");
        clickAt(inCard(0, QStringLiteral("screenButton")));
        ASSERT_TRUE(waitUntil([&] {
            // The fixture's clock moves on 100 ms at each poll, so a wait measured by that clock
            // can run out as well.
            time.advance(100ms);
            screen->settle();
            return screen->shows(QStringLiteral("reviewBanner"));
        }));
        // Gives the lock back before the steps below, which need their own saves to succeed.
        holder.exec("ROLLBACK");
    }
    // Whole in the interface's language, the store's reason included.
    EXPECT_EQ(screen->text(QStringLiteral("reviewBannerText")),
              russian ? QStringLiteral("Не удалось сохранить изменение: хранилище занято другой программой")
                      : QStringLiteral("Could not save the change: database is locked"));
    // The refused change must not linger in the record either: Linus is still New, and so still in
    // the queue for the next step.
    EXPECT_EQ(linus->status(), PipelineStatus::New);
    screen->shoot(QStringLiteral("review-banner"), language);
    clickAt(screen->item(QStringLiteral("reviewBannerClose")));
    EXPECT_FALSE(screen->shows(QStringLiteral("reviewBanner")));

    // A double click on Skip writes one change and one event.
    QQuickItem *skip = inCard(0, QStringLiteral("skipButton"));
    ASSERT_TRUE(skip);
    // Worked out once, before either click. The first click may take the card away, and the second
    // must still go to the same spot. clickAt is not used because it lets the screen settle after
    // each click, which would part the two.
    const QPoint centre = skip->mapToScene(QPointF(skip->width() / 2, skip->height() / 2)).toPoint();
    QTest::mouseClick(screen->window(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseClick(screen->window(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(queueSettled(linus));
    EXPECT_EQ(linus->status(), PipelineStatus::Rejected);
    // One event in all, so neither the second click nor the screening refused earlier left one
    // behind.
    EXPECT_EQ(linus->timelineEvents().size(), 1);
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return screen->text(QStringLiteral("reviewCount")) == QStringLiteral("1");
    }));

    // The last card's context menu: by a secondary click (closed by a click beside it), then
    // by the Menu key; its Skip ends the queue.
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        QQuickItem *name = inCard(0, QStringLiteral("reviewCardName"));
        return name && name->property("text").toString() == QStringLiteral("Mira Chen");
    }));
    // The card itself is kept, not one of its parts, since it is the card that takes the focus for
    // the Menu key below.
    QQuickItem *last = screen->item(QStringLiteral("reviewCard0"));
    ASSERT_TRUE(last);
    QTest::mouseClick(screen->window(), Qt::RightButton, Qt::NoModifier, last->mapToScene(QPointF(60, 20)).toPoint());
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return openMenu(QStringLiteral("reviewCardMenu")) != nullptr;
    }));
    // Mira's address is empty but present, so the menu offers a reply just as her card does.
    EXPECT_TRUE(screen->shows(QStringLiteral("replyMenuItem")));
    // A click beside the menu closes it.
    QTest::mouseClick(screen->window(), Qt::LeftButton, Qt::NoModifier, QPoint(550, 840));
    // Waited for so that the menu found after the key press is a newly opened one and not this one
    // still closing.
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return !openMenu(QStringLiteral("reviewCardMenu"));
    }));
    last->forceActiveFocus();
    screen->key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return openMenu(QStringLiteral("reviewCardMenu")) != nullptr;
    }));
    clickAt(screen->item(QStringLiteral("skipMenuItem")));
    ASSERT_TRUE(queueSettled(mira));
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return screen->shows(QStringLiteral("reviewEmptyState"));
    }));
    EXPECT_EQ(mira->status(), PipelineStatus::Rejected);
    // Her role's calibration took the rejection.
    ASSERT_TRUE(backend->calibration().has_value());
    // Only Mira counts here: she was moved to Backend before being skipped. Linus was rejected
    // without a role, and Grace went on to screening.
    EXPECT_EQ(backend->calibration()->rejectedCount, 1);
    EXPECT_TRUE(screen->shows(QStringLiteral("emptyImportButton")));
    // The header goes away with the last card, and its import button with it, so the empty state
    // has one of its own, tried below.
    EXPECT_FALSE(screen->shows(QStringLiteral("reviewHeader")));
    screen->shoot(QStringLiteral("review-empty"), language);
    // Compared with the count just before the click, so the check holds however many sheets the
    // steps above asked for.
    const qsizetype before = sheets.size();
    clickAt(screen->item(QStringLiteral("emptyImportButton")));
    ASSERT_EQ(sheets.size(), before + 1);
    EXPECT_EQ(sheets.last(), std::make_pair(Sheet::InboxImport, QString()));
    // The one warning is the refused save's log line.
    QStringList warnings = ShellTest::screenWarnings(*smoke);
    // Only lines with the refused save's wording are dropped; any other warning, from QML for
    // instance, still fails the test.
    warnings.removeIf([](const QString &line) { return line.contains(QStringLiteral(" was not saved: ")); });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Brings in a card while the list is already on the screen. It has a summary and skill matches
// that the two queued cards lack, so the cards below must make room for a height the list did not
// know before.
TEST_P(ReviewScreen, AnImportedCardKeepsItsDistanceFromTheCardsBelow)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    JobPosting *backend = role(QStringLiteral("Backend Engineer"), {QStringLiteral("go"), QStringLiteral("sql")}, 30);
    role(QStringLiteral("Data Engineer"), {QStringLiteral("sql")}, 10);
    for (int i = 0; i < 2; ++i) {
        Candidate *c = candidate(QStringLiteral("Queued %1").arg(i + 1), backend);
        c->setAddedAt(time.now().addSecs(-3600 * (i + 1)));
        c->setExtractedRole(QStringLiteral("Backend engineer"));
    }
    context().save();
    settle();
    smoke = std::make_unique<TestSupport::QmlSmoke>();
    smoke->engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke->load(kView, {{QStringLiteral("navigation"), QVariant::fromValue(navigation.get())}}), nullptr)
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    screen = std::make_unique<ScreenDriver>(*smoke);
    screen->window()->resize(900, 600);
    auto *view = qobject_cast<QQuickItem *>(smoke->engine().rootObjects().constLast());
    ASSERT_TRUE(view);
    view->setSize(QSizeF(900, 600));
    screen->settle();
    ASSERT_EQ(screen->text(QStringLiteral("reviewCount")), QStringLiteral("2"));

    // The room between each card and the next, top to bottom.
    const auto gaps = [&] {
        QList<qreal> found;
        // Stops at the first row without a neighbour below. Two cards give one gap; three give
        // two, for rows 0 and 1, and row 2 ends the loop.
        for (int row = 0;; ++row) {
            QQuickItem *upper = screen->item(QStringLiteral("reviewCard%1").arg(row));
            QQuickItem *lower = screen->item(QStringLiteral("reviewCard%1").arg(row + 1));
            if (!upper || !lower)
                return found;
            // From the upper card's bottom edge to the lower card's top, both in scene
            // coordinates. A negative number means that the cards overlap.
            found.append(lower->mapToScene(QPointF()).y() - upper->mapToScene(QPointF(0, upper->height())).y());
        }
    };

    // An application comes in as the inbox import writes it: a new candidate with the
    // summary, skills and match of the email, all in one change.
    Candidate *imported = candidate(QStringLiteral("Nia Import"), backend);
    imported->setExtractedRole(QStringLiteral("Platform engineer"));
    imported->setExtractedSummary(QStringLiteral("Runs the build farm, keeps CI fast and mentors others across three teams "
                                                 "in two time zones; wrote the deployment tooling the company still uses."));
    imported->setExtractedSkills({QStringLiteral("Go"), QStringLiteral("SQL")});
    MatchResult match;
    match.overallScore = 70;
    for (const char *skill : {"Go", "SQL", "Bazel", "Kubernetes", "Terraform", "Linux"})
        match.skillMatches.append(SkillMatch{QString::fromLatin1(skill), true, 0.8, {}, {}});
    // The details and the score are set separately, so both are given the same 70.
    imported->setMatchDetails(match);
    imported->setMatchScore(70);
    context().save();
    ASSERT_TRUE(waitUntil([&] {
        screen->settle();
        return screen->text(QStringLiteral("reviewCount")) == QStringLiteral("3");
    }));
    QList<qreal> shown;
    // Polled until both gaps are exactly 16, as cards may still be moving when the count turns to
    // 3. The last gaps measured stay in shown for the failure message, and a failure here still
    // lets the picture be taken.
    EXPECT_TRUE(waitUntil([&] {
        screen->settle();
        shown = gaps();
        return shown == QList<qreal>{16, 16};
    })) << "gaps between the cards: " << ::testing::PrintToString(std::vector<qreal>(shown.cbegin(), shown.cend()));
    screen->shoot(QStringLiteral("review-imported-card"), language);
    // No save is refused in this test, so unlike above not a single warning is let through.
    EXPECT_TRUE(ShellTest::screenWarnings(*smoke).isEmpty()) << qPrintable(ShellTest::screenWarnings(*smoke).join(QLatin1Char('\n')));
}

// Runs each test of the fixture twice; the string is what GetParam returns, and it also goes with
// each picture taken.
INSTANTIATE_TEST_SUITE_P(Languages, ReviewScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));

} // namespace ReviewQueueScreenTestFile
