// SPDX-License-Identifier: MIT
// The transcript write of a running interview: one flush of 50 new segments into an
// interview that already holds 10,000 (goal: under 10 ms), and the usual flush of a few
// segments after 300, 3,000 and 10,000 stored ones (goal: the same time whatever the
// transcript's length).
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

/// The coordinator with the interview and the mode that a start sets, fed the segments
/// that transcription would deliver.
class IntakeBenchCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::setCurrentAudioMode;
    using InterviewCoordinator::setCurrentInterview;
};

/// One flush of @p perFlush new segments, timed, into an interview holding @p stored.
void flushInto(benchmark::State &state, int stored, int perFlush)
{
    QTemporaryDir dir;
    ModelContainerOptions options;
    options.autosaveDelay = std::chrono::hours(1);
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("com.velq.ai/VELQ.store")), options);
    ModelContext &context = container->mainContext();
    Interview::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.title = QStringLiteral("Long interview");
    f.status = InterviewStatus::InProgress;
    f.createdAt = f.updatedAt = QDateTime::currentDateTimeUtc();
    Interview *interview = context.insert(new Interview(f));
    for (int n = 0; n < stored; ++n) {
        TranscriptSegment::Fields s;
        s.interview = interview;
        s.speakerId = n % 2 ? QStringLiteral("candidate") : QStringLiteral("interviewer");
        s.text = QStringLiteral("Earlier words of the interview, number %1.").arg(n);
        s.startTime = n * 3000.0;
        s.externalId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        context.insert(new TranscriptSegment(s));
    }
    context.save();

    IntakeBenchCoordinator coordinator;
    coordinator.configure(&context);
    coordinator.setCurrentInterview(interview);
    coordinator.setCurrentAudioMode(AudioMode::System);
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < perFlush; ++i, ++next) {
            coordinator.handleSegment({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                       QStringLiteral("system"),
                                       QStringLiteral("I rebuilt the billing pipeline in %1 weeks.").arg(next), next * 100.0,
                                       next * 100.0 + 90.0, 0.9, true});
        }
        state.ResumeTiming();
        coordinator.flushPendingTranscriptPersistence();
        state.PauseTiming();
        // Let the replaced debounce waits end.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    coordinator.resetTranscriptPersistence();
    QCoreApplication::processEvents();
}

void BM_FlushFiftySegmentsIntoALongInterview(benchmark::State &state)
{
    flushInto(state, 10000, 50);
}

/// The flush a running interview makes most often: two new segments (the debounce writes
/// what came within its quiet period), after more and more of the transcript.
void BM_FlushTwoSegmentsAfter(benchmark::State &state)
{
    flushInto(state, int(state.range(0)), 2);
}

} // namespace

BENCHMARK(BM_FlushFiftySegmentsIntoALongInterview)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FlushTwoSegmentsAfter)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(200);
