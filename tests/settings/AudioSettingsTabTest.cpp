// SPDX-License-Identifier: MIT
// The Audio tab's rows against sound servers of the test's own (with a monitor, without one,
// none at all), its requests and the desktop programs it opens, the calendar row over the
// app's consent and the calendar service's answer, and the audio mode.
#include "AwaitTask.h"
#include "PrivateSoundServer.h"
#include "ScopedConfiguration.h"

#include "AudioSettingsTabModel.h"
#include "Utilities/UserDefaults.h"
#include "audio/ScreenRecordingPermission.h"
#include "integrations/CalendarAccess.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::PrivateSoundServer;

namespace {

/// The desktop's calendar as far as the row needs it: it answers, or it fails.
struct AnsweringCalendar final : CalendarStore
{
    // Saving and cancelling return fixed answers; the tests steer the row through occurrences()
    // alone.
    QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft) override { co_return CalendarSaveResult{}; }
    QCoro::Task<bool> cancelEvent(QString) override { co_return false; }
    QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime, QDateTime) override
    {
        // Counted before the failure is raised, so a read that fails counts too, and a total of 0
        // means that the calendar was never asked.
        ++reads;
        // Inside a coroutine the exception is kept in the task and reaches the caller when it
        // awaits the result, as with a real service that fails late.
        if (failing)
            throw CalendarStoreError(CalendarStoreError::Kind::Failed, QStringLiteral("no service"));
        // An empty list is still an answer: the row needs a service that responds, not one that
        // has events.
        co_return QList<CalendarOccurrence>{};
    }
    bool failing = false;
    int reads = 0;
};

/// The user's answer in the app's consent dialog.
struct Answer final : CalendarConsentPrompt
{
    QCoro::Task<bool> askForCalendarAccess() override
    {
        ++asked;
        co_return allow;
    }
    bool allow = true;
    int asked = 0;
};

// Keeps the tests apart from the desktop they run on: configuration goes to a temporary folder,
// programs are looked up in another one, and PULSE_SERVER is put back afterwards.
class AudioTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        m_savedServer = qgetenv("PULSE_SERVER");
        // This state belongs to the process and not to a tab, so it is reset on both sides of a
        // test to keep one test's grant out of the next.
        ScreenRecordingPermission::resetForTesting();
    }
    void TearDown() override
    {
        qputenv("PULSE_SERVER", m_savedServer);
        ScreenRecordingPermission::resetForTesting();
    }
    // The calendar is passed as a plain pointer and must outlive the tab. Without one the calendar
    // row reads "Not Granted".
    std::unique_ptr<AudioSettingsTabModel> makeTab(CalendarAccess *calendar = nullptr)
    {
        AudioSettingsTabModel::Settings settings;
        // This is the only folder searched, so programs installed on the machine are neither found
        // nor started.
        settings.searchPaths = {programs.path()};
        settings.relaunch = [this] { ++relaunches; };
        return std::make_unique<AudioSettingsTabModel>(calendar, settings);
    }
    static void refreshOnce(AudioSettingsTabModel &tab)
    {
        // The count is read before refresh() starts, and the wait is for a higher one: from 2 it
        // ends at 3. A refresh that completes at once is therefore not missed.
        const int before = tab.completedRefreshes();
        tab.refresh();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return tab.completedRefreshes() > before; }));
    }
    /// A program in the search folder that writes its arguments to "<name>.args" beside it.
    void fakeProgram(const QString &name)
    {
        QFile file(programs.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // echo writes a newline even with no arguments, so the file is never left empty and a
        // plain start can be told from no start.
        file.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args'\n").arg(programs.filePath(name)).toUtf8());
        // Closing writes the script out, and Linux refuses to run a file that is still open for
        // writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    /// What the fake program @p name was started with, once it has been.
    QString startedWith(const QString &name)
    {
        QFile args(programs.filePath(name + QStringLiteral(".args")));
        // The shell creates the file before echo fills it, so existence alone is not enough and
        // the size is awaited too.
        if (!TestSupport::waitUntil([&] { return args.exists() && args.size() > 0; }))
            return QStringLiteral("<never started>");
        args.open(QIODevice::ReadOnly);
        // Trimming drops echo's newline: a start without arguments gives an empty string, which
        // differs from "<never started>".
        return QString::fromUtf8(args.readAll()).trimmed();
    }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir dir;
    QTemporaryDir programs;
    int relaunches = 0;
    QByteArray m_savedServer;
};

} // namespace

TEST_F(AudioTab, RowsForAServerWithAMonitorOneWithoutAndNone)
{
    struct Case
    {
        const char *what;
        QStringList modules;
        bool screen, microphone;
        const char *screenText;
        bool screenDetail;
    };
    // A null sink brings its own monitor source, which is what system audio is recorded from; a
    // null source is an input only. So the first server can grant both rows and the second only
    // the microphone.
    const Case cases[] = {
        {"an input and an output with its monitor",
         {QStringLiteral("module-null-sink sink_name=out"), QStringLiteral("module-null-source source_name=mic")}, true, true,
         "Granted", false},
        {"an input but no output, so no monitor", {QStringLiteral("module-null-source source_name=mic")}, false, true,
         "Not Granted", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case ends with access granted, and that would carry over into the second,
        // where it must not be.
        ScreenRecordingPermission::resetForTesting();
        PrivateSoundServer server(c.modules);
        ASSERT_TRUE(server.start());
        // The sink's monitor is a source as well, so the default is named explicitly to make the
        // microphone row rest on the real input.
        ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}));
        // Exported before the tab is made, so that its reads go to this server.
        server.exportAddress();
        auto tab = makeTab();
        // Before the first read every row says "Not Granted".
        EXPECT_EQ(tab->screenRecordingStatusText(), QStringLiteral("Not Granted"));
        EXPECT_EQ(tab->microphoneStatusText(), QStringLiteral("Not Granted"));
        refreshOnce(*tab);
        EXPECT_EQ(tab->screenRecordingGranted(), c.screen);
        EXPECT_EQ(tab->screenRecordingStatusText(), QString::fromLatin1(c.screenText));
        EXPECT_EQ(tab->screenRecordingDetail().isEmpty(), !c.screenDetail) << qPrintable(tab->screenRecordingDetail());
        EXPECT_EQ(tab->microphoneGranted(), c.microphone);
        EXPECT_EQ(tab->microphoneStatusText(), QStringLiteral("Granted"));
        EXPECT_EQ(tab->calendarStatusText(), QStringLiteral("Not Granted"));

        // A request shows that it runs, ignores a second press and ends in what it found.
        tab->requestScreenRecordingAccess();
        // Checked with no event loop run in between, so the flag and the title must change within
        // the call itself.
        EXPECT_TRUE(tab->isRequestingScreenPermission());
        EXPECT_EQ(tab->screenRequestTitle(), QStringLiteral("Requesting..."));
        tab->requestScreenRecordingAccess();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRequestingScreenPermission(); }));
        EXPECT_EQ(tab->screenRecordingGranted(), c.screen);
        EXPECT_EQ(tab->screenRequestTitle(), QStringLiteral("Request System Audio Access"));
        // Not available: the desktop's sound settings are offered (here there are none).
        EXPECT_EQ(tab->settingsHint().isEmpty(), c.screen) << qPrintable(tab->settingsHint());
    }

    QTemporaryDir nowhere;
    // The folder is new and empty, so no socket exists at this path and the connection fails.
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none.sock"))).toUtf8());
    ScreenRecordingPermission::resetForTesting();
    auto tab = makeTab();
    refreshOnce(*tab);
    EXPECT_FALSE(tab->screenRecordingGranted());
    EXPECT_FALSE(tab->microphoneGranted());
    EXPECT_EQ(tab->microphoneDetail(), QStringLiteral("No sound server (PulseAudio or PipeWire) answered."));
    // Both rows give the same reason because they share one cause.
    EXPECT_EQ(tab->screenRecordingDetail(), tab->microphoneDetail());
    // The request must also come to an end when no server answers, rather than show as running for
    // good.
    tab->requestMicrophoneAccess();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRequestingMicrophonePermission(); }));
    EXPECT_FALSE(tab->microphoneGranted());
}

TEST_F(AudioTab, AGrantThatNeedsARelaunchRestartsInsteadOfAskingAgain)
{
    PrivateSoundServer server({QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(server.start());
    server.exportAddress();
    // Set before the tab's first read, which must keep this status and not replace it with what
    // the server offers. The server has no output, so the status cannot come from there.
    ScreenRecordingPermission::setStatus(ScreenRecordingAccessStatus::RequiresRelaunch);
    auto tab = makeTab();
    refreshOnce(*tab);
    EXPECT_TRUE(tab->screenRecordingRequiresRelaunch());
    EXPECT_EQ(tab->screenRecordingStatusText(), QStringLiteral("Granted (Relaunch Required)"));
    EXPECT_EQ(tab->screenRequestTitle(), QStringLiteral("Relaunch VELQ to Apply"));
    // In this state the button calls the relaunch callback directly, so the counter is 1 at once
    // and no request is left running.
    tab->requestScreenRecordingAccess();
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(tab->isRequestingScreenPermission());
    // A later read in the same process keeps it.
    refreshOnce(*tab);
    EXPECT_TRUE(tab->screenRecordingRequiresRelaunch());
}

TEST_F(AudioTab, SettingsProgramsAreStartedOrAHintSaysWhatIsMissing)
{
    // The search folder is still empty here, so both lookups fail and each leaves its own hint.
    auto tab = makeTab();
    tab->openMicrophoneSettings();
    EXPECT_TRUE(tab->settingsHint().startsWith(QStringLiteral("No sound settings program was found."))) << qPrintable(tab->settingsHint());
    tab->openCalendarSettings();
    EXPECT_TRUE(tab->settingsHint().startsWith(QStringLiteral("No calendar program was found."))) << qPrintable(tab->settingsHint());

    fakeProgram(QStringLiteral("pavucontrol"));
    // A successful start also clears the hint left by the failed one before it.
    tab->openScreenRecordingSettings();
    EXPECT_TRUE(tab->settingsHint().isEmpty());
    EXPECT_EQ(startedWith(QStringLiteral("pavucontrol")), QString());
    // GNOME's sound panel comes first when both are there.
    fakeProgram(QStringLiteral("gnome-control-center"));
    tab->openMicrophoneSettings();
    EXPECT_EQ(startedWith(QStringLiteral("gnome-control-center")), QStringLiteral("sound"));

    fakeProgram(QStringLiteral("evolution"));
    tab->openCalendarSettings();
    EXPECT_EQ(startedWith(QStringLiteral("evolution")), QStringLiteral("--component=calendar"));
    // evolution is still in the folder, so this start shows that gnome-calendar is preferred when
    // both are found.
    fakeProgram(QStringLiteral("gnome-calendar"));
    tab->openCalendarSettings();
    EXPECT_EQ(startedWith(QStringLiteral("gnome-calendar")), QString());
}

TEST_F(AudioTab, TheCalendarRowNeedsTheConsentAndAnAnswerFromTheCalendarService)
{
    QTemporaryDir nowhere;
    // Sound plays no part in this test; the dead address keeps the machine's own sound server out
    // of it.
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none.sock"))).toUtf8());
    // The order of these locals matters: the store and the prompt are used by the calendar, and
    // the calendar by the tab, so each is destroyed after its user.
    AnsweringCalendar store;
    Answer answer;
    CalendarAccess calendar(store);
    calendar.setPrompt(&answer);
    calendar.setConsent(CalendarConsent::NotAsked);
    auto tab = makeTab(&calendar);
    refreshOnce(*tab);
    EXPECT_FALSE(tab->calendarGranted());
    EXPECT_EQ(store.reads, 0) << "without consent the calendars are not touched";

    // Refused in the dialog: still not granted, and asked again on the next request.
    answer.allow = false;
    tab->requestCalendarAccess();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRequestingCalendarPermission(); }));
    EXPECT_FALSE(tab->calendarGranted());
    answer.allow = true;
    tab->requestCalendarAccess();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRequestingCalendarPermission(); }));
    // One question for the refusal and one for the approval: a refusal must not be taken as final
    // and suppress the next dialog.
    EXPECT_EQ(answer.asked, 2);
    EXPECT_TRUE(tab->calendarGranted());
    EXPECT_EQ(tab->calendarStatusText(), QStringLiteral("Granted"));
    EXPECT_EQ(UserDefaults::open()->value(QLatin1String(CalendarConsentStore::kKey)).toString(), QStringLiteral("granted"));

    // Consent without a calendar service that answers is not enough.
    store.failing = true;
    // The consent is unchanged and only the service fails, so the row has to keep the two apart:
    // consent given, access not granted.
    refreshOnce(*tab);
    EXPECT_FALSE(tab->calendarGranted());
    EXPECT_TRUE(tab->calendarConsentGiven());
    EXPECT_EQ(tab->calendarDetail(), QStringLiteral("The desktop's calendar service (Evolution Data Server) did not answer."));

    // The consent can be withdrawn here; the app then leaves the calendars alone.
    store.failing = false;
    // stopUsingCalendar() starts a refresh of its own, so the count is taken before the call, as
    // in refreshOnce().
    const int refreshes = tab->completedRefreshes();
    tab->stopUsingCalendar();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->completedRefreshes() > refreshes; }));
    EXPECT_FALSE(tab->calendarConsentGiven());
    EXPECT_FALSE(tab->calendarGranted());
    EXPECT_EQ(UserDefaults::open()->value(QLatin1String(CalendarConsentStore::kKey)).toString(), QStringLiteral("denied"));
    calendar.setConsent(CalendarConsent::NotAsked);
}

TEST_F(AudioTab, TheAudioModeIsStoredAtOnce)
{
    auto tab = makeTab();
    // With nothing stored yet, the mode falls back to "system".
    EXPECT_EQ(tab->audioMode(), QStringLiteral("system"));
    QSignalSpy changed(tab.get(), &AudioSettingsTabModel::audioModeChanged);
    tab->setAudioMode(QStringLiteral("microphone"));
    EXPECT_EQ(UserDefaults::open()->value(QLatin1String(AudioSettingsTabModel::kPreferredAudioModeKey)).toString(),
              QStringLiteral("microphone"));
    EXPECT_EQ(changed.size(), 1);
    tab->setAudioMode(QStringLiteral("speakers"));
    tab->setAudioMode(QStringLiteral("microphone"));
    // "speakers" is not accepted, and choosing "microphone" again changes nothing, so neither
    // emits a signal. Had "speakers" been taken, the count would be 3: there, and back again.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(tab->audioMode(), QStringLiteral("microphone"));
}
