// SPDX-License-Identifier: MIT
// A role's page on screen, offscreen, in English and Russian, light and dark: the empty
// page with its placeholders, the full page with its figures, funnel and rows in each sort
// order, and a row's menu changing a status, moving a candidate to another role and deleting
// one after the confirmation, by mouse and by keyboard.
#include "../app/ShellScreenDriver.h"
#include "PipelineFixture.h"

#include "AwaitTask.h"
#include "Motion.h"
#include "ShownWhole.h"
#include "Theme.h"

#include <QQuickItem>
#include <QTest>

namespace PipelineScreenTestFile {

using namespace PipelineTest;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

const QUrl kPage(QStringLiteral("qrc:/VELQ/Pipeline/PipelinePage.qml"));

struct Look
{
    const char *language;
    bool dark;
};

class PipelineScreen : public PipelineFixture, public ::testing::WithParamInterface<Look>
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        wasDark = Theme::instance().dark();
        Theme::instance().setDark(GetParam().dark);
        // The cards are drawn at rest, not fading in.
        Motion::instance().setReduceMotion(true);
    }
    void TearDown() override
    {
        Motion::instance().setReduceMotion(false);
        Theme::instance().setDark(wasDark);
        PipelineFixture::TearDown();
    }
    [[nodiscard]] QString language() const { return QString::fromLatin1(GetParam().language); }
    [[nodiscard]] QString state(const char *name) const
    {
        return QStringLiteral("pipeline-%1-%2").arg(QString::fromLatin1(name),
                                                    GetParam().dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    /// The rows on screen, top to bottom, by their candidates' names.
    static QStringList shownRows(ScreenDriver &screen)
    {
        QList<QQuickItem *> rows;
        QList<QQuickItem *> pending{screen.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *i = pending.takeLast();
            if (!i->isVisible())
                continue;
            if (i->objectName().startsWith(QLatin1String("candidateRow:")))
                rows.append(i);
            pending.append(i->childItems());
        }
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QStringList out;
        for (QQuickItem *r : rows)
            out.append(r->objectName().mid(int(qstrlen("candidateRow:"))));
        return out;
    }
    /// The open menu or dialog named @p name that the page made, or nullptr.
    [[nodiscard]] QObject *openPopup(const QString &name) const
    {
        for (QObject *popup : loaded->findChildren<QObject *>(name)) {
            if (popup->property("opened").toBool())
                return popup;
        }
        return nullptr;
    }
    /// The visible item named @p name of the page or of its open menus and dialogs.
    [[nodiscard]] QQuickItem *shown(const QString &name) const
    {
        for (QQuickItem *i : loaded->findChildren<QQuickItem *>(name)) {
            if (i->isVisible() && i->width() > 0)
                return i;
        }
        return nullptr;
    }
    /// Opens the menu of @p name's row with a right click towards its right end. @return
    /// whether it opened.
    bool openMenu(ScreenDriver &screen, const QString &name)
    {
        QQuickItem *row = screen.item(QStringLiteral("candidateRow:") + name);
        if (!row)
            return false;
        lastRightClick = row->mapToScene(QPointF(row->width() * 0.6, row->height() / 2)).toPoint();
        QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier, lastRightClick);
        screen.settle();
        return TestSupport::waitUntil([&] { return openPopup(QStringLiteral("candidateMenu")) != nullptr; });
    }
    /// Clicks the menu entry or dialog button named @p name. @return whether it was there.
    bool clickPopupItem(ScreenDriver &screen, const QString &name)
    {
        QQuickItem *i = shown(name);
        if (!i)
            return false;
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                          i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
        screen.settle();
        return true;
    }
    /// Moves the open @p menu's highlight down with the arrow key until it is on @p name.
    static bool keyDownTo(ScreenDriver &screen, QObject *menu, const QString &name)
    {
        for (int n = 0; n < 16; ++n) {
            screen.key(Qt::Key_Down);
            QQuickItem *current = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, current),
                                      Q_ARG(int, menu->property("currentIndex").toInt()));
            if (current && current->objectName() == name)
                return true;
        }
        return false;
    }
    /// Gives @p name's row the keyboard focus and opens its menu with @p key.
    QObject *menuByKey(ScreenDriver &screen, const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QQuickItem *row = screen.item(QStringLiteral("candidateRow:") + name);
        if (!row)
            return nullptr;
        row->forceActiveFocus(Qt::TabFocusReason);
        screen.key(key, modifiers);
        QObject *menu = nullptr;
        TestSupport::waitUntil([&] { return (menu = openPopup(QStringLiteral("candidateMenu"))) != nullptr; });
        return menu;
    }
    [[nodiscard]] bool dialogOpen() const { return openPopup(QStringLiteral("deleteCandidateDialog")) != nullptr; }

    /// The page as loaded: its menus and dialog are its children.
    QObject *loaded = nullptr;
    /// Where openMenu clicked last, in the window.
    QPoint lastRightClick;
    bool wasDark = false;
};

TEST_P(PipelineScreen, EmptyRoleShowsItsEmptyStateAndPlaceholders)
{
    InterfaceLanguage scope(language());
    JobPosting *r = role(QStringLiteral("Platform Engineer"), acme);
    r->setDepartment(QString());
    PipelineViewModel &p = open(r);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kPage, {{QStringLiteral("page"), QVariant::fromValue(&p)}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_TRUE(screen.shows(QStringLiteral("pipelineEmptyState")));
    EXPECT_FALSE(screen.shows(QStringLiteral("candidateCountBadge")));
    EXPECT_FALSE(screen.shows(QStringLiteral("pipelineDepartment")));
    EXPECT_FALSE(screen.shows(QStringLiteral("compareButton")));
    EXPECT_FALSE(screen.shows(QStringLiteral("mustHaveGroup")));
    EXPECT_TRUE(screen.shows(QStringLiteral("pipelineSkills")));
    EXPECT_EQ(screen.text(QStringLiteral("figureCandidates")), QStringLiteral("0"));
    EXPECT_EQ(screen.text(QStringLiteral("figureAverage")), QStringLiteral("\u2014"));
    EXPECT_EQ(screen.text(QStringLiteral("figureTop")), QStringLiteral("\u2014"));
    // Five placeholder bars, each 15 % of its track.
    for (const char *s : {"new", "screening", "interviewed", "offered", "rejected"}) {
        EXPECT_FALSE(screen.shows(QStringLiteral("funnelBar:") + QLatin1String(s))) << s;
        QQuickItem *bar = screen.item(QStringLiteral("funnelPlaceholder:") + QLatin1String(s));
        ASSERT_NE(bar, nullptr) << s;
        EXPECT_NEAR(bar->width(), 0.15 * bar->parentItem()->width(), 0.01) << s;
        EXPECT_EQ(screen.text(QStringLiteral("funnelCount:") + QLatin1String(s)), QStringLiteral("0"));
    }
    screen.shoot(state("empty"), language());
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(PipelineScreen, FullRoleShowsItsFiguresFunnelAndSortedRows)
{
    InterfaceLanguage scope(language());
    const bool russian = language() == QLatin1String("ru");
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme, 0,
                         {QStringLiteral("Go"), QStringLiteral("PostgreSQL"), QStringLiteral("Distributed systems")},
                         {QStringLiteral("Kubernetes"), QStringLiteral("gRPC")});
    candidate(russian ? QStringLiteral("Анна Ли") : QStringLiteral("Ann Lee"), r, 88, PipelineStatus::Interviewed, 4);
    candidate(russian ? QStringLiteral("борис Ким") : QStringLiteral("ben Kim"), r, 64, PipelineStatus::Screening, 2);
    candidate(russian ? QStringLiteral("Яков Орлов") : QStringLiteral("Yuri Orlov"), r, std::nullopt,
              PipelineStatus::New, 1);
    candidate(russian ? QStringLiteral("Ёлка Ивлева") : QStringLiteral("Cara Diaz"), r, 72, PipelineStatus::New, 3);
    candidate(russian ? QStringLiteral("Вера Соколова") : QStringLiteral("Dev Patel"), r, 41, PipelineStatus::Rejected, 6);
    PipelineViewModel &p = open(r);
    const QStringList names = [&] {
        QStringList n;
        for (const Candidate *c : r->candidates())
            n.append(c->name());
        return n;
    }();
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kPage, {{QStringLiteral("page"), QVariant::fromValue(&p)}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_FALSE(screen.shows(QStringLiteral("pipelineEmptyState")));
    EXPECT_EQ(screen.text(QStringLiteral("countBadgeText")).isEmpty(), false);
    EXPECT_EQ(screen.text(QStringLiteral("figureCandidates")), QStringLiteral("5"));
    EXPECT_EQ(screen.text(QStringLiteral("figureAverage")), QStringLiteral("66%"));
    EXPECT_EQ(screen.text(QStringLiteral("figureInPipeline")), QStringLiteral("4"));
    EXPECT_EQ(screen.text(QStringLiteral("figureTop")), QStringLiteral("88%"));
    // High to low first: 88, 72, 64, 41, unscored.
    EXPECT_EQ(shownRows(screen), (QStringList{names[0], names[3], names[1], names[4], names[2]}));
    screen.shoot(state("full"), language());

    // Sorted by name, under the interface language's collation.
    p.setSortOrder(PipelineViewModel::SortOrder::NameAsc);
    screen.settle();
    const QStringList byName = russian ? QStringList{names[0], names[1], names[4], names[3], names[2]}
                                       : QStringList{names[0], names[1], names[3], names[4], names[2]};
    EXPECT_EQ(shownRows(screen), byName);

    // In the smallest window the page is 640 points wide: every status's name in the funnel
    // still reads whole.
    auto *page = qobject_cast<QQuickItem *>(smoke.engine().rootObjects().constLast());
    ASSERT_NE(page, nullptr);
    page->setSize(QSizeF(640, 600));
    smoke.window()->resize(640, 600);
    screen.settle();
    for (const char *s : {"new", "screening", "interviewed", "offered", "rejected"})
        EXPECT_TRUE(TestSupport::shownWhole(screen.item(QStringLiteral("funnelName:") + QLatin1String(s)))) << s;
    EXPECT_EQ(screen.text(QStringLiteral("funnelName:interviewed")),
              russian ? QStringLiteral("Прошёл собеседование") : QStringLiteral("Interviewed"));
    QQuickItem *bar = screen.item(QStringLiteral("funnelBar:interviewed"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->parentItem()->width(), 59) << "the bars keep room";
    if (!GetParam().dark)
        screen.shoot(QStringLiteral("pipeline-funnel"), language());
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(PipelineScreen, RowMenusChangeStatusMoveAndDeleteByMouseAndKeyboard)
{
    InterfaceLanguage scope(language());
    const bool russian = language() == QLatin1String("ru");
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme, 0, {QStringLiteral("Go")});
    JobPosting *data = role(QStringLiteral("Data Engineer"), acme, 5);
    role(QStringLiteral("Northwind Analyst"), organization(QStringLiteral("Northwind"), ada), 9);
    const QString annName = russian ? QStringLiteral("Анна Ли") : QStringLiteral("Ann Lee");
    const QString benName = russian ? QStringLiteral("Борис Ким") : QStringLiteral("Ben Kim");
    const QString caraName = russian ? QStringLiteral("Карина Диас") : QStringLiteral("Cara Diaz");
    const QString devName = russian ? QStringLiteral("Вера Соколова") : QStringLiteral("Dev Patel");
    Candidate *ann = candidate(annName, r, 88, PipelineStatus::Interviewed, 4);
    Candidate *ben = candidate(benName, r, 64, PipelineStatus::Screening, 2);
    Candidate *cara = candidate(caraName, r, 72, PipelineStatus::New, 3);
    Candidate *dev = candidate(devName, r, 41, PipelineStatus::Rejected, 6);
    const PersistentIdentifier caraId = cara->persistentModelID();
    const PersistentIdentifier devId = dev->persistentModelID();
    PipelineViewModel &p = open(r);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    loaded = smoke.load(kPage, {{QStringLiteral("page"), QVariant::fromValue(&p)}});
    ASSERT_NE(loaded, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    ASSERT_EQ(shownRows(screen), (QStringList{annName, caraName, benName, devName}));

    // By mouse: Ann offered. The menu opens where the pointer is.
    ASSERT_TRUE(openMenu(screen, annName)) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    QQuickItem *menuCard = openPopup(QStringLiteral("candidateMenu"))->property("background").value<QQuickItem *>();
    ASSERT_NE(menuCard, nullptr);
    const QPointF menuCorner = menuCard->mapToScene(QPointF());
    EXPECT_NEAR(menuCorner.x(), lastRightClick.x(), 2);
    EXPECT_NEAR(menuCorner.y(), lastRightClick.y(), 2);
    EXPECT_FALSE(shown(QStringLiteral("moveItem:Northwind Analyst"))) << "another workspace's role";
    screen.shoot(state("menu"), language());
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("statusItem:3")));
    settle();
    EXPECT_EQ(ann->status(), PipelineStatus::Offered);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return openPopup(QStringLiteral("candidateMenu")) == nullptr; }));

    // By mouse: Ben to the data role, through the roles' submenu.
    ASSERT_TRUE(openMenu(screen, benName));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("moveMenuItem")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("moveItem:Data Engineer")); }));
    screen.shoot(state("move-menu"), language());
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("moveItem:Data Engineer")));
    settle();
    screen.settle();
    EXPECT_EQ(ben->jobPosting(), data);
    EXPECT_FALSE(ben->matchScore().has_value()) << "the old role's score went with the move";
    EXPECT_EQ(shownRows(screen), (QStringList{annName, caraName, devName}));

    // By mouse: Cara deleted after the confirmation.
    ASSERT_TRUE(openMenu(screen, caraName));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("deleteCandidateItem")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialogOpen(); }));
    QQuickItem *message = shown(QStringLiteral("deleteCandidateMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->property("text").toString().contains(caraName));
    screen.shoot(state("delete-confirmation"), language());
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("confirmDeleteCandidate")));
    settle();
    screen.settle();
    EXPECT_EQ(context().model(caraId), nullptr);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(shownRows(screen), (QStringList{annName, devName}));

    // By keyboard: the menu key on Dev's row, down to "Screening", Return.
    QObject *menu = menuByKey(screen, devName, Qt::Key_Menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(keyDownTo(screen, menu, QStringLiteral("statusItem:1")));
    screen.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(dev->status(), PipelineStatus::Screening);

    // By keyboard: Shift+F10 on Ann's row, down to the roles, Right into them, Return.
    menu = menuByKey(screen, annName, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(keyDownTo(screen, menu, QStringLiteral("moveMenuItem")));
    screen.key(Qt::Key_Right);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("moveItem:Data Engineer")); }));
    screen.key(Qt::Key_Return);
    settle();
    screen.settle();
    EXPECT_EQ(ann->jobPosting(), data);
    EXPECT_EQ(shownRows(screen), QStringList{devName});

    // By keyboard: delete, and Return on the focused Cancel deletes nothing.
    menu = menuByKey(screen, devName, Qt::Key_Menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(keyDownTo(screen, menu, QStringLiteral("deleteCandidateItem")));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialogOpen(); }));
    screen.settle();
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialogOpen(); }));
    settle();
    EXPECT_NE(context().model(devId), nullptr);
    EXPECT_FALSE(p.deletePending());
    EXPECT_EQ(shownRows(screen), QStringList{devName});

    // Again, Tab to "Delete" and Return: the last candidate goes, the page shows its empty state.
    menu = menuByKey(screen, devName, Qt::Key_Menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(keyDownTo(screen, menu, QStringLiteral("deleteCandidateItem")));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialogOpen(); }));
    screen.settle();
    screen.key(Qt::Key_Tab);
    ASSERT_NE(screen.window()->activeFocusItem(), nullptr);
    EXPECT_EQ(screen.window()->activeFocusItem()->objectName(), QStringLiteral("confirmDeleteCandidate"));
    screen.key(Qt::Key_Return);
    settle();
    screen.settle();
    EXPECT_EQ(context().model(devId), nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("pipelineEmptyState")); }));
    EXPECT_EQ(screen.text(QStringLiteral("figureCandidates")), QStringLiteral("0"));
    screen.shoot(state("emptied"), language());
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(PipelineScreen, TabFollowsTheRowsInTheirOrderAfterReSortsAndScrolling)
{
    InterfaceLanguage scope(language());
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme);
    // More rows than the page shows, so that rows leave the view and are reused.
    for (int i = 0; i < 24; ++i)
        candidate(QStringLiteral("Person %1").arg(QChar(u'A' + (i * 7) % 24)), r, (i * 37) % 101, PipelineStatus::New, i);
    PipelineViewModel &p = open(r);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    loaded = smoke.load(kPage, {{QStringLiteral("page"), QVariant::fromValue(&p)}});
    ASSERT_NE(loaded, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    // Re-sorted twice: the rows in view are now others than those first made.
    p.setSortOrder(PipelineViewModel::SortOrder::NameAsc);
    screen.settle();
    p.setSortOrder(PipelineViewModel::SortOrder::Newest);
    screen.settle();
    const QStringList order = rowNames();
    ASSERT_EQ(order.size(), 24);

    auto focusedRow = [&]() -> QString {
        QQuickItem *f = screen.window()->activeFocusItem();
        if (!f || !f->objectName().startsWith(QLatin1String("candidateRow:")))
            return QString();
        // A row kept aside for reuse shows nobody and must never take the keyboard.
        EXPECT_FALSE(f->property("pooled").toBool()) << qPrintable(f->objectName());
        EXPECT_TRUE(f->isVisible() && f->isEnabled()) << qPrintable(f->objectName());
        return f->objectName().mid(int(qstrlen("candidateRow:")));
    };
    QQuickItem *list = screen.item(QStringLiteral("candidateList"));
    ASSERT_NE(list, nullptr);
    QQuickItem *first = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    ASSERT_NE(first, nullptr);
    first->forceActiveFocus(Qt::TabFocusReason);
    screen.settle();
    ASSERT_EQ(focusedRow(), order.first());
    // Down the whole list by Tab, scrolling as it goes; then past the last row out of the rows.
    for (int i = 1; i < order.size(); ++i) {
        screen.key(Qt::Key_Tab);
        ASSERT_EQ(focusedRow(), order.at(i)) << "Tab " << i;
    }
    // Back up by Shift+Tab over rows made or reused while scrolling.
    for (int i = order.size() - 2; i >= order.size() - 8; --i) {
        screen.key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focusedRow(), order.at(i)) << "Shift+Tab to " << i;
    }
    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(int, int(order.size()) - 1));
    ASSERT_NE(last, nullptr);
    last->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Tab);
    EXPECT_TRUE(focusedRow().isEmpty()) << "Tab on the last row leaves the rows";
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Looks, PipelineScreen,
                         ::testing::Values(Look{"en", false}, Look{"ru", false}, Look{"en", true}, Look{"ru", true}),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             return std::string(info.param.language) + (info.param.dark ? "Dark" : "Light");
                         });

} // namespace PipelineScreenTestFile
