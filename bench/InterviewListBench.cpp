// SPDX-License-Identifier: MIT
// The interview list over 10,000 stored interviews: one search keystroke, one status chip
// change and one sort change, each recomputed by the list model (goal: under 20 ms each),
// and the list's first build from the store's live query (part of the first frame; goal:
// under 100 ms of main-thread work together with the frame).
#include "DashboardViewModel.h"
#include "InterviewListModel.h"
#include "model/Interview.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContainer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kInterviews = 10000;

struct ListWorkspace
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    LiveQueryModel *query = nullptr;

    ListWorkspace()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("store.sqlite")), options);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const FitLevel fits[] = {FitLevel::StrongFit, FitLevel::GoodFit, FitLevel::PartialFit, FitLevel::NotAFit};
        for (int n = 0; n < kInterviews; ++n) {
            Interview::Fields f;
            f.title = QStringLiteral("Interview %1").arg(n);
            f.candidateName = QStringLiteral("Candidate %1").arg(n * 7919 % kInterviews);
            f.status = n % 3 ? InterviewStatus::Completed : InterviewStatus::Pending;
            f.createdAt = f.updatedAt = now.addSecs(-37LL * 60 * n);
            auto *i = context.insert(new Interview(f));
            if (n % 2) {
                InterviewAnalysis a;
                a.overallFit = fits[n % 4];
                a.summary = QStringLiteral("Clear about trade-offs.");
                a.recommendation = QStringLiteral("Advance");
                i->setAnalysis(a);
            }
        }
        context.save();
        FetchDescriptor<Interview> all;
        all.sortBy = [](const Interview &a, const Interview &b) { return a.createdAt() > b.createdAt(); };
        query = LiveQueryModel::create(context, all);
    }
    ~ListWorkspace() { delete query; }
};

ListWorkspace &listWorkspace()
{
    static ListWorkspace w;
    return w;
}

void BM_InterviewListFirstBuild(benchmark::State &state)
{
    ListWorkspace &w = listWorkspace();
    for (auto _ : state) {
        InterviewListModel list;
        list.setSource(w.query);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_InterviewListFirstBuild)->Unit(benchmark::kMillisecond);

void BM_InterviewListSearchKeystroke(benchmark::State &state)
{
    InterviewListModel list;
    list.setSource(listWorkspace().query);
    const QString texts[] = {QStringLiteral("cand"), QStringLiteral("candi")};
    int k = 0;
    for (auto _ : state)
        list.setSearchText(texts[k++ % 2]);
}
BENCHMARK(BM_InterviewListSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_InterviewListChipChange(benchmark::State &state)
{
    InterviewListModel list;
    list.setSource(listWorkspace().query);
    using S = InterviewListModel::StatusFilter;
    const S chips[] = {S::CompletedOnly, S::AllStatuses, S::PendingOnly};
    int k = 0;
    for (auto _ : state)
        list.setStatusFilter(chips[k++ % 3]);
}
BENCHMARK(BM_InterviewListChipChange)->Unit(benchmark::kMillisecond);

void BM_InterviewListSortChange(benchmark::State &state)
{
    InterviewListModel list;
    list.setSource(listWorkspace().query);
    using S = InterviewListModel::SortOrder;
    const S orders[] = {S::Name, S::Oldest, S::Newest};
    int k = 0;
    for (auto _ : state)
        list.setSortOrder(orders[k++ % 3]);
}
BENCHMARK(BM_InterviewListSortChange)->Unit(benchmark::kMillisecond);

} // namespace
