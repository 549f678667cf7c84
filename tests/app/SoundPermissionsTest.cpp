// SPDX-License-Identifier: MIT
// The set-up wizard's permission states against real sound servers of the test's own, the
// two-second re-reading, and the desktop's sound settings started as a real program.
#include "AwaitTask.h"
#include "PrivateSoundServer.h"
#include "VirtualTime.h"

#include "SoundPermissionsViewModel.h"
#include "audio/ScreenRecordingPermission.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Status = SoundPermissionsViewModel::Status;
using TestSupport::PrivateSoundServer;

namespace {

// Fixture for the permission states. PULSE_SERVER and the state behind ScreenRecordingPermission
// belong to the whole process, so both are put back around a test; otherwise one test's server
// address or access request would show up in the next. Models made here run on the fixture's
// virtual clock, so polling moves only when a test advances it, while answers from the sound
// server arrive in real time through the event loop and have to be waited for.
class SoundPermissions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedServer = qgetenv("PULSE_SERVER");
        ScreenRecordingPermission::resetForTesting();
    }
    void TearDown() override
    {
        qputenv("PULSE_SERVER", m_savedServer);
        ScreenRecordingPermission::resetForTesting();
    }
    std::unique_ptr<SoundPermissionsViewModel> makeModel(const QStringList &searchPaths = {})
    {
        // The model gets the address of the fixture's clock, so it has to be destroyed before the
        // fixture. The tests keep their models in local variables, which sees to that.
        SoundPermissionsViewModel::Settings settings;
        settings.sleeper = &time;
        settings.searchPaths = searchPaths;
        return std::make_unique<SoundPermissionsViewModel>(settings);
    }
    /// Reads both states once and waits for both answers.
    static void readOnce(SoundPermissionsViewModel &model)
    {
        // A refresh adds two to the counter, one for the microphone and one for system audio, so a
        // model that stood at 2 is waited for until 4. The ASSERT returns from this helper alone:
        // after a timeout the calling test goes on.
        const int before = model.completedReads();
        model.refresh();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model.completedReads() >= before + 2; }));
    }
    /// A program in @p dir that writes its arguments to "<name>.args" beside it.
    static void fakeProgram(const QTemporaryDir &dir, const QString &name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script's path is filled in whole, so the arguments land beside it whatever the
        // working directory is. The shell creates the .args file before echo writes to it, so the
        // file can exist for a moment while still empty.
        file.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args'\n").arg(dir.filePath(name)).toUtf8());
        // Closed before it is run: the text may still sit in QFile's buffer, and Linux refuses to
        // execute a file that is open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    TestSupport::VirtualTime time;
    QByteArray m_savedServer;
};

} // namespace

TEST_F(SoundPermissions, StatesForARunningServerOneWithoutAMonitorAndNone)
{
    struct Case
    {
        const char *what;
        QStringList modules;
        QString defaultSource;
        // systemAudio is what a plain read finds, systemAudioOnRequest what is left after the user
        // has asked for access. The two flags below say whether an explanation is expected beside
        // the state.
        Status microphone, systemAudio, systemAudioOnRequest;
        bool microphoneDetail, systemAudioDetail;
    };
    // In the second case there is no output and hence no monitor to record. Merely reading leaves
    // system audio NotDetermined, with a detail text; asking for it turns the same situation into
    // Denied.
    const Case cases[] = {
        {"an input and an output with its monitor",
         {QStringLiteral("module-null-sink sink_name=out"), QStringLiteral("module-null-source source_name=mic")},
         QStringLiteral("mic"), Status::Granted, Status::Granted, Status::Granted, false, false},
        {"an input but no output, so no monitor", {QStringLiteral("module-null-source source_name=mic")},
         QStringLiteral("mic"), Status::Granted, Status::NotDetermined, Status::Denied, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The request made at the end of one case must not count in the next, which expects the
        // state from before a request.
        ScreenRecordingPermission::resetForTesting();
        PrivateSoundServer server(c.modules);
        ASSERT_TRUE(server.start());
        // The first case has two sources, out.monitor and mic. Naming the default makes sure that
        // the microphone row is judged by mic.
        ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), c.defaultSource}));
        server.exportAddress();
        auto model = makeModel();
        readOnce(*model);
        EXPECT_EQ(model->microphone(), c.microphone);
        EXPECT_EQ(model->systemAudio(), c.systemAudio);
        EXPECT_EQ(model->microphoneDetail().isEmpty(), !c.microphoneDetail);
        EXPECT_EQ(model->systemAudioDetail().isEmpty(), !c.systemAudioDetail);
        EXPECT_EQ(model->allGranted(), c.microphone == Status::Granted && c.systemAudio == Status::Granted);

        // A request shows that it runs, ignores a second press and ends in what it found.
        model->requestSystemAudioAccess();
        // Checked without running the event loop: the state has to change inside the call itself,
        // so that the interface can show it at once.
        EXPECT_EQ(model->systemAudio(), Status::Requesting);
        model->requestSystemAudioAccess();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model->systemAudio() != Status::Requesting; }));
        EXPECT_EQ(model->systemAudio(), c.systemAudioOnRequest);
        // An ordinary re-read must keep the outcome of the request; Denied does not fall back to
        // NotDetermined.
        readOnce(*model);
        EXPECT_EQ(model->systemAudio(), c.systemAudioOnRequest);
    }

    QTemporaryDir nowhere;
    // A socket path in an empty folder, so nothing can answer there and the user's own sound
    // server is not reached instead.
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none.sock"))).toUtf8());
    ScreenRecordingPermission::resetForTesting();
    auto model = makeModel();
    readOnce(*model);
    EXPECT_EQ(model->microphone(), Status::Denied);
    // Without a server the microphone counts as Denied, while system audio stays NotDetermined
    // because nobody has requested it yet. Both rows give the same explanation.
    EXPECT_EQ(model->systemAudio(), Status::NotDetermined);
    EXPECT_EQ(model->microphoneDetail(), QStringLiteral("No sound server (PulseAudio or PipeWire) answered."));
    EXPECT_EQ(model->systemAudioDetail(), model->microphoneDetail());
}

TEST_F(SoundPermissions, StatesAreReadAgainEveryTwoSecondsWhileTheStepIsShown)
{
    PrivateSoundServer server({QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}));
    server.exportAddress();
    auto model = makeModel();
    model->start();
    // The clock has not moved yet, so these two reads show that start() reads at once and does not
    // wait for the first tick.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model->completedReads() >= 2; }));
    EXPECT_EQ(model->systemAudio(), Status::NotDetermined);

    // An output appears: the next tick shows its monitor.
    ASSERT_TRUE(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=out")}));
    // One millisecond short of the tick: the count must still be 2. The next millisecond completes
    // 2000 and brings the second pair of reads, hence 4 below.
    time.advance(std::chrono::milliseconds(1999));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->completedReads(), 2);
    time.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model->systemAudio() == Status::Granted; }));
    // The two reads of a tick finish separately. Waiting for both keeps a late one from being
    // counted after stop().
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model->completedReads() >= 4; }));

    // Left: no more reads.
    model->stop();
    const int reads = model->completedReads();
    // Ten seconds would hold five ticks. The event loop is run afterwards so that a read started
    // by mistake could finish and be counted.
    time.advance(std::chrono::seconds(10));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(model->completedReads(), reads);
    EXPECT_FALSE(model->isPolling());
}

TEST_F(SoundPermissions, OpensTheDesktopsSoundSettingsOrSaysWhatToCheck)
{
    QTemporaryDir both, mixerOnly, none;
    fakeProgram(both, QStringLiteral("gnome-control-center"));
    fakeProgram(both, QStringLiteral("pavucontrol"));
    fakeProgram(mixerOnly, QStringLiteral("pavucontrol"));

    auto model = makeModel({both.path()});
    model->openSoundSettings();
    const QString gnomeArgs = both.filePath(QStringLiteral("gnome-control-center.args"));
    // Waits for content, not just for the file, because the shell creates it empty first.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFileInfo(gnomeArgs).size() > 0; }));
    QFile args(gnomeArgs);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("sound"));
    // Both programs are installed here, so this checks the order of preference: the mixer must not
    // be started as well.
    EXPECT_FALSE(QFile::exists(both.filePath(QStringLiteral("pavucontrol.args"))));
    EXPECT_EQ(model->settingsHint(), QString());

    model = makeModel({mixerOnly.path()});
    model->openSoundSettings();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(mixerOnly.filePath(QStringLiteral("pavucontrol.args"))); }));
    EXPECT_EQ(model->settingsHint(), QString());

    // Nothing installed: the hint names what to install, not a sound server to check (the
    // server answers, both rows may read Granted).
    model = makeModel({none.path()});
    model->openSoundSettings();
    // No wait is needed: the hint is set by the time openSoundSettings() returns.
    EXPECT_EQ(model->settingsHint(),
              QStringLiteral("No sound settings program was found. Install pavucontrol (the package \"pavucontrol\") or "
                             "GNOME Settings (\"gnome-control-center\") to choose the microphone and the output."));

    // Installed but unable to start: it says so, naming the program.
    QTemporaryDir broken;
    QFile program(broken.filePath(QStringLiteral("pavucontrol")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The file exists and is executable, so the search finds it, but the system cannot run it
    // because its interpreter is missing. That separates a failed start from a program that was
    // not found.
    program.write("#!/nonexistent/interpreter\n");
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    model = makeModel({broken.path()});
    model->openSoundSettings();
    EXPECT_EQ(model->settingsHint(), QStringLiteral("The sound settings (pavucontrol) could not be started."));
}
