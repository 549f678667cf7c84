// SPDX-License-Identifier: MIT
// velq: no-unity
// Slot suggestions are made while the reschedule sheet opens, against the user's calendar
// for three weeks (goal: under 2 ms against 1,000 busy intervals).
#include "ai/SmartSchedulingService.h"

#include <benchmark/benchmark.h>

namespace {

const QDateTime kNow(QDate(2026, 3, 20), QTime(16, 0), Qt::UTC); // a Friday, before a clock change

/// @p free: none of the intervals meets a slot, so every slot is compared with all of them
/// (the slowest case); otherwise half-hour meetings fill the working hours, most of them
/// in the way of some slot.
QList<SmartSchedulingService::BusyInterval> calendar(bool free)
{
    QList<SmartSchedulingService::BusyInterval> busy;
    for (int i = 0; i < 1000; ++i) {
        const QDateTime start = free ? kNow.addDays(30).addSecs(qint64(i) * 1800)
                                     : kNow.addSecs(qint64(i % 21) * 86400 + (i / 21) * 1200 - 8 * 3600);
        busy.append({start, start.addSecs(1800)});
    }
    return busy;
}

void suggest(benchmark::State &state, bool free)
{
    const QList<SmartSchedulingService::BusyInterval> busy = calendar(free);
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<SchedulingSuggestion> slots =
            SmartSchedulingService::suggestSlots({2, 3, 4}, {0, 23}, 0.7, berlin, newYork, busy, 60, kNow);
        count = slots.size();
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetLabel(QStringLiteral("240 slots, 1,000 busy intervals, %1 suggestions").arg(count).toStdString());
}

void BM_SuggestSlotsEveryIntervalCompared(benchmark::State &state)
{
    suggest(state, true);
}
BENCHMARK(BM_SuggestSlotsEveryIntervalCompared)->Unit(benchmark::kMicrosecond);

void BM_SuggestSlotsBusyWorkingHours(benchmark::State &state)
{
    suggest(state, false);
}
BENCHMARK(BM_SuggestSlotsBusyWorkingHours)->Unit(benchmark::kMicrosecond);

} // namespace
