// SPDX-License-Identifier: MIT
// The live insights panel on screen with 199 cards: what appending the 200th costs on the
// main thread, from the coordinator's list to the panel's laid-out list and its drawn frame
// (goal: under 2 ms including the frame), and that the cards already made stay the same
// items (no delegate is rebuilt). The new card is the costly one a user meets: a live claim
// check with four reasoning steps, revealed as it arrives; the older cards are claims with
// their steps, already revealed.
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
#include <QTimer>

#include <ctime>

#include <benchmark/benchmark.h>

namespace {

/// The coordinator, fed as its pipeline feeds it.
class FedCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::appendInsight;
    using InterviewCoordinator::clearInsights;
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
    if (revealed)
        RevealRegistry::insights().insert(i.id);
    return i;
}

/// Waits for the next frame @p window draws.
void waitForPanelFrame(QQuickWindow &window)
{
    QEventLoop frame;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
    QTimer::singleShot(5000, &frame, &QEventLoop::quit);
    window.update();
    frame.exec();
}

/// The measured work: the 200th insight reaches the coordinator, the list lays it out with
/// the new card in view (the panel follows the newest card) and the window draws the frame
/// that shows it. Kept out of line so that a profiler can keep to it (perf's call graphs,
/// valgrind --tool=callgrind --toggle-collect='*appendAndLayOut*').
[[gnu::noinline]] void appendAndLayOut(FedCoordinator &coordinator, const AIInsight &next, QQuickItem *list,
                                       QQuickWindow &window)
{
    coordinator.appendInsight(next);
    QMetaObject::invokeMethod(list, "forceLayout");
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    waitForPanelFrame(window);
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
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QCoreApplication::processEvents();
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
    qint64 created = 0;
    qint64 objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to 199 cards, the list at its end, as it stood before the 200th arrived.
        coordinator.clearInsights();
        for (const AIInsight &i : base)
            coordinator.appendInsight(i);
        QMetaObject::invokeMethod(list, "forceLayout");
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QCoreApplication::processEvents();
        // The cards of the last round are gone and the window has drawn the panel as it stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waitForPanelFrame(window);
        QQuickItem *before = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, before), Q_ARG(int, 198));
        const AIInsight next = benchInsight(199, false);
        const QSet<QQuickItem *> madeBefore = delegates();
        // VELQ_BENCH_GC_FIRST=1 collects the script heap's garbage before each append, so
        // that a profile shows the card's own work apart from the collections its
        // allocations set off now and then.
        if (qEnvironmentVariableIsSet("VELQ_BENCH_GC_FIRST"))
            engine.collectGarbage();
        state.ResumeTiming();

        const double cpu0 = Bench::threadCpuSeconds();
        appendAndLayOut(coordinator, next, list, window);
        cpu += Bench::threadCpuSeconds() - cpu0;

        state.PauseTiming();
        QQuickItem *after = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, after), Q_ARG(int, 198));
        if (before && after != before)
            ++rebuilt;
        created += (delegates() - madeBefore).size();
        // What the new card is made of: its delegate and every object under it.
        QQuickItem *card = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, 199));
        if (card)
            objects += 1 + card->findChildren<QObject *>().size();
        state.ResumeTiming();
    }
    // Per append: one, the new card's, when it is in view; more means existing cards were
    // made again.
    state.counters["delegates_created_per_append"] = double(created) / double(state.iterations());
    state.counters["rebuilt_delegates"] = rebuilt;
    state.counters["objects_per_card"] = double(objects) / double(state.iterations());
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    object.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_InsightsPanelAppendThe200th)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
