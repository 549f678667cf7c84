// SPDX-License-Identifier: MIT
// A stored insight's reasoning chain on screen, in virtual time: it plays once with its
// timings, is saved frame by frame in English and Russian, folds its minor steps, opens a
// citation by keyboard and the fold by mouse, rests without a single frame of the
// animation clock, and is complete at once when built again.
#include "ReasoningFixture.h"

#include "AwaitTask.h"
#include "FindItem.h"
#include "QmlSmoke.h"
#include "ReasoningChainModel.h"
#include "TestPaths.h"
#include "VirtualAnimationDriver.h"

#include <QAbstractAnimation>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace ReasoningTest;

namespace {

using TestSupport::Among;
using TestSupport::findItem;
using TestSupport::VirtualAnimationDriver;

struct Texts
{
    QString heard, claim, claimDetail, checked, checkedDetail, checkedReasoning, verdict, verdictDetail, verdictReasoning;
};

Texts textsFor(bool russian)
{
    if (russian)
        return {QStringLiteral("Кандидат рассказывает о миграции"),
                QStringLiteral("Утверждает, что руководил миграцией"),
                QStringLiteral("«Я руководил всей миграцией на Kubernetes в Northwind в 2021 году»"),
                QStringLiteral("Сверено с резюме"),
                QStringLiteral("В резюме миграция указана за другой командой"),
                QStringLiteral("Даты в резюме и слова кандидата расходятся на год."),
                QStringLiteral("Роль не совпадает с резюме"),
                QStringLiteral("По резюме в 2021 году кандидат работал в команде данных"),
                QStringLiteral("Два источника называют разные команды.")};
    return {QStringLiteral("Candidate talks about the migration"),
            QStringLiteral("Claims to have led the migration"),
            QStringLiteral("\u201cI led the whole Kubernetes migration at Northwind in 2021\u201d"),
            QStringLiteral("Checked against the résumé"),
            QStringLiteral("The résumé lists the migration under another team"),
            QStringLiteral("The dates in the résumé and the candidate's words are a year apart."),
            QStringLiteral("Role does not match the résumé"),
            QStringLiteral("In 2021 the résumé places the candidate on the data team"),
            QStringLiteral("Two sources name different teams.")};
}

QList<AgentStep> storedSteps(bool russian)
{
    const Texts t = textsFor(russian);
    AgentStep heard = step(AgentStepKind::Listening, t.heard);
    AgentStep claim = step(AgentStepKind::Detected, t.claim, t.claimDetail);
    claim.keywords = {QStringLiteral("Kubernetes"), QStringLiteral("2021")};
    StepCitation transcript;
    transcript.source = QStringLiteral("Transcript 12:04");
    transcript.quote = t.claimDetail;
    claim.citations = {transcript};
    AgentStep checked = step(AgentStepKind::CrossRef, t.checked, t.checkedDetail);
    checked.reasoning = t.checkedReasoning;
    StepCitation resume;
    resume.source = QStringLiteral("Resume — Experience");
    resume.detail = russian ? QStringLiteral("Northwind, 2020–2022, команда данных") : QStringLiteral("Northwind, 2020–2022, data team");
    resume.quote = russian ? QStringLiteral("Поддерживал хранилище данных и отчёты") : QStringLiteral("Maintained the data warehouse and reporting");
    StepCitation linkedIn;
    linkedIn.source = QStringLiteral("LinkedIn profile");
    checked.citations = {resume, linkedIn};
    AgentStep verdict = step(AgentStepKind::Verdict, t.verdict, t.verdictDetail);
    verdict.keywords = {russian ? QStringLiteral("команде данных") : QStringLiteral("data team")};
    verdict.reasoning = t.verdictReasoning;
    return {heard, claim, checked, verdict};
}

class ChainScreen : public VirtualClock, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        VirtualClock::SetUp();
        driver.install();
    }
    void TearDown() override
    {
        VirtualClock::TearDown();
        driver.uninstall();
    }

    /// Moves virtual time to @p seconds since the chain was built, in frames of 16 ms.
    void playTo(double seconds)
    {
        while (now() - m_origin < seconds - 1e-9) {
            time.advance(16ms);
            driver.advance();
            QCoreApplication::processEvents();
        }
    }
    /// Loads the chain stage into @p smoke with @p steps (as stored JSON) and @p properties,
    /// and starts the chain's clock: its root, or null (the smoke's warnings say why).
    QQuickItem *loadStage(TestSupport::QmlSmoke &smoke, const QList<AgentStep> &steps, QVariantMap properties = {})
    {
        QJsonArray stepsJson;
        for (const AgentStep &s : steps)
            stepsJson.append(s.toJson());
        properties.insert(QStringLiteral("steps"), stepsJson.toVariantList());
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        m_origin = now();
        return qobject_cast<QQuickItem *>(
            smoke.load(QUrl::fromLocalFile(TestSupport::TestPaths::source(QStringLiteral("tests/reasoning/ChainStage.qml"))),
                       properties));
    }
    void shoot(TestSupport::QmlSmoke &smoke, const QString &name)
    {
        smoke.renderFrames(1);
        EXPECT_FALSE(smoke.saveScreenshot(QStringLiteral("reasoning-%1-%2").arg(name, GetParam())).isEmpty()) << qPrintable(name);
    }

    VirtualAnimationDriver driver{time};
    double m_origin = 0;
};

} // namespace

TEST_P(ChainScreen, AStoredInsightsReasoningPlaysOnceAndThenRests)
{
    const bool russian = GetParam() == QLatin1String("ru");
    TextPicker::instance().setLanguage(GetParam());
    const QList<AgentStep> steps = storedSteps(russian);
    TestSupport::QmlSmoke smoke;
    QQuickItem *root = loadStage(smoke, steps);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    QQuickItem *chainItem = findItem(root, QStringLiteral("chain"), Among::All);
    ASSERT_NE(chainItem, nullptr);
    auto *chain = chainItem->property("chain").value<ReasoningChainModel *>();
    ASSERT_NE(chain, nullptr);
    auto row = [&](int i) { return findItem(root, QStringLiteral("step:") + steps.at(i).id.toString(QUuid::WithoutBraces), Among::All); };
    auto shown = [&](QQuickItem *item) { return item && item->isVisible() && item->opacity() > 0.99; };

    // Nothing during the lead-in; the listening step at 0.6 s, whole at once.
    playTo(0.5);
    EXPECT_EQ(chain->visibleCount(), 0);
    playTo(1.0);
    ASSERT_EQ(chain->visibleCount(), 1);
    EXPECT_TRUE(shown(findItem(row(0), QStringLiteral("listeningLabel"), Among::All)));
    shoot(smoke, QStringLiteral("01-listening"));

    // The claim at 2.2 s: its thinking phrase until 3.0 s, then the label and the detail stream.
    playTo(2.6);
    ASSERT_EQ(chain->visibleCount(), 2);
    EXPECT_TRUE(shown(findItem(row(1), QStringLiteral("thinkingPhrase"), Among::All)));
    shoot(smoke, QStringLiteral("02-claim-thinking"));
    playTo(3.45);
    QQuickItem *detail = findItem(findItem(row(1), QStringLiteral("streamingDetail"), Among::All), QStringLiteral("detailText"), Among::All);
    ASSERT_NE(detail, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    const QString partial = detail->property("text").toString();
    EXPECT_FALSE(partial.isEmpty());
    EXPECT_LT(partial.size(), textsFor(russian).claimDetail.size()) << "the detail is still streaming";
    shoot(smoke, QStringLiteral("03-claim-streaming"));

    // The cross-reference at 4.6 s; its reasoning line, open, waits unseen for the detail
    // and costs no frames meanwhile, then shimmers.
    playTo(5.2);
    ASSERT_EQ(chain->visibleCount(), 3);
    EXPECT_TRUE(shown(findItem(row(2), QStringLiteral("thinkingPhrase"), Among::All)));
    QQuickItem *reasoningShimmer = findItem(row(2), QStringLiteral("reasoningShimmer"), Among::All);
    ASSERT_NE(reasoningShimmer, nullptr);
    EXPECT_FALSE(reasoningShimmer->property("animating").toBool()) << "the hidden line stands still";
    shoot(smoke, QStringLiteral("04-crossref-thinking"));
    playTo(7.0);
    EXPECT_TRUE(reasoningShimmer->property("animating").toBool()) << "the active step's reasoning line shimmers";
    EXPECT_TRUE(clock.isRunning());
    EXPECT_TRUE(findItem(row(2), QStringLiteral("citation:Resume — Experience"), Among::All)->opacity() > 0.99);
    shoot(smoke, QStringLiteral("05-crossref-revealed"));

    // The verdict at 7.8 s; its label and the released verdict at 9.6 s.
    playTo(9.0);
    EXPECT_EQ(root->property("verdicts").toInt(), 0);
    shoot(smoke, QStringLiteral("06-verdict-thinking"));
    playTo(9.7);
    EXPECT_EQ(root->property("verdicts").toInt(), 1);
    EXPECT_EQ(root->property("stepsRevealed").toInt(), 4);
    shoot(smoke, QStringLiteral("07-verdict-revealed"));

    // At rest: the minor steps folded behind the control, the reasoning lines closed, and
    // no frame and no timer left running.
    playTo(14.0);
    EXPECT_TRUE(chain->chainComplete());
    EXPECT_FALSE(shown(row(0)));
    EXPECT_FALSE(shown(row(2)));
    QQuickItem *expand = findItem(root, QStringLiteral("expandSteps"), Among::All);
    ASSERT_TRUE(shown(expand));
    EXPECT_EQ(expand->property("text").toString(), russian ? QStringLiteral("Показать ещё 2 шага") : QStringLiteral("Show 2 more steps"));
    EXPECT_FALSE(clock.isRunning()) << "a chain at rest asks for no frames";
    EXPECT_EQ(time.pendingSleeps(), 0) << "a chain at rest waits on no timer";
    shoot(smoke, QStringLiteral("08-at-rest-folded"));

    // The fold opens by mouse.
    const QPointF centre = expand->mapToScene(QPointF(expand->width() / 2, expand->height() / 2));
    QTest::mouseClick(smoke.window(), Qt::LeftButton, {}, centre.toPoint());
    playTo(15.0);
    EXPECT_TRUE(chain->expanded());
    EXPECT_TRUE(shown(row(0)));
    EXPECT_TRUE(shown(row(2)));
    EXPECT_TRUE(shown(findItem(root, QStringLiteral("collapseSteps"), Among::All)));
    shoot(smoke, QStringLiteral("09-expanded"));

    // A citation's popover opens by keyboard: Tab to the pill, then Space.
    QQuickItem *pill = findItem(row(2), QStringLiteral("citation:Resume — Experience"), Among::All);
    ASSERT_NE(pill, nullptr);
    for (int k = 0; k < 20 && !pill->hasActiveFocus(); ++k)
        QTest::keyClick(smoke.window(), Qt::Key_Tab);
    ASSERT_TRUE(pill->hasActiveFocus());
    QTest::keyClick(smoke.window(), Qt::Key_Space);
    playTo(15.5);
    EXPECT_TRUE(pill->property("popoverOpen").toBool());
    shoot(smoke, QStringLiteral("10-citation-popover"));
    QTest::keyClick(smoke.window(), Qt::Key_Escape);
    playTo(16.0);
    EXPECT_FALSE(pill->property("popoverOpen").toBool());
    // By mouse: a click opens it, a second one closes it; a pill with nothing to show
    // opens nothing.
    auto click = [&](QQuickItem *item) {
        QTest::mouseClick(smoke.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    click(pill);
    playTo(16.2);
    EXPECT_TRUE(pill->property("popoverOpen").toBool());
    click(pill);
    playTo(16.4);
    EXPECT_FALSE(pill->property("popoverOpen").toBool());
    QQuickItem *bare = findItem(row(2), QStringLiteral("citation:LinkedIn profile"), Among::All);
    ASSERT_NE(bare, nullptr);
    click(bare);
    playTo(16.6);
    EXPECT_FALSE(bare->property("popoverOpen").toBool());

    // Built again (the card scrolled away and back): complete at once, nothing replays.
    root->setProperty("showChain", false);
    playTo(17.0);
    root->setProperty("showChain", true);
    playTo(17.1);
    chainItem = findItem(root, QStringLiteral("chain"), Among::All);
    ASSERT_NE(chainItem, nullptr);
    chain = chainItem->property("chain").value<ReasoningChainModel *>();
    EXPECT_TRUE(chain->chainComplete());
    EXPECT_EQ(chain->visibleCount(), 4);
    EXPECT_EQ(root->property("verdicts").toInt(), 2);
    playTo(30.0);
    EXPECT_EQ(root->property("stepsRevealed").toInt(), 4) << "a chain shown again adds no step";
    QQuickItem *staticDetail = findItem(row(1), QStringLiteral("staticDetail"), Among::All);
    ASSERT_NE(staticDetail, nullptr);
    EXPECT_TRUE(shown(staticDetail));
    EXPECT_EQ(findItem(row(1), QStringLiteral("streamingDetail")), nullptr) << "the stream is over";
    EXPECT_EQ(findItem(staticDetail, QStringLiteral("detailText"), Among::All)->property("text").toString(), textsFor(russian).claimDetail);
    EXPECT_FALSE(clock.isRunning());
    shoot(smoke, QStringLiteral("11-built-again"));

    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(ChainScreen, ADetailWithNothingToStreamShowsWithoutABindingLoop)
{
    // A detail of no words, or any detail under reduce motion, has nothing to stream: the row
    // shows it complete at the detail's moment, and no stream ends inside the binding that
    // would have started it.
    const bool russian = GetParam() == QLatin1String("ru");
    TextPicker::instance().setLanguage(GetParam());
    const Texts t = textsFor(russian);
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "reduce motion" : "motion");
        Motion::instance().setReduceMotion(still);
        const QList<AgentStep> steps{step(AgentStepKind::Detected, t.claim, QString()),
                                     step(AgentStepKind::CrossRef, t.checked, QStringLiteral("   "), 1),
                                     step(AgentStepKind::Verdict, t.verdict, t.verdictDetail)};
        TestSupport::QmlSmoke smoke;
        QQuickItem *root = loadStage(smoke, steps);
        ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        playTo(12.0);
        EXPECT_EQ(root->property("verdicts").toInt(), 1);
        for (const AgentStep &s : steps) {
            QQuickItem *row = findItem(root, QStringLiteral("step:") + s.id.toString(QUuid::WithoutBraces), Among::All);
            ASSERT_NE(row, nullptr);
            QQuickItem *staticDetail = findItem(row, QStringLiteral("staticDetail"));
            if (s.detail.value_or(QString()).trimmed().isEmpty()) {
                EXPECT_EQ(staticDetail, nullptr) << "a detail of no words shows as none";
            } else {
                ASSERT_NE(staticDetail, nullptr) << "the detail shows, complete";
                EXPECT_EQ(findItem(staticDetail, QStringLiteral("detailText"), Among::All)->property("text").toString(), *s.detail);
            }
            EXPECT_EQ(findItem(row, QStringLiteral("streamingDetail")), nullptr) << "no stream shows";
        }
        if (!still)
            shoot(smoke, QStringLiteral("12-empty-details"));
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    }
    Motion::instance().setReduceMotion(false);
}

TEST_P(ChainScreen, AStreamThatEndsAtOnceDoesNotEndInsideTheBindingThatStartedIt)
{
    // Under reduce motion a detail's stream ends the moment it starts. A row turns its
    // stream on by a binding that also reads whether the stream has ended: told inside that
    // binding, the end would loop back into it.
    Motion::instance().setReduceMotion(true);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke.engine());
    component.setData(R"(import QtQuick
import VELQ.Kit
import VELQ.Live
Item {
    id: stage
    property bool shown: false
    property bool ended: false
    property int ends: 0
    width: 300; height: 80
    StreamingDetail {
        width: 300
        fullText: "Led the whole migration"
        kind: "analyzing"
        play: stage.shown && !stage.ended
        onCompleted: { stage.ended = true; stage.ends += 1 }
    }
})", QUrl());
    std::unique_ptr<QObject> stage(component.create());
    ASSERT_NE(stage, nullptr) << qPrintable(component.errorString());
    stage->setProperty("shown", true);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return stage->property("ended").toBool(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(stage->property("ends").toInt(), 1);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    Motion::instance().setReduceMotion(false);
}

TEST_P(ChainScreen, EachNewWordOfAStreamedLabelFadesIn)
{
    // As a streamed detail's words do: the newest word comes out faint and is whole 0.15 s
    // later, while the words before it stay as they were.
    const bool russian = GetParam() == QLatin1String("ru");
    const QString label = textsFor(russian).claim;
    const QStringList words = label.split(QLatin1Char(' '));
    ASSERT_GE(words.size(), 3);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke.engine());
    component.setData("import QtQuick\nimport VELQ.Kit\nimport VELQ.Live\nStreamingLabel { width: 560; font.pixelSize: 20; color: \"black\" }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << qPrintable(component.errorString());
    auto *item = qobject_cast<QQuickItem *>(object.get());
    item->setProperty("text", label);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(580, 60);
    item->setParentItem(window.contentItem());
    window.show();
    TestSupport::drawFrames(&window, 2);
    QQuickItem *streamed = findItem(item, QStringLiteral("streamedLabel"), Among::All);
    ASSERT_NE(streamed, nullptr);

    // How dark the darkest pixel is over the characters [from, to) of the shown text.
    const auto ink = [&](int from, int to) {
        QFont font = item->property("font").value<QFont>();
        const QFontMetricsF metrics(font);
        const QString shown = streamed->property("text").toString();
        const int left = int(metrics.horizontalAdvance(shown.left(from))) + 1;
        const int right = int(metrics.horizontalAdvance(shown.left(to))) - 1;
        TestSupport::drawFrames(&window);
        const QImage picture = window.grabWindow();
        int darkest = 0;
        for (int y = 0; y < std::min(picture.height(), int(streamed->height())); ++y)
            for (int x = left; x < right; ++x)
                darkest = std::max(darkest, 255 - qGray(picture.pixel(x, y)));
        return darkest;
    };

    m_origin = now();
    item->setProperty("play", true);
    int start = 0;
    for (int n = 1; n <= words.size(); ++n) {
        SCOPED_TRACE(n);
        // The frame the n-th word comes out in.
        for (int frame = 0; frame < 100 && streamed->property("text").toString().split(QLatin1Char(' ')).size() < n; ++frame)
            playTo(now() - m_origin + 0.016);
        const QString shown = streamed->property("text").toString();
        ASSERT_EQ(shown.split(QLatin1Char(' ')).size(), n);
        if (n > 1)
            start += int(words.at(n - 2).size()) + 1;
        EXPECT_EQ(streamed->property("fadeFrom").toInt(), start) << "the newest word fades";
        EXPECT_LT(streamed->property("fadeOpacity").toDouble(), 0.5);
        if (n == 2) {
            const int before = ink(0, start - 1);
            EXPECT_GT(before, 150);
            EXPECT_LT(ink(start, int(shown.size())), before / 2) << "the newest word is still faint";
        }
    }
    // 0.15 s after the last word every word is whole.
    playTo(now() - m_origin + 0.16);
    EXPECT_DOUBLE_EQ(streamed->property("fadeOpacity").toDouble(), 1.0);
    EXPECT_EQ(streamed->property("text").toString(), label);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(ChainScreen, AChainOutOfSightOrUnderReduceMotionPlaysWithoutAnimating)
{
    // A chain plays its entrance whether or not anyone sees it (its card may sit on the hidden
    // tab), but only a chain in sight with motion allowed lets its rows and reasoning lines
    // ease (fades, springs, the icon's bounce): out of sight or under reduce motion each part
    // takes its look at once, so the window is not redrawn for frames nobody sees.
    const bool russian = GetParam() == QLatin1String("ru");
    TextPicker::instance().setLanguage(GetParam());
    struct Case
    {
        const char *name;
        bool inSight;
        bool reduceMotion;
        bool eases;
    };
    const Case cases[] = {
        {"in sight, motion", true, false, true},
        {"out of sight, motion", false, false, false},
        {"in sight, reduce motion", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Motion::instance().setReduceMotion(c.reduceMotion);
        TestSupport::QmlSmoke smoke;
        QQuickItem *root = loadStage(smoke, storedSteps(russian), {{QStringLiteral("chainInSight"), c.inSight}});
        ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        // Whether any row or reasoning line let its changes ease, at any frame of the play.
        int easing = 0;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (item->property("animated").toBool())
                ++easing;
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        while (now() - m_origin < 12.0) {
            time.advance(16ms);
            driver.advance();
            QCoreApplication::processEvents();
            look(root);
        }
        // The whole chain played, seen or not.
        EXPECT_EQ(root->property("verdicts").toInt(), 1);
        EXPECT_EQ(easing > 0, c.eases);
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    }
    Motion::instance().setReduceMotion(false);
}

TEST_P(ChainScreen, ALiveChainMakesItsExpandControlAheadAndShowsItWhenItTurnsOlder)
{
    // The newest card's chain never folds; once all its steps are out it makes its expand
    // control, hidden, so that turning older (as a newer card comes in) only shows it.
    TextPicker::instance().setLanguage(GetParam());
    const QList<AgentStep> steps = storedSteps(GetParam() == QLatin1String("ru"));
    TestSupport::QmlSmoke smoke;
    QQuickItem *root = loadStage(smoke, steps, {{QStringLiteral("live"), true}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    auto row = [&](int i) { return findItem(root, QStringLiteral("step:") + steps.at(i).id.toString(QUuid::WithoutBraces), Among::All); };

    playTo(5.0);
    EXPECT_EQ(findItem(root, QStringLiteral("expandSteps"), Among::All), nullptr) << "not while steps are still coming";
    playTo(14.0);
    QQuickItem *expand = findItem(root, QStringLiteral("expandSteps"), Among::All);
    ASSERT_NE(expand, nullptr);
    EXPECT_FALSE(expand->isVisible());
    EXPECT_TRUE(row(0)->isVisible() && row(0)->height() > 0) << "a live chain shows every step";

    root->setProperty("live", false);
    EXPECT_EQ(findItem(root, QStringLiteral("expandSteps"), Among::All), expand) << "the control made ahead is the one shown";
    EXPECT_TRUE(expand->isVisible());
    EXPECT_EQ(row(0)->height(), 0.0);
    EXPECT_FALSE(row(0)->isVisible()) << "a folded step is not drawn";
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, ChainScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
