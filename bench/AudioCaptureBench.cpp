// SPDX-License-Identifier: MIT
// Conversion runs on the recording threads for every buffer before the callbacks return;
// it must stay far faster than real time (goal: at least 500 times real time per core).
// The capture benchmark records both streams from the sound server (PULSE_SERVER) and
// reports the process's CPU use while it does.
#include "Utilities/Sleeper.h"
#include "audio/AudioCaptureService.h"
#include "audio/AudioConversion.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <exception>

namespace {

QByteArray floatSamples(qsizetype count, float frequency)
{
    QByteArray out(count * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        qToLittleEndian<float>(0.4f * std::sin(float(i) * frequency), out.data() + i * 4);
    return out;
}

void reportRealtime(benchmark::State &state, double secondsPerBuffer)
{
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * secondsPerBuffer, benchmark::Counter::kIsRate);
}

void BM_ConvertSystemBuffer(benchmark::State &state)
{
    // One 1024-frame buffer of 48 kHz interleaved stereo floats, as the monitor delivers it.
    SoundBuffer buffer;
    buffer.format = SoundFormat{48000, 2, 32, true, false};
    buffer.planes = {floatSamples(2048, 0.03f)};
    AudioCaptureService service;
    qsizetype bytes = 0;
    service.setOnAudioFrame([&bytes](const CapturedAudioFrame &f) { bytes += f.data.size(); });
    for (auto _ : state) {
        service.handleSystemSampleBuffer(buffer, AudioSource::System);
        if (state.iterations() % 256 == 0)
            QCoreApplication::removePostedEvents(&service); // the queued level updates
    }
    QCoreApplication::removePostedEvents(&service);
    benchmark::DoNotOptimize(bytes);
    reportRealtime(state, 1024.0 / 48000.0);
}
BENCHMARK(BM_ConvertSystemBuffer);

void BM_ConvertMicrophoneBuffer(benchmark::State &state)
{
    // One 100 ms buffer of a 44.1 kHz mono input.
    const int frames = AudioConversion::wholeOutputBufferFrames(44100, 0.1);
    SoundBuffer buffer;
    buffer.format = SoundFormat{44100, 1, 32, true, true};
    buffer.planes = {floatSamples(frames, 0.05f)};
    AudioCaptureService service;
    qsizetype bytes = 0;
    service.setOnAudioFrame([&bytes](const CapturedAudioFrame &f) { bytes += f.data.size(); });
    for (auto _ : state) {
        service.handleMicrophoneBuffer(buffer, AudioSource::Microphone);
        if (state.iterations() % 256 == 0)
            QCoreApplication::removePostedEvents(&service);
    }
    QCoreApplication::removePostedEvents(&service);
    benchmark::DoNotOptimize(bytes);
    reportRealtime(state, double(frames) / 44100.0);
}
BENCHMARK(BM_ConvertMicrophoneBuffer);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QCoro::Task<void> captureFor(AudioCaptureService *service, std::chrono::milliseconds duration, double *cpu,
                             std::exception_ptr *error, QEventLoop *loop)
{
    try {
        co_await service->startRemoteCapture();
        const double before = cpuSeconds();
        co_await Sleeper::system().sleep(duration);
        *cpu = cpuSeconds() - before;
        service->stopCapture();
    } catch (...) {
        *error = std::current_exception();
    }
    loop->quit();
}

void BM_CaptureTwoStreams(benchmark::State &state)
{
    const std::chrono::milliseconds duration(3000);
    for (auto _ : state) {
        AudioCaptureService service;
        qsizetype bytes = 0;
        service.setOnAudioFrame([&bytes](const CapturedAudioFrame &f) { bytes += f.data.size(); });
        double cpu = 0;
        std::exception_ptr error;
        QEventLoop loop;
        // The task quits the loop from a queued call, so the loop is running by then.
        QMetaObject::invokeMethod(
            &loop, [&] { captureFor(&service, duration, &cpu, &error, &loop); }, Qt::QueuedConnection);
        loop.exec();
        if (error) {
            state.SkipWithError("no sound server to record from (set PULSE_SERVER)");
            return;
        }
        state.counters["cpu_percent"] = 100.0 * cpu / (double(duration.count()) / 1000.0);
        state.counters["bytes_per_second"] = double(bytes) / (double(duration.count()) / 1000.0);
    }
}
BENCHMARK(BM_CaptureTwoStreams)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
