// SPDX-License-Identifier: MIT
// Busy time for the slot suggestions: 21 days of a calendar that holds 2,000 events, read
// through the desktop calendar service (a private one: its own session bus, started here, and
// throwaway folders whose calendar file is written before the service reads it) and merged.
// Goal: under 150 ms.
#include "integrations/CalendarAccess.h"
#include "platform/core/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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

/// A session bus of its own whose calendar service reads throwaway folders.
struct PrivateCalendar
{
    QTemporaryDir folder;
    QProcess bus;
    bool started = false;

    PrivateCalendar()
    {
        const QString data = folder.path() + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/evolution/calendar/system"));
        QFile file(data + QStringLiteral("/evolution/calendar/system/calendar.ics"));
        if (!file.open(QIODevice::WriteOnly) || file.write(calendarFile(2000)) < 0)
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

/// What fetchCalendarBusyTime does once the user's consent is checked (the bench leaves
/// the user's own settings alone): the occurrences of the range, filtered, sorted and merged.
QList<BusyInterval> fetch(CalendarStore &store)
{
    QList<BusyInterval> result;
    bool done = false;
    auto run = [](CalendarStore *s, QList<BusyInterval> *out, bool *finished) -> QCoro::Task<void> {
        try {
            *out = CalendarAccess::busyIntervals(co_await s->occurrences(kFrom, kFrom.addDays(21)));
        } catch (const CalendarStoreError &) {
            out->clear();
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
    static PrivateCalendar calendar;
    if (!calendar.started) {
        state.SkipWithError("no private session bus (dbus-daemon)");
        return;
    }
    EdsCalendarStore store([] { return kBerlin; });
    // The service starts, loads the file and is connected to once before timing.
    const qsizetype warm = fetch(store).size();
    if (warm == 0) {
        state.SkipWithError("the private calendar gave no busy time");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch(store));
    state.counters["intervals"] = double(warm);
}

} // namespace

BENCHMARK(BM_BusyTimeOf21DaysFrom2000Events)->Unit(benchmark::kMillisecond)->Iterations(10);
