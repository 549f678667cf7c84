// SPDX-License-Identifier: MIT
// Transcription sits between the capture threads and the network. Buffering must cost
// next to nothing per frame (reported per hour of two-speaker audio), and the local part
// of a chunk's way, from its last frame to its segment on the main thread, must stay far
// below the chunk length (goal: under 2 ms with a transcription service that answers at
// once; measured against the loopback fake, over plain HTTP and over TLS, when the build
// has the test fakes).
#include "ScopedEnv.h"
#include "audio/TranscriptionService.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#ifdef VELQ_BENCH_HAS_FAKES
#include "FakeTranscription.h"
#include "LoopbackTls.h"
#include "platform/core/HttpClient.h"

#include <QElapsedTimer>
#endif

namespace {

using Bench::ScopedEnv;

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
/// One chunk's way from its last frame to its segment, against the loopback fake over plain
/// HTTP or over TLS. "upload_ms" is the part until the fake holds the whole request: a
/// stall of the client's socket (such as a held last segment) shows there.
void chunkToSegment(benchmark::State &state, bool tls)
{
    FakeHttpServer server;
    if (!(tls ? server.listenTls() : server.listen())) {
        state.SkipWithError("no loopback port");
        return;
    }
    if (tls)
        LoopbackTls::trustInThisProcess();
    FakeTranscription fake(&server);
    ScopedEnv base("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString().toUtf8());
    ScopedEnv key("OPENAI_API_KEY", "sk-bench-loopback-only");

    TranscriptionService service;
    QEventLoop loop;
    int delivered = 0;
    service.setOnSegment([&](const LiveSegment &) {
        ++delivered;
        loop.quit();
    });
    QElapsedTimer clock;
    double uploadMs = 0;
    QObject::connect(&server, &FakeHttpServer::requestReceived, [&] { uploadMs += double(clock.nsecsElapsed()) / 1e6; });
    service.connect();
    const QByteArray chunk(TranscriptionService::kMaxChunkBytes - TranscriptionService::kOverlapBytes, '\x22');
    service.sendAudio(QByteArray(TranscriptionService::kOverlapBytes, '\x22'), AudioSource::System,
                      QStringLiteral("candidate"));
    // The first request opens the connection (and shakes hands); it is not measured.
    fake.replyWith(FakeTranscription::textReply(QStringLiteral("Opening the connection for the benchmark.")));
    service.sendAudio(chunk, AudioSource::System, QStringLiteral("candidate"));
    while (delivered == 0)
        loop.exec();
    uploadMs = 0;
    int i = 0;
    for (auto _ : state) {
        // A different text each time, so that no segment is suppressed as a duplicate.
        fake.replyWith(FakeTranscription::textReply(QStringLiteral("Segment number %1 of the benchmark run.").arg(++i)));
        const int before = delivered;
        clock.start();
        service.sendAudio(chunk, AudioSource::System, QStringLiteral("candidate"));
        while (delivered == before)
            loop.exec();
    }
    service.disconnect();
    state.counters["segments"] = double(delivered);
    state.counters["upload_ms"] = i > 0 ? uploadMs / i : 0;
}

void BM_ChunkToSegment(benchmark::State &state)
{
    chunkToSegment(state, false);
}
BENCHMARK(BM_ChunkToSegment)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ChunkToSegmentTls(benchmark::State &state)
{
    chunkToSegment(state, true);
}
BENCHMARK(BM_ChunkToSegmentTls)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// One chunk-sized upload through HttpClient, with and without the low-delay attribute
/// (argument 0: plain HTTP or TLS; argument 1: low delay off or on), so that the stall
/// of a held last segment shows side by side in one run.
void BM_ChunkUpload(benchmark::State &state)
{
    const bool tls = state.range(0) != 0;
    const bool lowDelay = state.range(1) != 0;
    FakeHttpServer server;
    if (!(tls ? server.listenTls() : server.listen())) {
        state.SkipWithError("no loopback port");
        return;
    }
    if (tls)
        LoopbackTls::trustInThisProcess();
    server.route("POST", QStringLiteral("/upload"), FakeReply::text("{}", 200, "application/json"));
    QUrl url = server.baseUrl();
    url.setPath(QStringLiteral("/upload"));
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/octet-stream");
    request.setAttribute(HttpClient::kLowDelayAttribute, lowDelay);
    const QByteArray body(TranscriptionService::kMaxChunkBytes + 44 + 400, '\x33');
    auto once = [&] {
        bool done = false;
        QEventLoop loop;
        auto run = [](QNetworkRequest r, QByteArray b, bool *flag, QEventLoop *l) -> QCoro::Task<void> {
            const HttpResponse response = co_await HttpClient::send(r, "POST", b, std::chrono::seconds(30));
            benchmark::DoNotOptimize(response.status);
            *flag = true;
            l->quit();
        };
        run(request, body, &done, &loop);
        if (!done)
            loop.exec();
    };
    once(); // opens the connection
    for (auto _ : state)
        once();
}
BENCHMARK(BM_ChunkUpload)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"tls", "lowDelay"})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
