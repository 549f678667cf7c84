// SPDX-License-Identifier: MIT
// The live reasoning display in a panel: fifty cards whose reasoning was revealed earlier
// in the run and one whose reasoning unfolds now. Measured: the processor time per second
// while the reveal plays, and the wake-ups (waits started and animation frames) once every
// reveal has finished, which must be none.
#include "AnimationClock.h"
#include "Utilities/Sleeper.h"
#include "RevealRegistry.h"
#include "Utilities/Clock.h"
#include "model/AgentStep.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

/// The real sleeper, counting the waits it is asked for.
class CountingSleeper final : public Sleeper
{
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken token) override
    {
        ++started;
        co_await Sleeper::system().sleep(duration, token);
    }
    int started = 0;
};

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// A stored chain of four steps with details, keywords, citations and reasoning.
QJsonArray storedChain(int card, bool seenBefore)
{
    auto citation = [](const char *source, bool withQuote) {
        StepCitation c;
        c.source = QString::fromLatin1(source);
        if (withQuote)
            c.quote = QStringLiteral("I led the whole migration in 2021");
        return c;
    };
    QList<AgentStep> steps(4);
    steps[0].kind = AgentStepKind::Listening;
    steps[0].label = QStringLiteral("Candidate talks about the migration (%1)").arg(card);
    steps[1].kind = AgentStepKind::Detected;
    steps[1].label = QStringLiteral("Claims to have led the migration");
    steps[1].detail = QStringLiteral("I led the whole Kubernetes migration at Northwind in 2021");
    steps[1].keywords = {QStringLiteral("Kubernetes"), QStringLiteral("2021")};
    steps[1].citations = {citation("Transcript 12:04", true)};
    steps[2].kind = AgentStepKind::CrossRef;
    steps[2].label = QStringLiteral("Checked against the résumé");
    steps[2].detail = QStringLiteral("The résumé lists the migration under another team");
    steps[2].reasoning = QStringLiteral("The dates are a year apart.");
    steps[2].citations = {citation("Resume — Experience", true), citation("LinkedIn profile", false)};
    steps[3].kind = AgentStepKind::Verdict;
    steps[3].label = QStringLiteral("Role does not match the résumé");
    steps[3].detail = QStringLiteral("In 2021 the résumé places the candidate on the data team");
    steps[3].keywords = {QStringLiteral("data team")};
    steps[3].reasoning = QStringLiteral("Two sources name different teams.");
    QJsonArray array;
    for (const AgentStep &step : steps) {
        if (seenBefore) {
            RevealRegistry::steps().insert(step.id);
            if (&step == &steps.first())
                RevealRegistry::chains().insert(step.id);
        }
        array.append(step.toJson());
    }
    return array;
}

// Arguments: the number of cards revealed earlier in the run (one more reveals now).
void BM_ReasoningPanelReveal(benchmark::State &state)
{
    CountingSleeper sleeper;
    AnimationClock clock(Clock::system(), sleeper);
    AnimationClock::setShared(&clock);
    int ticks = 0;
    QObject::connect(&clock, &AnimationClock::tick, &clock, [&ticks] { ++ticks; });

    for (auto _ : state) {
        state.PauseTiming();
        QVariantList cards;
        for (int card = 0; card < state.range(0); ++card)
            cards.append(storedChain(card, true).toVariantList());
        cards.append(QVariant(storedChain(int(state.range(0)), false).toVariantList()));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import VELQ.Kit
import VELQ.Live
ListView {
    id: panel
    property var cards: []
    width: 460
    height: 900
    spacing: 16
    model: panel.cards.length
    delegate: ReasoningChain {
        required property int index
        width: panel.width
        steps: panel.cards[index]
        verdict: "mismatch"
        keywordPalette: "mismatch"
        animateGradients: false
    }
    onCountChanged: panel.positionViewAtEnd()
})",
                          QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("cards"), cards}}));
        auto *panel = qobject_cast<QQuickItem *>(object.get());
        if (!panel) {
            state.SkipWithError(qPrintable(component.errorString()));
            break;
        }
        QQuickWindow window;
        window.resize(460, 900);
        panel->setParentItem(window.contentItem());
        int frames = 0;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
        window.show();
        QMetaObject::invokeMethod(panel, "positionViewAtEnd");
        state.ResumeTiming();

        // The reveal: 9.6 s until the verdict, then the verdict step's entrance and burst.
        const double cpu0 = processSeconds();
        QElapsedTimer wall;
        wall.start();
        runEventLoop(13500);
        const double revealCpu = processSeconds() - cpu0;
        const double revealWall = double(wall.nsecsElapsed()) / 1e9;
        const int revealTicks = ticks;
        const int revealWaits = sleeper.started;
        const int revealFrames = frames;

        // At rest: nothing may wake.
        const int ticksBefore = ticks;
        const int waitsBefore = sleeper.started;
        const int framesBefore = frames;
        const double restCpu0 = processSeconds();
        runEventLoop(3000);
        state.counters["cpu_percent_during_reveal"] = 100.0 * revealCpu / revealWall;
        state.counters["cpu_percent_at_rest"] = 100.0 * (processSeconds() - restCpu0) / 3.0;
        state.counters["frames_during_reveal"] = revealFrames;
        state.counters["clock_ticks_during_reveal"] = revealTicks;
        state.counters["waits_during_reveal"] = revealWaits;
        state.counters["wakeups_at_rest"] = (ticks - ticksBefore) + (sleeper.started - waitsBefore);
        state.counters["frames_at_rest"] = frames - framesBefore;
    }
    AnimationClock::setShared(nullptr);
}
BENCHMARK(BM_ReasoningPanelReveal)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
