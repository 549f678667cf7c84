// SPDX-License-Identifier: MIT
// Processor time of the live interview's screens, as a share of one core, while an
// interview with 30 insights and 500 transcript segments runs and nothing new arrives: the
// main window's interview detail view (1100 × 750) and the floating panel (expanded), with
// motion and with reduced motion. Goals: under 15 % with motion on the software renderer,
// under 1 % with reduced motion. Beside the share it reports the frames each window drew
// per second, which tells whether a cost comes from drawing more often than the motion
// needs or from each frame costing too much.
#include "Motion.h"
#include "OverlayWindowController.h"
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

    InterviewCoordinator coordinator;
    coordinator.configure(&context);
    coordinator.setCurrentInterview(interview);
    for (int i = 0; i < 500; ++i) {
        coordinator.liveSegmentModel()->upsert(LiveSegment{QStringLiteral("L%1").arg(i),
                                                           i % 2 ? QStringLiteral("candidate") : QStringLiteral("interviewer"),
                                                           QStringLiteral("We moved invoices to an event log (%1).").arg(i),
                                                           i * 4000.0, i * 4000.0 + 3500, 0.9, true});
    }
    for (int i = 0; i < 30; ++i)
        coordinator.flagCurrentMoment(QStringLiteral("Moment %1").arg(i));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/VELQ/Live/InterviewDetailView.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("coordinator"), QVariant::fromValue(static_cast<QObject *>(&coordinator))}}));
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
