// SPDX-License-Identifier: MIT
// What checking every page of the store costs at start-up: SQLite's quick check over a
// store of 100,000 transcript segments, beside a plain open of the same store.
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/SqliteConnection.h"
#include "model/StoreIntegrity.h"
#include "model/TranscriptSegment.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 100 interviews times 1,000 segments gives the 100,000 that the names of the helper and the
// benchmarks promise; change either number and those names and the printed results no longer
// agree.
constexpr int kCheckedInterviews = 100;
constexpr int kSegmentsPerInterview = 1000;

ModelContainerOptions quietStore()
{
    // An hour's delay leaves saving to the explicit save() calls, so that no autosave is due in
    // the middle of a measured round.
    ModelContainerOptions o;
    o.autosaveDelay = std::chrono::hours(1);
    return o;
}

/// One store of 100 interviews with 1,000 segments each, made once for every benchmark here.
const QString &storeWith100kSegments()
{
    // A non-null dir doubles as the mark that the store has been built. Being static, it also
    // keeps the files on disk until the program ends, as QTemporaryDir deletes its directory when
    // destroyed.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (dir)
        return path;
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    auto container = ModelContainer::open(path, quietStore());
    ModelContext &context = container->mainContext();
    for (int i = 0; i < kCheckedInterviews; ++i) {
        Interview::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.title = QStringLiteral("Interview %1").arg(i);
        f.candidateName = QStringLiteral("Candidate %1").arg(i);
        f.status = InterviewStatus::Completed;
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("Interviewer");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.createdAt = f.updatedAt = QDateTime::currentDateTimeUtc();
        auto *interview = context.insert(new Interview(f));
        for (int n = 0; n < kSegmentsPerInterview; ++n) {
            TranscriptSegment::Fields s;
            s.interview = interview;
            s.speakerId = n % 2 ? QStringLiteral("system") : QStringLiteral("microphone");
            s.text = QStringLiteral("I led the migration of our payment services to Kubernetes over two quarters, number %1.").arg(n);
            // Segments start 3000 apart and last 2800, so neighbours never overlap: n = 2 runs
            // from 6000 to 8800 and n = 3 starts at 9000.
            s.startTime = n * 3000.0;
            s.endTime = n * 3000.0 + 2800.0;
            s.confidence = 0.93;
            s.externalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            context.insert(new TranscriptSegment(s));
        }
        // Saving once per interview keeps each save at 1,001 new objects instead of 100,100 in one
        // go.
        context.save();
    }
    // Checkpointed into the file, as a store is after a clean quit.
    container->connection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The container that filled the store goes away on return, so each benchmark opens the file
    // for itself.
    return path;
}

void reportSize(benchmark::State &state, const QString &path)
{
    // Only the main file is measured, not a write-ahead log beside it; the checkpoint after the
    // fill is what makes this figure cover the data. 52,428,800 bytes are shown as 50.
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_QuickCheck100kSegments(benchmark::State &state)
{
    // Whichever benchmark runs first builds the store here, before its loop starts the clock.
    const QString &path = storeWith100kSegments();
    for (auto _ : state) {
        // A new connection each round starts with an empty SQLite page cache, so the check has to
        // fetch its pages again, though the system's file cache may still hold them. Opening and
        // closing are part of the time.
        SqliteConnection db(path);
        const StoreIntegrity result = StoreIntegrity::check(db);
        if (result.state != StoreIntegrity::State::Sound)
            state.SkipWithError("the store is not sound");
    }
    reportSize(state, path);
}
BENCHMARK(BM_QuickCheck100kSegments)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IntegrityCheck100kSegments(benchmark::State &state)
{
    const QString &path = storeWith100kSegments();
    for (auto _ : state) {
        SqliteConnection db(path);
        // Only the time counts here: the text of the answer is not compared with anything.
        benchmark::DoNotOptimize(db.queryText("PRAGMA integrity_check"));
    }
    reportSize(state, path);
}
BENCHMARK(BM_IntegrityCheck100kSegments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Open100kSegmentStore(benchmark::State &state)
{
    const QString &path = storeWith100kSegments();
    for (auto _ : state) {
        // The container is destroyed at the end of each round with the clock running, so the
        // figure covers opening, fetching the 100 interviews and closing. No segments are asked
        // for.
        auto container = ModelContainer::open(path, quietStore());
        benchmark::DoNotOptimize(container->mainContext().fetch<Interview>().size());
    }
    reportSize(state, path);
}
BENCHMARK(BM_Open100kSegmentStore)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
