// SPDX-License-Identifier: MIT
// Transcription sits between the capture threads and the network. Buffering must cost
// next to nothing per frame (reported per hour of two-speaker audio), and the local part
// of a chunk's way, from its last frame to its segment on the main thread, must stay far
// below the chunk length (goal: under 2 ms with a transcription service that answers at
// once; measured against the loopback fake when the build has the test fakes).
#include "audio/TranscriptionService.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#ifdef VELQ_BENCH_HAS_FAKES
#include "FakeTranscription.h"
#endif

namespace {

/// Sets a variable of this process for the benchmark's lifetime.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

void BM_BufferTwoSpeakers(benchmark::State &state)
{
    // One minute of 20 ms frames from both speakers per iteration, cut into 4 s chunks on
    // arrival (nothing is uploaded: the event loop does not run).
    ScopedEnv key("OPENAI_API_KEY", "sk-bench-not-sent");
    const QByteArray frame(960, '\x11');
    const int framesPerMinute = 60 * 50;
    for (auto _ : state) {
        TranscriptionService service;
        service.connect();
        for (int i = 0; i < framesPerMinute; ++i) {
            service.sendAudio(frame, AudioSource::System, QStringLiteral("candidate"));
            service.sendAudio(frame, AudioSource::Microphone, QStringLiteral("interviewer"));
        }
        benchmark::DoNotOptimize(service.backlog().chunksWaiting);
        service.disconnect();
        QCoreApplication::removePostedEvents(&service);
    }
    // CPU milliseconds per hour of two-speaker audio.
    state.counters["cpu_ms_per_audio_hour"] =
        benchmark::Counter(1.0 / 60000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BufferTwoSpeakers)->Unit(benchmark::kMillisecond);

#ifdef VELQ_BENCH_HAS_FAKES
void BM_ChunkToSegment(benchmark::State &state)
{
    FakeHttpServer server;
    if (!server.listen()) {
        state.SkipWithError("no loopback port");
        return;
    }
    FakeTranscription fake(&server);
    fake.replyWith(FakeTranscription::textReply(QStringLiteral("A chunk of speech, transcribed at once.")));
    ScopedEnv base("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString().toUtf8());
    ScopedEnv key("OPENAI_API_KEY", "sk-bench-loopback-only");

    TranscriptionService service;
    QEventLoop loop;
    int delivered = 0;
    service.setOnSegment([&](const LiveSegment &) {
        ++delivered;
        loop.quit();
    });
    service.connect();
    const QByteArray chunk(TranscriptionService::kMaxChunkBytes - TranscriptionService::kOverlapBytes, '\x22');
    service.sendAudio(QByteArray(TranscriptionService::kOverlapBytes, '\x22'), AudioSource::System,
                      QStringLiteral("candidate"));
    int i = 0;
    for (auto _ : state) {
        // A different text each time, so that no segment is suppressed as a duplicate.
        fake.replyWith(FakeTranscription::textReply(QStringLiteral("Segment number %1 of the benchmark run.").arg(++i)));
        const int before = delivered;
        service.sendAudio(chunk, AudioSource::System, QStringLiteral("candidate"));
        while (delivered == before)
            loop.exec();
    }
    service.disconnect();
    state.counters["segments"] = double(delivered);
}
BENCHMARK(BM_ChunkToSegment)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

} // namespace
