// SPDX-License-Identifier: MIT
// The workspace backup of a large workspace: 500 interviews of 500 transcript segments
// each. Goals (2 cores): the backup under 3 s, and the memory it needs beyond what the
// process held before under four times the file it makes (extra_mb against file_mb). The
// first benchmark starts from a store just opened, so the backup also reads every
// transcript from the file, as it does in the app; the second from transcripts already read.
// The app makes it in slices on the main thread: the third times that, to the document,
// with the longest the event loop went without a turn (goal: one frame, 16 ms).
// One interview of 100,000 segments, as the settings' backup and the export sheet's JSON
// make it: the longest stretch without a turn (goal: 16 ms) and the main thread's time.
#include "Utilities/Clock.h"
#include "InterviewExportSheetModel.h"
#include "export/WorkspaceBackup.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QUrl>
#include <QTemporaryDir>

#include "ExtraMemory.h"
#include "PerfControl.h"
#include "StallWatch.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace {

using BenchMemory::ExtraMemory;

// Times the workspace backup and the interview JSON export against store files built in temporary
// directories. Two stores, one of many interviews and one of a single long one, are each filled by
// a constructor on first use and then reopened by path, so the benchmarks share the file but not
// the loaded objects. The first two backup benchmarks call the blocking export and set its memory
// against its size. The sliced ones drive a coroutine through awaitOnEventLoop, while the JSON one
// turns the event loop itself; these report the main thread's processor time and the longest
// stall. Opening a store is kept out of the timed stretches.
constexpr int kInterviews = 500;
// Together with kInterviews this makes 500 × 500 = 250,000 segments, but only in BackupWorkspace;
// LongTranscript has a count of its own.
constexpr int kSegments = 500;

/// The store file, written once per run.
struct BackupWorkspace
{
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    QString path = dir.filePath(QStringLiteral("VELQ.store"));

    // Fills the store through a container that lives only as long as this constructor. A benchmark
    // therefore opens the file anew and shares no loaded objects with the code that wrote it.
    BackupWorkspace()
    {
        auto container = ModelContainer::open(path);
        ModelContext &context = container->mainContext();
        // A fixed moment in UTC, not the current time, so the dates written are the same in every
        // run.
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
            // Deals the candidates round the postings, 50 to each: candidate 123 goes to posting
            // 3. The 10 here must not exceed the number of postings made above, since at()
            // requires an index inside the list.
            auto *candidate = context.insert(new Candidate({.jobPosting = postings.at(c % 10),
                                                            .name = QStringLiteral("Candidate %1").arg(c),
                                                            .status = PipelineStatus::Screening,
                                                            .addedAt = now.addSecs(c)}));
            // At 2,000 characters each, the 500 résumés add a million characters to the workspace
            // beside the transcripts.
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
            // One second apart, so no two interviews share a date: interview 7 is created at
            // 09:00:07.
            f.createdAt = f.updatedAt = now.addSecs(i);
            auto *interview = context.insert(new Interview(f));
            interview->setOrganization(org);
            // Pairs interview i with candidate i. The index is valid because both loops run to
            // kInterviews; if either count changes alone, this line must change too.
            interview->setCandidate(candidates.at(i));
            for (int s = 0; s < kSegments; ++s) {
                // Speakers alternate and a gap of 500 separates neighbours: segment 3 is "system"
                // from 9000 to 11500, and segment 4 is "microphone" from 12000.
                context.insert(new TranscriptSegment({.interview = interview,
                                                      .speakerId = s % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                                                      .text = QStringLiteral("A sentence of about sixty characters spoken in the interview %1.").arg(s),
                                                      .startTime = s * 3000.0,
                                                      .endTime = s * 3000.0 + 2500.0,
                                                      .confidence = 0.93}));
            }
        }
        // One save for the whole workspace, after the last insert; the benchmarks see only what
        // has reached the file at path.
        context.save();
    }
};

// The store is built on the first call, which the benchmarks make before their timed loops. A run
// filtered to other benchmarks doesn't pay for it. The temporary directory is removed when the
// static is destroyed at exit.
BackupWorkspace &backupWorkspace()
{
    static BackupWorkspace w;
    return w;
}

// The first user of the store, or null if it holds none. Callers use it without a check, relying
// on the one user each constructor inserts, and stop using it before they close the container.
User *theUser(ModelContainer &container)
{
    return container.mainContext().fetch<User>().value(0);
}

// Writes the three size counters, replacing those of an earlier call, so a caller in a loop is
// left with its last iteration's figures. A file of 50 MB made with 150 MB extra gives a ratio of
// 3. With no document bytes is 0, and the ratio is set to 0 to avoid the division.
void report(benchmark::State &state, qsizetype bytes, const ExtraMemory &memory)
{
    const double fileMb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["file_mb"] = fileMb;
    state.counters["extra_mb"] = memory.mb();
    state.counters["extra_per_file"] = fileMb > 0 ? memory.mb() / fileMb : 0;
}

// Each iteration opens its own container, so no transcript read by one backup is still in memory
// for the next.
void BM_WorkspaceBackupFromAStoreJustOpened(benchmark::State &state)
{
    BackupWorkspace &w = backupWorkspace();
    qsizetype bytes = 0;
    double worstRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(w.path);
        User *user = theUser(*container);
        // Taken once the store is open and the user fetched, so what these hold belongs to the
        // baseline and not to the backup.
        const ExtraMemory memory;
        state.ResumeTiming();
        const std::optional<QByteArray> document = WorkspaceBackup::exportFullBackup(*user, Clock::system());
        state.PauseTiming();
        bytes = document ? document->size() : 0;
        report(state, bytes, memory);
        // Reads back the ratio report() has just written and keeps the highest one, as the next
        // iteration will overwrite it.
        worstRatio = std::max(worstRatio, state.counters["extra_per_file"].value);
        // Closed while the timer is paused, so closing the store doesn't count as backup time.
        container.reset();
        state.ResumeTiming();
    }
    // Puts the worst ratio in place of the last one; file_mb and extra_mb remain those of the last
    // iteration.
    state.counters["extra_per_file"] = worstRatio;
}
BENCHMARK(BM_WorkspaceBackupFromAStoreJustOpened)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps one container open across all iterations, so what the first backup loaded can serve the
// timed ones.
void BM_WorkspaceBackupOfTranscriptsInMemory(benchmark::State &state)
{
    BackupWorkspace &w = backupWorkspace();
    auto container = ModelContainer::open(w.path);
    User *user = theUser(*container);
    // An untimed backup that reads the transcripts in. Only its size is kept: the document itself
    // is freed at the end of this statement, before the memory baseline is taken on the next line.
    qsizetype bytes = WorkspaceBackup::exportFullBackup(*user, Clock::system()).value_or(QByteArray()).size();
    const ExtraMemory memory;
    for (auto _ : state) {
        const std::optional<QByteArray> document = WorkspaceBackup::exportFullBackup(*user, Clock::system());
        bytes = document ? document->size() : 0;
    }
    report(state, bytes, memory);
}
BENCHMARK(BM_WorkspaceBackupOfTranscriptsInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

/// @p task run to its end on the event loop.
template<typename T>
T awaitOnEventLoop(QCoro::Task<T> task)
{
    // Tells whether the task has finished, not whether it succeeded: where T is itself an
    // optional, an empty result still sets the outer one.
    std::optional<T> out;
    QEventLoop loop;
    // The closure needs a name that lives to the end of the function. Its coroutine reaches out,
    // task and loop through the closure's captures when it resumes, and a temporary closure would
    // be gone by then.
    auto run = [&]() -> QCoro::Task<void> {
        out = co_await std::move(task);
        loop.quit();
    };
    // The coroutine starts at once and may finish within this call. Its quit() then comes before
    // exec() and has no effect, so entering the loop regardless would wait for ever; hence the
    // check of out below.
    QCoro::Task<void> running = run();
    if (!out)
        loop.exec();
    return std::move(*out);
}

void BM_WorkspaceBackupInSlicesFromAStoreJustOpened(benchmark::State &state)
{
    BackupWorkspace &w = backupWorkspace();
    qsizetype bytes = 0;
    double cpu = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(w.path);
        // The event loop runs other work between slices, so the user is held by a pointer that
        // turns null if the object is deleted meanwhile.
        QPointer<User> user = theUser(*container);
        state.ResumeTiming();
        // Made after the store is opened, so that the blocking open isn't taken for a stall of the
        // backup.
        const Bench::StallWatch stalls;
        Bench::perfControl("enable");
        // Read after profiling is switched on, and read again before it is switched off, so
        // neither switch counts towards cpu_ms.
        const double cpu0 = Bench::threadCpuSeconds();
        const std::optional<QByteArray> document =
            awaitOnEventLoop(WorkspaceBackup::exportFullBackupInSlices(user, &Clock::system()));
        cpu += Bench::threadCpuSeconds() - cpu0;
        Bench::perfControl("disable");
        // The worst stall of all iterations is kept, not their mean: a single long one is what a
        // user would notice.
        longest = std::max(longest, stalls.longestMs());
        state.PauseTiming();
        bytes = document ? document->size() : 0;
        container.reset();
        state.ResumeTiming();
    }
    // Mean seconds per iteration, turned into milliseconds: 4.5 s over 3 iterations gives 1500.
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["longest_turn_ms"] = longest;
    state.counters["file_mb"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WorkspaceBackupInSlicesFromAStoreJustOpened)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A store of one user with one interview of 100,000 transcript segments.
struct LongTranscript
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("VELQ.store"));

    // Writes no organization, posting or candidate, so nearly all the export's work lies in one
    // transcript.
    LongTranscript()
    {
        auto container = ModelContainer::open(path);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        auto *user = context.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                              .email = QStringLiteral("bench@example.com"),
                                              .name = QStringLiteral("Bench"),
                                              .createdAt = now}));
        Interview::Fields f;
        f.user = user;
        f.title = QStringLiteral("A very long interview");
        f.status = InterviewStatus::Completed;
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("You");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.createdAt = f.updatedAt = now;
        auto *interview = context.insert(new Interview(f));
        for (int s = 0; s < 100000; ++s) {
            context.insert(new TranscriptSegment({.interview = interview,
                                                  .speakerId = s % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                                                  .text = QStringLiteral("A sentence of about sixty characters spoken in the interview %1.").arg(s),
                                                  .startTime = s * 3000.0,
                                                  .endTime = s * 3000.0 + 2500.0,
                                                  .confidence = 0.93}));
        }
        context.save();
    }
};

// Built on first use and kept apart from backupWorkspace(), so a run of the long-transcript
// benchmarks alone doesn't write the larger store.
LongTranscript &longTranscript()
{
    static LongTranscript w;
    return w;
}

/// The backup of a store just opened whose one interview holds 100,000 segments.
void BM_BackupSliceOfALongTranscript(benchmark::State &state)
{
    LongTranscript &w = longTranscript();
    double cpu = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(w.path);
        QPointer<User> user = theUser(*container);
        state.ResumeTiming();
        const Bench::StallWatch stalls;
        Bench::perfControl("enable");
        const double cpu0 = Bench::threadCpuSeconds();
        const std::optional<QByteArray> document =
            awaitOnEventLoop(WorkspaceBackup::exportFullBackupInSlices(user, &Clock::system()));
        cpu += Bench::threadCpuSeconds() - cpu0;
        Bench::perfControl("disable");
        longest = std::max(longest, stalls.longestMs());
        state.PauseTiming();
        if (!document)
            state.SkipWithError("the backup could not be made");
        container.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_BackupSliceOfALongTranscript)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The export sheet's JSON of the 100,000-segment interview, opened (its transcript read),
/// from the save to the file written.
void BM_JsonExportOfALongTranscript(benchmark::State &state)
{
    LongTranscript &w = longTranscript();
    auto container = ModelContainer::open(w.path);
    Interview *interview = container->mainContext().fetch<Interview>().value(0);
    // Declared outside the loop, so it outlives each sheet that writes into it. Every iteration
    // saves to the same name, and from the second on the file already exists.
    QTemporaryDir out;
    double cpu = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new sheet for each iteration, brought up to the point of saving while the timer is
        // paused; the timed part begins at saveTo().
        InterviewExportSheetModel sheet(interview, Clock::system(), {}, out.path());
        sheet.setSelectedFormat(QStringLiteral("json"));
        sheet.beginExport();
        state.ResumeTiming();
        const Bench::StallWatch stalls;
        Bench::perfControl("enable");
        const double cpu0 = Bench::threadCpuSeconds();
        sheet.saveTo(QUrl::fromLocalFile(out.filePath(QStringLiteral("long.json"))));
        // Waiting for events puts the thread to sleep between turns. Time spent waiting thus
        // counts in the elapsed time but hardly in cpu_ms, which a busy loop would inflate.
        while (sheet.isExporting())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        cpu += Bench::threadCpuSeconds() - cpu0;
        Bench::perfControl("disable");
        longest = std::max(longest, stalls.longestMs());
        if (!sheet.errorText().isEmpty())
            state.SkipWithError(qPrintable(sheet.errorText()));
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_JsonExportOfALongTranscript)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

