// SPDX-License-Identifier: MIT
// The candidate comparison with 6 candidates of a role with 40 skills (20 must-have, 20
// nice-to-have), each candidate's match naming 40 skills: after one change of one candidate
// the columns are derived again at the end of that turn of the event loop, each match decoded
// once (goal: under 5 ms). The matrix alone is measured as well.
// velq: no-unity (a batch of its own keeps the other benchmarks' batches as they were)
#include "CandidateComparisonModel.h"
#include "ComparisonMatrix.h"
#include "KeyedRowsModel.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCandidates = 6;
constexpr int kSkills = 40;

QString skillName(int n)
{
    static const char *const stems[] = {"Go", "SQL", "Kafka", "React", "Figma", "Docker", "Rust", "Python"};
    return QString::fromLatin1(stems[n % 8]) + QStringLiteral(" %1").arg(n);
}

struct ComparisonWorkspace
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    JobPosting *posting = nullptr;
    QList<Candidate *> candidates;

    ComparisonWorkspace()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("store.sqlite")), options);
        ModelContext &context = container->mainContext();
        JobPosting::Fields f;
        f.title = QStringLiteral("Platform Engineer");
        for (int s = 0; s < kSkills; ++s)
            (s < kSkills / 2 ? f.mustHaveSkills : f.niceToHaveSkills).append(skillName(s));
        f.createdAt = QDateTime::currentDateTimeUtc();
        posting = context.insert(new JobPosting(f));
        for (int c = 0; c < kCandidates; ++c) {
            Candidate::Fields cf;
            cf.name = QStringLiteral("Candidate %1").arg(c);
            cf.jobPosting = posting;
            cf.addedAt = f.createdAt;
            auto *candidate = context.insert(new Candidate(cf));
            candidate->setMatchScore(60 + c * 5);
            MatchResult m;
            // Some of the role's skills in other words, some of their own: both lookup passes work.
            for (int s = 0; s < kSkills; ++s) {
                const QString skill = (s + c) % 5 == 0 ? skillName(s).toLower() + QStringLiteral(" (senior)")
                                      : (s + c) % 7 == 0 ? QStringLiteral("Extra %1-%2").arg(c).arg(s)
                                                         : skillName(s);
                m.skillMatches.append(SkillMatch{skill, s % 3 != 0, double((s * 7 + c * 13) % 100) / 100.0, std::nullopt, std::nullopt});
            }
            candidate->setMatchDetails(m);
            candidates.append(candidate);
        }
        context.save();
    }
};

void BM_ComparisonAfterOneChange(benchmark::State &state)
{
    ComparisonWorkspace workspace;
    CandidateComparisonModel model(workspace.candidates, workspace.posting);
    QCoreApplication::processEvents();
    qint64 score = 50;
    for (auto _ : state) {
        workspace.candidates.first()->setMatchScore(++score % 100);
        QCoreApplication::processEvents(); // the store announces the change; the model derives once
        benchmark::DoNotOptimize(model.columns()->rowCount());
    }
    state.counters["derivations"] = double(model.buildCount());
}
BENCHMARK(BM_ComparisonAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_ComparisonMatrixOnly(benchmark::State &state)
{
    ComparisonWorkspace workspace;
    QList<QList<ComparisonMatrix::Entry>> entries;
    for (const Candidate *c : std::as_const(workspace.candidates)) {
        QList<ComparisonMatrix::Entry> list;
        const MatchResult match = c->matchDetails().value_or(MatchResult());
        for (const SkillMatch &m : match.skillMatches)
            list.append({m.skill, m.confidence});
        entries.append(list);
    }
    const QStringList must = workspace.posting->mustHaveSkills();
    const QStringList nice = workspace.posting->niceToHaveSkills();
    for (auto _ : state) {
        ComparisonMatrix matrix(must, nice, entries);
        benchmark::DoNotOptimize(matrix.leadCount(0));
    }
}
BENCHMARK(BM_ComparisonMatrixOnly)->Unit(benchmark::kMicrosecond);

} // namespace
