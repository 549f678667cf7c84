// SPDX-License-Identifier: MIT
// Busy time for the slot suggestions, read through the desktop calendar service (a private
// one: its own session bus, started here, and throwaway folders whose calendar file is written
// before the service reads it) and merged:
// - 21 days of a calendar that holds 2,000 events. Goal: under 150 ms.
// - a calendar holding what an invitation can bring: a series every minute with 30,000
//   EXDATEs (it took 147 s and 4.86 GB), a series every second since 1900 (it never ended):
//   the time and the memory beyond what the process holds that a read takes to its answer.
// - the store going (the app quitting) while a read waits on a calendar service that a time
//   zone repeating every second keeps busy for good. Goal: under 2 s.
// A process serves one calendar (the service's client library keeps to the first session bus
// it meets): run each calendar's benchmarks in a process of their own (--benchmark_filter).
#include "ExtraMemory.h"

#include "integrations/CalendarAccess.h"
#include "platform/core/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QThread>

#include <cstring>
#include <memory>
#include <optional>

namespace {

const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));
const QDateTime kFrom(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC);

/// A calendar file of @p count ten-minute meetings spread evenly over the 21 days from kFrom
/// (some all day, some free, some repeating weekly), in UTC.
QByteArray calendarFile(int count)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//VELQ//bench//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const QDateTime start = kFrom.addSecs(qint64(i) * 21 * 86400 / count);
        const QByteArray stamp = start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
        const QByteArray end = start.addSecs(600).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
        ics += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "@velq.test\r\nDTSTAMP:20260101T000000Z\r\n";
        ics += "SUMMARY:Meeting " + QByteArray::number(i) + "\r\n";
        if (i % 50 == 0) {
            const QByteArray day = start.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            ics += "DTSTART;VALUE=DATE:" + day + "\r\n";
        } else {
            ics += "DTSTART:" + stamp + "\r\nDTEND:" + end + "\r\n";
        }
        if (i % 7 == 0)
            ics += "TRANSP:TRANSPARENT\r\n";
        if (i % 97 == 0)
            ics += "RRULE:FREQ=WEEKLY;COUNT=3\r\n";
        ics += "END:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    return ics;
}

QByteArray utcText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

/// A calendar file of a meeting and a series every minute (thirty seconds long) that leaves
/// out its first 30,000 minutes, or (@p everySecond) a series every second since 1900.
QByteArray hostileCalendarFile(bool everySecond)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//VELQ//bench//EN\r\n"
                     "BEGIN:VEVENT\r\nUID:meeting@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                     "DTSTART:20260602T100000Z\r\nDTEND:20260602T110000Z\r\nEND:VEVENT\r\n";
    if (everySecond) {
        return ics + "BEGIN:VEVENT\r\nUID:every-second@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                     "DTSTART:19000101T000000Z\r\nDTEND:19000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n"
                     "END:VCALENDAR\r\n";
    }
    ics += "BEGIN:VEVENT\r\nUID:minutely@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                     "DTSTART:20260601T000000Z\r\nDTEND:20260601T000030Z\r\nRRULE:FREQ=MINUTELY\r\n";
    for (int minute = 0; minute < 30000; ++minute)
        ics += "EXDATE:" + utcText(kFrom.addSecs(qint64(minute) * 60)) + "\r\n";
    ics += "END:VEVENT\r\n";
    return ics + "END:VCALENDAR\r\n";
}

/// A calendar file whose time zone repeats every second: the service expands it when it
/// loads the calendar, and answers nobody from then on.
QByteArray stuckCalendarFile()
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//VELQ//bench//EN\r\n"
           "BEGIN:VTIMEZONE\r\nTZID:Odd/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY\r\n"
           "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
           "BEGIN:VEVENT\r\nUID:odd@velq.test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Odd/Zone:20260601T100000\r\n"
           "DTEND;TZID=Odd/Zone:20260601T110000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

/// A session bus of its own whose calendar service reads throwaway folders.
struct PrivateCalendar
{
    QTemporaryDir folder;
    QProcess bus;
    bool started = false;

    explicit PrivateCalendar(const QByteArray &contents)
    {
        const QString data = folder.path() + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/evolution/calendar/system"));
        QFile file(data + QStringLiteral("/evolution/calendar/system/calendar.ics"));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0)
            return;
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.path() + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        bus.setProcessEnvironment(environment);
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        if (!bus.waitForReadyRead(10000))
            return;
        const QByteArray address = bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        started = !address.isEmpty();
    }
    ~PrivateCalendar()
    {
        bus.terminate();
        bus.waitForFinished(5000);
    }
};

/// The calendar this process's session bus serves, started on first use; null (and the
/// benchmark skipped with why) when it cannot be, or another calendar came first.
PrivateCalendar *calendarOf(benchmark::State &state, const char *name, QByteArray (*contents)())
{
    static const char *served = nullptr;
    static std::unique_ptr<PrivateCalendar> calendar;
    if (!served) {
        served = name;
        calendar = std::make_unique<PrivateCalendar>(contents());
    }
    if (std::strcmp(served, name) != 0) {
        state.SkipWithError("this process serves another calendar: run each calendar's benchmarks with --benchmark_filter");
        return nullptr;
    }
    if (!calendar->started) {
        state.SkipWithError("no private session bus (dbus-daemon)");
        return nullptr;
    }
    return calendar.get();
}

struct Fetched
{
    QList<BusyInterval> busy;
    std::optional<CalendarStoreError::Kind> failure;
};

/// What fetchCalendarBusyTime does once the user's consent is checked (the bench leaves
/// the user's own settings alone): the occurrences of the range, filtered, sorted and merged.
Fetched fetch(CalendarStore &store)
{
    Fetched result;
    bool done = false;
    auto run = [](CalendarStore *s, Fetched *out, bool *finished) -> QCoro::Task<void> {
        try {
            out->busy = CalendarAccess::busyIntervals(co_await s->occurrences(kFrom, kFrom.addDays(21)));
        } catch (const CalendarStoreError &e) {
            out->failure = e.kind();
        }
        *finished = true;
    };
    QCoro::Task<void> task = run(&store, &result, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return result;
}

void BM_BusyTimeOf21DaysFrom2000Events(benchmark::State &state)
{
    if (!calendarOf(state, "2000 events", [] { return calendarFile(2000); }))
        return;
    EdsCalendarStore store([] { return kBerlin; });
    // The service starts, loads the file and is connected to once before timing.
    const qsizetype warm = fetch(store).busy.size();
    if (warm == 0) {
        state.SkipWithError("the private calendar gave no busy time");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch(store));
    state.counters["intervals"] = double(warm);
}

/// Reads the busy time of the calendar @p name over and over; reports the memory beyond
/// what the process held before, at its peak over the reads, and what the last read gave.
void readHostileCalendar(benchmark::State &state, const char *name, QByteArray (*contents)())
{
    if (!calendarOf(state, name, contents))
        return;
    EdsCalendarStore store([] { return kBerlin; });
    // The service starts and loads the file before the clock runs.
    (void)fetch(store);
    BenchMemory::ExtraMemory memory;
    Fetched last;
    for (auto _ : state)
        last = fetch(store);
    state.counters["extra_MB"] = memory.mb();
    state.counters["intervals"] = double(last.busy.size());
    state.counters["incomplete"] = last.failure == CalendarStoreError::Kind::Incomplete ? 1 : 0;
}

void BM_BusyTimeBesideThirtyThousandExdates(benchmark::State &state)
{
    readHostileCalendar(state, "30,000 EXDATEs", [] { return hostileCalendarFile(false); });
}

void BM_BusyTimeBesideASeriesEverySecondSince1900(benchmark::State &state)
{
    readHostileCalendar(state, "every second", [] { return hostileCalendarFile(true); });
}

/// The store goes while a read waits on a service that never answers: how long the way out
/// takes (the read was started, and left to reach the service, before the clock runs).
void BM_StoreGoesWhileAReadWaitsOnAStuckService(benchmark::State &state)
{
    if (!calendarOf(state, "stuck service", stuckCalendarFile))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<EdsCalendarStore>([] { return kBerlin; });
        bool done = false;
        auto run = [](CalendarStore *s, bool *finished) -> QCoro::Task<void> {
            try {
                (void)co_await s->occurrences(kFrom, kFrom.addDays(21));
            } catch (const CalendarStoreError &) {
            }
            *finished = true;
        };
        QCoro::Task<void> task = run(store.get(), &done);
        QThread::msleep(300);
        state.ResumeTiming();
        store.reset();
        state.PauseTiming();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_BusyTimeOf21DaysFrom2000Events)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BusyTimeBesideThirtyThousandExdates)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BusyTimeBesideASeriesEverySecondSince1900)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreGoesWhileAReadWaitsOnAStuckService)->Unit(benchmark::kMillisecond)->Iterations(5);
