// SPDX-License-Identifier: MIT
// The workspace's lists and the sidebar's snapshot over a large store: made again when the
// user chooses another organization (goal: under 5 ms for 10,000 interviews, 2,000
// candidates and 200 roles), and left alone when a transcript segment of the live interview
// arrives (the rebuild counters must stay at 0).
#include "ScopedRecordLists.h"
#include "SidebarViewModel.h"

#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// The sign-in service with its account set directly, as a finished sign-in leaves it.
class SignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// A store of two organizations of one user: 10,000 interviews (a tenth archived, a
/// fifth in folders), 2,000 candidates, 200 roles and 20 folders.
struct DashboardWorkspace
{
    DashboardWorkspace()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &c = container->mainContext();
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
        user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                  .email = QStringLiteral("bench@example.com"), .createdAt = start}));
        for (int o = 0; o < 2; ++o)
            orgs[o] = c.insert(new Organization({.user = user, .name = QStringLiteral("Org %1").arg(o),
                                                 .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
        QList<JobPosting *> roles;
        for (int i = 0; i < 200; ++i) {
            auto *p = c.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(i),
                                               .roleDescription = QStringLiteral("d"), .createdAt = start.addSecs(i * 600)}));
            p->setOrganization(orgs[i % 2]);
            roles << p;
        }
        QList<InterviewFolder *> folders;
        for (int i = 0; i < 20; ++i) {
            auto *f = c.insert(new InterviewFolder({.user = user, .name = QStringLiteral("Folder %1").arg(i),
                                                    .sortOrder = i, .createdAt = start}));
            f->setOrganization(orgs[i % 2]);
            folders << f;
        }
        for (int i = 0; i < 2000; ++i) {
            c.insert(new Candidate({.jobPosting = roles.at(i % 200), .name = QStringLiteral("Candidate %1").arg(i),
                                    .status = i % 3 == 0 ? PipelineStatus::New : PipelineStatus::Screening,
                                    .addedAt = start.addSecs(i * 60)}));
        }
        for (int i = 0; i < 10000; ++i) {
            Interview::Fields f;
            f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            f.user = user;
            f.title = QStringLiteral("Interview %1").arg(i);
            f.status = InterviewStatus::Completed;
            f.createdAt = f.updatedAt = start.addSecs(i * 300);
            auto *interview = c.insert(new Interview(f));
            interview->setOrganization(orgs[i % 2]);
            if (i % 5 == 1)
                interview->setFolder(folders.at(i % 20));
            interview->setIsArchived(i % 10 == 9);
            last = interview;
        }
        c.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(orgs[0]);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    SignedIn auth;
    User *user = nullptr;
    Organization *orgs[2] = {nullptr, nullptr};
    Interview *last = nullptr;
};

DashboardWorkspace &dashboardWorkspace()
{
    static DashboardWorkspace w;
    return w;
}

/// Choosing the other organization: the four lists are made again and the snapshot rebuilt.
void BM_WorkspaceListsAndSnapshotForAnotherOrganization(benchmark::State &state)
{
    DashboardWorkspace &w = dashboardWorkspace();
    ScopedRecordLists lists(w.container->mainContext(), w.auth);
    SidebarViewModel sidebar(lists);
    int which = 0;
    for (auto _ : state) {
        which = 1 - which;
        w.auth.setActiveOrganization(w.orgs[which]);
        benchmark::DoNotOptimize(sidebar.activeInterviewCount());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["interviews"] = sidebar.activeInterviewCount() + static_cast<double>(sidebar.archived()->count());
    state.counters["candidates"] = sidebar.candidateCount();
    state.counters["roles"] = sidebar.roles()->count();
    w.auth.setActiveOrganization(w.orgs[0]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_WorkspaceListsAndSnapshotForAnotherOrganization)->Unit(benchmark::kMillisecond);

/// The snapshot alone, built from the lists as they are.
void BM_SidebarSnapshotRebuild(benchmark::State &state)
{
    DashboardWorkspace &w = dashboardWorkspace();
    ScopedRecordLists lists(w.container->mainContext(), w.auth);
    SidebarViewModel sidebar(lists);
    for (auto _ : state) {
        sidebar.rebuild();
        benchmark::DoNotOptimize(sidebar.reviewCount());
    }
}
BENCHMARK(BM_SidebarSnapshotRebuild)->Unit(benchmark::kMillisecond);

/// A final transcript segment of the live interview reaching the store: the lists apply the
/// change, and neither they nor the snapshot are rebuilt.
void BM_SegmentDuringLiveInterview(benchmark::State &state)
{
    DashboardWorkspace &w = dashboardWorkspace();
    ModelContext &c = w.container->mainContext();
    ScopedRecordLists lists(c, w.auth);
    SidebarViewModel sidebar(lists);
    Interview *live = w.last;
    QCoreApplication::processEvents();
    const int listBuilds = lists.buildCount();
    const int snapshotBuilds = sidebar.buildCount();
    double start = 0;
    for (auto _ : state) {
        c.insert(new TranscriptSegment({.interview = live, .speakerId = QStringLiteral("system"),
                                        .text = QStringLiteral("We moved the service to a queue."), .startTime = start,
                                        .endTime = start + 2000}));
        start += 2000;
        QCoreApplication::processEvents();
    }
    state.counters["listRebuilds"] = lists.buildCount() - listBuilds;
    state.counters["snapshotRebuilds"] = sidebar.buildCount() - snapshotBuilds;
    c.rollback();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SegmentDuringLiveInterview)->Unit(benchmark::kMicrosecond);

} // namespace
