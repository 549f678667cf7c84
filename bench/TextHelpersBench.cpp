// SPDX-License-Identifier: MIT
// Grapheme counting and JSON reads sit on the hot path of every transcript segment and
// every stored AI result.
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"

#include <benchmark/benchmark.h>

namespace {

/// A transcript segment of @p words words: English with one word in three of @p other.
QString textOfWords(int words, const char *other = "опыт")
{
    QString text;
    for (int i = 0; i < words; ++i)
        text += (i % 3 == 0) ? QString::fromUtf8(other) + QLatin1Char(' ') : QStringLiteral("experience ");
    return text;
}

void BM_GraphemeCount(benchmark::State &state)
{
    const QString text = textOfWords(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Graphemes::count(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_GraphemeCount)->Arg(20)->Arg(400);

// Scripts whose letters join with their signs, and emoji.
void BM_GraphemeCountMixedScripts(benchmark::State &state)
{
    const char *words[] = {"नमस्ते", "ภาษาไทย", "👩‍👩‍👧"};
    const QString text = textOfWords(400, words[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(Graphemes::count(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_GraphemeCountMixedScripts)->Arg(0)->Arg(1)->Arg(2);

// The rolling transcript's cut: the last 2000 characters of a text past 2500.
void BM_GraphemeSuffix(benchmark::State &state)
{
    const QString text = textOfWords(300, state.range(0) == 0 ? "опыт" : "नमस्ते");
    for (auto _ : state)
        benchmark::DoNotOptimize(Graphemes::suffix(text, 2000));
}
BENCHMARK(BM_GraphemeSuffix)->Arg(0)->Arg(1);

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
