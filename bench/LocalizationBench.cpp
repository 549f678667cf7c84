// SPDX-License-Identifier: MIT
// The text picker runs for every text the interface shows, and again for each binding when
// the interface language changes; configuration lookups run for every model request.
#include "Utilities/Constants.h"
#include "Utilities/Localization.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LocalizeText(benchmark::State &state)
{
    const QString en = QStringLiteral("Start interview");
    const QString ru = QStringLiteral("Начать собеседование");
    for (auto _ : state)
        benchmark::DoNotOptimize(localizeText(en, ru));
}
BENCHMARK(BM_LocalizeText);

void BM_CatalogueText(benchmark::State &state)
{
    const QString key = QStringLiteral("Hiring Manager");
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogueText(key));
}
BENCHMARK(BM_CatalogueText);

void BM_ConfigurationLookup(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Constants::translationMaxBatchSegments());
}
BENCHMARK(BM_ConfigurationLookup);

} // namespace
