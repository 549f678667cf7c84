// SPDX-License-Identifier: MIT
// What the real screens cost at rest or in a running interview, as a share of one core, each
// beside a reference Qt Quick window of the same size in the same run: a line of text and one
// small square moved thirty times a second. The machine these run on is shared, so the
// figures to compare are the screen's and the reference's from the same run (the counters
// give both, their ratio and the load average while they were taken).
//
// The share is the processor time of the whole process (user and system, every thread: the
// render thread and the aurora's worker included, from getrusage) over a stretch of wall
// time. Beside it each case reports the frames its windows drew per second, which tells
// whether a cost comes from drawing more often than the motion needs or from each frame
// costing too much.
//
// The renderer is the one the environment names: QT_QUICK_BACKEND=software for the software
// renderer; under an X server (QT_QPA_PLATFORM=xcb, e.g. Xvfb) without it, OpenGL through Mesa.
//
// Goals: the sign-in screen at rest at most 1.5 times the reference; a live interview with a
// realistic panel under 15 % of a core with motion and under 1 % with reduced motion; the
// workspace at rest 0 %.
#include "AnimationClock.h"
#include "DashboardViewModel.h"
#include "LiveSessionViewModel.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"
#include "Motion.h"
#include "OverlayWindowController.h"
#include "PerfControl.h"
#include "RevealRegistry.h"
#include "SignInViewModel.h"
#include "ThreadTime.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMetaProperty>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// This file's own names, apart from those of the other benchmarks compiled with it.
namespace ScreenCostBenchFile {
namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    // A precise timer: a coarse one may end a twelve-second stretch up to 600 ms late, which
    // takes in the live interview's third card (at 12.2 s) in some runs and not in others.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Share of one core and frames per second of each window over @p ms of wall time.
struct Cost
{
    double cpuPercent = 0;
    std::vector<double> fps;
};

/// With VELQ_BENCH_THREAD_TIMES set: each thread's time on a processor in nanoseconds (from
/// /proc's scheduler statistics), by thread id, with its name; to see what runs beside the
/// main thread.
QHash<QString, QPair<QString, qint64>> threadTimes()
{
    QHash<QString, QPair<QString, qint64>> times;
    if (!qEnvironmentVariableIsSet("VELQ_BENCH_THREAD_TIMES"))
        return times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray onCpu = schedstat.readAll().split(' ').value(0);
        times.insert(tid, {QString::fromLocal8Bit(comm.readAll().trimmed()), onCpu.toLongLong()});
    }
    return times;
}

void printThreadTimes(const QHash<QString, QPair<QString, qint64>> &before)
{
    if (!qEnvironmentVariableIsSet("VELQ_BENCH_THREAD_TIMES"))
        return;
    const auto after = threadTimes();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const qint64 spent = it->second - before.value(it.key()).second;
        if (spent > 0)
            fprintf(stderr, "thread %s (%s): %.2f ms\n", qPrintable(it.key()), qPrintable(it->first), double(spent) / 1e6);
    }
}

using Bench::perfControl;

/// With VELQ_BENCH_CPU_TIMELINE set: the main thread's and the whole process's processor
/// time in each half second (or each stretch of as many milliseconds as it says) of the
/// measured stretch, on standard error, to tell what a card's arrival costs in all (its
/// frames, timers and deferred work) from the rest. Printed after the stretch's own figure
/// is taken, so that the printing is not counted in it.
class CpuTimeline
{
public:
    CpuTimeline()
    {
        if (!qEnvironmentVariableIsSet("VELQ_BENCH_CPU_TIMELINE"))
            return;
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { mark(); });
        m_clock.start();
        mark();
        const int ms = qEnvironmentVariableIntValue("VELQ_BENCH_CPU_TIMELINE");
        m_timer.start(ms > 1 ? ms : 500);
    }
    /// Ends the timeline with the stretch.
    void stop()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        mark();
    }
    void print() const
    {
        // Each line ends at its mark: the last one, at the stretch's end, may be short.
        for (std::size_t k = 1; k < m_marks.size(); ++k)
            fprintf(stderr, "%6.2f s: main %6.2f ms, process %6.2f ms\n", double(m_marks[k].at) / 1000,
                    (m_marks[k].main - m_marks[k - 1].main) * 1000, (m_marks[k].process - m_marks[k - 1].process) * 1000);
    }

private:
    struct Mark
    {
        qint64 at;
        double main, process;
    };
    void mark() { m_marks.push_back({m_clock.elapsed(), Bench::threadCpuSeconds(), processCpuSeconds()}); }
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<Mark> m_marks;
};

Cost measure(const std::vector<QQuickWindow *> &windows, int ms)
{
    // A threaded render loop (OpenGL) swaps on its render thread: the frames are counted
    // there, as they are swapped, into counters that outlive any call still under way when
    // the measure ends (a count queued to the main thread would land after the stretch it
    // belongs to, into counters already gone).
    const auto frames = std::make_shared<std::vector<std::atomic<int>>>(windows.size());
    std::vector<QMetaObject::Connection> connections;
    for (std::size_t k = 0; k < windows.size(); ++k)
        connections.push_back(QObject::connect(
            windows[k], &QQuickWindow::frameSwapped, windows[k], [frames, k] { ++(*frames)[k]; }, Qt::DirectConnection));
    const auto threads0 = threadTimes();
    const double cpu0 = processCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    perfControl("enable");
    CpuTimeline timeline;
    runEventLoop(ms);
    timeline.stop();
    perfControl("disable");
    const double wall = double(timer.nsecsElapsed()) / 1e9;
    Cost cost;
    cost.cpuPercent = 100.0 * (processCpuSeconds() - cpu0) / wall;
    timeline.print();
    printThreadTimes(threads0);
    for (const std::atomic<int> &f : *frames)
        cost.fps.push_back(f.load() / wall);
    for (const auto &c : connections)
        QObject::disconnect(c);
    return cost;
}

/// With VELQ_BENCH_LIST_ANIMATIONS set: the animations of @p windows that are running, and
/// the animation clock's subscribers, on standard error (to find what keeps a window drawing).
void listAnimations(const std::vector<QQuickWindow *> &windows)
{
    if (!qEnvironmentVariableIsSet("VELQ_BENCH_LIST_ANIMATIONS"))
        return;
    for (QQuickWindow *window : windows) {
        const QList<QObject *> all = window->contentItem()->findChildren<QObject *>();
        for (QObject *o : all) {
            if (!o->inherits("QQuickAbstractAnimation") || !o->property("running").toBool())
                continue;
            QObject *owner = o->parent();
            while (owner && owner->objectName().isEmpty())
                owner = owner->parent();
            fprintf(stderr, "running: %s under %s (%s)\n", o->metaObject()->className(),
                    owner ? qPrintable(owner->objectName()) : "?", o->parent() ? o->parent()->metaObject()->className() : "?");
        }
    }
    fprintf(stderr, "clock subscribers: %d\n", AnimationClock::shared().subscriberCount());
}

/// With VELQ_BENCH_TRACE_CHANGES set: before each of the first frames of @p window, the
/// items whose properties changed since the frame before, on standard error (to find what
/// makes a window draw).
class ChangeTracer
{
public:
    explicit ChangeTracer(QQuickWindow *window, const char *name)
        : m_window(window)
        , m_name(name)
    {
        if (!qEnvironmentVariableIsSet("VELQ_BENCH_TRACE_CHANGES"))
            return;
        m_connection = QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] { trace(); });
    }
    ~ChangeTracer() { QObject::disconnect(m_connection); }

private:
    static QString describe(QQuickItem *item)
    {
        QStringList path;
        for (QQuickItem *i = item; i && path.size() < 4; i = i->parentItem()) {
            path.prepend(i->objectName().isEmpty() ? QString::fromLatin1(i->metaObject()->className()) : i->objectName());
        }
        return path.join(QLatin1Char('/'));
    }
    static QString state(QQuickItem *item)
    {
        static const char *const names[] = {"text", "contentY", "phase", "swing", "framesShown", "shownAge", "color", "running"};
        QStringList values{QStringLiteral("x=%1 y=%2 w=%3 h=%4 opacity=%5 visible=%6 scale=%7")
                               .arg(item->x())
                               .arg(item->y())
                               .arg(item->width())
                               .arg(item->height())
                               .arg(item->opacity())
                               .arg(item->isVisible())
                               .arg(item->scale())};
        for (const char *name : names) {
            const QVariant v = item->property(name);
            if (v.isValid())
                values << QString::fromLatin1(name) + QLatin1Char('=') + v.toString();
        }
        return values.join(QLatin1Char(' '));
    }
    void trace()
    {
        if (++m_frames > 400)
            return;
        const double t0 = Bench::threadCpuSeconds();
        traceOnce();
        tracingSeconds() += Bench::threadCpuSeconds() - t0;
    }

public:
    /// The processor time the tracers themselves took, to leave out of frame times.
    static double &tracingSeconds()
    {
        static double seconds = 0;
        return seconds;
    }

private:
    void traceOnce()
    {
        QHash<QQuickItem *, QString> now;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            now.insert(item, state(item));
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_window->contentItem());
        int changed = 0;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto before = m_last.constFind(it.key());
            if (before == m_last.cend() || *before == it.value())
                continue;
            // Only the properties that differ.
            const QStringList a = before->split(QLatin1Char(' ')), b = it.value().split(QLatin1Char(' '));
            QStringList diff;
            for (const QString &v : b)
                if (!a.contains(v))
                    diff << v.left(60);
            fprintf(stderr, "%s frame %d: %s %s\n", m_name, m_frames, qPrintable(describe(it.key())),
                    qPrintable(diff.join(QLatin1Char(' ')).left(200)));
            ++changed;
        }
        if (!changed)
            fprintf(stderr, "%s frame %d: no item changed\n", m_name, m_frames);
        m_last = now;
    }

    QQuickWindow *m_window;
    const char *m_name;
    QMetaObject::Connection m_connection;
    QHash<QQuickItem *, QString> m_last;
    int m_frames = 0;
};

/// Delivers @p event to @p receiver at once and returns the main thread's processor time its
/// delivery took, the change tracers' own time left out: for the filters below, which time
/// what they let through.
double deliverTimed(QObject *receiver, QEvent *event)
{
    const double traced0 = ChangeTracer::tracingSeconds();
    const double t0 = Bench::threadCpuSeconds();
    QCoreApplication::sendEvent(receiver, event);
    return Bench::threadCpuSeconds() - t0 - (ChangeTracer::tracingSeconds() - traced0);
}

/// With VELQ_BENCH_FRAME_TIMES set: the main thread's processor time for each frame of
/// @p window (polish, synchronisation and, on the software renderer, drawing), on standard
/// error, the change tracer's own time left out, until stop() (the measured stretch's end).
class FrameTimer : public QObject
{
public:
    FrameTimer(QQuickWindow *window, const char *name)
        : m_window(window)
        , m_name(name)
    {
        m_clock.start();
        if (!qEnvironmentVariableIsSet("VELQ_BENCH_FRAME_TIMES"))
            return;
        window->installEventFilter(this);
        const auto mark = [this](int k) { m_marks[k] = Bench::threadCpuSeconds(); };
        connect(window, &QQuickWindow::beforeSynchronizing, this, [mark] { mark(0); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeRendering, this, [mark] { mark(1); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, [mark] { mark(2); }, Qt::DirectConnection);
    }
    void stop()
    {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
        if (m_frames)
            fprintf(stderr, "%s: %d frames, %.2f ms in all\n", m_name, m_frames, m_total * 1000);
        m_frames = 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || m_inside)
            return false;
        m_inside = true;
        const double t0 = Bench::threadCpuSeconds();
        m_marks[0] = m_marks[1] = m_marks[2] = t0;
        const double spent = deliverTimed(m_window, event);
        const double t1 = Bench::threadCpuSeconds();
        m_inside = false;
        ++m_frames;
        m_total += spent;
        fprintf(stderr, "%s frame %d: %.3f ms at %lld (before sync %.2f, sync %.2f, render %.2f, after %.2f)\n", m_name,
                m_frames, spent * 1000, m_clock.elapsed(), (m_marks[0] - t0) * 1000, (m_marks[1] - m_marks[0]) * 1000,
                (m_marks[2] - m_marks[1]) * 1000, (t1 - m_marks[2]) * 1000);
        return true;
    }

private:
    QQuickWindow *m_window;
    const char *m_name;
    bool m_inside = false;
    int m_frames = 0;
    double m_total = 0;
    QElapsedTimer m_clock;
    double m_marks[3] = {};
};

/// With VELQ_BENCH_EVENT_TIMES set: the main thread's processor time per kind of event
/// (receiver's class, event type), on standard error at stop() (the measured stretch's end).
class EventTimes : public QObject
{
public:
    EventTimes()
    {
        if (qEnvironmentVariableIsSet("VELQ_BENCH_EVENT_TIMES"))
            QCoreApplication::instance()->installEventFilter(this);
    }
    void stop()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        std::vector<std::pair<double, QString>> rows;
        double total = 0;
        for (auto it = m_spent.cbegin(); it != m_spent.cend(); ++it) {
            rows.emplace_back(it.value(), it.key() + QStringLiteral(" x%1").arg(m_count.value(it.key())));
            total += it.value();
        }
        std::sort(rows.rbegin(), rows.rend());
        if (!rows.empty())
            fprintf(stderr, "events: %.2f ms in all\n", total * 1000);
        for (const auto &[spent, name] : rows)
            fprintf(stderr, "  %8.2f ms %s\n", spent * 1000, qPrintable(name));
        m_spent.clear();
        m_count.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread() || event->type() == QEvent::DeferredDelete)
            return false;
        // Named before it is delivered: the receiver may be gone after.
        QString key = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('/') + QString::number(int(event->type()));
        if (auto *timer = qobject_cast<QTimer *>(watched); timer && timer->parent())
            key += QLatin1String(" of ") + QString::fromLatin1(timer->parent()->metaObject()->className());
        ++m_depth;
        const double spent = deliverTimed(watched, event);
        --m_depth;
        m_spent[key] += spent;
        ++m_count[key];
        return true;
    }

private:
    int m_depth = 0;
    QHash<QString, double> m_spent;
    QHash<QString, int> m_count;
};

constexpr int kSettleMs = 1500;
int measuredMs()
{
    const int fromEnv = qEnvironmentVariableIntValue("VELQ_BENCH_SCREEN_MS");
    return fromEnv > 0 ? fromEnv : 4000;
}

/// Twelve seconds, unless the environment asks for longer: how long a live interview with
/// cards is measured (two of its six-second card periods), and the sign-in screen at rest with
/// its reference (a share of about one percent of a core moves by half from one four-second
/// window to the next).
int longMeasureMs()
{
    return std::max(measuredMs(), 12000);
}

/// The reference: a window of @p size with a line of text and one square moved thirty
/// times a second, measured for @p ms.
Cost referenceWindow(QSize size, int ms = measuredMs())
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Rectangle {
            color: "white"
            Text { anchors.centerIn: parent; text: "Hello" }
            Rectangle { id: square; width: 40; height: 40; y: 40; color: "steelblue" }
            Timer { interval: 33; repeat: true; running: true; onTriggered: square.x = (square.x + 4) % 400 }
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *item = qobject_cast<QQuickItem *>(object.get());
    if (!item)
        return {};
    QQuickWindow window;
    window.resize(size);
    item->setParentItem(window.contentItem());
    item->setSize(size);
    window.show();
    runEventLoop(kSettleMs);
    Cost cost = measure({&window}, ms);
    window.hide();
    return cost;
}

/// The sign-in service with its account set directly, as a finished sign-in leaves it.
class SignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

std::unique_ptr<QQuickWindow> windowWith(QQmlEngine &engine, const QString &qml, const QVariantMap &properties, QSize size,
                                         std::unique_ptr<QObject> &object)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(qml));
    // Qt 6.4 crashes when a component that did not load is asked for an object.
    if (!component.isReady()) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    object.reset(component.createWithInitialProperties(properties));
    auto *item = qobject_cast<QQuickItem *>(object.get());
    if (!item) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    auto window = std::make_unique<QQuickWindow>();
    window->resize(size);
    item->setParentItem(window->contentItem());
    item->setSize(size);
    window->show();
    return window;
}

void report(benchmark::State &state, const Cost &reference, const Cost &screen, double load)
{
    state.counters["reference_cpu_percent"] = reference.cpuPercent;
    state.counters["reference_fps"] = reference.fps.empty() ? 0 : reference.fps.front();
    state.counters["screen_cpu_percent"] = screen.cpuPercent;
    state.counters["ratio"] = reference.cpuPercent > 0 ? screen.cpuPercent / reference.cpuPercent : 0;
    for (std::size_t k = 0; k < screen.fps.size(); ++k)
        state.counters[k == 0 ? "window_fps" : "panel_fps"] = screen.fps[k];
    state.counters["load_average"] = load;
}

void BM_SignInScreenAtRest(benchmark::State &state)
{
    const QSize size(1100, 750);
    QTemporaryDir dir;
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("bench.store")));
    AuthService auth;
    SignInViewModel model(auth, container->mainContext(), nullptr);
    for (auto _ : state) {
        const double load0 = loadAverage();
        const Cost reference = referenceWindow(size, longMeasureMs());
        QQmlEngine engine;
        std::unique_ptr<QObject> object;
        auto window = windowWith(engine, QStringLiteral("qrc:/VELQ/SignInScreen.qml"),
                                 {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}, size, object);
        if (!window) {
            state.SkipWithError("the sign-in screen did not load");
            return;
        }
        runEventLoop(kSettleMs);
        const Cost screen = measure({window.get()}, longMeasureMs());
        report(state, reference, screen, (load0 + loadAverage()) / 2);
        state.SetIterationTime(double(longMeasureMs()) / 1000.0);
    }
}
BENCHMARK(BM_SignInScreenAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// The coordinator, fed as its pipeline feeds it, its interview running without capture.
class FedCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::appendInsight;
    using InterviewCoordinator::setCurrentInterview;
    using InterviewCoordinator::setIsActive;
};

AgentStep step(AgentStepKind kind, const QString &label, const QString &detail)
{
    AgentStep s;
    s.kind = kind;
    s.label = label;
    s.detail = detail;
    return s;
}

/// A claim check with its four reasoning steps, or a suggested follow-up.
AIInsight liveInsight(int n)
{
    AIInsight i;
    i.timestamp = QDateTime::currentDateTimeUtc();
    if (n % 3 == 2) {
        i.type = InsightType::FollowUp;
        i.title = QStringLiteral("Ask how the migration was rolled back (%1)").arg(n);
        i.body = QStringLiteral("The candidate mentioned a failed cut-over without saying what happened next.");
        i.citation = QStringLiteral("Transcript 04:12");
        return i;
    }
    i.type = InsightType::Contradiction;
    i.verdict = n % 2 ? InsightVerdict::Mismatch : InsightVerdict::Confirmed;
    i.title = QStringLiteral("Team size claim %1").arg(n);
    i.body = QStringLiteral("The candidate says the team had twelve engineers; the résumé says eight.");
    i.highlightedQuote = QStringLiteral("I led a team of twelve engineers");
    i.reasoning = QStringLiteral("The numbers differ by a third.");
    i.references = {QStringLiteral("Transcript 12:04"), QStringLiteral("Resume — Experience")};
    i.keywords = {QStringLiteral("twelve"), QStringLiteral("eight")};
    AgentStep claim = step(AgentStepKind::Detected, QStringLiteral("Claim detected"), QStringLiteral("Led a team of twelve engineers"));
    claim.keywords = {QStringLiteral("twelve"), QStringLiteral("engineers")};
    i.agentSteps = {step(AgentStepKind::Listening, QStringLiteral("Heard"), QStringLiteral("I led a team of twelve engineers")),
                    claim,
                    step(AgentStepKind::CrossRef, QStringLiteral("Checking the résumé"), QStringLiteral("Experience, 2019–2023")),
                    step(AgentStepKind::Verdict, QStringLiteral("Mismatch"), QStringLiteral("The résumé says eight."))};
    return i;
}

// Arguments: reduced motion (1) or not (0); the detail view's tab (0 insights, 1 transcript);
// the panel holding cards (1) or waiting for its first (0: the transcript grows, no card comes).
void BM_LiveInterviewWithARealisticPanel(benchmark::State &state)
{
    const bool reduced = state.range(0) != 0;
    const int tab = int(state.range(1));
    const bool cards = state.range(2) != 0;
    const QSize size(1100, 750);
    QTemporaryDir dir;
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("bench.store")));
    ModelContext &context = container->mainContext();
    context.setAutosaveEnabled(false);
    Interview::Fields f;
    f.title = QStringLiteral("Bench");
    f.speakerNameSystem = QStringLiteral("Candidate");
    f.speakerNameMicrophone = QStringLiteral("Interviewer");
    f.speakerNameUnknown = QStringLiteral("Unknown");
    f.createdAt = f.updatedAt = QDateTime::currentDateTimeUtc();
    Interview *interview = context.insert(new Interview(f));

    FedCoordinator coordinator;
    coordinator.configure(&context);
    coordinator.setCurrentInterview(interview);
    int segments = 0;
    const auto addSegment = [&] {
        const int i = segments++;
        coordinator.liveSegmentModel()->upsert(LiveSegment{QStringLiteral("L%1").arg(i),
                                                           i % 2 ? QStringLiteral("candidate") : QStringLiteral("interviewer"),
                                                           QStringLiteral("We moved invoices to an event log (%1).").arg(i),
                                                           i * 4000.0, i * 4000.0 + 3500, 0.9, true});
    };
    for (int i = 0; i < 200; ++i)
        addSegment();
    // Cards of earlier in the interview, already seen: drawn complete.
    for (int n = 0; n < (cards ? 12 : 0); ++n) {
        const AIInsight i = liveInsight(n);
        RevealRegistry::insights().insert(i.id);
        for (const AgentStep &s : i.agentSteps)
            RevealRegistry::steps().insert(s.id);
        coordinator.appendInsight(i);
    }

    Motion::instance().setReduceMotion(reduced);
    for (auto _ : state) {
        const double load0 = loadAverage();
        const Cost reference = referenceWindow(size);
        // The session outlives the view that shows it, as the workspace's does.
        LiveSessionViewModel session;
        session.setCoordinator(&coordinator);
        QQmlEngine engine;
        std::unique_ptr<QObject> object;
        auto window = windowWith(engine, QStringLiteral("qrc:/VELQ/Live/InterviewDetailView.qml"),
                                 {{QStringLiteral("session"), QVariant::fromValue<QObject *>(&session)}}, size, object);
        if (!window) {
            state.SkipWithError("the detail view did not load");
            break;
        }
        OverlayWindowController overlay(coordinator, engine);
        coordinator.setIsActive(true);
        QQuickWindow *panel = overlay.panel();
        if (!panel) {
            state.SkipWithError("the floating panel was not shown");
            break;
        }
        session.setSelectedTab(tab);
        // The lists open at their start; in a running interview they follow the newest card.
        // One card arriving before the measured stretch brings them there, as in the app.
        int next = 12;
        if (cards)
            coordinator.appendInsight(liveInsight(next++));
        runEventLoop(kSettleMs);
        // The interview goes on: a transcript segment every 1.5 s, a new card every 6 s (a
        // claim check with four steps or a follow-up, revealed as it arrives).
        // Precise timers: a coarse one wanders by up to 5 % (300 ms of six seconds), which
        // moved the cards within the measured stretch from run to run.
        QTimer transcript;
        transcript.setTimerType(Qt::PreciseTimer);
        QObject::connect(&transcript, &QTimer::timeout, [&] { addSegment(); });
        transcript.start(1500);
        QTimer insights;
        insights.setTimerType(Qt::PreciseTimer);
        QObject::connect(&insights, &QTimer::timeout, [&] { coordinator.appendInsight(liveInsight(next++)); });
        if (cards) {
            // At 0.2 s and every six seconds after: two cards in two periods.
            QTimer::singleShot(200, Qt::PreciseTimer, [&] {
                coordinator.appendInsight(liveInsight(next++));
                insights.start(6000);
            });
        }
        listAnimations({window.get(), panel});
        ChangeTracer windowTrace(window.get(), "window");
        ChangeTracer panelTrace(panel, "panel");
        EventTimes eventTimes;
        FrameTimer windowTimes(window.get(), "window");
        FrameTimer panelTimes(panel, "panel");
        // With cards, two whole card periods: as many cards per second as in the interview.
        const int ms = cards ? longMeasureMs() : measuredMs();
        const Cost screen = measure({window.get(), panel}, ms);
        eventTimes.stop();
        windowTimes.stop();
        panelTimes.stop();
        transcript.stop();
        insights.stop();
        report(state, reference, screen, (load0 + loadAverage()) / 2);
        state.SetIterationTime(double(ms) / 1000.0);
        coordinator.setIsActive(false);
        QCoreApplication::processEvents();
    }
    Motion::instance().setReduceMotion(false);
}
BENCHMARK(BM_LiveInterviewWithARealisticPanel)
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({1, 0, 1})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_WorkspaceAtRest(benchmark::State &state)
{
    const QSize size(1100, 750);
    QTemporaryDir dir;
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("bench.store")));
    ModelContext &c = container->mainContext();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    User *user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"), .email = QStringLiteral("bench@example.com"),
                                    .createdAt = start}));
    Organization *org = c.insert(new Organization(
        {.user = user, .name = QStringLiteral("Org"), .iconName = QStringLiteral("building.2.fill"), .createdAt = start}));
    for (int i = 0; i < 40; ++i) {
        Interview::Fields f;
        f.user = user;
        f.title = QStringLiteral("Interview %1").arg(i);
        f.status = InterviewStatus::Completed;
        f.createdAt = f.updatedAt = start.addSecs(i * 3600);
        c.insert(new Interview(f))->setOrganization(org);
    }
    c.save();
    SignedIn auth;
    auth.setCurrentUser(user);
    auth.setActiveOrganization(org);
    InterviewCoordinator coordinator;
    const AITranslationService translation;
    const JobDescriptionParser jobDescriptions(translation);
    LiveSessionViewModel liveSession;
    liveSession.setCoordinator(&coordinator);
    DashboardViewModel model(auth, coordinator, c, translation, jobDescriptions, liveSession);
    for (auto _ : state) {
        const double load0 = loadAverage();
        const Cost reference = referenceWindow(size);
        QQmlEngine engine;
        std::unique_ptr<QObject> object;
        auto window = windowWith(engine, QStringLiteral("qrc:/VELQ/Dashboard/DashboardView.qml"),
                                 {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}, size, object);
        if (!window) {
            state.SkipWithError("the workspace did not load");
            return;
        }
        runEventLoop(kSettleMs);
        const Cost screen = measure({window.get()}, measuredMs());
        report(state, reference, screen, (load0 + loadAverage()) / 2);
        state.SetIterationTime(double(measuredMs()) / 1000.0);
    }
}
BENCHMARK(BM_WorkspaceAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ScreenCostBenchFile
