// SPDX-License-Identifier: MIT
// velq: no-unity
// The home screen over a workspace of 2,000 candidates and 1,000 interviews (a fifth of them
// scheduled ahead, a fifth with insights of the last days): one evaluation of every value it
// shows — counts, recommendations and the briefing's signature, greeting and chips, Coming Up,
// the notable insights (goal: under 16 ms, one frame); and the idle screen between two of
// its 30-second ticks, which must evaluate nothing (the "evaluations" counter stays at 0).
#include "HomeViewModel.h"
#include "ScopedRecordLists.h"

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
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class HomeSignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

struct HomeWorkspace
{
    HomeWorkspace()
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &c = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime start = now.addDays(-60);
        user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_home_bench"),
                                  .email = QStringLiteral("bench@example.com"), .createdAt = start}));
        user->setName(QStringLiteral("Ada Lovelace"));
        organization = c.insert(new Organization({.user = user, .name = QStringLiteral("Bench Org"),
                                                  .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
        QList<JobPosting *> roles;
        for (int i = 0; i < 100; ++i) {
            auto *p = c.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(i),
                                               .roleDescription = QStringLiteral("d"), .createdAt = start.addSecs(i * 600)}));
            p->setOrganization(organization);
            roles << p;
        }
        const PipelineStatus statuses[] = {PipelineStatus::New, PipelineStatus::Screening, PipelineStatus::Interviewed,
                                           PipelineStatus::Offered, PipelineStatus::Rejected};
        for (int i = 0; i < 2000; ++i) {
            auto *candidate = c.insert(new Candidate({.jobPosting = roles.at(i % 100), .name = QStringLiteral("Candidate %1").arg(i),
                                                      .status = statuses[i % 5], .addedAt = start.addSecs(i * 1200)}));
            candidate->setMatchScore(50 + i % 50);
        }
        for (int i = 0; i < 1000; ++i) {
            Interview::Fields f;
            f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            f.user = user;
            f.title = QStringLiteral("Interview %1").arg(i);
            f.candidateName = QStringLiteral("Candidate %1").arg(i);
            f.status = i % 5 == 0 ? InterviewStatus::Pending : InterviewStatus::Completed;
            f.createdAt = f.updatedAt = start.addSecs(i * 3000);
            auto *interview = c.insert(new Interview(f));
            interview->setOrganization(organization);
            if (i % 5 == 0)
                interview->setScheduledAt(now.addSecs(3600LL * (i + 1)));
            if (i % 5 == 1) {
                QList<AIInsight> insights;
                for (int n = 0; n < 4; ++n) {
                    AIInsight a;
                    a.title = QStringLiteral("Claim %1").arg(n);
                    a.body = QStringLiteral("The dates in the résumé and the answer differ.");
                    a.urgency = InsightUrgency(n % 3);
                    a.timestamp = now.addSecs(-600LL * i - n);
                    insights << a;
                }
                interview->setInsights(insights);
                interview->setUpdatedAt(now.addSecs(-60LL * i));
            }
        }
        c.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(organization);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    HomeSignedIn auth;
    InterviewCoordinator coordinator;
    const AITranslationService translation;
    User *user = nullptr;
    Organization *organization = nullptr;
};

HomeWorkspace &homeWorkspace()
{
    static HomeWorkspace w;
    return w;
}

std::unique_ptr<HomeViewModel> openHome(HomeWorkspace &w, ScopedRecordLists &lists)
{
    return std::make_unique<HomeViewModel>(
        HomeViewModel::Services{lists, w.auth, w.coordinator, w.container->mainContext(), w.translation, nullptr},
        HomeViewModel::Actions{});
}

/// One evaluation of everything the screen shows.
void BM_HomeEvaluation(benchmark::State &state)
{
    HomeWorkspace &w = homeWorkspace();
    ScopedRecordLists lists(w.container->mainContext(), w.auth);
    std::unique_ptr<HomeViewModel> home = openHome(w, lists);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        home->refresh();
        benchmark::DoNotOptimize(home->briefingSignature());
    }
    state.counters["upcoming"] = home->upcomingCount();
    state.counters["insights"] = home->insights()->count();
}
BENCHMARK(BM_HomeEvaluation)->Unit(benchmark::kMillisecond);

/// The screen left alone between two ticks: 50 ms of events, no evaluation.
void BM_HomeIdleBetweenTicks(benchmark::State &state)
{
    HomeWorkspace &w = homeWorkspace();
    ScopedRecordLists lists(w.container->mainContext(), w.auth);
    std::unique_ptr<HomeViewModel> home = openHome(w, lists);
    QCoreApplication::processEvents();
    const int before = home->evaluationCount();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["evaluations"] = home->evaluationCount() - before;
}
BENCHMARK(BM_HomeIdleBetweenTicks)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
