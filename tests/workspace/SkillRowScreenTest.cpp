// SPDX-License-Identifier: MIT
// Skill rows on screen, offscreen, in English and Russian: the popover opened by the keyboard
// on a row with strong candidates and requiring roles, an entry chosen by mouse and reported
// after the popover closes, and the empty note of a skill without connections.
#include "../app/DashboardFixture.h"
#include "../app/ShellScreenDriver.h"

#include "FindItem.h"
#include "ScopedRecordLists.h"
#include "Theme.h"
#include "WorkspaceNavigation.h"
#include "model/MatchResult.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace SkillRowScreenTestFile {

using namespace std::chrono_literals;
using ShellTest::InterfaceLanguage;
using TestSupport::waitUntil;

namespace {

class SkillRowScreen : public DashboardTest::DashboardFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        lists = std::make_unique<ScopedRecordLists>(context(), *auth);
        navigation = std::make_unique<WorkspaceNavigation>(*lists, *auth, *coordinator, context(), translation);
    }
    void TearDown() override
    {
        object.reset();
        window.reset();
        smoke.reset();
        navigation.reset();
        lists.reset();
        DashboardFixture::TearDown();
    }
    Candidate *holder(const QString &name, const QString &role, const QString &skill, double confidence, JobPosting *at)
    {
        Candidate *c = candidate(name, at);
        c->setExtractedRole(role);
        MatchResult r;
        r.skillMatches = {SkillMatch{skill, true, confidence, {}, {}}};
        c->setMatchDetails(r);
        return c;
    }
    void frames()
    {
        TestSupport::drawFrames(window.get(), 2);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<WorkspaceNavigation> navigation;
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> object;
};

} // namespace

TEST_P(SkillRowScreen, PopoverByKeyboardAndAChoiceByMouse)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    JobPosting *backend = posting(QStringLiteral("Backend Engineer"), home, ada);
    backend->setMustHaveSkillsData(QByteArray(R"(["Go"])"));
    JobPosting *platform = posting(QStringLiteral("Platform Engineer"), home, ada);
    platform->setNiceToHaveSkillsData(QByteArray(R"(["GO"])"));
    Candidate *self = holder(QStringLiteral("Grace Hopper"), QStringLiteral("Backend engineer"), QStringLiteral("Go"), 0.85, backend);
    Candidate *linus = holder(QStringLiteral("Linus Park"), QStringLiteral("Site reliability engineer"), QStringLiteral("go"), 0.92, backend);
    holder(QStringLiteral("Mira Chen"), QString(), QStringLiteral("Go"), 0.64, platform);
    settle();

    smoke = std::make_unique<TestSupport::QmlSmoke>();
    smoke->engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke->engine());
    component.setData(R"(
import QtQuick
import VELQ.Kit
import VELQ.Workspace
Column {
    id: page
    property WorkspaceNavigation navigation
    property string candidateId
    property string chosen
    width: 420
    padding: 20
    spacing: 4
    SkillRow {
        objectName: "goRow"
        width: 380
        navigation: page.navigation
        candidateId: page.candidateId
        skill: "Go"; found: true; confidence: 0.85
        evidence: "Five years of Go services"
        onCandidateChosen: id => page.chosen = id
    }
    SkillRow {
        objectName: "cobolRow"
        width: 380
        navigation: page.navigation
        candidateId: page.candidateId
        skill: "COBOL"; found: false; confidence: 0.1
    }
})", QUrl());
    object.reset(component.createWithInitialProperties(
        {{QStringLiteral("navigation"), QVariant::fromValue(navigation.get())},
         {QStringLiteral("candidateId"), self->persistentModelID().toString()}}));
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    auto *root = qobject_cast<QQuickItem *>(object.get());
    window = std::make_unique<QQuickWindow>();
    window->resize(820, 420);
    window->setColor(Theme::instance().windowBackground());
    root->setParentItem(window->contentItem());
    window->show();
    window->requestActivate();
    frames();

    // Tab to the first row, Return opens its popover at once.
    QQuickItem *goRow = TestSupport::findItem(root, QStringLiteral("goRow"));
    ASSERT_TRUE(goRow);
    goRow->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Return);
    frames();
    QObject *popover = goRow->findChild<QObject *>(QStringLiteral("skillConnectionsPopover"));
    ASSERT_TRUE(popover);
    ASSERT_TRUE(waitUntil([&] {
        frames();
        return popover->property("opened").toBool();
    }));
    auto *content = popover->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content);
    EXPECT_TRUE(TestSupport::findItem(content, QStringLiteral("strongCandidate0")));
    EXPECT_TRUE(TestSupport::findItem(content, QStringLiteral("strongCandidate1")));
    EXPECT_FALSE(TestSupport::findItem(content, QStringLiteral("strongCandidate2")));
    EXPECT_TRUE(TestSupport::findItem(content, QStringLiteral("connectionsDivider")));
    EXPECT_TRUE(TestSupport::findItem(content, QStringLiteral("requiringPosting1")));
    EXPECT_FALSE(TestSupport::findItem(content, QStringLiteral("noConnectionsNote")));
    QQuickItem *compare = TestSupport::findItem(content, QStringLiteral("compareCandidatesButton"));
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->property("text").toString(),
              language == QLatin1String("ru") ? QStringLiteral("Сравнить 3 кандидатов") : QStringLiteral("Compare 3 Candidates"));
    {
        const QString dir = qEnvironmentVariable("VELQ_SCREENSHOT_DIR", QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        EXPECT_TRUE(window->grabWindow().save(dir + QStringLiteral("/review-popover-") + language + QStringLiteral(".png")));
    }

    // The most confident first: Linus; chosen by mouse, reported once the popover is closed.
    QQuickItem *first = TestSupport::findItem(content, QStringLiteral("strongCandidate0"));
    ASSERT_TRUE(first);
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] {
        frames();
        return !object->property("chosen").toString().isEmpty();
    }));
    EXPECT_EQ(object->property("chosen").toString(), linus->persistentModelID().toString());
    EXPECT_FALSE(popover->property("opened").toBool());

    // A skill nobody holds: the header and the note only.
    QQuickItem *cobolRow = TestSupport::findItem(root, QStringLiteral("cobolRow"));
    ASSERT_TRUE(cobolRow);
    cobolRow->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Space);
    QObject *empty = cobolRow->findChild<QObject *>(QStringLiteral("skillConnectionsPopover"));
    ASSERT_TRUE(empty);
    ASSERT_TRUE(waitUntil([&] {
        frames();
        return empty->property("opened").toBool();
    }));
    auto *emptyContent = empty->property("contentItem").value<QQuickItem *>();
    EXPECT_TRUE(TestSupport::findItem(emptyContent, QStringLiteral("noConnectionsNote")));
    EXPECT_FALSE(TestSupport::findItem(emptyContent, QStringLiteral("compareCandidatesButton")));
    EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, SkillRowScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));

} // namespace SkillRowScreenTestFile
