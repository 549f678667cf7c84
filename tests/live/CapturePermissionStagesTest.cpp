// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "LiveTestSupport.h"
#include "PrivateSoundServer.h"
#include "audio/CaptureError.h"
#include "audio/ScreenRecordingPermission.h"
#include "live/CapturePermissionStages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using TestSupport::awaitTask;
using Auth = MicrophoneAuthorization;
using Kind = CaptureError::Kind;

namespace {

// This helper and the two below it finish without suspending, so the stages receive real tasks to
// await while the answers are fixed in advance.
QCoro::Task<Auth> answerStatus(Auth status)
{
    co_return status;
}

QCoro::Task<bool> answerRequest(bool given)
{
    co_return given;
}

QCoro::Task<SystemAudioAccess> answerAccess(SystemAudioAccess access)
{
    co_return access;
}

/// A microphone whose status the test sets, and a user who answers the prompt as told.
/// Answering moves the status the way the system would, unless told otherwise.
class ScriptedMicrophone
{
public:
    // The functions capture this object and read its fields when called, so a test can change the
    // status after handing them out. The object has to outlive the stages that use them.
    CapturePermissionStages::MicrophoneSeams seams()
    {
        return {[this] { return answerStatus(status); },
                [this] {
                    ++prompts;
                    // The status changes before the answer is returned, so a stage that reads it
                    // again after the prompt sees the new value. Without an override, yes leads to
                    // Authorized and no to Denied.
                    status = statusAfterAnswer.value_or(userAllows ? Auth::Authorized : Auth::Denied);
                    return answerRequest(userAllows);
                }};
    }

    Auth status = Auth::Authorized;
    bool userAllows = true;
    // When set, this becomes the status after the prompt whatever the user answered, which lets a
    // test make the two disagree.
    std::optional<Auth> statusAfterAnswer;
    // Counts how often the user was asked; most of the rules tested here are about not asking.
    int prompts = 0;
};

// Runs the permission stages against a scripted microphone and scripted system audio checks. The
// counters tell whether a stage looked at system audio or asked for it, and the trace recorder
// keeps what it reported.
class CapturePermissionStagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The permission state belongs to the process and not to an object, so it is cleared first
        // and the scripted checks go in afterwards.
        ScreenRecordingPermission::resetForTesting();
        ScreenRecordingPermission::setAccessChecks({
            [this] {
                ++screenChecks;
                return answerAccess(screenAccess);
            },
            [this] {
                ++screenRequests;
                return answerRequest(true);
            },
        });
    }
    // The installed checks capture this fixture, so the state is reset before the fixture is
    // destroyed.
    void TearDown() override { ScreenRecordingPermission::resetForTesting(); }

    /// Runs a stage; @return the kind of the CaptureError it threw, or none.
    std::optional<Kind> run(bool systemMode, const QString &label = QStringLiteral("start"))
    {
        // The stages are built anew for each run, so whatever carries over from one run to the
        // next lives in the microphone or in the process-wide permission state.
        CapturePermissionStages stages(mic.seams());
        try {
            awaitTask(systemMode ? stages.ensureScreenCapturePermission(label) : stages.ensureMicrophonePermission(label));
        } catch (const CaptureError &error) {
            // The text is kept as a user would see it. A run that succeeds leaves the earlier text
            // in place, so a test that compares it after success has to clear it first.
            shown = ScreenRecordingPermission::userFacingCaptureError(error);
            return error.kind();
        }
        return std::nullopt;
    }

    LiveTest::ScopedLanguage language{QStringLiteral("en")};
    LiveTest::TraceRecorder trace;
    ScriptedMicrophone mic;
    SystemAudioAccess screenAccess = SystemAudioAccess::Granted;
    int screenChecks = 0;
    int screenRequests = 0;
    QString shown;
};

TEST_F(CapturePermissionStagesTest, MicrophoneStageFollowsTheAuthorization)
{
    struct Case
    {
        const char *name;
        Auth status;
        bool userAllows;
        std::optional<Auth> statusAfterAnswer;
        std::optional<Kind> expected;
        int prompts;
        QStringList traces;
    };
    const QString head = QStringLiteral("InterviewCoordinator.microphonePermission stage=start status=");
    const QString ask = QStringLiteral("InterviewCoordinator.microphonePermissionRequest stage=start status=notDetermined");
    const QString answer = QStringLiteral("InterviewCoordinator.microphonePermissionRequestResult stage=start granted=");
    // The table fixes the numbers in the traces: 0 undecided, 1 restricted, 2 denied, 3
    // authorized. After a prompt the status decides, not the answer: "granted=true status=0" is
    // still a refusal. An unknown value such as 7 is refused without a prompt.
    const Case cases[] = {
        {"authorized: no prompt", Auth::Authorized, true, {}, std::nullopt, 0, {head + "3"}},
        {"undecided, the user allows", Auth::NotDetermined, true, {}, std::nullopt, 1,
         {head + "0", ask, answer + "true status=3"}},
        {"undecided, the user declines", Auth::NotDetermined, false, {}, Kind::MicrophonePermissionDenied, 1,
         {head + "0", ask, answer + "false status=2"}},
        {"a yes whose status stays undecided", Auth::NotDetermined, true, Auth::NotDetermined,
         Kind::MicrophonePermissionDenied, 1, {head + "0", ask, answer + "true status=0"}},
        {"restricted: no prompt", Auth::Restricted, true, {}, Kind::MicrophonePermissionDenied, 0, {head + "1"}},
        {"denied: no prompt", Auth::Denied, true, {}, Kind::MicrophonePermissionDenied, 0, {head + "2"}},
        {"a status the system adds later", static_cast<Auth>(7), true, {}, Kind::MicrophonePermissionDenied, 0,
         {head + "7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        trace.lines.clear();
        // Assigning in place clears the prompt count and any override left by the previous row.
        mic = ScriptedMicrophone{};
        mic.status = c.status;
        mic.userAllows = c.userAllows;
        mic.statusAfterAnswer = c.statusAfterAnswer;
        EXPECT_EQ(run(false), c.expected);
        EXPECT_EQ(mic.prompts, c.prompts);
        EXPECT_EQ(trace.lines, c.traces);
        // The text is compared only for rows that expect an error, because a successful run does
        // not touch it.
        if (c.expected) {
            EXPECT_EQ(shown, CaptureError::microphonePermissionDenied().description());
        }
    }
    EXPECT_EQ(screenChecks, 0) << "the microphone stage never looks at system audio";
}

TEST_F(CapturePermissionStagesTest, ADeclinedPromptIsFinalForLaterStarts)
{
    mic.status = Auth::NotDetermined;
    mic.userAllows = false;
    EXPECT_EQ(run(false), Kind::MicrophonePermissionDenied);
    // The system audio stage checks the microphone first and so meets the Denied status left by
    // the first run. It fails without a second prompt, and its trace carries the label with
    // "_microphone" added.
    EXPECT_EQ(run(true, QStringLiteral("scheduled_start")), Kind::MicrophonePermissionDenied);
    EXPECT_EQ(mic.prompts, 1);
    EXPECT_EQ(trace.lines.last(),
              QStringLiteral("InterviewCoordinator.microphonePermission stage=scheduled_start_microphone status=2"));
}

TEST_F(CapturePermissionStagesTest, ScreenCaptureStageChecksTheMicrophoneFirstAndNeverAsks)
{
    struct Case
    {
        const char *name;
        Auth microphone;
        SystemAudioAccess access;
        bool relaunchPending;
        std::optional<Kind> expected;
        int screenChecks;
        QString state;
        QString shown;
    };
    // Refused and Unreachable look the same to the user: state "unknown" and the message that
    // access is required. A refusal turns into a request to restart only when a pending relaunch
    // was already remembered.
    const Case cases[] = {
        {"both in place", Auth::Authorized, SystemAudioAccess::Granted, false, std::nullopt, 1,
         QStringLiteral("granted"), QString()},
        {"microphone denied: system audio is not checked", Auth::Denied, SystemAudioAccess::Granted, false,
         Kind::MicrophonePermissionDenied, 0, QString(), CaptureError::microphonePermissionDenied().description()},
        {"refused in a process that never asked", Auth::Authorized, SystemAudioAccess::Refused, false,
         Kind::PermissionDenied, 1, QStringLiteral("unknown"), ScreenRecordingPermission::accessRequiredMessage()},
        {"sound server unreachable", Auth::Authorized, SystemAudioAccess::Unreachable, false, Kind::PermissionDenied, 1,
         QStringLiteral("unknown"), ScreenRecordingPermission::accessRequiredMessage()},
        {"given, but only after the last launch", Auth::Authorized, SystemAudioAccess::Refused, true,
         Kind::RestartRequired, 1, QStringLiteral("requiresRelaunch"),
         ScreenRecordingPermission::relaunchRequiredMessage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each row, because a status remembered from the row before would change
        // the outcome of this one.
        SetUp();
        screenChecks = 0;
        screenRequests = 0;
        // This has to follow SetUp(), whose reset would otherwise wipe the remembered status.
        if (c.relaunchPending)
            ScreenRecordingPermission::setStatus(ScreenRecordingAccessStatus::RequiresRelaunch);
        trace.lines.clear();
        shown.clear();
        mic = ScriptedMicrophone{};
        mic.status = c.microphone;
        screenAccess = c.access;
        EXPECT_EQ(run(true), c.expected);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(screenChecks, c.screenChecks);
        // Access would be given if asked for, so a stage that asked by mistake would show up in
        // this counter and not as an error.
        EXPECT_EQ(screenRequests, 0) << "the stage never asks for system audio";
        ASSERT_FALSE(trace.lines.isEmpty());
        EXPECT_TRUE(trace.lines.first().startsWith(
            QStringLiteral("InterviewCoordinator.microphonePermission stage=start_microphone status=")));
        // A refused microphone ends the stage early, so there must be no screen capture trace at
        // all, not even one with an unknown state.
        const QStringList screen = trace.matching(QStringLiteral("InterviewCoordinator.screenCapture "));
        if (c.state.isEmpty()) {
            EXPECT_TRUE(screen.isEmpty());
        } else {
            ASSERT_EQ(screen.size(), 1);
            // Just the start and the end are compared, since the name and path of the running test
            // program stand between them. The next test covers that part. Without a reason the
            // trace writes "-".
            EXPECT_TRUE(screen.first().startsWith(QStringLiteral("InterviewCoordinator.screenCapture stage=start_screen state=")
                                                  + c.state + QStringLiteral(" bundle=")));
            EXPECT_TRUE(screen.first().endsWith(QStringLiteral(" reason=-")));
        }
    }
}

TEST_F(CapturePermissionStagesTest, ScreenCaptureTraceNamesTheExecutableAndTheReason)
{
    // Called directly, without running a stage, so the line depends on nothing but the arguments
    // and the running program.
    CapturePermissionStages::traceScreenCapture(QStringLiteral("start_capture"), ScreenRecordingAccessStatus::Denied,
                                                QStringLiteral("stream refused"));
    ASSERT_EQ(trace.lines.size(), 1);
    // An application without a name is traced as "unknown". The expectation follows the same
    // choice, so it holds however the test program is set up.
    EXPECT_EQ(trace.lines.first(), QStringLiteral("InterviewCoordinator.screenCapture stage=start_capture state=denied bundle=")
                                       + (QCoreApplication::applicationName().isEmpty() ? QStringLiteral("unknown")
                                                                                        : QCoreApplication::applicationName())
                                       + QStringLiteral(" executable=") + QCoreApplication::applicationFilePath()
                                       + QStringLiteral(" reason=stream refused"));
}

/// The Linux microphone stage: what a real sound server offers as its default input.
TEST(CapturePermissionStagesOnSoundServer, MicrophoneIsWhatTheServerOffers)
{
    // The test points this variable at its own servers, so the previous value is kept and put back
    // at the end.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    struct Case
    {
        const char *name;
        QStringList modules;
        QString defaultSource;
        Auth expected;
    };
    // In the first row the remapped source turns the room sink's monitor into an input named
    // "mic", which counts as a microphone. In the second the default input is the output's own
    // monitor, which would record what is being played, so it is denied.
    const Case cases[] = {
        {"a real input",
         {QStringLiteral("module-null-sink sink_name=out"), QStringLiteral("module-null-sink sink_name=room"),
          QStringLiteral("module-remap-source source_name=mic master=room.monitor")},
         QStringLiteral("mic"), Auth::Authorized},
        {"only the output's monitor", {QStringLiteral("module-null-sink sink_name=out")}, QStringLiteral("out.monitor"),
         Auth::Denied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::PrivateSoundServer server(c.modules);
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(server.pactl({QStringLiteral("set-default-sink"), QStringLiteral("out")}));
        ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), c.defaultSource}));
        // The address is exported once the server runs and its defaults are set, so that the query
        // below reaches this server.
        server.exportAddress();
        EXPECT_EQ(awaitTask(CapturePermissionStages::soundServerMicrophoneStatus()), c.expected);
        // Built without scripted functions, so it uses the sound server's answer and must agree
        // with the status queried directly above.
        CapturePermissionStages stages;
        bool denied = false;
        try {
            awaitTask(stages.ensureMicrophonePermission(QStringLiteral("start")));
        } catch (const CaptureError &error) {
            denied = error.kind() == Kind::MicrophonePermissionDenied;
        }
        EXPECT_EQ(denied, c.expected != Auth::Authorized);
    }
    // The directory is new and empty, so nothing can be listening at that socket path. A server
    // that cannot be reached gives Restricted, which keeps it apart from Denied, a server that
    // answers but offers no real input.
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none.sock"))).toUtf8());
    EXPECT_EQ(awaitTask(CapturePermissionStages::soundServerMicrophoneStatus()), Auth::Restricted);
    qputenv("PULSE_SERVER", saved);
}

} // namespace
