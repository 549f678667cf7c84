// SPDX-License-Identifier: MIT
// The live insights panel on screen with 199 cards, its list at its end: what the 200th
// costs on the main thread as it arrives, from the coordinator's list to the panel's
// laid-out list following it and the drawn frame that shows it (goal: under 2 ms including
// the frame), and that the cards already made stay the same items (no delegate is rebuilt).
// The new card is the costly one a user meets: a live claim check with four reasoning
// steps, revealed as it arrives; the older cards are claims with their steps, already
// revealed. Between rounds the panel goes back to where it stood before the 200th came: the
// last row alone is removed, so that the list, its position and the cards in view stay.
#include "AnimationClock.h"
#include "ThreadTime.h"
#include "InsightsPanelModel.h"
#include "RevealRegistry.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>
#include <vector>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <benchmark/benchmark.h>

namespace {

/// The coordinator, fed as its pipeline feeds it.
class FedCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::appendInsight;

    /// Back to @p insights, a list that this one continues, as one change: the panel sees a
    /// shorter list and removes the rows past its end alone (the benchmark's rewind; a live
    /// interview's list only grows).
    void rewindTo(const QList<AIInsight> &insights)
    {
        {
            const QSignalBlocker quiet(this);
            clearInsights();
            for (const AIInsight &i : insights)
                appendInsight(i);
        }
        Q_EMIT insightsChanged();
    }
};

/// A claim check as the pipeline delivers it: four reasoning steps with keywords, a citation
/// of the résumé and a verdict. @p revealed: shown earlier in the run, drawn complete, as a
/// long interview's older cards are; otherwise it reveals its steps as a new card does.
AIInsight benchInsight(int n, bool revealed = true)
{
    AIInsight i;
    i.type = n % 3 == 0 ? InsightType::Contradiction : n % 3 == 1 ? InsightType::FollowUp : InsightType::ResumeMatch;
    i.title = QStringLiteral("Insight %1: team size claim").arg(n);
    i.body = QStringLiteral("The candidate says the team had twelve engineers; the résumé says eight.");
    i.timestamp = QDateTime::currentDateTimeUtc();
    i.verdict = InsightVerdict::Mismatch;
    i.urgency = InsightUrgency::High;
    i.highlightedQuote = QStringLiteral("I led a team of twelve engineers");
    i.reasoning = QStringLiteral("The numbers differ by a third.");
    i.references = {QStringLiteral("Transcript 12:04"), QStringLiteral("Resume — Experience")};
    i.keywords = {QStringLiteral("twelve"), QStringLiteral("eight")};
    AgentStep detected;
    detected.kind = AgentStepKind::Detected;
    detected.label = QStringLiteral("Claim detected");
    detected.detail = QStringLiteral("Team size: twelve engineers at Northwind");
    detected.keywords = {QStringLiteral("twelve"), QStringLiteral("engineers")};
    AgentStep crossRef;
    crossRef.kind = AgentStepKind::CrossRef;
    crossRef.label = QStringLiteral("Checked against the résumé");
    crossRef.detail = QStringLiteral("Experience, Northwind 2019–2023");
    crossRef.citations = {StepCitation{QUuid::createUuid(), QStringLiteral("Resume — Experience"),
                                       QStringLiteral("Led a team of 8 engineers"), std::nullopt},
                          StepCitation{QUuid::createUuid(), QStringLiteral("Transcript 12:04"),
                                       QStringLiteral("I led a team of twelve engineers"), std::nullopt}};
    AgentStep analyzing;
    analyzing.kind = AgentStepKind::Analyzing;
    analyzing.label = QStringLiteral("Comparing the figures");
    analyzing.reasoning = QStringLiteral("Twelve against eight: the claim is half again the résumé's figure.");
    analyzing.keywords = {QStringLiteral("twelve"), QStringLiteral("eight")};
    AgentStep verdict;
    verdict.kind = AgentStepKind::Verdict;
    verdict.label = QStringLiteral("Mismatch");
    verdict.detail = QStringLiteral("Ask who reported to them and when the team grew.");
    i.agentSteps = {detected, crossRef, analyzing, verdict};
    if (revealed) {
        RevealRegistry::insights().insert(i.id);
        RevealRegistry::chains().insert(detected.id);
        for (const AgentStep &step : std::as_const(i.agentSteps))
            RevealRegistry::steps().insert(step.id);
    }
    return i;
}

/// Waits for the next frame @p window draws. @return whether it was drawn.
bool waitForPanelFrame(QQuickWindow &window)
{
    QEventLoop frame;
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, [&] {
        drawn = true;
        frame.quit();
    });
    QTimer::singleShot(5000, &frame, &QEventLoop::quit);
    window.update();
    frame.exec();
    return drawn;
}

/// Waits until @p panel asks its view to follow the end of the list.
void waitForFollow(InsightsPanelModel &panel)
{
    QEventLoop follow;
    QObject::connect(&panel, &InsightsPanelModel::scrollToEndRequested, &follow, &QEventLoop::quit);
    QTimer::singleShot(5000, &follow, &QEventLoop::quit);
    follow.exec();
}

QQuickItem *itemAt(QQuickItem *list, int row)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
}

/// Whether @p list shows its last row with that row's bottom at its own bottom edge.
bool showsItsEnd(QQuickItem *list)
{
    const int count = list->property("count").toInt();
    QQuickItem *last = count > 0 ? itemAt(list, count - 1) : nullptr;
    if (!last || !last->isVisible())
        return false;
    const QRectF inList = last->mapRectToItem(list, last->boundingRect());
    return std::abs(inList.bottom() - list->height()) < 2;
}

/// Brings @p list to its end as a user who scrolled there finds it, drawn: a page at a
/// time, a frame each, so that the list lays out and measures every row on the way (a list
/// of rows of many heights knows its length only from the rows it has made).
void scrollToEnd(QQuickItem *list, QQuickWindow &window)
{
    const int rows = list->property("count").toInt();
    for (int pages = 0; pages < 4 * rows && !showsItsEnd(list); ++pages) {
        const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble()
            - list->height();
        list->setProperty("contentY", std::min(end, list->property("contentY").toDouble() + list->height() * 0.8));
        waitForPanelFrame(window);
    }
}

/// The measured work: the 200th insight reaches the coordinator, the list lays it out and
/// follows it (the panel keeps to the end of its list, as it does while the user has not
/// scrolled away) and the window draws the frame that shows it. Kept out of line so that a
/// profiler can keep to it (perf's call graphs,
/// valgrind --tool=callgrind --toggle-collect='*appendAndLayOut*').
[[gnu::noinline]] bool appendAndLayOut(FedCoordinator &coordinator, const AIInsight &next, QQuickItem *list,
                                       QQuickWindow &window)
{
    coordinator.appendInsight(next);
    // What the list's polish does before the frame, here where it can be timed: the new
    // card is made and laid out. The panel, pinned to the end, follows it as it grows; the
    // rows above settle their heights too (the former newest card folds its minor steps),
    // which the panel's follow a moment later makes up for: here at once, so that the
    // frame shows the list at its end.
    QMetaObject::invokeMethod(list, "forceLayout");
    list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble()
                                      - list->height());
    return waitForPanelFrame(window);
}

void BM_InsightsPanelAppendThe200th(benchmark::State &state)
{
    FedCoordinator coordinator;
    for (int n = 0; n < 199; ++n)
        coordinator.appendInsight(benchInsight(n));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport VELQ.Kit\nimport VELQ.Live\nInsightsPanel { width: 440; height: 900 }", QUrl());
    QQuickWindow window;
    window.resize(440, 900);
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("coordinator"), QVariant::fromValue<QObject *>(&coordinator)}}));
    auto *panelItem = qobject_cast<QQuickItem *>(object.get());
    if (!panelItem) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    panelItem->setParentItem(window.contentItem());
    window.show();
    QCoreApplication::processEvents();
    auto *panel = panelItem->property("panel").value<InsightsPanelModel *>();
    QQuickItem *list = panelItem->findChild<QQuickItem *>(QStringLiteral("insightList"));
    if (!panel || !list) {
        state.SkipWithError("the panel did not load");
        return;
    }
    // At the end and following it, as after the user's jump to the latest card (at once,
    // as it is there already).
    scrollToEnd(list, window);
    panel->jumpToLatest();
    waitForPanelFrame(window);
    if (!showsItsEnd(list)) {
        state.SkipWithError("the list did not come to its end");
        return;
    }
    const QList<AIInsight> base = coordinator.insights();

    // The delegates on the list's content item: any item there after the append that was
    // not there before it is a delegate made by the append.
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    const auto delegates = [content] {
        const QList<QQuickItem *> children = content ? content->childItems() : QList<QQuickItem *>();
        return QSet<QQuickItem *>(children.begin(), children.end());
    };

    int rebuilt = 0;
    double cpu = 0;
    std::vector<double> appends;
    qint64 created = 0;
    qint64 objects = 0;
    int drawn = 0;
    double lowestY = 0;
    double highestY = 0;
    bool followPending = false;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to 199 cards, as the panel stood before the 200th arrived: the last row goes
        // (its delegate with it), the list stays at its end. The panel's own follow of the
        // last arrival comes after its short wait, before this round starts.
        coordinator.rewindTo(base);
        if (std::exchange(followPending, false))
            waitForFollow(*panel);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waitForPanelFrame(window);
        const double startY = list->property("contentY").toDouble();
        lowestY = rounds == 0 ? startY : std::min(lowestY, startY);
        highestY = rounds == 0 ? startY : std::max(highestY, startY);
        ++rounds;
        QQuickItem *before = itemAt(list, 198);
        const AIInsight next = benchInsight(199, false);
        const QSet<QQuickItem *> madeBefore = delegates();
        // VELQ_BENCH_GC_FIRST=1 collects the script heap's garbage before each append, so
        // that a profile shows the card's own work apart from the collections its
        // allocations set off now and then.
        if (qEnvironmentVariableIsSet("VELQ_BENCH_GC_FIRST"))
            engine.collectGarbage();
        state.ResumeTiming();

        const double cpu0 = Bench::threadCpuSeconds();
        const bool frameDrawn = appendAndLayOut(coordinator, next, list, window);
        const double spent = Bench::threadCpuSeconds() - cpu0;
        cpu += spent;
        appends.push_back(spent);

        state.PauseTiming();
        followPending = true;
        if (before && itemAt(list, 198) != before)
            ++rebuilt;
        created += (delegates() - madeBefore).size();
        // The new card: made, shown, in the list's view with its bottom at the list's
        // bottom edge (the list followed it), in the frame just drawn.
        if (QQuickItem *card = itemAt(list, 199)) {
            objects += 1 + card->findChildren<QObject *>().size();
            if (frameDrawn && showsItsEnd(list))
                ++drawn;
        }
        state.ResumeTiming();
    }
    // Per append: at most one, the new card's (none when the list takes up a card it put
    // aside); more means existing cards were made again.
    state.counters["delegates_created_per_append"] = double(created) / double(state.iterations());
    state.counters["rebuilt_delegates"] = rebuilt;
    state.counters["objects_per_card"] = double(objects) / double(state.iterations());
    // 1 when every round drew the new card at the list's bottom edge.
    state.counters["new_card_drawn"] = double(drawn) / double(state.iterations());
    // How far the list's position before the append wandered over the rounds (0: each round
    // starts where the last did).
    state.counters["start_drift_px"] = highestY - lowestY;
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    // The middle append: the mean also carries the script heap's collections, which some
    // appends set off and others not, and a shared machine's hiccups; comparing two builds,
    // the median moves less from run to run.
    if (!appends.empty()) {
        std::nth_element(appends.begin(), appends.begin() + appends.size() / 2, appends.end());
        state.counters["cpu_ms_median"] = appends[appends.size() / 2] * 1000;
    }
    object.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_InsightsPanelAppendThe200th)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
