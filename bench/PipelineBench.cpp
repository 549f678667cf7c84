// SPDX-License-Identifier: MIT
// A role's page with 2,000 candidates. The model's share: a re-sort and a status change
// applied to the list, the figures and the funnel (each well under a frame). The screen's:
// the page in a 1100 × 750 window, from a re-sort or a status change to the next frame drawn
// (goal: within 16 ms of main-thread time), and how many rows it built (only those in view).
// velq: no-unity (its own translation unit keeps the other benchmarks' batches as they were)
#include "PipelineViewModel.h"
#include "ScreenOnWindow.h"
#include "ScopedRecordLists.h"

#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int kCandidates = 2000;

class PipelineSignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// One role of 2,000 candidates (scores spread over 0…100, a tenth unscored, every status),
/// a second role to move to, and the page over the first.
struct PipelineWorkspace
{
    PipelineWorkspace()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &c = container->mainContext();
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-200);
        auto *user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                        .email = QStringLiteral("bench@example.com"), .createdAt = start}));
        auto *org = c.insert(new Organization({.user = user, .name = QStringLiteral("Acme"),
                                               .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
        role = c.insert(new JobPosting({.user = user, .title = QStringLiteral("Backend Engineer"),
                                        .department = QStringLiteral("Engineering"),
                                        .roleDescription = QStringLiteral("Builds the product."),
                                        .mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("SQL")},
                                        .niceToHaveSkills = {QStringLiteral("Kubernetes")}, .createdAt = start}));
        role->setOrganization(org);
        auto *other = c.insert(new JobPosting({.user = user, .title = QStringLiteral("Data Engineer"),
                                               .roleDescription = QStringLiteral("d"), .createdAt = start.addDays(1)}));
        other->setOrganization(org);
        const PipelineStatus statuses[] = {PipelineStatus::New, PipelineStatus::Screening, PipelineStatus::Interviewed,
                                           PipelineStatus::Offered, PipelineStatus::Rejected};
        for (int i = 0; i < kCandidates; ++i) {
            auto *cand = c.insert(new Candidate({.jobPosting = role,
                                                 .name = QStringLiteral("Candidate %1").arg(i * 7919 % kCandidates),
                                                 .status = statuses[i % 5], .addedAt = start.addSecs(i * 600)}));
            if (i % 10)
                cand->setMatchScore((i * 37) % 101);
        }
        c.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(org);
        lists = std::make_unique<ScopedRecordLists>(c, auth);
        page = std::make_unique<PipelineViewModel>(c, *lists, role, translation);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    PipelineSignedIn auth;
    const AITranslationService translation;
    JobPosting *role = nullptr;
    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<PipelineViewModel> page;
};

PipelineWorkspace &pipelineWorkspace()
{
    static PipelineWorkspace w;
    return w;
}

using Order = PipelineViewModel::SortOrder;
const Order kOrders[] = {Order::NameAsc, Order::ScoreAsc, Order::Newest, Order::ScoreDesc};

void BM_PipelineResort(benchmark::State &state)
{
    PipelineViewModel &page = *pipelineWorkspace().page;
    int k = 0;
    for (auto _ : state)
        page.setSortOrder(kOrders[k++ % 4]);
    page.setSortOrder(Order::ScoreDesc);
}
BENCHMARK(BM_PipelineResort)->Unit(benchmark::kMillisecond);

/// One status change, through the store's change set to the list, figures and funnel.
void BM_PipelineStatusChange(benchmark::State &state)
{
    PipelineWorkspace &w = pipelineWorkspace();
    int k = 0;
    for (auto _ : state) {
        const QString id = w.page->candidates()->rows().at(k % 50)->persistentModelID().toString();
        w.page->changeStatus(id, k % 3);
        QCoreApplication::processEvents();
        ++k;
    }
}
BENCHMARK(BM_PipelineStatusChange)->Unit(benchmark::kMillisecond);

/// The page on screen, 1100 × 750.
struct PipelineScreen : Bench::ScreenOnWindow
{
    PipelineScreen()
        : ScreenOnWindow(QUrl(QStringLiteral("qrc:/VELQ/Pipeline/PipelinePage.qml")),
                         {{QStringLiteral("page"), QVariant::fromValue<QObject *>(pipelineWorkspace().page.get())}})
    {
    }
    [[nodiscard]] int rowsBuilt() const { return itemsNamed(QLatin1String("candidateRow:")); }
};

void BM_PipelineResortToFrame(benchmark::State &state)
{
    PipelineScreen screen;
    if (!screen.view) {
        state.SkipWithError(qPrintable(screen.error));
        return;
    }
    // Argument 0: the rows made afresh instead of reused, for comparison.
    if (QObject *list = screen.object->findChild<QObject *>(QStringLiteral("candidateList")))
        list->setProperty("reuseItems", state.range(0) != 0);
    PipelineViewModel &page = *pipelineWorkspace().page;
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const double cpu0 = Bench::threadCpuSeconds();
        page.setSortOrder(kOrders[k++ % 4]);
        screen.nextFrame();
        cpu += Bench::threadCpuSeconds() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["rows_built"] = screen.rowsBuilt();
    state.counters["candidates"] = kCandidates;
    page.setSortOrder(Order::ScoreDesc);
}
BENCHMARK(BM_PipelineResortToFrame)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PipelineStatusChangeToFrame(benchmark::State &state)
{
    PipelineScreen screen;
    if (!screen.view) {
        state.SkipWithError(qPrintable(screen.error));
        return;
    }
    PipelineViewModel &page = *pipelineWorkspace().page;
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const QString id = page.candidates()->rows().at(k % 5)->persistentModelID().toString();
        const double cpu0 = Bench::threadCpuSeconds();
        page.changeStatus(id, k++ % 5);
        screen.nextFrame();
        cpu += Bench::threadCpuSeconds() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["rows_built"] = screen.rowsBuilt();
}
BENCHMARK(BM_PipelineStatusChangeToFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
