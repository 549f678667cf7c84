// SPDX-License-Identifier: MIT
// The reveal of a reasoning chain in virtual time: when each step comes out, the pause
// each kind earns, when the verdict is released, how the minor steps fold, and that a
// chain shown again in the same run is complete at once.
#include "ReasoningFixture.h"

#include "Golden.h"
#include "ReasoningChainModel.h"
#include "ReasoningRules.h"
#include "model/RawEnum.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace ReasoningTest;
using Kind = AgentStepKind;

namespace {

class ReasoningChain : public VirtualClock
{
protected:
    /// One line per thing that happened, stamped with the virtual time since @p start.
    struct Recorder
    {
        Recorder(ReasoningChainModel &model, const TestSupport::VirtualTime &time, qint64 start, QString &log)
        {
            auto stamp = [&time, start] { return QStringLiteral("%1").arg(double(time.monotonicMs() - start) / 1000.0, 6, 'f', 3); };
            QObject::connect(&model, &ReasoningChainModel::stepRevealed, &model, [&model, &log, stamp] {
                log += QStringLiteral("%1  step %2 out: %3\n").arg(stamp()).arg(model.visibleCount()).arg(states(model));
            });
            QObject::connect(&model, &ReasoningChainModel::verdictRevealed, &model, [&log, stamp] {
                log += QStringLiteral("%1  verdict released\n").arg(stamp());
            });
        }
    };

    /// The state of each step that is out, in order ("+" complete, "*" active), and
    /// in brackets those folded away.
    static QString states(const ReasoningChainModel &model)
    {
        QString s;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QString state = model.stepState(i);
            const QChar mark = state == QLatin1String("complete") ? QLatin1Char('+') : state == QLatin1String("active") ? QLatin1Char('*') : QLatin1Char('.');
            s += model.isStepVisible(i) ? QString(mark) : QStringLiteral("(%1)").arg(mark);
        }
        return s;
    }

    /// Plays a chain of @p kinds from its first appearance to its rest and describes it.
    QString play(const QString &title, const QList<Kind> &kinds, bool live, bool stillMotion = false)
    {
        QList<AgentStep> steps;
        for (const Kind kind : kinds)
            steps.append(step(kind, rawValue(kind)));
        Motion::instance().setReduceMotion(stillMotion);
        const qint64 start = time.monotonicMs();
        QString log = QStringLiteral("## %1\n").arg(title);
        {
            ReasoningChainModel model;
            QAbstractItemModelTester modelRows(qobject_cast<QAbstractItemModel *>(model.rows()),
                QAbstractItemModelTester::FailureReportingMode::Fatal);
            model.setSteps(steps);
            model.setLive(live);
            Recorder recorder(model, time, start, log);
            model.appear();
            runOut();
            log += QStringLiteral("%1  at rest: %2, complete %3, control \"%4\"\n")
                       .arg(double(time.monotonicMs() - start) / 1000.0, 6, 'f', 3)
                       .arg(states(model))
                       .arg(model.chainComplete() ? QStringLiteral("yes") : QStringLiteral("no"))
                       .arg(model.showsExpandControl() ? model.expandText() : QString());
        }
        Motion::instance().setReduceMotion(false);
        return log + QLatin1Char('\n');
    }

};

} // namespace

TEST_F(ReasoningChain, RevealTimingsMatchTheGoldenTable)
{
    QString table;
    table += play(QStringLiteral("listening, detected, crossRef, verdict (not live)"),
                  {Kind::Listening, Kind::Detected, Kind::CrossRef, Kind::Verdict}, false);
    table += play(QStringLiteral("the same chain, live"), {Kind::Listening, Kind::Detected, Kind::CrossRef, Kind::Verdict}, true);
    table += play(QStringLiteral("every kind, two conclusions"),
                  {Kind::Listening, Kind::Detected, Kind::CrossRef, Kind::Analyzing, Kind::Verdict, Kind::Suggestion}, false);
    table += play(QStringLiteral("suggestion first, then analyzing"), {Kind::Suggestion, Kind::Analyzing}, false);
    table += play(QStringLiteral("no conclusion"), {Kind::Detected, Kind::Analyzing}, false);
    table += play(QStringLiteral("a minor step last"), {Kind::Detected, Kind::Listening}, false);
    table += play(QStringLiteral("major steps only"), {Kind::Detected, Kind::Verdict}, false);
    table += play(QStringLiteral("no steps"), {}, false);
    table += play(QStringLiteral("no steps, reduce motion"), {}, false, true);
    table += play(QStringLiteral("reduce motion"), {Kind::Listening, Kind::CrossRef, Kind::Verdict}, false, true);
    TestSupport::expectGolden(QStringLiteral("reasoning/chain-timeline.txt"), table);
}

TEST_F(ReasoningChain, AChainShownAgainInTheSameRunIsCompleteAtOnce)
{
    const QList<AgentStep> steps{step(Kind::Listening, QStringLiteral("Heard")), step(Kind::CrossRef, QStringLiteral("Checked")),
                                 step(Kind::Verdict, QStringLiteral("Confirmed"))};
    {
        ReasoningChainModel first;
        QAbstractItemModelTester firstRows(qobject_cast<QAbstractItemModel *>(first.rows()),
            QAbstractItemModelTester::FailureReportingMode::Fatal);
        first.setSteps(steps);
        first.appear();
        time.advance(1000ms); // the card scrolls away mid-reveal
    }
    // The card is built again: the chain starts complete before it even appears, then
    // releases the verdict at once and adds no step.
    ReasoningChainModel again;
    QAbstractItemModelTester againRows(qobject_cast<QAbstractItemModel *>(again.rows()),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    again.setSteps(steps);
    EXPECT_EQ(again.visibleCount(), 3);
    EXPECT_EQ(again.rowCount(), 3);
    EXPECT_TRUE(again.chainComplete());
    QSignalSpy revealed(&again, &ReasoningChainModel::stepRevealed);
    QSignalSpy verdict(&again, &ReasoningChainModel::verdictRevealed);
    again.appear();
    EXPECT_EQ(verdict.count(), 1);
    runOut();
    EXPECT_EQ(revealed.count(), 0);
    EXPECT_EQ(verdict.count(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again.stepState(i), QStringLiteral("complete"));
    // Folded, with the control; expanding shows the minor steps, collapsing folds them.
    EXPECT_FALSE(again.isStepVisible(0));
    EXPECT_TRUE(again.showsExpandControl());
    again.setExpanded(true);
    EXPECT_TRUE(again.isStepVisible(0));
    EXPECT_TRUE(again.showsCollapseControl());
    EXPECT_FALSE(again.showsExpandControl());
    EXPECT_FALSE(again.wantsExpandControl());
    // Live (the newest card's chain): no control shown, the expand control wanted ahead.
    again.setExpanded(false);
    again.setLive(true);
    EXPECT_TRUE(again.isStepVisible(0));
    EXPECT_FALSE(again.showsExpandControl());
    EXPECT_TRUE(again.wantsExpandControl());
}

TEST_F(ReasoningChain, ARevealPacesTheListItStartedWithAndNeverShrinks)
{
    ReasoningChainModel model;
    QAbstractItemModelTester modelRows(qobject_cast<QAbstractItemModel *>(model.rows()),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSteps({step(Kind::Detected, QStringLiteral("a")), step(Kind::Verdict, QStringLiteral("b"))});
    model.appear();
    time.advance(600ms);
    ASSERT_EQ(model.visibleCount(), 1);
    // The card renders again with the same steps: the rows are left alone.
    QSignalSpy reset(model.rows(), SIGNAL(modelReset()));
    model.setStepsVariant(model.steps());
    EXPECT_EQ(reset.count(), 0);
    // The list grows under a running reveal: nothing is reset and the reveal keeps the
    // pace and length of the list it started with.
    QList<AgentStep> longer = model.stepList();
    longer.append(step(Kind::Suggestion, QStringLiteral("c")));
    model.setSteps(longer);
    EXPECT_EQ(model.rowCount(), 1);
    runOut();
    EXPECT_EQ(model.visibleCount(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.chainComplete());
}

TEST_F(ReasoningChain, StepsThatDoNotReadShowAsNone)
{
    ReasoningChainModel model;
    QAbstractItemModelTester modelRows(qobject_cast<QAbstractItemModel *>(model.rows()),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setStepsVariant({QVariantMap{{QStringLiteral("kind"), QStringLiteral("pondering")}, {QStringLiteral("label"), 3}}});
    EXPECT_EQ(model.stepCount(), 0);
    QSignalSpy verdict(&model, &ReasoningChainModel::verdictRevealed);
    model.appear();
    runOut();
    EXPECT_EQ(verdict.count(), 1);
    EXPECT_FALSE(model.showsExpandControl());
}

TEST(ReasoningTexts, TheFoldControlCountsInEnglishAndRussian)
{
    struct Case
    {
        int n;
        const char *english;
        const char *russian;
    };
    const Case cases[] = {
        {1, "Show 1 more step", "Показать ещё 1 шаг"},
        {2, "Show 2 more steps", "Показать ещё 2 шага"},
        {3, "Show 3 more steps", "Показать ещё 3 шага"},
        {5, "Show 5 more steps", "Показать ещё 5 шагов"},
        {11, "Show 11 more steps", "Показать ещё 11 шагов"},
        {21, "Show 21 more steps", "Показать ещё 21 шаг"},
        {24, "Show 24 more steps", "Показать ещё 24 шага"},
    };
    for (const Case &c : cases) {
        TextPicker::instance().setLanguage(QStringLiteral("en"));
        EXPECT_EQ(ReasoningRules::expandText(c.n), QString::fromUtf8(c.english));
        TextPicker::instance().setLanguage(QStringLiteral("ru"));
        EXPECT_EQ(ReasoningRules::expandText(c.n), QString::fromUtf8(c.russian));
    }
    EXPECT_EQ(ReasoningRules::collapseText(), QStringLiteral("Свернуть"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(ReasoningRules::collapseText(), QStringLiteral("Show less"));
}
