// SPDX-License-Identifier: MIT
// The interview list over 10,000 stored interviews: one search keystroke, one status chip
// change and one sort change, each recomputed by the list model (goal: under 20 ms each),
// and the list's first build from the store's live query. The first opening of the screen
// as a user meets it, at 5,000 and 10,000 interviews of the workspace: the screen made, its
// model filled and its first frame drawn (goal: under 100 ms of main-thread time at 10,000).
#include "DashboardViewModel.h"
#include "ThreadTime.h"
#include "LiveSessionViewModel.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"
#include "InterviewListModel.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/LiveQueryModel.h"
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

#include <ctime>
#include <map>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sizes only the store shared by the model benchmarks; the first-frame benchmark takes its sizes
// from its own arguments.
constexpr int kInterviews = 10000;

/// @p count interviews, newest first 37 minutes apart, every other one with an analysis,
/// for @p user and @p organization when given.
void addInterviews(ModelContext &context, int count, const QDateTime &now, User *user = nullptr,
                   Organization *organization = nullptr)
{
    const FitLevel fits[] = {FitLevel::StrongFit, FitLevel::GoodFit, FitLevel::PartialFit, FitLevel::NotAFit};
    for (int n = 0; n < count; ++n) {
        Interview::Fields f;
        f.user = user;
        f.title = QStringLiteral("Interview %1").arg(n);
        // Multiplying by 7919 scatters the numbers, so name order differs from date order and
        // sorting by name has real work to do. With 10,000 interviews, n = 1 gives 7919 and n = 2
        // gives 15838 % 10000 = 5838. Neither 5,000 nor 10,000 shares a factor with 7919, so no
        // candidate name repeats.
        f.candidateName = QStringLiteral("Candidate %1").arg(n * 7919 % count);
        // Every third interview, starting with n = 0, is pending: 3,334 of 10,000.
        f.status = n % 3 ? InterviewStatus::Completed : InterviewStatus::Pending;
        // The LL suffix makes the product 64-bit. At n = 9,999 the offset is 22,197,780 seconds,
        // so the oldest interview lies about 257 days back.
        f.createdAt = f.updatedAt = now.addSecs(-37LL * 60 * n);
        auto *i = context.insert(new Interview(f));
        if (organization)
            i->setOrganization(organization);
        if (n % 2) {
            InterviewAnalysis a;
            a.overallFit = fits[n % 4];
            a.summary = QStringLiteral("Clear about trade-offs.");
            a.recommendation = QStringLiteral("Advance");
            i->setAnalysis(a);
        }
    }
}

// One store and one live query shared by the four model benchmarks, which read them and change
// only their own list models. Its interviews have neither user nor organization.
struct ListWorkspace
{
    // Declared before the container, so it is destroyed after it: the directory is removed only
    // once the store in it has been let go.
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    LiveQueryModel *query = nullptr;

    ListWorkspace()
    {
        ModelContainerOptions options;
        // An hour's delay keeps autosave out of the timed loops; the explicit save() below writes
        // the rows.
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("store.sqlite")), options);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        addInterviews(context, kInterviews, now);
        context.save();
        // There is no predicate, so the query covers every interview in the store.
        FetchDescriptor<Interview> all;
        all.sortByKey([](const Interview &r) { return newestFirst(r.createdAt()); });
        query = LiveQueryModel::create(context, all);
    }
    // The destructor body runs before the members are destroyed, so the query goes while its
    // container still exists.
    ~ListWorkspace() { delete query; }
};

ListWorkspace &listWorkspace()
{
    // Built on the first call and reused afterwards. Callers fetch it before their timed loop, so
    // filling the store is not measured.
    static ListWorkspace w;
    return w;
}

void BM_InterviewListFirstBuild(benchmark::State &state)
{
    ListWorkspace &w = listWorkspace();
    for (auto _ : state) {
        // A new model in each iteration makes every pass a full build; the query behind it already
        // exists, so its fetch is not part of the time.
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
    // Two texts take turns so that no call sets the text already in force.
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
    // Cycling through three different filters makes each call a change: completed, all, pending,
    // then completed again.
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

/// The sign-in service with its account set directly, as a finished sign-in leaves it.
class ListSignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// A signed-in workspace of @p size interviews and the dashboard over it, as the app has
/// them when the user opens the interview list.
struct ScreenWorkspace
{
    // The order matters: rows are saved and their pending events delivered first, then the account
    // is set, and only then is the dashboard built, so it starts with a signed-in user and a
    // filled store.
    explicit ScreenWorkspace(int size)
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // 900 days back puts the account before its oldest interview, about 257 days old at
        // 10,000.
        user = context.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                        .email = QStringLiteral("bench@example.com"), .createdAt = now.addDays(-900)}));
        auto *org = context.insert(new Organization({.user = user, .name = QStringLiteral("Acme"),
                                                     .iconName = QStringLiteral("building.2.fill"), .createdAt = now.addDays(-900)}));
        addInterviews(context, size, now, user, org);
        context.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(org);
        liveSession.setCoordinator(&coordinator);
        dashboard = std::make_unique<DashboardViewModel>(auth, coordinator, context, translation, jobDescriptions,
                                                         liveSession);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    ListSignedIn auth;
    InterviewCoordinator coordinator;
    const AITranslationService translation;
    // Initialised from translation, so it must stay declared after it.
    const JobDescriptionParser jobDescriptions{translation};
    LiveSessionViewModel liveSession;
    User *user = nullptr;
    // Declared last so that it is destroyed first, before the services and the store it was given.
    std::unique_ptr<DashboardViewModel> dashboard;
};

ScreenWorkspace &screenWorkspace(int size)
{
    static std::map<int, std::unique_ptr<ScreenWorkspace>> made;
    // The first lookup of a size inserts a null pointer, which the reference then fills; later
    // calls with that size find the finished workspace.
    auto &w = made[size];
    if (!w)
        w = std::make_unique<ScreenWorkspace>(size);
    return *w;
}

/// The screen opened in a 1100 × 750 window until its first frame is drawn; reports the
/// main thread's processor time per opening (cpu_ms) beside the wall clock.
void BM_InterviewListFirstFrame(benchmark::State &state)
{
    ScreenWorkspace &w = screenWorkspace(int(state.range(0)));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The component is prepared once, before the loop, so iterations time creating the screen and
    // not reading this source.
    component.setData("import QtQuick\nimport VELQ.Interviews\nInterviewListView { width: 1100; height: 750 }", QUrl());
    QQuickWindow window;
    window.resize(1100, 750);
    window.show();
    QCoreApplication::processEvents();

    double cpu = 0;
    int rows = 0;
    for (auto _ : state) {
        const double cpu0 = Bench::threadCpuSeconds();
        // Passing navigation at creation makes it available when the screen's bindings are first
        // evaluated.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("navigation"), QVariant::fromValue<QObject *>(w.dashboard->navigation())}}));
        auto *view = qobject_cast<QQuickItem *>(object.get());
        // Null both when creation failed and when the root object is not a visual item.
        if (!view) {
            state.SkipWithError(qPrintable(component.errorString()));
            return;
        }
        // This sets only the visual parent; the unique_ptr still owns the view.
        view->setParentItem(window.contentItem());
        QEventLoop frame;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        // Ends the wait after 10 seconds if no frame arrives, so the benchmark cannot hang; such
        // an iteration still counts.
        QTimer::singleShot(10000, &frame, &QEventLoop::quit);
        window.update();
        frame.exec();
        // Time spent waiting in exec() adds to the wall clock but not to this sum.
        cpu += Bench::threadCpuSeconds() - cpu0;
        state.PauseTiming();
        if (auto *list = view->findChild<QObject *>(QStringLiteral("interviewList")))
            rows = list->property("count").toInt();
        object.reset();
        // processEvents() alone may leave deferred deletions pending, so they are sent explicitly.
        // Teardown happens while timing is paused, and the next opening starts with an empty
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Seconds over all iterations become milliseconds per opening: 0.8 s over 10 iterations gives
    // 80.
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["rows"] = rows;
    state.counters["interviews"] = double(state.range(0));
}
BENCHMARK(BM_InterviewListFirstFrame)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
