// SPDX-License-Identifier: MIT
// Grapheme counting and JSON reads sit on the hot path of every transcript segment and
// every stored AI result.
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"

#include <benchmark/benchmark.h>

namespace {

QString segmentText(int words)
{
    QString text;
    for (int i = 0; i < words; ++i)
        text += (i % 3 == 0) ? QString::fromUtf8("опыт ") : QStringLiteral("experience ");
    return text;
}

void BM_GraphemeCount(benchmark::State &state)
{
    const QString text = segmentText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Graphemes::count(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_GraphemeCount)->Arg(20)->Arg(400);

void BM_JsonStrictRead(benchmark::State &state)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), Json::uuidValue(QUuid::createUuid()));
    o.insert(QStringLiteral("timestamp"), Json::dateValue(QDateTime::currentDateTimeUtc()));
    o.insert(QStringLiteral("confidence"), 0.82);
    o.insert(QStringLiteral("title"), QStringLiteral("Claimed 12 engineers"));
    const QByteArray bytes = Json::compact(o);
    for (auto _ : state) {
        const QJsonObject parsed = Json::parseObject(bytes);
        benchmark::DoNotOptimize(Json::readUuid(parsed, QStringLiteral("id")));
        benchmark::DoNotOptimize(Json::readDate(parsed, QStringLiteral("timestamp")));
        benchmark::DoNotOptimize(Json::readDouble(parsed, QStringLiteral("confidence")));
        benchmark::DoNotOptimize(Json::readString(parsed, QStringLiteral("title")));
    }
}
BENCHMARK(BM_JsonStrictRead);

} // namespace
