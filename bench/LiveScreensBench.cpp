// SPDX-License-Identifier: MIT
// Processor time of the live interview's screens, as a share of one core, while an
// interview with 30 insights and 500 transcript segments runs and nothing new arrives: the
// main window's interview detail view (1100 × 750) and the floating panel (expanded), with
// motion and with reduced motion. Goals: under 15 % with motion on the software renderer,
// under 1 % with reduced motion. Beside the share it reports the frames each window drew
// per second, which tells whether a cost comes from drawing more often than the motion
// needs or from each frame costing too much.
#include "LiveSessionViewModel.h"
#include "Motion.h"
#include "OverlayWindowController.h"
#include "RevealRegistry.h"
#include "live/InterviewCoordinator.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

double liveProcessSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void runLiveEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The coordinator, fed as its pipeline feeds it, its interview running without capture.
class LiveScreensCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::appendInsight;
    using InterviewCoordinator::setCurrentInterview;
    using InterviewCoordinator::setIsActive;
};

/// A claim check (even @p n) with four reasoning steps, or a follow-up question with two,
/// shown earlier in the run.
AIInsight liveScreensInsight(int n)
{
    AIInsight i;
    const bool claim = n % 2 == 0;
    i.type = claim ? InsightType::Contradiction : InsightType::FollowUp;
    i.title = claim ? QStringLiteral("Team size claim %1").arg(n) : QStringLiteral("Ask about the rollout %1").arg(n);
    i.body = claim ? QStringLiteral("The candidate says the team had twelve engineers; the résumé says eight.")
                   : QStringLiteral("How did you roll the queue out without stopping settlements?");
    i.timestamp = QDateTime::currentDateTimeUtc();
    i.urgency = claim ? InsightUrgency::High : InsightUrgency::Medium;
    if (claim) {
        i.verdict = InsightVerdict::Mismatch;
        i.highlightedQuote = QStringLiteral("I led a team of twelve engineers");
        i.reasoning = QStringLiteral("The numbers differ by a third.");
        i.references = {QStringLiteral("Transcript 12:04"), QStringLiteral("Resume — Experience")};
    }
    i.keywords = {QStringLiteral("twelve"), QStringLiteral("eight")};
    AgentStep detected;
    detected.kind = AgentStepKind::Detected;
    detected.label = QStringLiteral("Claim detected");
    detected.detail = QStringLiteral("Team size: twelve engineers at Northwind");
    detected.keywords = {QStringLiteral("twelve"), QStringLiteral("engineers")};
    AgentStep crossRef;
    crossRef.kind = AgentStepKind::CrossRef;
    crossRef.label = QStringLiteral("Checked against the résumé");
    crossRef.citations = {StepCitation{QUuid::createUuid(), QStringLiteral("Resume — Experience"),
                                       QStringLiteral("Led a team of 8 engineers"), std::nullopt}};
    AgentStep analyzing;
    analyzing.kind = AgentStepKind::Analyzing;
    analyzing.label = QStringLiteral("Comparing the figures");
    analyzing.reasoning = QStringLiteral("Twelve against eight: half again the résumé's figure.");
    AgentStep verdict;
    verdict.kind = claim ? AgentStepKind::Verdict : AgentStepKind::Suggestion;
    verdict.label = claim ? QStringLiteral("Mismatch") : QStringLiteral("Follow up");
    verdict.detail = QStringLiteral("Ask who reported to them and when the team grew.");
    i.agentSteps = claim ? QList<AgentStep>{detected, crossRef, analyzing, verdict} : QList<AgentStep>{detected, verdict};
    RevealRegistry::insights().insert(i.id);
    return i;
}

// Arguments: reduced motion (1) or not (0).
void BM_LiveScreensCpu(benchmark::State &state)
{
    const bool reduced = state.range(0) != 0;
    Motion::instance().setReduceMotion(reduced);
    QTemporaryDir dir;
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("bench.store")));
    ModelContext &context = container->mainContext();
    context.setAutosaveEnabled(false);
    Interview::Fields f;
    f.title = QStringLiteral("Bench");
    f.speakerNameSystem = QStringLiteral("Candidate");
    f.speakerNameMicrophone = QStringLiteral("Interviewer");
    f.speakerNameUnknown = QStringLiteral("Unknown");
    f.createdAt = f.updatedAt = QDateTime::currentDateTimeUtc();
    Interview *interview = context.insert(new Interview(f));

    LiveScreensCoordinator coordinator;
    coordinator.configure(&context);
    coordinator.setCurrentInterview(interview);
    for (int i = 0; i < 500; ++i) {
        coordinator.liveSegmentModel()->upsert(LiveSegment{QStringLiteral("L%1").arg(i),
                                                           i % 2 ? QStringLiteral("candidate") : QStringLiteral("interviewer"),
                                                           QStringLiteral("We moved invoices to an event log (%1).").arg(i),
                                                           i * 4000.0, i * 4000.0 + 3500, 0.9, true});
    }
    // The panel as a real interview fills it: claim checks with their four reasoning steps,
    // follow-up questions and now and then a flagged moment, already revealed.
    for (int i = 0; i < 30; ++i) {
        if (i % 10 == 9)
            coordinator.flagCurrentMoment(QStringLiteral("Moment %1").arg(i));
        else
            coordinator.appendInsight(liveScreensInsight(i));
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    LiveSessionViewModel session;
    session.setCoordinator(&coordinator);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/VELQ/Live/InterviewDetailView.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("session"), QVariant::fromValue(&session)}}));
    auto *view = qobject_cast<QQuickItem *>(object.get());
    if (!view) {
        state.SkipWithError("the detail view did not load");
        return;
    }
    QQuickWindow window;
    window.resize(1100, 750);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(1100, 750));
    window.show();
    OverlayWindowController overlay(coordinator, engine);
    coordinator.setIsActive(true);
    QQuickWindow *panel = overlay.panel();
    if (!panel) {
        state.SkipWithError("the floating panel was not shown");
        return;
    }
    int detailFrames = 0, panelFrames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&detailFrames] { ++detailFrames; });
    QObject::connect(panel, &QQuickWindow::frameSwapped, panel, [&panelFrames] { ++panelFrames; });
    runLiveEventLoop(500);

    double cpu = 0, wall = 0;
    int detailCounted = 0, panelCounted = 0;
    for (auto _ : state) {
        const double cpu0 = liveProcessSeconds();
        const int detail0 = detailFrames, panel0 = panelFrames;
        QElapsedTimer timer;
        timer.start();
        runLiveEventLoop(2000);
        cpu += liveProcessSeconds() - cpu0;
        wall += double(timer.nsecsElapsed()) / 1e9;
        detailCounted += detailFrames - detail0;
        panelCounted += panelFrames - panel0;
    }
    state.counters["cpu_percent_of_one_core"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["detail_view_fps"] = wall > 0 ? detailCounted / wall : 0.0;
    state.counters["floating_panel_fps"] = wall > 0 ? panelCounted / wall : 0.0;
    coordinator.setIsActive(false);
    Motion::instance().setReduceMotion(false);
}
BENCHMARK(BM_LiveScreensCpu)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
