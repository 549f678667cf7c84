// SPDX-License-Identifier: MIT
// The aurora background is on screen behind most of the interface: its noise, one frame,
// and the processor time a shown or hidden aurora window costs.
#include "AuroraPainter.h"
#include "SimplexNoise.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

void BM_NoiseSample(benchmark::State &state)
{
    const SimplexNoise noise(42);
    float x = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(noise.noise(x, x * 0.37f + 5.0f));
        x += 0.013f;
    }
}
BENCHMARK(BM_NoiseSample);

// One frame at the main window's default size: colours at the first argument's pixels per
// point, finished (with its grain) at the second's, both in percent (0: the first).
void BM_AuroraFrame(benchmark::State &state)
{
    AuroraPainter::Frame frame;
    frame.size = QSizeF(1100, 750);
    frame.scale = double(state.range(0)) / 100.0;
    frame.pixelScale = double(state.range(1)) / 100.0;
    frame.level = 0.3;
    for (auto _ : state) {
        frame.time += 0.025f;
        benchmark::DoNotOptimize(AuroraPainter::render(AuroraPainter::Fields::shared(), frame));
    }
}
BENCHMARK(BM_AuroraFrame)->Args({33, 0})->Args({33, 100})->Args({50, 0})->Args({100, 0})->Unit(benchmark::kMillisecond);

// The grain over a whole frame at full resolution: straight on the pixels, and through the
// painter as drawGrain draws it.
void BM_AuroraGrain(benchmark::State &state)
{
    QImage image(1100, 750, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 60, 200, 180));
    for (auto _ : state) {
        if (state.range(0) == 0) {
            AuroraPainter::applyGrain(image, 1.0);
        } else {
            QPainter painter(&image);
            AuroraPainter::drawGrain(painter, QSizeF(1100, 750));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AuroraGrain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the software renderer does for an aurora at every frame while it moves: two key
// pictures of the window's size drawn over the frame, each at its share of the cross-fade.
// Arguments: the pictures turned over by a mirroring transform at every frame (1) or once
// when they were made (0); smoothed (1) or sampled as they are (0).
void BM_AuroraCrossFadeFrame(benchmark::State &state)
{
    const bool turnedEachFrame = state.range(0) != 0;
    const bool smooth = state.range(1) != 0;
    AuroraPainter::Frame frame;
    frame.size = QSizeF(1100, 700);
    frame.scale = frame.pixelScale = 1.0 / 3.0;
    frame.extraBlur = 35;
    const QSize pixels(1100, 700);
    QImage first = AuroraPainter::render(AuroraPainter::Fields::shared(), frame)
                       .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    frame.time = 3.0f;
    QImage second = AuroraPainter::render(AuroraPainter::Fields::shared(), frame)
                        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!turnedEachFrame) {
        first = std::move(first).mirrored(false, true);
        second = std::move(second).mirrored(false, true);
    }
    QImage window(1100, 750, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.fill(Qt::white);
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        if (turnedEachFrame) {
            painter.translate(0, 700);
            painter.scale(1, -1);
        }
        const QRectF target(0, 0, 1100, 700);
        painter.setOpacity(0.7 * 0.6);
        painter.drawImage(target, first);
        painter.setOpacity(0.7 * 0.4);
        painter.drawImage(target, second);
        painter.end();
        benchmark::ClobberMemory();
    }
}
// The painter spreads a transformed drawing over its own threads: every thread counts.
BENCHMARK(BM_AuroraCrossFadeFrame)->Args({1, 1})->Args({1, 0})->Args({0, 0})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the event loop for @p ms milliseconds, sleeping while there is nothing to do.
void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processor time of a 1100 × 750 window showing an animated aurora, as a share of one
// core, while the window is shown or hidden.
void BM_AuroraWindowCpu(benchmark::State &state)
{
    const bool shown = state.range(0) != 0;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport VELQ.Kit\nGeminiAurora { level: 0.2 }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *aurora = qobject_cast<QQuickItem *>(object.get());
    if (!aurora) {
        state.SkipWithError("the aurora did not load");
        return;
    }
    QQuickWindow window;
    window.resize(1100, 750);
    aurora->setParentItem(window.contentItem());
    aurora->setSize(QSizeF(1100, 750));
    if (state.range(1) > 0)
        aurora->setProperty("renderScale", double(state.range(1)) / 100.0);
    window.show();
    if (!shown)
        window.hide();
    runEventLoop(300);

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = processSeconds();
        QElapsedTimer timer;
        timer.start();
        runEventLoop(1000);
        cpu += processSeconds() - cpu0;
        wall += double(timer.nsecsElapsed()) / 1e9;
    }
    state.counters["cpu_percent_of_one_core"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["frames"] = aurora->property("framesDrawn").toDouble();
}
// Arguments: shown (1) or hidden (0); pixels per point in percent (0: the view's default).
BENCHMARK(BM_AuroraWindowCpu)->Args({1, 0})->Args({1, 25})->Args({0, 0})->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
