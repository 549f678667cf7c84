// SPDX-License-Identifier: MIT
// velq: no-unity (file-local names of its own beside the other benchmarks' batches)
// The workspace as it grows: a store of 100 roles, 10,000 interviews and 1,000 to 20,000
// candidates with 3,500-character résumés (the first role holds a fifth of them), shown in
// the whole workspace window as the app shows it. Each case gives the main thread's
// processor time of one user action, to the next frame drawn, in cpu_ms. Goals: every
// action under 16 ms (one frame) at 2,000 candidates and under 100 ms at 20,000; the
// workspace's first frame at 5,000 candidates within 1.5 times the empty workspace's
// (argument 0).
#include "SampleResume.h"
#include "AllCandidatesScreen.h"
#include "DashboardViewModel.h"
#include "HomeViewModel.h"
#include "LiveSessionViewModel.h"
#include "ReviewQueueModel.h"
#include "ScopedRecordLists.h"
#include "PerfControl.h"
#include "StallWatch.h"
#include "ThreadTime.h"

#include "ai/AITranslationService.h"
#include "ai/CandidateSearchService.h"
#include "ai/JobDescriptionParser.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/MatchResult.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace WorkspaceGrowthBenchFile {
namespace {

constexpr int kRoles = 100;
constexpr int kInterviews = 10000;
constexpr int kSegmentsPerInterview = 4;

const QStringList kSkills = {
    QStringLiteral("Go"), QStringLiteral("SQL"), QStringLiteral("Python"), QStringLiteral("Kubernetes"),
    QStringLiteral("React"), QStringLiteral("TypeScript"), QStringLiteral("Rust"), QStringLiteral("AWS"),
    QStringLiteral("Terraform"), QStringLiteral("Kafka"), QStringLiteral("Spark"), QStringLiteral("gRPC"),
};

using BenchData::resume;

QByteArray jsonList(const QStringList &list)
{
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

/// Writes the store of @p candidates candidates at @p path (none: an empty workspace).
void seed(const QString &path, int candidates)
{
    ModelContainerOptions options;
    options.autosaveDelay = std::chrono::hours(1);
    auto container = ModelContainer::open(path, options);
    ModelContext &c = container->mainContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime start = now.addDays(-90);
    auto *user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_growth"),
                                    .email = QStringLiteral("bench@example.com"), .createdAt = start}));
    user->setName(QStringLiteral("Ada Lovelace"));
    auto *org = c.insert(new Organization({.user = user, .name = QStringLiteral("Growth"),
                                           .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
    // No candidates: the empty workspace, the user and the organization alone.
    if (candidates == 0) {
        c.save();
        return;
    }
    QList<JobPosting *> roles;
    for (int p = 0; p < kRoles; ++p) {
        auto *role = c.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(p),
                                              .department = QStringLiteral("Engineering"),
                                              .roleDescription = QStringLiteral("Builds things"),
                                              .createdAt = start.addSecs(3600LL * p)}));
        role->setOrganization(org);
        QStringList must, nice;
        for (int k = 0; k < 3; ++k)
            must.append(kSkills.at((p + 4 * k) % kSkills.size()));
        for (int k = 0; k < 2; ++k)
            nice.append(kSkills.at((p * 3 + k + 1) % kSkills.size()));
        role->setMustHaveSkillsData(jsonList(must));
        role->setNiceToHaveSkillsData(jsonList(nice));
        roles.append(role);
    }
    const PipelineStatus statuses[] = {PipelineStatus::New, PipelineStatus::Screening, PipelineStatus::Interviewed,
                                       PipelineStatus::Offered, PipelineStatus::Rejected};
    QList<Candidate *> made;
    made.reserve(candidates);
    for (int n = 0; n < candidates; ++n) {
        // A fifth in the first role, the rest spread over the others.
        JobPosting *role = n % 5 == 0 ? roles.first() : roles.at(1 + n % (kRoles - 1));
        // Spread over the last 90 days, the newest within the week.
        const QDateTime added = now.addSecs(-qint64(90) * 86400 * (candidates - n) / candidates);
        auto *candidate = c.insert(new Candidate({.jobPosting = role, .name = QStringLiteral("Candidate %1").arg(n),
                                                  .email = QStringLiteral("candidate%1@example.com").arg(n),
                                                  .status = statuses[(n / 5) % 5], .addedAt = added}));
        candidate->setResumeText(resume(n));
        candidate->setExtractedRole(QStringLiteral("Platform Engineer"));
        candidate->setExtractedSummary(QStringLiteral("Ships reliable services and mentors the team."));
        QStringList skills;
        MatchResult match;
        match.overallScore = n % 101;
        for (int k = 0; k < 6; ++k) {
            const QString skill = kSkills.at((n + 2 * k) % kSkills.size());
            skills.append(skill);
            match.skillMatches.append(SkillMatch{skill, (n + k) % 5 != 0, double((n * 7 + k * 13) % 100) / 100.0,
                                                 QStringLiteral("Mentioned in the résumé"), std::nullopt});
        }
        candidate->setExtractedSkills(skills);
        candidate->setMatchDetails(match);
        candidate->setMatchScore(match.overallScore);
        made.append(candidate);
    }
    for (int i = 0; i < kInterviews; ++i) {
        Interview::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.user = user;
        f.title = QStringLiteral("Interview %1").arg(i);
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("You");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.status = i % 10 == 0 ? InterviewStatus::Pending : InterviewStatus::Completed;
        f.createdAt = f.updatedAt = start.addSecs(qint64(90) * 86400 * i / kInterviews);
        auto *interview = c.insert(new Interview(f));
        interview->setOrganization(org);
        if (!made.isEmpty()) {
            Candidate *candidate = made.at(i % made.size());
            interview->setCandidate(candidate);
            interview->setCandidateName(candidate->name());
        }
        if (i % 10 == 0)
            interview->setScheduledAt(now.addSecs(3600LL * (1 + i / 10)));
        for (int s = 0; s < kSegmentsPerInterview; ++s) {
            c.insert(new TranscriptSegment({.interview = interview,
                                            .speakerId = s % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                                            .text = QStringLiteral("I led the migration of our billing system to Kubernetes."),
                                            .startTime = s * 3000.0,
                                            .endTime = s * 3000.0 + 2500.0,
                                            .confidence = 0.9}));
        }
    }
    c.save();
}

/// The sign-in service with its account set directly, as a finished sign-in leaves it.
class SignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// The store files, written once per run and size.
QString storeOf(int candidates)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto &path = paths[candidates];
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("growth-%1.store").arg(candidates));
        seed(path, candidates);
    }
    return path;
}

/// One store opened and signed in, with the services the workspace is made with.
struct Growth
{
    explicit Growth(int candidates)
        : size(candidates)
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(storeOf(candidates), options);
        ModelContext &c = container->mainContext();
        User *user = c.fetch<User>().value(0);
        auth.setCurrentUser(user);
        auth.setActiveOrganization(c.fetch<Organization>().value(0));
        liveSession.setCoordinator(&coordinator);
    }
    [[nodiscard]] ModelContext &context() const { return container->mainContext(); }

    int size;
    std::unique_ptr<ModelContainer> container;
    SignedIn auth;
    InterviewCoordinator coordinator;
    const AITranslationService translation;
    const JobDescriptionParser jobDescriptions{translation};
    LiveSessionViewModel liveSession;
};

/// The store of @p candidates, opened once while the benchmarks of one size run.
Growth &growth(int candidates)
{
    static std::unique_ptr<Growth> open;
    if (!open || open->size != candidates) {
        open.reset();
        open = std::make_unique<Growth>(candidates);
        // Closed with the application, while its event loop's thread data still exists.
        static const bool closing = [] {
            qAddPostRoutine([] { open.reset(); });
            return true;
        }();
        (void)closing;
    }
    return *open;
}

/// The workspace window (1280 × 800) over a store, as the app shows it after sign-in.
struct WorkspaceWindow
{
    explicit WorkspaceWindow(Growth &g)
        : model(g.auth, g.coordinator, g.context(), g.translation, g.jobDescriptions, g.liveSession)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // As the app's window does: what is made in the background is made between frames.
        engine.setIncubationController(window.incubationController());
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
    }
    /// Makes the view; @return an error text, empty when it was made.
    QString show()
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/VELQ/Dashboard/DashboardView.qml")));
        if (!component.isReady())
            return component.errorString();
        object.reset(component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}));
        auto *view = qobject_cast<QQuickItem *>(object.get());
        if (!view)
            return component.errorString();
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(window.size()));
        settle();
        return {};
    }
    /// Runs what the last action queued (change sets, deferred refreshes, deletions), then
    /// waits for the next frame drawn.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // What the app's event loop deletes on its next turn (a screen left): the benchmark
        // runs no such loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QEventLoop frame;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        QTimer::singleShot(10000, &frame, &QEventLoop::quit);
        window.update();
        frame.exec();
    }
    [[nodiscard]] AllCandidatesScreen *candidateScreen() const
    {
        return object ? object->findChild<AllCandidatesScreen *>(QStringLiteral("allCandidatesScreen")) : nullptr;
    }

    QQmlEngine engine;
    QQuickWindow window;
    DashboardViewModel model;
    std::unique_ptr<QObject> object;
};

using Dest = DashboardViewModel::Destination;

/// The start of a measured stretch: the main thread's processor time now; the profile
/// (VELQ_BENCH_PERF_CONTROL) is taken from here.
double measureFrom()
{
    Bench::perfControl("enable");
    return Bench::threadCpuSeconds();
}

/// The main thread's processor time since @p start, which measureFrom() gave.
double measuredSince(double start)
{
    const double spent = Bench::threadCpuSeconds() - start;
    Bench::perfControl("disable");
    return spent;
}

/// From signed in to the workspace's first frame: the workspace's lists and sidebar made and
/// drawn (cpu_ms); then its first screen, home, made and drawn (home_cpu_ms, from the start),
/// with the longest the event loop went without a turn meanwhile (longest_turn_ms).
void BM_GrowthWorkspaceFirstFrame(benchmark::State &state)
{
    Growth &g = growth(int(state.range(0)));
    double cpu = 0;
    double home = 0;
    double longest = 0;
    for (auto _ : state) {
        const Bench::StallWatch stalls;
        const double cpu0 = measureFrom();
        WorkspaceWindow w(g);
        const QString error = w.show();
        cpu += Bench::threadCpuSeconds() - cpu0;
        if (qEnvironmentVariableIsSet("VELQ_BENCH_PROFILE_FIRST_FRAME"))
            Bench::perfControl("disable");
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QObject *loader = w.object->findChild<QObject *>(QStringLiteral("firstScreenLoader"));
        while (loader && !loader->property("item").value<QObject *>())
            w.settle();
        w.settle();
        home += measuredSince(cpu0);
        longest = std::max(longest, stalls.longestMs());
        state.PauseTiming();
        w.object.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["home_cpu_ms"] = home / double(state.iterations()) * 1000;
    state.counters["longest_turn_ms"] = longest;
    {
        WorkspaceWindow w(g);
        (void)w.show();
        QObject *loader = w.object->findChild<QObject *>(QStringLiteral("firstScreenLoader"));
        while (loader && !loader->property("item").value<QObject *>())
            w.settle();
        w.settle();
        QHash<QByteArray, int> byType;
        int items = 0;
        QList<QQuickItem *> pending{w.window.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            ++items;
            ++byType[item->metaObject()->className()];
            pending += item->childItems();
        }
        state.counters["items"] = items;
        if (qEnvironmentVariableIsSet("VELQ_BENCH_ITEM_TYPES")) {
            QList<std::pair<int, QByteArray>> sorted;
            for (auto it = byType.cbegin(); it != byType.cend(); ++it)
                sorted.append({it.value(), it.key()});
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            for (qsizetype i = 0; i < std::min<qsizetype>(25, sorted.size()); ++i)
                fprintf(stderr, "%6d %s\n", sorted.at(i).first, sorted.at(i).second.constData());
        }
    }
}
BENCHMARK(BM_GrowthWorkspaceFirstFrame)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The candidate list picked in the sidebar, to its first frame.
void BM_GrowthCandidateListShown(benchmark::State &state)
{
    Growth &g = growth(int(state.range(0)));
    WorkspaceWindow w(g);
    if (const QString error = w.show(); !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = measureFrom();
        w.model.pickDestination(Dest::AllCandidates);
        w.settle();
        cpu += measuredSince(cpu0);
        state.PauseTiming();
        w.model.pickDestination(Dest::AllInterviews);
        w.settle();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
}
BENCHMARK(BM_GrowthCandidateListShown)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

/// A candidate of the largest role set to Offered or Rejected from the list's menu (under
/// the score order), until the workspace has applied it and drawn the next frame.
void BM_GrowthStatusChangeFromCandidateList(benchmark::State &state)
{
    Growth &g = growth(int(state.range(0)));
    WorkspaceWindow w(g);
    if (const QString error = w.show(); !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    w.model.pickDestination(Dest::AllCandidates);
    w.settle();
    AllCandidatesScreen *screen = w.candidateScreen();
    if (!screen) {
        state.SkipWithError("the candidate list is not shown");
        return;
    }
    screen->list()->setSortOrder(CandidateListModel::SortOrder::Score);
    w.settle();
    const QList<Candidate *> inRole = g.context().fetch<JobPosting>().value(0)->candidates();
    QStringList ids;
    for (Candidate *c : inRole) {
        if (ids.size() < 10)
            ids.append(c->persistentModelID().toString());
    }
    const int offered = int(allCases<PipelineStatus>().indexOf(PipelineStatus::Offered));
    const int rejected = int(allCases<PipelineStatus>().indexOf(PipelineStatus::Rejected));
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const double cpu0 = measureFrom();
        screen->setStatus(ids.at(k % ids.size()), k % 2 ? rejected : offered);
        ++k;
        w.settle();
        cpu += measuredSince(cpu0);
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    g.context().rollback();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_GrowthStatusChangeFromCandidateList)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

/// A plain-language search (no model key: the keyword ranking) from the candidate list,
/// to its results shown.
void BM_GrowthKeywordSearch(benchmark::State &state)
{
    Growth &g = growth(int(state.range(0)));
    WorkspaceWindow w(g);
    if (const QString error = w.show(); !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    w.model.pickDestination(Dest::AllCandidates);
    w.settle();
    AllCandidatesScreen *screen = w.candidateScreen();
    if (!screen) {
        state.SkipWithError("the candidate list is not shown");
        return;
    }
    const QString queries[] = {QStringLiteral("kubernetes payments lead"), QStringLiteral("kafka on-call postgres")};
    const auto search = [&](const QString &query) {
        screen->setSearchQuery(query);
        screen->submitSearch();
        while (screen->searching())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        w.settle();
    };
    // The first search after the list opened makes every candidate's profile (its own case
    // is BM_GrowthFirstKeywordSearch); these are the searches after it.
    search(queries[1]);
    double cpu = 0;
    double longest = 0;
    int k = 0;
    for (auto _ : state) {
        const Bench::StallWatch stalls;
        const double cpu0 = measureFrom();
        search(queries[k++ % 2]);
        cpu += measuredSince(cpu0);
        longest = std::max(longest, stalls.longestMs());
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["longest_turn_ms"] = longest;
    state.counters["results"] = screen->results()->rowCount();
}
BENCHMARK(BM_GrowthKeywordSearch)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

/// The first search after the store opened: every candidate's profile made (its latest
/// interview read from the file) in slices, then ranked on a worker. Main-thread time in
/// cpu_ms; the longest the window went without an event-loop turn in longest_turn_ms.
void BM_GrowthFirstKeywordSearch(benchmark::State &state)
{
    const int size = int(state.range(0));
    double cpu = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        growth(0);
        Growth &g = growth(size);
        WorkspaceWindow w(g);
        if (const QString error = w.show(); !error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        w.model.pickDestination(Dest::AllCandidates);
        w.settle();
        AllCandidatesScreen *screen = w.candidateScreen();
        if (!screen) {
            state.SkipWithError("the candidate list is not shown");
            return;
        }
        screen->setSearchQuery(QStringLiteral("kubernetes payments lead"));
        state.ResumeTiming();
        const Bench::StallWatch stalls;
        const double cpu0 = measureFrom();
        screen->submitSearch();
        while (screen->searching())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        w.settle();
        cpu += measuredSince(cpu0);
        longest = std::max(longest, stalls.longestMs());
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_GrowthFirstKeywordSearch)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

/// @p shown on screen while one candidate's notes change: the store's change set applied to
/// it, to the next frame.
void noteChangedWhileShown(benchmark::State &state, Dest shown, int candidate, const QString &note)
{
    Growth &g = growth(int(state.range(0)));
    WorkspaceWindow w(g);
    if (const QString error = w.show(); !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    w.model.pickDestination(shown);
    w.settle();
    Candidate *someone = g.context().fetch<Candidate>().value(candidate);
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        const double cpu0 = measureFrom();
        someone->setNotes(note.arg(k++));
        w.settle();
        cpu += measuredSince(cpu0);
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations()) * 1000;
    g.context().rollback();
    QCoreApplication::processEvents();
}

/// The review queue shown while a new candidate's notes change: its cards made again.
void BM_GrowthReviewQueueOnChange(benchmark::State &state)
{
    noteChangedWhileShown(state, Dest::Review, 1, QStringLiteral("Call back on Monday (%1)"));
}
BENCHMARK(BM_GrowthReviewQueueOnChange)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

/// The home screen shown while a candidate's notes change: its evaluation after the change.
void BM_GrowthHomeOnChange(benchmark::State &state)
{
    noteChangedWhileShown(state, Dest::Home, 2, QStringLiteral("Sent the offer letter (%1)"));
}
BENCHMARK(BM_GrowthHomeOnChange)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace WorkspaceGrowthBenchFile
