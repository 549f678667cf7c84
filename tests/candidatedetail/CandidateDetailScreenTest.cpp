// SPDX-License-Identifier: MIT
// The candidate detail sheet on screen, offscreen, in English and Russian: a full candidate
// with show-more, a status change by mouse, the timeline opened by keyboard, notes typed,
// the role menu, a bare candidate, and Escape.
#include "../app/ShellScreenDriver.h"
#include "CandidateDetailFixture.h"

#include "AnimationClock.h"
#include "AwaitTask.h"
#include "KeyedRowsModel.h"
#include "Motion.h"
#include "ShownWhole.h"

#include <QQuickItem>
#include <QSignalSpy>

namespace CandidateDetailScreenTestFile {

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

namespace {

const QUrl kSheet(QStringLiteral("qrc:/VELQ/CandidateDetail/CandidateDetailSheet.qml"));

class CandidateDetailScreen : public CandidateDetailFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        CandidateDetailFixture::SetUp();
        Motion::instance().setReduceMotion(true);
        // Relative dates read the interface's clock: virtual time here.
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
    }
    void TearDown() override
    {
        AnimationClock::setShared(nullptr);
        animation.reset();
        Motion::instance().setReduceMotion(false);
        Motion::instance().setReduceTransparency(false);
        CandidateDetailFixture::TearDown();
    }

    Candidate *fullCandidate(bool russian)
    {
        auto t = [russian](const char *en, const char *ru) { return QString::fromUtf8(russian ? ru : en); };
        Candidate *grace = candidate(backend, russian ? QStringLiteral("Грейс Хоппер") : QStringLiteral("Grace Hopper"),
                                     PipelineStatus::Screening);
        grace->setExtractedRole(t("Staff Backend Engineer", "Ведущий бэкенд-инженер"));
        grace->setExtractedExperience(t("12 years in distributed systems", "12 лет в распределённых системах"));
        grace->setExtractedSummary(t("Builds payment systems that stay up. Led the move of a ledger to Go.",
                                     "Строит платёжные системы, которые не падают. Руководила переносом реестра на Go."));
        grace->setMatchScore(86);
        MatchResult m = match({skill(QStringLiteral("Go"), 0.95), skill(QStringLiteral("SQL"), 0.8),
                               skill(QStringLiteral("Kafka"), 0.7), skill(QStringLiteral("Kubernetes"), 0.55),
                               skill(QStringLiteral("gRPC"), 0.4), skill(QStringLiteral("Rust"), 0.2, false)},
                              MatchResult::Recommendation::StrongMatch);
        m.summary = t("Deep Go and SQL experience; has run the services this team owns.",
                      "Глубокий опыт с Go и SQL; вела сервисы, которыми владеет команда.");
        m.standoutFactors = {t("Led a ledger migration", "Руководила миграцией реестра")};
        m.skillGaps = {t("No Rust", "Нет Rust")};
        m.skillMatches[0].evidence = t("Six years of Go at a payments company", "Шесть лет Go в платёжной компании");
        grace->setMatchDetails(m);
        member(acme, QStringLiteral("Ada Lovelace"), 0.55);
        grace->setAssignedTo(member(acme, QStringLiteral("Alan Turing"), 0.1));
        event(grace, CandidateTimelineEvent::Kind::Added, t("Added to Backend Engineer", "Добавлена в Backend Engineer"), 120);
        event(grace, CandidateTimelineEvent::Kind::ResumeAnalyzed, t("Résumé analysed", "Резюме проанализировано"), 90);
        return grace;
    }
    /// Scrolls the sheet so that @p name is in view.
    static void scrollTo(ScreenDriver &screen, const QString &name)
    {
        QQuickItem *flick = screen.item(QStringLiteral("detailScroll"));
        QQuickItem *target = screen.item(name);
        ASSERT_TRUE(flick && target);
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const double y = target->mapToItem(content, QPointF(0, 0)).y();
        const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
        flick->setProperty("contentY", std::clamp(y - 40, 0.0, most));
        screen.settle();
    }
    static void fitToSheet(TestSupport::QmlSmoke &smoke, QObject *root)
    {
        auto *item = qobject_cast<QQuickItem *>(root);
        smoke.window()->resize(int(item->width()), int(item->height()));
    }

    std::unique_ptr<AnimationClock> animation;
};

} // namespace

TEST_P(CandidateDetailScreen, AFullCandidateIsReadChangedAnnotatedAndClosed)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Candidate *grace = fullCandidate(language == QLatin1String("ru"));
    CandidateDetailModel model(grace, presenter());
    QSignalSpy dismissed(&model, &CandidateDetailModel::dismissRequested);

    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    fitToSheet(smoke, root);
    ScreenDriver screen(smoke);

    for (const char *name : {"detailSummary", "matchCard", "skillList", "scoreColumn", "detailRole", "detailExperience",
                             "assigneeChip", "handOffButton", "roleMenuButton", "factorChips"})
        EXPECT_TRUE(screen.shows(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(screen.shows(QStringLiteral("calibratedBadge")));
    EXPECT_TRUE(screen.shows(QStringLiteral("skillRow:kafka")) || screen.shows(QStringLiteral("skillRow:Kafka")));
    EXPECT_FALSE(screen.shows(QStringLiteral("skillRow:Rust"))) << "the sixth skill waits for show-more";
    EXPECT_FALSE(screen.shows(QStringLiteral("timelineRows")));
    screen.shoot(QStringLiteral("candidate-detail-open"), language);

    // Show-more by mouse.
    scrollTo(screen, QStringLiteral("showMoreSkills"));
    ASSERT_TRUE(screen.click(QStringLiteral("showMoreSkills")));
    EXPECT_EQ(model.skillRows()->count(), 6);
    EXPECT_FALSE(screen.shows(QStringLiteral("showMoreSkills")));

    // Offered by mouse: the chip takes its colour, one event, the timeline's count shows 3.
    scrollTo(screen, QStringLiteral("statusChip:3"));
    ASSERT_TRUE(screen.click(QStringLiteral("statusChip:3")));
    QCoreApplication::processEvents();
    screen.settle();
    EXPECT_EQ(grace->status(), PipelineStatus::Offered);
    EXPECT_EQ(grace->timelineEvents().size(), 3);
    EXPECT_EQ(screen.text(QStringLiteral("headerCount")), QStringLiteral("3"));
    // Every status's name reads whole in its chip ("Прошёл собеседование" the longest).
    for (int i = 0; i < 5; ++i) {
        QQuickItem *chip = screen.item(QStringLiteral("statusChip:%1").arg(i));
        ASSERT_NE(chip, nullptr) << i;
        QQuickItem *label = nullptr;
        for (QQuickItem *child : chip->childItems())
            label = child->inherits("QQuickText") ? child : label;
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->property("text").toString(), model.statuses().at(i).toMap().value(QStringLiteral("title")).toString());
        EXPECT_TRUE(TestSupport::shownWhole(label)) << i;
        EXPECT_TRUE(QRectF(QPointF(), chip->size()).contains(label->mapRectToItem(chip, QRectF(QPointF(), label->size()))))
            << "status " << i << " stays inside its chip";
    }
    screen.shoot(QStringLiteral("candidate-detail-status-chips"), language);

    // The timeline opened from the keyboard.
    QQuickItem *timelineHeader = screen.item(QStringLiteral("timelineHeader"));
    ASSERT_NE(timelineHeader, nullptr);
    timelineHeader->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    EXPECT_TRUE(model.timelineExpanded());
    EXPECT_TRUE(screen.shows(QStringLiteral("timelineRows")));

    // Notes by mouse and keys.
    scrollTo(screen, QStringLiteral("notesHeader"));
    ASSERT_TRUE(screen.click(QStringLiteral("notesHeader")));
    ASSERT_TRUE(screen.shows(QStringLiteral("notesEditor")));
    for (char c : std::string("Call back Friday"))
        QTest::keyClick(screen.window(), c);
    screen.settle();
    EXPECT_EQ(grace->notes(), QStringLiteral("Call back Friday"));
    EXPECT_TRUE(screen.shows(QStringLiteral("headerDot")));
    auto *flick = screen.item(QStringLiteral("detailScroll"));
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
    screen.shoot(QStringLiteral("candidate-detail-timeline-and-notes"), language);

    // Escape from the editor closes the sheet.
    screen.key(Qt::Key_Escape);
    EXPECT_GE(dismissed.count(), 1);
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(CandidateDetailScreen, TheRoleMenuMovesTheCandidate)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Candidate *grace = fullCandidate(language == QLatin1String("ru"));
    CandidateDetailModel model(grace, presenter());
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    fitToSheet(smoke, root);
    ScreenDriver screen(smoke);

    ASSERT_TRUE(screen.click(QStringLiteral("roleMenuButton")));
    // The sheet is an item in the test's window: its menu is found from the sheet.
    QObject *menu = root->findChild<QObject *>(QStringLiteral("roleMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return menu->property("opened").toBool(); }));
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("roleOption:Globex Analyst")));
    screen.shoot(QStringLiteral("candidate-detail-role-menu"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("roleOption:Data Engineer")));
    QCoreApplication::processEvents();
    screen.settle();
    EXPECT_EQ(grace->jobPosting(), data);
    EXPECT_EQ(screen.text(QStringLiteral("detailPostingTitle")), QStringLiteral("Data Engineer"));
    EXPECT_FALSE(screen.shows(QStringLiteral("scoreColumn"))) << "the old role's score went with the move";
    EXPECT_FALSE(screen.shows(QStringLiteral("matchCard")));
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(CandidateDetailScreen, ABareCandidateWithoutTransparency)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Motion::instance().setReduceTransparency(true);
    Candidate *ada = candidate(nullptr, QStringLiteral("Ada"));
    ada->setExtractedSkills({QStringLiteral("Python"), QStringLiteral("Airflow"), QStringLiteral("dbt")});
    CandidateDetailModel model(ada, presenter(false));
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    fitToSheet(smoke, root);
    ScreenDriver screen(smoke);

    EXPECT_FALSE(screen.shows(QStringLiteral("detailAurora")));
    EXPECT_FALSE(screen.shows(QStringLiteral("matchCard")));
    EXPECT_FALSE(screen.shows(QStringLiteral("scoreColumn")));
    EXPECT_FALSE(screen.shows(QStringLiteral("roleMenuButton")));
    EXPECT_TRUE(screen.shows(QStringLiteral("extractedSkills")));
    EXPECT_FALSE(screen.shows(QStringLiteral("startInterviewButton")));

    scrollTo(screen, QStringLiteral("timelineHeader"));
    ASSERT_TRUE(screen.click(QStringLiteral("timelineHeader")));
    EXPECT_TRUE(screen.shows(QStringLiteral("timelineEmpty")));
    screen.shoot(QStringLiteral("candidate-detail-bare"), language);
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, CandidateDetailScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace CandidateDetailScreenTestFile
