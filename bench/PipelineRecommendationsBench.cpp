// SPDX-License-Identifier: MIT
// velq: no-unity
// The home screen and the pipeline page make the recommendations again from every candidate
// of the workspace whenever they show (goal: under 10 ms for 5,000 candidates).
#include "ai/PipelineRecommendations.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// 5,000 candidates over 50 roles in every status, scored or not, updated from today to two
/// months ago; a fifth of them interviewed, with an analysed interview.
struct Pipeline
{
    Pipeline()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &c = container->mainContext();
        QList<JobPosting *> roles;
        for (int i = 0; i < 50; ++i)
            roles.append(c.insert(new JobPosting({.title = QStringLiteral("Role %1").arg(i),
                                                  .roleDescription = QStringLiteral("d"),
                                                  .createdAt = now.addDays(-90)})));
        const PipelineStatus statuses[] = {PipelineStatus::New, PipelineStatus::Screening, PipelineStatus::Interviewed,
                                           PipelineStatus::Offered, PipelineStatus::Rejected};
        for (int i = 0; i < 5000; ++i) {
            auto *candidate = c.insert(new Candidate({.jobPosting = roles.at(i % 50),
                                                      .name = QStringLiteral("Candidate %1").arg(i),
                                                      .email = QStringLiteral("c%1@example.com").arg(i),
                                                      .status = statuses[i % 5],
                                                      .addedAt = now.addDays(-90)}));
            if (i % 3 != 0)
                candidate->setMatchScore(40 + i % 60);
            candidate->setExtractedRole(QStringLiteral("Engineer"));
            if (i % 5 == 2) {
                Interview::Fields f;
                f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                f.status = InterviewStatus::Completed;
                f.createdAt = f.updatedAt = now.addDays(-(i % 20));
                auto *interview = c.insert(new Interview(f));
                interview->setCandidate(candidate);
                interview->setAnalysis(InterviewAnalysis{i % 2 ? FitLevel::GoodFit : FitLevel::PartialFit,
                                                         QStringLiteral("s"), {}, {}, QStringLiteral("r")});
            }
            candidate->setUpdatedAt(now.addSecs(-qint64(i % 61) * 86400 - (i % 24) * 3600));
            candidates.append(candidate);
        }
        c.save();
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    QDateTime now = QDateTime(QDate(2026, 3, 31), QTime(12, 0), Qt::UTC);
    QList<Candidate *> candidates;
};

void BM_PipelineRecommendations(benchmark::State &state)
{
    static Pipeline pipeline;
    const QTimeZone berlin("Europe/Berlin");
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<PipelineRecommendation> list =
            PipelineRecommendations::generate(pipeline.candidates, pipeline.now, berlin);
        count = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(QStringLiteral("5,000 candidates, %1 recommendations").arg(count).toStdString());
}
BENCHMARK(BM_PipelineRecommendations)->Unit(benchmark::kMillisecond);

} // namespace
