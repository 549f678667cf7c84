// SPDX-License-Identifier: MIT
// Live queries as the store grows: making one over a workspace's interviews, choosing the
// other organization (the workspace's four lists made again, the old ones gone), and
// applying a change set that moves a hundredth of the rows. Each runs at 10,000, 30,000
// and 100,000 interviews; every cost should grow linearly (or as n log n for the sort), so
// the time per record (ns_per_record) should stay about the same from one size to the next.
#include "ScopedRecordLists.h"

#include "auth/AuthService.h"
#include "model/Interview.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"
#include "model/WorkspaceScope.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

class QuerySignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// A store of @p size interviews, half in each of two organizations of one user.
struct QueryWorkspace
{
    explicit QueryWorkspace(int size)
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &c = container->mainContext();
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-4000);
        user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                  .email = QStringLiteral("bench@example.com"), .createdAt = start}));
        for (int o = 0; o < 2; ++o)
            orgs[o] = c.insert(new Organization({.user = user, .name = QStringLiteral("Org %1").arg(o),
                                                 .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
        interviews.reserve(size);
        for (int i = 0; i < size; ++i) {
            Interview::Fields f;
            f.user = user;
            f.title = QStringLiteral("Interview %1").arg(i);
            f.status = InterviewStatus::Completed;
            f.createdAt = f.updatedAt = start.addSecs(qint64(i) * 300);
            auto *interview = c.insert(new Interview(f));
            interview->setOrganization(orgs[i % 2]);
            interviews.append(interview);
        }
        c.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(orgs[0]);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    QuerySignedIn auth;
    User *user = nullptr;
    Organization *orgs[2] = {nullptr, nullptr};
    QList<Interview *> interviews;
};

/// One workspace per size, made once: filling 100,000 rows takes longer than the benchmarks.
QueryWorkspace &queryWorkspaceOf(int size)
{
    static std::map<int, std::unique_ptr<QueryWorkspace>> made;
    auto &w = made[size];
    if (!w)
        w = std::make_unique<QueryWorkspace>(size);
    return *w;
}

FetchDescriptor<Interview> queryScopedInterviews(const WorkspaceScope &scope)
{
    FetchDescriptor<Interview> d;
    d.predicate = [scope](const Interview &r) { return scope.contains(r); };
    d.sortByKey([](const Interview &r) { return newestFirst(r.createdAt()); });
    return d;
}

/// The time per record: a rate per record and iteration, inverted, in nanoseconds.
void queryPerRecord(benchmark::State &state, int size)
{
    state.counters["records"] = size;
    state.counters["ns_per_record"] =
        benchmark::Counter(double(size) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LiveQueryCreate(benchmark::State &state)
{
    const int size = int(state.range(0));
    QueryWorkspace &w = queryWorkspaceOf(size);
    const WorkspaceScope scope = WorkspaceScope::of(w.orgs[0], w.user);
    for (auto _ : state) {
        std::unique_ptr<LiveQueryModel> query(LiveQueryModel::create(w.container->mainContext(), queryScopedInterviews(scope)));
        benchmark::DoNotOptimize(query->count());
    }
    queryPerRecord(state, size);
}
BENCHMARK(BM_LiveQueryCreate)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Choosing the other organization: the lists are made again and the old ones deleted.
void BM_SwitchOrganization(benchmark::State &state)
{
    const int size = int(state.range(0));
    QueryWorkspace &w = queryWorkspaceOf(size);
    ScopedRecordLists lists(w.container->mainContext(), w.auth);
    int which = 0;
    for (auto _ : state) {
        which = 1 - which;
        w.auth.setActiveOrganization(w.orgs[which]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(lists.interviewModel()->count());
    }
    w.auth.setActiveOrganization(w.orgs[0]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    queryPerRecord(state, size);
}
BENCHMARK(BM_SwitchOrganization)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// A change set that moves a hundredth of the rows (their dates change, as a pull from
/// another device may change them): the live query puts each in its new place.
void BM_LiveQueryApplyMoves(benchmark::State &state)
{
    const int size = int(state.range(0));
    QueryWorkspace &w = queryWorkspaceOf(size);
    ModelContext &c = w.container->mainContext();
    std::unique_ptr<LiveQueryModel> query(LiveQueryModel::create(c, queryScopedInterviews(WorkspaceScope::of(w.orgs[0], w.user))));
    QCoreApplication::processEvents();
    int moved = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Every hundredth interview of the organization, spread over the list, gets a date
        // elsewhere in it.
        for (int i = round % 2; i < size; i += 200) {
            Interview *interview = w.interviews.at(i);
            const int to = (i * 7919 + round * 104729) % size;
            interview->setCreatedAt(w.interviews.at(to)->createdAt().addMSecs(round % 2 ? 1 : -1));
            ++moved;
        }
        state.ResumeTiming();
        QCoreApplication::processEvents(); // the change set arrives and is applied
    }
    state.counters["moved_per_round"] = double(moved) / double(state.iterations());
    c.rollback();
    QCoreApplication::processEvents();
    queryPerRecord(state, size);
}
BENCHMARK(BM_LiveQueryApplyMoves)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
