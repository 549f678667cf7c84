// SPDX-License-Identifier: MIT
// The candidate list over 5,000 candidates of one workspace: a status chip, a sort order and
// one candidate's status change, each recomputed by the list model and each to the next frame
// of the screen (goal: under 20 ms each); the list's first build from the workspace's live
// query, and the screen's first frame with it (goal: under 100 ms of main-thread work).
// velq: no-unity (compiled on its own, so that the other benchmarks keep their batches)
#include "AllCandidatesScreen.h"
#include "ScreenOnWindow.h"
#include "CandidateListModel.h"
#include "ScopedRecordLists.h"
#include "WorkspaceNavigation.h"

#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

// This file's own names, apart from those of the other benchmarks compiled with it.
namespace CandidateListBenchFile {
namespace {

constexpr int kCandidates = 5000;

/// The sign-in service with its account set directly, as a finished sign-in leaves it.
class SignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// One organization's 40 roles and 5,000 candidates with scores, statuses and matches.
struct CandidateWorkspace
{
    CandidateWorkspace()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &c = container->mainContext();
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
        User *user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                        .email = QStringLiteral("bench@example.com"), .createdAt = start}));
        auto *org = c.insert(new Organization({.user = user, .name = QStringLiteral("Bench"),
                                               .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
        QList<JobPosting *> roles;
        for (int i = 0; i < 40; ++i) {
            auto *p = c.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(i),
                                               .roleDescription = QStringLiteral("d"), .createdAt = start.addSecs(i * 600)}));
            p->setOrganization(org);
            roles << p;
        }
        const PipelineStatus statuses[] = {PipelineStatus::New, PipelineStatus::Screening, PipelineStatus::Interviewed,
                                           PipelineStatus::Offered, PipelineStatus::Rejected};
        const QStringList first{QStringLiteral("Анна"), QStringLiteral("Grace"), QStringLiteral("élodie"),
                                QStringLiteral("Ken"), QStringLiteral("борис"), QStringLiteral("Ada")};
        for (int i = 0; i < kCandidates; ++i) {
            auto *candidate = c.insert(new Candidate({.jobPosting = roles.at(i % 40),
                                                      .name = first.at(i % first.size()) + QStringLiteral(" %1").arg(i * 7919 % kCandidates),
                                                      .status = statuses[i % 5], .addedAt = start.addSecs(i * 60)}));
            if (i % 4) {
                candidate->setMatchScore(i % 101);
                MatchResult m;
                m.overallScore = i % 101;
                m.skillMatches = {SkillMatch{.skill = QStringLiteral("Go"), .found = true, .confidence = 0.9},
                                  SkillMatch{.skill = QStringLiteral("SQL"), .found = i % 2 == 0, .confidence = 0.6}};
                candidate->setMatchDetails(m);
            }
            last = candidate;
        }
        c.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(org);
        lists = std::make_unique<ScopedRecordLists>(c, auth);
        coordinator = std::make_unique<InterviewCoordinator>(InterviewCoordinator::Settings{});
        navigation = std::make_unique<WorkspaceNavigation>(*lists, auth, *coordinator, c, translation);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    SignedIn auth;
    Candidate *last = nullptr;
    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<InterviewCoordinator> coordinator;
    AITranslationService translation;
    std::unique_ptr<WorkspaceNavigation> navigation;
};

CandidateWorkspace &candidateWorkspace()
{
    static CandidateWorkspace w;
    return w;
}

void BM_CandidateListFirstBuild(benchmark::State &state)
{
    CandidateWorkspace &w = candidateWorkspace();
    for (auto _ : state) {
        CandidateListModel list;
        list.setSource(w.lists->candidateModel(), &w.container->mainContext());
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_CandidateListFirstBuild)->Unit(benchmark::kMillisecond);

void BM_CandidateListChipChange(benchmark::State &state)
{
    CandidateWorkspace &w = candidateWorkspace();
    CandidateListModel list;
    list.setSource(w.lists->candidateModel(), &w.container->mainContext());
    using C = CandidateListModel::StatusChip;
    const C chips[] = {C::ScreeningOnly, C::AllStatuses, C::OfferedOnly, C::NewOnly};
    int k = 0;
    for (auto _ : state)
        list.setStatusChip(chips[k++ % 4]);
}
BENCHMARK(BM_CandidateListChipChange)->Unit(benchmark::kMillisecond);

void BM_CandidateListSortChange(benchmark::State &state)
{
    CandidateWorkspace &w = candidateWorkspace();
    CandidateListModel list;
    list.setSource(w.lists->candidateModel(), &w.container->mainContext());
    using S = CandidateListModel::SortOrder;
    const S orders[] = {S::Name, S::Score, S::Oldest, S::Newest};
    int k = 0;
    for (auto _ : state)
        list.setSortOrder(orders[k++ % 4]);
}
BENCHMARK(BM_CandidateListSortChange)->Unit(benchmark::kMillisecond);

/// One candidate's status set from its menu, under the score order, until the list shows it.
void BM_CandidateListStatusChange(benchmark::State &state)
{
    CandidateWorkspace &w = candidateWorkspace();
    AllCandidatesScreen screen;
    screen.setNavigation(w.navigation.get());
    screen.list()->setSortOrder(CandidateListModel::SortOrder::Score);
    const QString id = w.last->persistentModelID().toString();
    int k = 0;
    for (auto _ : state) {
        screen.setStatus(id, k++ % 2 ? int(PipelineStatus::Screening) : int(PipelineStatus::Interviewed));
        // The store announces the change on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CandidateListStatusChange)->Unit(benchmark::kMillisecond);

/// The screen made and its first frame drawn, offscreen; main-thread time in cpu_ms.
void BM_CandidateListFirstFrame(benchmark::State &state)
{
    CandidateWorkspace &w = candidateWorkspace();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/VELQ/Candidates/AllCandidatesView.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(1100, 750);
    window.show();
    QCoreApplication::processEvents();
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = Bench::threadCpuSeconds();
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("navigation"), QVariant::fromValue<QObject *>(w.navigation.get())}}));
        auto *view = qobject_cast<QQuickItem *>(object.get());
        if (!view) {
            state.SkipWithError(qPrintable(component.errorString()));
            return;
        }
        view->setSize(QSizeF(1100, 750));
        view->setParentItem(window.contentItem());
        bool drawn = false;
        const auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        window.update();
        QElapsedTimer guard;
        guard.start();
        while (!drawn && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(c);
        cpu += Bench::threadCpuSeconds() - cpu0;
        state.PauseTiming();
        object.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
}
BENCHMARK(BM_CandidateListFirstFrame)->Unit(benchmark::kMillisecond);

/// The screen on a 1100 × 750 window, over the 5,000 candidates.
struct CandidateListOnScreen : Bench::ScreenOnWindow
{
    CandidateListOnScreen()
        : ScreenOnWindow(QUrl(QStringLiteral("qrc:/VELQ/Candidates/AllCandidatesView.qml")),
                         {{QStringLiteral("navigation"), QVariant::fromValue<QObject *>(candidateWorkspace().navigation.get())}})
    {
        if (view)
            screen = view->findChild<AllCandidatesScreen *>(QStringLiteral("allCandidatesScreen"));
    }
    [[nodiscard]] int rowsBuilt() const { return itemsNamed(QLatin1String("candidateRow")); }

    AllCandidatesScreen *screen = nullptr;
};

/// A chip, from the tap to the next frame drawn, main-thread time in cpu_ms.
void BM_CandidateListChipChangeToFrame(benchmark::State &state)
{
    CandidateListOnScreen on;
    if (!on.screen) {
        state.SkipWithError(qPrintable(on.error));
        return;
    }
    using C = CandidateListModel::StatusChip;
    const C chips[] = {C::ScreeningOnly, C::AllStatuses, C::OfferedOnly, C::NewOnly};
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const double cpu0 = Bench::threadCpuSeconds();
        on.screen->list()->setStatusChip(chips[k++ % 4]);
        on.nextFrame();
        cpu += Bench::threadCpuSeconds() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["rows_built"] = on.rowsBuilt();
}
BENCHMARK(BM_CandidateListChipChangeToFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

/// A sort order, from the menu to the next frame drawn.
void BM_CandidateListSortChangeToFrame(benchmark::State &state)
{
    CandidateListOnScreen on;
    if (!on.screen) {
        state.SkipWithError(qPrintable(on.error));
        return;
    }
    using S = CandidateListModel::SortOrder;
    const S orders[] = {S::Name, S::Score, S::Oldest, S::Newest};
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const double cpu0 = Bench::threadCpuSeconds();
        on.screen->list()->setSortOrder(orders[k++ % 4]);
        on.nextFrame();
        cpu += Bench::threadCpuSeconds() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["rows_built"] = on.rowsBuilt();
}
BENCHMARK(BM_CandidateListSortChangeToFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

/// A status set from a row's menu under the score order, to the next frame drawn.
void BM_CandidateListStatusChangeToFrame(benchmark::State &state)
{
    CandidateListOnScreen on;
    if (!on.screen) {
        state.SkipWithError(qPrintable(on.error));
        return;
    }
    on.screen->list()->setSortOrder(CandidateListModel::SortOrder::Score);
    on.nextFrame();
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const QString id = on.screen->list()->index(k % 5).data(CandidateListModel::IdRole).toString();
        const double cpu0 = Bench::threadCpuSeconds();
        on.screen->setStatus(id, k++ % 5);
        on.nextFrame();
        cpu += Bench::threadCpuSeconds() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
}
BENCHMARK(BM_CandidateListStatusChangeToFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace CandidateListBenchFile
