// SPDX-License-Identifier: MIT
// Candidate search and inbox import over a large workspace, on the main thread where they run:
// the profile documents and prompt of a model search over 2,000 candidates with full résumés
// (goal: under 30 ms), the keyword search over the same candidates from the profiles the
// workspace keeps, as a search after the first one finds them (goal: under 50 ms), and one
// application e-mail imported into 10,000 candidates, save included (goal: under 10 ms).
#include "SampleResume.h"
#include "ai/CandidateProfileIndex.h"
#include "ai/CandidateSearchService.h"
#include "ai/SmartInboxIngestion.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using BenchData::resume;

struct Workspace
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    JobPosting *role = nullptr;

    explicit Workspace(int candidates, bool withInterviews)
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("store.sqlite")), options);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        JobPosting::Fields rf;
        rf.title = QStringLiteral("Platform Engineer");
        rf.mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("Kubernetes")};
        rf.createdAt = now;
        role = context.insert(new JobPosting(rf));
        for (int n = 0; n < candidates; ++n) {
            Candidate::Fields f;
            f.jobPosting = role;
            f.name = QStringLiteral("Candidate %1").arg(n);
            f.email = QStringLiteral("candidate%1@example.com").arg(n);
            f.addedAt = now;
            auto *c = context.insert(new Candidate(f));
            c->setResumeText(resume(n));
            c->setExtractedRole(QStringLiteral("Platform Engineer"));
            c->setExtractedSkills({QStringLiteral("Go"), QStringLiteral("Kafka"), QStringLiteral("Kubernetes")});
            c->setNotes(QStringLiteral("Strong systems thinking; asked about on-call."));
            if (!withInterviews)
                continue;
            Interview::Fields i;
            i.title = QStringLiteral("Interview");
            i.status = InterviewStatus::Completed;
            i.createdAt = i.updatedAt = now;
            auto *interview = context.insert(new Interview(i));
            interview->setCandidate(c);
            for (int s = 0; s < 20; ++s) {
                TranscriptSegment::Fields sf;
                sf.interview = interview;
                sf.speakerId = QStringLiteral("system");
                sf.text = QStringLiteral("I led the migration of our billing system to Kubernetes over six months.");
                sf.startTime = s * 5;
                context.insert(new TranscriptSegment(sf));
            }
        }
        context.save();
    }
};

/// The workspace with every candidate's latest interview already read, as after the
/// first search (BM_CandidateSearchFirstDocuments times that first reading).
Workspace &searchWorkspace()
{
    static const std::unique_ptr<Workspace> w = [] {
        auto made = std::make_unique<Workspace>(2000, true);
        (void)CandidateSearchService::searchableEntries(made->container->mainContext().fetch<Candidate>());
        return made;
    }();
    return *w;
}

/// The first search after the store opened: every candidate's latest interview is read
/// from the file while its profile is made.
void BM_CandidateSearchFirstDocuments(benchmark::State &state)
{
    Workspace &w = searchWorkspace();
    const QString path = w.dir.filePath(QStringLiteral("store.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        w.container.reset();
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        w.container = ModelContainer::open(path, options);
        const QList<Candidate *> candidates = w.container->mainContext().fetch<Candidate>();
        CandidateProfileIndex profiles(w.container->mainContext());
        state.ResumeTiming();
        benchmark::DoNotOptimize(profiles.entries(candidates));
    }
}
BENCHMARK(BM_CandidateSearchFirstDocuments)->Unit(benchmark::kMillisecond);

void BM_CandidateSearchModelRequest(benchmark::State &state)
{
    Workspace &w = searchWorkspace();
    const QList<Candidate *> candidates = w.container->mainContext().fetch<Candidate>();
    for (auto _ : state) {
        const QList<CandidateSearchService::Entry> entries = CandidateSearchService::requestEntries(candidates);
        benchmark::DoNotOptimize(CandidateSearchService::userPrompt(QStringLiteral("senior engineer who led a team"), entries));
    }
    const QList<CandidateSearchService::Entry> entries = CandidateSearchService::searchableEntries(candidates);
    state.SetLabel(QStringLiteral("%1 candidates, first document %2 characters")
                       .arg(candidates.size())
                       .arg(entries.isEmpty() ? 0 : entries.first().document.size())
                       .toStdString());
}
BENCHMARK(BM_CandidateSearchModelRequest)->Unit(benchmark::kMillisecond);

/// The whole search, to its results: the workspace's kept profiles brought up to date (one
/// candidate's notes changed since the last search), then ranked.
void BM_CandidateSearchKeywords(benchmark::State &state)
{
    Workspace &w = searchWorkspace();
    ModelContext &context = w.container->mainContext();
    const QList<Candidate *> candidates = context.fetch<Candidate>();
    CandidateProfileIndex profiles(context);
    (void)profiles.entries(candidates);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        candidates.at(n % candidates.size())->setNotes(QStringLiteral("Asked about on-call (%1).").arg(n));
        ++n;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const QList<CandidateSearchService::KeywordEntry> entries = profiles.entries(candidates);
        benchmark::DoNotOptimize(CandidateSearchService::keywordRanking(QStringLiteral("kubernetes payments lead"), entries));
    }
    state.counters["profiles_made"] = double(profiles.buildCount());
    context.rollback();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_CandidateSearchKeywords)->Unit(benchmark::kMillisecond);

void BM_InboxImportInto10000(benchmark::State &state)
{
    static Workspace w(10000, false);
    ModelContext &context = w.container->mainContext();
    int n = 0;
    for (auto _ : state) {
        const InboxApplicationDraft draft = SmartInboxIngestion::parseApplicationEmail(
            QStringLiteral("New Applicant <applicant%1@example.org>").arg(n++), QStringLiteral("Application for Platform Engineer"),
            QStringLiteral("Hello,\nI have six years of Go, Docker and Kubernetes.\nPhone: +49 30 1234 5678\nBest"));
        benchmark::DoNotOptimize(SmartInboxIngestion::importApplication(draft, w.role, context, WorkspaceScope{}));
    }
}
BENCHMARK(BM_InboxImportInto10000)->Unit(benchmark::kMillisecond);

} // namespace
