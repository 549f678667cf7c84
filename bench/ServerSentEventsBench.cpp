// SPDX-License-Identifier: MIT
// Reading a streamed model reply runs on the main thread for every piece that arrives: a
// reply at the size bound must decode in a small fraction of its time limit.
#include "ai/ServerSentEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

/// An OpenAI stream of @p events small deltas, with keep-alive comments between them.
QByteArray replyStreamOf(int events)
{
    QByteArray out;
    for (int i = 0; i < events; ++i) {
        const QJsonObject chunk{{QStringLiteral("choices"),
                                 QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                        {QStringLiteral("delta"),
                                                         QJsonObject{{QStringLiteral("content"), QStringLiteral("word ")}}}}}}};
        out += "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\r\n\r\n";
        if (i % 8 == 0)
            out += ": keep-alive\n\n";
    }
    return out + "data: [DONE]\n\n";
}

// The whole stream cut into network-sized pieces (range(0) bytes each), decoded to text.
void BM_StreamedReplyDecoding(benchmark::State &state)
{
    const QByteArray bytes = replyStreamOf(20000);
    const qsizetype piece = state.range(0);
    for (auto _ : state) {
        ServerSentEventDecoder decoder;
        OpenAIStreamText text;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            for (const ServerSentEvent &e : decoder.feed(bytes.mid(at, piece)))
                text.add(e);
        benchmark::DoNotOptimize(text.text().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_StreamedReplyDecoding)->Arg(1500)->Arg(16 * 1024);

// A comment-only stream at the reply bound: what an endless keep-alive costs before it is refused.
void BM_KeepAliveFloodDecoding(benchmark::State &state)
{
    const QByteArray block = QByteArray(": keep-alive\n\n").repeated(16 * 1024 / 14);
    for (auto _ : state) {
        ServerSentEventDecoder decoder;
        for (int i = 0; i < 512; ++i)
            benchmark::DoNotOptimize(decoder.feed(block).size());
    }
    state.SetBytesProcessed(state.iterations() * block.size() * 512);
}
BENCHMARK(BM_KeepAliveFloodDecoding);

} // namespace
