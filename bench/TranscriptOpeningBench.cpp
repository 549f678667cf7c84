// SPDX-License-Identifier: MIT
// Opening one interview's transcript in a store that also holds 60,000 segments of other
// interviews: the cost follows the opened transcript (200 rows), not the store.
#include "TranscriptListModel.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace transcript_opening {

constexpr int kOwnSegments = 200;
constexpr int kOtherInterviews = 60;
constexpr int kSegmentsPerOther = 1000;

/// A store file with one interview to open and kOtherInterviews others beside it.
struct StoreWithManyTranscripts
{
    // Fills the store and closes it again: the container is local, so only the file and the row id
    // in opened outlast the constructor.
    StoreWithManyTranscripts()
    {
        auto container = ModelContainer::open(path());
        ModelContext &context = container->mainContext();
        // With autosave off, the single save() after the last interview writes everything.
        context.setAutosaveEnabled(false);
        const auto add = [&](int segments) {
            Interview::Fields f;
            f.title = QStringLiteral("Bench");
            f.speakerNameSystem = QStringLiteral("Candidate");
            f.speakerNameMicrophone = QStringLiteral("Interviewer");
            f.speakerNameUnknown = QStringLiteral("Unknown");
            auto *interview = context.insert(new Interview(f));
            for (int i = 0; i < segments; ++i) {
                TranscriptSegment::Fields s;
                s.interview = interview;
                s.speakerId = i % 2 ? QStringLiteral("system") : QStringLiteral("microphone");
                s.text = QStringLiteral("We moved invoices to an event log and cut the monthly close (%1).").arg(i);
                s.startTime = i * 4000.0;
                s.endTime = i * 4000.0 + 3500;
                context.insert(new TranscriptSegment(s));
            }
            // Taken before save(), so the benchmark relies on the row id being settled at insert
            // and unchanged by saving.
            return interview->persistentModelID().rowId;
        };
        // Half of the others go in before the opened interview and half after, which puts its 200
        // segments between two blocks of 30,000 instead of at either end of the table.
        for (int n = 0; n < kOtherInterviews / 2; ++n)
            add(kSegmentsPerOther);
        opened = add(kOwnSegments);
        for (int n = kOtherInterviews / 2; n < kOtherInterviews; ++n)
            add(kSegmentsPerOther);
        context.save();
        // Delivers what the fill has posted to this thread while the container still exists.
        QCoreApplication::processEvents();
    }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("bench.store")); }

    QTemporaryDir dir;
    qint64 opened = 0;
};

void BM_OpenOneTranscriptBesideManyOthers(benchmark::State &state)
{
    // Static because the library may call this function several times while it settles on a number
    // of rounds; the slow fill then happens once.
    static StoreWithManyTranscripts store;
    qsizetype read = 0;
    for (auto _ : state) {
        // Opening the store and looking up the interview stay off the clock. A new container each
        // round means that no segment objects are left over from the round before.
        state.PauseTiming();
        auto container = ModelContainer::open(store.path());
        ModelContext &context = container->mainContext();
        auto *interview = context.model<Interview>(store.opened);
        state.ResumeTiming();
        // The timed part is building the rows and asking for their count, with neither a live list
        // nor a sleeper passed in.
        auto rows = std::make_unique<TranscriptListModel>(context, interview, nullptr, nullptr);
        benchmark::DoNotOptimize(rows->count());
        state.PauseTiming();
        // Counts the segment objects that hang directly under the context, which has to happen
        // before the container and its context go. A figure near 200 means that only the opened
        // transcript was read; 60,200 would mean the whole store.
        read = context.findChildren<TranscriptSegment *>(Qt::FindDirectChildrenOnly).size();
        // The rows were given the context and the interview, so they go before the container that
        // owns the context.
        rows.reset();
        container.reset();
        // Events left by the teardown are handled while the clock is stopped, so they don't count
        // towards the next round.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The count from the last round, not a sum or an average.
    state.counters["segments_read"] = double(read);
    state.counters["segments_in_store"] = double(kOwnSegments + kOtherInterviews * kSegmentsPerOther);
}
BENCHMARK(BM_OpenOneTranscriptBesideManyOthers)->Unit(benchmark::kMillisecond);

} // namespace transcript_opening
