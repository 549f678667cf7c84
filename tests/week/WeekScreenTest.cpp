// SPDX-License-Identifier: MIT
// Your Week on the home screen in the main window, offscreen, driven by real clicks and keys:
// an empty week (the dashed card, no count); a full one (today cut to three rows, yesterday,
// the earlier days) whose "Show 3 more" opens the day for good; a row's detail card opened and
// closed by clicks on its row, moved by a click on another, and by Space and Escape from the
// keyboard; the row's menu copying its sentence and showing its role; the card's link opening
// the candidate's sheet. Saved as PNG in English and Russian, with no QML warning.
#include "home/HomeScreenFixture.h"
#include "app/ShellScreenDriver.h"

#include "DashboardSheets.h"
#include "Motion.h"
#include "model/ConsentLog.h"

#include <QAccessible>
#include <QClipboard>
#include <QPointer>
#include <QScopeGuard>
#include <QGuiApplication>

namespace WeekScreenTestFile {

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;

namespace {

class WeekScreen : public HomeScreenFixture, public ::testing::WithParamInterface<QString>
{
protected:
    Candidate *addedAt(const QString &name, JobPosting *role, qint64 secondsAgo)
    {
        Candidate *c = candidate(name, role);
        c->setAddedAt(time.now().addSecs(-secondsAgo));
        c->setUpdatedAt(c->addedAt());
        return c;
    }
    void seedWeek()
    {
        backend = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 30 * 24 * 60);
        posting(QStringLiteral("Product Designer"), home, ada, 2 * 24 * 60);
        lovelace = addedAt(QStringLiteral("Ada Lovelace"), backend, 40 * 60);
        lovelace->setExtractedRole(QStringLiteral("Staff Engineer"));
        lovelace->setExtractedSummary(QStringLiteral("Twelve years of payments systems; led the move to event sourcing "
                                                     "and the team that runs it."));
        lovelace->setMatchScore(87);
        lovelace->setStatus(PipelineStatus::Screening);
        lovelace->setUpdatedAt(time.now().addSecs(-5 * 60));
        for (int n = 1; n <= 4; ++n)
            addedAt(QStringLiteral("Applicant %1").arg(n), backend, (10 + n) * 60);
        Candidate *grace = addedAt(QStringLiteral("Grace Hopper"), backend, 20 * 86400);
        grace->setStatus(PipelineStatus::Rejected);
        grace->setUpdatedAt(time.now().addSecs(-86400));
        interview(QStringLiteral("Technical deep dive"), home, ada, 3 * 24 * 60)
            ->setCandidateName(QStringLiteral("Frances Allen"));
    }
    static void clickAt(ShellTest::ScreenDriver &screen, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        // Left of the middle: the card stands at the row's far end.
        const QPointF at = item->mapToScene(QPointF(item->width() / 3, item->height() / 2));
        QTest::mouseClick(screen.window(), button, Qt::NoModifier, at.toPoint());
        screen.settle();
    }
    static QString spokenName(QQuickItem *item)
    {
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    /// The detail card once it has fully appeared, or nullptr.
    static QObject *card(ShellTest::ScreenDriver &screen) { return screen.openPopup(QStringLiteral("activityDetailCard")); }
    /// Whether the detail card is on screen at all, appearing and going included.
    static bool cardShown(ShellTest::ScreenDriver &screen)
    {
        for (QObject *popup : screen.window()->findChildren<QObject *>(QStringLiteral("activityDetailCard"))) {
            if (popup->property("visible").toBool())
                return true;
        }
        return false;
    }
    static QString cardKey(ShellTest::ScreenDriver &screen)
    {
        QObject *open = card(screen);
        return open ? open->property("shownKey").toString() : QString();
    }

    JobPosting *backend = nullptr;
    Candidate *lovelace = nullptr;
};

TEST_P(WeekScreen, AnEmptyWeekSaysSo)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "weekEmptyCard", {1280, 860}));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("weekFeedCard")));
    EXPECT_EQ(screen.text(QStringLiteral("weekEmptyTitle")),
              language == QLatin1String("ru") ? QStringLiteral("Пока пусто — ваша история начинается здесь")
                                              : QStringLiteral("Nothing yet — your story starts here"));
    QQuickItem *section = screen.item(QStringLiteral("yourWeekSection"));
    ASSERT_NE(section, nullptr);
    scrollTo(screen, section);
    screen.shoot(QStringLiteral("week-empty"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(WeekScreen, TheWeekIsReadAndWorkedFromTheHomeScreen)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    seedWeek();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "weekFeedCard", {1280, 860}));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    // Today cut to three of its six, yesterday's one, the two of the days before.
    QList<QQuickItem *> shown = rows(screen, "weekRow");
    ASSERT_EQ(shown.size(), 6);
    const auto texts = [&] {
        QStringList out;
        for (QQuickItem *row : rows(screen, "weekRow"))
            out << row->property("text").toString();
        return out;
    };
    EXPECT_EQ(texts().first(), ru ? QStringLiteral("Ada Lovelace — переход на скрининг")
                                  : QStringLiteral("Ada Lovelace — moved to screening"));
    EXPECT_EQ(texts().at(3), ru ? QStringLiteral("Grace Hopper — отказ") : QStringLiteral("Grace Hopper — not moving forward"));
    QList<QQuickItem *> labels = rows(screen, "weekGroupLabel");
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels.first()->property("text").toString(), ru ? QStringLiteral("Сегодня") : QStringLiteral("Today"));
    QQuickItem *more = screen.item(QStringLiteral("weekShowMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->property("text").toString(), ru ? QStringLiteral("Показать ещё 3") : QStringLiteral("Show 3 more"));
    // Every control of the feed says what it is to a screen reader.
    EXPECT_EQ(spokenName(more), more->property("text").toString());
    EXPECT_EQ(spokenName(shown.first()), texts().first() + (ru ? QStringLiteral(", 5 минут назад") : QStringLiteral(", 5 minutes ago")));
    scrollTo(screen, labels.first());
    screen.shoot(QStringLiteral("week-collapsed"), language);

    // "Show 3 more" by click: all of today, and no button any more.
    clickAt(screen, more);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return rows(screen, "weekRow").size() == 9;
    }));
    EXPECT_FALSE(screen.shows(QStringLiteral("weekShowMore")));
    screen.shoot(QStringLiteral("week-expanded"), language);

    // A click on a row opens its card; a second click on it closes it.
    shown = rows(screen, "weekRow");
    QQuickItem *first = shown.at(0);
    QQuickItem *second = shown.at(1);
    clickAt(screen, first);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return card(screen) != nullptr; }));
    EXPECT_EQ(cardKey(screen), first->property("key").toString());
    EXPECT_TRUE(screen.shows(QStringLiteral("activityCandidateLink")));
    EXPECT_TRUE(screen.shows(QStringLiteral("activityRoleLink")));
    EXPECT_TRUE(screen.shows(QStringLiteral("activityMatchPill")));
    EXPECT_FALSE(screen.text(QStringLiteral("activityDetailDate")).isEmpty());
    EXPECT_EQ(spokenName(screen.item(QStringLiteral("activityCandidateLink"))), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(spokenName(screen.item(QStringLiteral("activityRoleLink"))), QStringLiteral("Staff Engineer"));
    screen.shoot(QStringLiteral("week-detail-card"), language);
    clickAt(screen, first);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !cardShown(screen);
    }));
    EXPECT_FALSE(first->property("active").toBool());

    // Open on one row, then a click on another moves the card there.
    clickAt(screen, first);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardKey(screen) == first->property("key").toString(); }));
    clickAt(screen, second);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return cardKey(screen) == second->property("key").toString();
    }));
    screen.key(Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !cardShown(screen);
    }));

    // By keyboard: Space on a row opens its card, Escape closes it and leaves the row focused.
    first->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardKey(screen) == first->property("key").toString(); }));
    screen.key(Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !cardShown(screen);
    }));
    EXPECT_TRUE(first->hasActiveFocus());

    // The row's menu copies its sentence, and only that.
    clickAt(screen, second, Qt::RightButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.openPopup(QStringLiteral("weekRowMenu")) != nullptr; }));
    screen.shoot(QStringLiteral("week-menu"), language);
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuCopyActivity")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), second->property("text").toString());
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.openPopup(QStringLiteral("weekRowMenu"));
    }));
    EXPECT_FALSE(cardShown(screen)) << "the click on the menu opened no card under it";

    // The card's candidate link, by click: the card closes and the candidate's sheet opens.
    clickAt(screen, first);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return card(screen) != nullptr; }));
    ASSERT_TRUE(screen.click(QStringLiteral("activityCandidateLink")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("candidateDetailSheet"));
    }));
    EXPECT_EQ(d->sheets()->sheet(), DashboardSheets::Sheet::CandidateDetail);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !cardShown(screen);
    })) << "the click on the link opened no card of a row under it";
    screen.shoot(QStringLiteral("week-candidate"), language);
    d->sheets()->close();
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !screen.openPopup(QStringLiteral("dashboardSheetPopup"));
    }));

    // The menu's "View Role", by keyboard: the menu key on the row, then the entry.
    first->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Menu);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.openPopup(QStringLiteral("weekRowMenu")) != nullptr; }));
    ASSERT_TRUE(clickPopupItem(screen, QStringLiteral("menuViewRole")));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return d->selectionKind() == Destination::JobPosting; }));
    EXPECT_EQ(d->selectionId(), backend->persistentModelID().toString());

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// A day opened by "Show 3 more" grows into its new rows, which fade in, and a row's detail
// card fades in; under reduced motion both come at once.
TEST_P(WeekScreen, TheDayOpensAndTheCardAppearsWithMotionUnlessItIsReduced)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seedWeek();
    finishOnboarding();
    const auto restore = qScopeGuard([] { Motion::instance().setReduceMotion(false); });

    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Motion::instance().setReduceMotion(reduced);
        TestSupport::QmlSmoke smoke;
        ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "weekShowMore", {1280, 860}));
        ShellTest::ScreenDriver screen(smoke);
        screen.settle();
        QQuickItem *feedCard = screen.item(QStringLiteral("weekFeedCard"));
        ASSERT_NE(feedCard, nullptr);
        scrollTo(screen, rows(screen, "weekGroupLabel").first());

        // Every height the card takes, and the lowest opacity of the day's fourth row, which
        // the button brings.
        QList<qreal> heights{feedCard->height()};
        QObject::connect(feedCard, &QQuickItem::heightChanged, feedCard, [&] { heights.append(feedCard->height()); });
        QQuickItem *more = screen.item(QStringLiteral("weekShowMore"));
        const QPointF at = more->mapToScene(QPointF(more->width() / 3, more->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        qreal lowest = 1;
        QList<QPointer<QQuickItem>> watched;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            for (QQuickItem *row : rows(screen, "weekRow")) {
                if (!watched.contains(row)) {
                    watched.append(row);
                    lowest = std::min(lowest, row->opacity());
                    QObject::connect(row, &QQuickItem::opacityChanged, feedCard, [&lowest, row] { lowest = std::min(lowest, row->opacity()); });
                }
            }
            screen.settle();
            return rows(screen, "weekRow").size() == 9 && !screen.item(QStringLiteral("weekFeed"))->property("expanding").toBool();
        }));
        const qreal from = heights.first();
        const qreal to = heights.last();
        ASSERT_GT(to, from);
        const bool between = std::any_of(heights.cbegin(), heights.cend(), [&](qreal h) { return h > from && h < to; });
        EXPECT_EQ(between, !reduced) << "the card grows through the heights between, unless motion is reduced";
        if (reduced)
            EXPECT_EQ(lowest, 1.0) << "the new rows stand at once";
        else
            EXPECT_LT(lowest, 1.0) << "the new rows fade in";

        // A row's detail card: it fades in, or stands at once.
        QQuickItem *first = rows(screen, "weekRow").first();
        const QPointF rowAt = first->mapToScene(QPointF(first->width() / 3, first->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, rowAt.toPoint());
        QObject *popup = nullptr;
        for (QObject *candidate : screen.window()->findChildren<QObject *>(QStringLiteral("activityDetailCard")))
            popup = candidate;
        ASSERT_NE(popup, nullptr);
        // The transition starts with the click: its first value is there before any frame.
        qreal cardLowest = popup->property("opacity").toReal();
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            cardLowest = std::min(cardLowest, popup->property("opacity").toReal());
            screen.settle();
            cardLowest = std::min(cardLowest, popup->property("opacity").toReal());
            return card(screen) != nullptr && popup->property("opacity").toReal() == 1.0;
        }));
        if (reduced)
            EXPECT_EQ(cardLowest, 1.0) << "the card stands at once";
        else
            EXPECT_LT(cardLowest, 1.0) << "the card fades in";
        if (!reduced)
            screen.shoot(QStringLiteral("week-expanded-with-card"), language);
        screen.key(Qt::Key_Escape);
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            screen.settle();
            return !cardShown(screen);
        }));
        const QStringList warnings = ShellTest::screenWarnings(smoke);
        EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WeekScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace WeekScreenTestFile
