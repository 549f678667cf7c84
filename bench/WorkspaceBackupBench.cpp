// SPDX-License-Identifier: MIT
// The workspace backup of a large workspace: 500 interviews of 500 transcript segments
// each. Goals (2 cores): the backup under 3 s, and the memory it needs beyond what the
// process held before under four times the file it makes (extra_mb against file_mb). The
// first benchmark starts from a store just opened, so the backup also reads every
// transcript from the file, as it does in the app; the second from transcripts already read.
#include "Utilities/Clock.h"
#include "export/WorkspaceBackup.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QFile>
#include <QTemporaryDir>

#include "ExtraMemory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using BenchMemory::ExtraMemory;

constexpr int kInterviews = 500;
constexpr int kSegments = 500;

/// The store file, written once per run.
struct BackupWorkspace
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("VELQ.store"));

    BackupWorkspace()
    {
        auto container = ModelContainer::open(path);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        auto *user = context.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                              .email = QStringLiteral("bench@example.com"),
                                              .name = QStringLiteral("Bench"),
                                              .createdAt = now}));
        auto *org = context.insert(new Organization({.user = user, .name = QStringLiteral("Team"),
                                                     .iconName = QStringLiteral("star"), .colorHue = 0.5, .createdAt = now}));
        for (int m = 0; m < 10; ++m)
            context.insert(new TeamMember({.organization = org, .name = QStringLiteral("Member %1").arg(m),
                                           .email = QStringLiteral("m%1@example.com").arg(m), .createdAt = now.addSecs(m)}));
        QList<JobPosting *> postings;
        for (int p = 0; p < 10; ++p) {
            auto *posting = context.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(p),
                                                           .roleDescription = QStringLiteral("Description"),
                                                           .mustHaveSkills = {QStringLiteral("C++")}, .createdAt = now}));
            posting->setOrganization(org);
            postings.append(posting);
        }
        QList<Candidate *> candidates;
        for (int c = 0; c < kInterviews; ++c) {
            auto *candidate = context.insert(new Candidate({.jobPosting = postings.at(c % 10),
                                                            .name = QStringLiteral("Candidate %1").arg(c),
                                                            .status = PipelineStatus::Screening,
                                                            .addedAt = now.addSecs(c)}));
            candidate->setResumeText(QString(2000, QLatin1Char('r')));
            candidates.append(candidate);
        }
        for (int i = 0; i < kInterviews; ++i) {
            Interview::Fields f;
            f.user = user;
            f.title = QStringLiteral("Interview %1").arg(i);
            f.status = InterviewStatus::Completed;
            f.speakerNameSystem = QStringLiteral("Candidate");
            f.speakerNameMicrophone = QStringLiteral("You");
            f.speakerNameUnknown = QStringLiteral("Unknown");
            f.createdAt = f.updatedAt = now.addSecs(i);
            auto *interview = context.insert(new Interview(f));
            interview->setOrganization(org);
            interview->setCandidate(candidates.at(i));
            for (int s = 0; s < kSegments; ++s) {
                context.insert(new TranscriptSegment({.interview = interview,
                                                      .speakerId = s % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                                                      .text = QStringLiteral("A sentence of about sixty characters spoken in the interview %1.").arg(s),
                                                      .startTime = s * 3000.0,
                                                      .endTime = s * 3000.0 + 2500.0,
                                                      .confidence = 0.93}));
            }
        }
        context.save();
    }
};

BackupWorkspace &backupWorkspace()
{
    static BackupWorkspace w;
    return w;
}

User *theUser(ModelContainer &container)
{
    return container.mainContext().fetch<User>().value(0);
}

void report(benchmark::State &state, qsizetype bytes, const ExtraMemory &memory)
{
    const double fileMb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["file_mb"] = fileMb;
    state.counters["extra_mb"] = memory.mb();
    state.counters["extra_per_file"] = fileMb > 0 ? memory.mb() / fileMb : 0;
}

void BM_WorkspaceBackupFromAStoreJustOpened(benchmark::State &state)
{
    BackupWorkspace &w = backupWorkspace();
    qsizetype bytes = 0;
    double worstRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(w.path);
        User *user = theUser(*container);
        const ExtraMemory memory;
        state.ResumeTiming();
        const std::optional<QByteArray> document = WorkspaceBackup::exportFullBackup(*user, Clock::system());
        state.PauseTiming();
        bytes = document ? document->size() : 0;
        report(state, bytes, memory);
        worstRatio = std::max(worstRatio, state.counters["extra_per_file"].value);
        container.reset();
        state.ResumeTiming();
    }
    state.counters["extra_per_file"] = worstRatio;
}
BENCHMARK(BM_WorkspaceBackupFromAStoreJustOpened)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkspaceBackupOfTranscriptsInMemory(benchmark::State &state)
{
    BackupWorkspace &w = backupWorkspace();
    auto container = ModelContainer::open(w.path);
    User *user = theUser(*container);
    qsizetype bytes = WorkspaceBackup::exportFullBackup(*user, Clock::system()).value_or(QByteArray()).size();
    const ExtraMemory memory;
    for (auto _ : state) {
        const std::optional<QByteArray> document = WorkspaceBackup::exportFullBackup(*user, Clock::system());
        bytes = document ? document->size() : 0;
    }
    report(state, bytes, memory);
}
BENCHMARK(BM_WorkspaceBackupOfTranscriptsInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

