// SPDX-License-Identifier: MIT
// The cloud sync on a large workspace: 500 candidates, 200 interviews and 100,000
// transcript segments. Goals (2 cores): export plus encode, decode, and applying the
// snapshot to a store that already holds it each under 2 s; the memory an operation needs
// beyond the store's own records under four times the JSON size (extra_mb against json_mb).
#include "Utilities/Clock.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"
#include "sync/SnapshotApply.h"
#include "sync/SnapshotCodec.h"
#include "sync/SnapshotExport.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ExtraMemory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using BenchMemory::ExtraMemory;

struct LargeWorkspace
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    User *user = nullptr;

    LargeWorkspace()
    {
        QStandardPaths::setTestModeEnabled(true); // the device identifier goes to a test location
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")));
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        user = context.insert(new User(User::Fields{QStringLiteral("user_bench"), QStringLiteral("bench@example.com"),
                                                    QStringLiteral("Bench"), true, true, now}));
        auto *org = context.insert(new Organization(Organization::Fields{std::nullopt, user, QStringLiteral("Team"),
                                                                         QStringLiteral("star"), 0.5, 0, now}));
        QList<JobPosting *> postings;
        for (int p = 0; p < 10; ++p) {
            auto *posting = context.insert(new JobPosting(JobPosting::Fields{
                std::nullopt, user, QStringLiteral("Role %1").arg(p), std::nullopt, QStringLiteral("Description"),
                {QStringLiteral("C++")}, {}, true, now}));
            posting->setOrganization(org);
            postings.append(posting);
        }
        QList<Candidate *> candidates;
        for (int c = 0; c < 500; ++c) {
            auto *candidate = context.insert(new Candidate(Candidate::Fields{
                std::nullopt, postings.at(c % 10), QStringLiteral("Candidate %1").arg(c), std::nullopt, std::nullopt,
                PipelineStatus::Screening, now.addSecs(c)}));
            candidate->setResumeText(QString(2000, QLatin1Char('r')));
            candidates.append(candidate);
        }
        for (int i = 0; i < 200; ++i) {
            Interview::Fields f;
            f.user = user;
            f.title = QStringLiteral("Interview %1").arg(i);
            f.speakerNameSystem = QStringLiteral("Candidate");
            f.speakerNameMicrophone = QStringLiteral("You");
            f.speakerNameUnknown = QStringLiteral("Unknown");
            f.createdAt = f.updatedAt = now;
            auto *interview = context.insert(new Interview(f));
            interview->setOrganization(org);
            interview->setCandidate(candidates.at(i));
            for (int s = 0; s < 500; ++s) {
                context.insert(new TranscriptSegment(TranscriptSegment::Fields{
                    interview, s % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                    QStringLiteral("A sentence of about sixty characters spoken in the interview %1.").arg(s),
                    s * 3000.0, s * 3000.0 + 2500.0, 0.93, false, true, std::nullopt}));
            }
        }
        context.save();
    }
};

LargeWorkspace &syncWorkspace()
{
    static LargeWorkspace w;
    return w;
}

void BM_ExportAndEncode(benchmark::State &state)
{
    LargeWorkspace &w = syncWorkspace();
    qsizetype bytes = 0;
    const ExtraMemory memory;
    for (auto _ : state) {
        const WorkspaceSyncSnapshot snapshot = CloudSyncService::buildSnapshot(w.user, Clock::system());
        bytes = SnapshotCodec::encode(snapshot).size();
    }
    state.counters["json_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["extra_mb"] = memory.mb();
}
BENCHMARK(BM_ExportAndEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Decode(benchmark::State &state)
{
    LargeWorkspace &w = syncWorkspace();
    const QByteArray json = SnapshotCodec::encode(CloudSyncService::buildSnapshot(w.user, Clock::system()));
    const ExtraMemory memory;
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapshotCodec::decode(json));
    state.counters["json_mb"] = static_cast<double>(json.size()) / (1024.0 * 1024.0);
    state.counters["extra_mb"] = memory.mb();
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApplyToAStoreThatHoldsIt(benchmark::State &state)
{
    LargeWorkspace &w = syncWorkspace();
    ModelContext &context = w.container->mainContext();
    const WorkspaceSyncSnapshot snapshot = CloudSyncService::buildSnapshot(w.user, Clock::system());
    context.save();
    const ExtraMemory memory;
    for (auto _ : state)
        CloudSyncService::applySnapshot(snapshot, w.user, context);
    state.counters["extra_mb"] = memory.mb();
}
BENCHMARK(BM_ApplyToAStoreThatHoldsIt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
