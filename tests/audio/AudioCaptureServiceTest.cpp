// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "PrivateSoundServer.h"
#include "Utilities/DebugTrace.h"
#include "VirtualTime.h"
#include "audio/AudioCaptureService.h"
#include "audio/ScreenRecordingPermission.h"

#include <QFile>
#include <QLocalServer>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// This file's own names, apart from those of the other tests compiled with it.
namespace AudioCaptureServiceTestFile {

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::PrivateSoundServer;
using TestSupport::VirtualTime;
using TestSupport::waitUntil;

namespace {

// A coroutine with nothing to wait for: it wraps a fixed answer in the Task type that an access
// check has to return.
QCoro::Task<SystemAudioAccess> answerAccess(SystemAudioAccess access)
{
    co_return access;
}

/// What the capture callbacks received, per source, on the recording threads.
class Collected
{
public:
    void add(const CapturedAudioFrame &frame)
    {
        QMutexLocker lock(&m_mutex);
        Track &t = track(frame.source);
        t.bytes.append(frame.data);
        t.hints.insert(frame.roleHint.value_or(QStringLiteral("<none>")));
    }
    // Returns a copy taken under the lock, so the caller can work on it while recording goes on.
    QByteArray bytes(AudioSource source)
    {
        QMutexLocker lock(&m_mutex);
        return track(source).bytes;
    }
    QSet<QString> hints(AudioSource source)
    {
        QMutexLocker lock(&m_mutex);
        return track(source).hints;
    }

private:
    struct Track
    {
        QByteArray bytes;
        QSet<QString> hints;
    };
    // The caller must hold m_mutex, since the reference returned points into the guarded tracks.
    // Whatever is not System counts as the microphone.
    Track &track(AudioSource s) { return s == AudioSource::System ? m_system : m_microphone; }
    QMutex m_mutex;
    Track m_system;
    Track m_microphone;
};

// Reads signed 16-bit little-endian samples. An odd last byte is dropped: 5 bytes give 2 samples.
// The values keep their integer scale, up to 32767, which does no harm because the correlation
// divides the scale out.
std::vector<float> samplesOf(const QByteArray &bytes)
{
    std::vector<float> out(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(qFromLittleEndian<qint16>(bytes.constData() + i * 2));
    return out;
}

// Normalised correlation of the clip with the equally long stretch of the signal starting at lag:
// 1 for the same shape, near 0 for unrelated sound. Volume cancels out, so a capture at half
// loudness still scores 1. The caller must ensure that lag + clip.size() does not exceed
// signal.size(), as nothing is checked here.
double correlationAt(const std::vector<float> &signal, const std::vector<float> &clip, std::size_t lag)
{
    double dot = 0, a = 0, b = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double s = signal[lag + i];
        dot += s * clip[i];
        a += s * s;
        b += double(clip[i]) * clip[i];
    }
    // A silent stretch has no energy to divide by and counts as no match.
    return a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
}

// Replaces each block of factor samples by its mean. An incomplete last block is left out: 20
// samples with a factor of 8 give 2 means.
std::vector<float> decimated(const std::vector<float> &in, std::size_t factor)
{
    std::vector<float> out(in.size() / factor);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (std::size_t k = 0; k < factor; ++k)
            sum += in[i * factor + k];
        out[i] = sum / float(factor);
    }
    return out;
}

/// The reference of a clip: sox's conversion to 24 kHz, at each of ten sub-sample offsets
/// (taken from one conversion at ten times the rate), because a capture starts at an
/// arbitrary point between two output samples.
using Reference = std::vector<std::vector<float>>;

// Deals the samples out in turn: phase 0 takes samples 0, 10, 20 and so on, phase 3 takes 3, 13,
// 23. Each phase is thus the clip at a tenth of the rate, shifted by a tenth of a sample from its
// neighbour.
Reference phasesOf(const std::vector<float> &tenTimesRate)
{
    Reference phases(10);
    for (std::size_t p = 0; p < phases.size(); ++p) {
        for (std::size_t i = p; i < tenTimesRate.size(); i += 10)
            phases[p].push_back(tenTimesRate[i]);
        // Brings all phases to one length. With 25 samples, phases 0 to 4 collect 3 each and the
        // others 2, and all are cut to 2. bestCorrelation() relies on this when it checks only the
        // first phase's length.
        phases[p].resize(tenTimesRate.size() / 10);
    }
    return phases;
}

/// @return the best normalised correlation of the clip against any stretch of @p signal.
double bestCorrelation(const std::vector<float> &signal, const Reference &clip)
{
    const std::vector<float> &first = clip.front();
    if (signal.size() < first.size() || first.empty())
        return 0;
    // Coarse search on block means, then every lag and offset around the best block.
    const std::size_t factor = 8;
    // With both sides 8 times shorter there are 8 times fewer lags and 8 times fewer products per
    // lag, so this pass costs about a 64th of a full search.
    const auto s8 = decimated(signal, factor), c8 = decimated(first, factor);
    std::size_t coarse = 0;
    // Below the lowest possible correlation of -1, so the first lag tried is always taken.
    double best = -2;
    for (std::size_t lag = 0; lag + c8.size() <= s8.size(); ++lag) {
        const double c = correlationAt(s8, c8, lag);
        if (c > best) {
            best = c;
            // Turns a position in blocks back into samples: block 100 begins at sample 800.
            coarse = lag * factor;
        }
    }
    // Scores on block means are not comparable with those at full rate. Without this reset, a high
    // coarse score could be returned as the result.
    best = -2;
    // The fine search covers two blocks on either side: for a coarse hit at 800, lags 784 to 816.
    // The lower end is held at 0 because the unsigned subtraction would otherwise wrap round.
    const std::size_t from = coarse > 2 * factor ? coarse - 2 * factor : 0;
    for (const auto &phase : clip) {
        // The second condition keeps the stretch inside the signal, as correlationAt() requires,
        // when the hit lies close to the end.
        for (std::size_t lag = from; lag <= coarse + 2 * factor && lag + phase.size() <= signal.size(); ++lag)
            best = std::max(best, correlationAt(signal, phase, lag));
    }
    return best;
}

// Blocks for up to 60 seconds. A program that cannot be started, runs out of time, crashes or
// returns a non-zero code gives false, and its own output is forwarded so that the cause appears
// in the test log.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The server address in the environment, the trace sink and the recording permission belong to the
// whole process. The fixture therefore resets them around each test, so that no test sees what
// another one left.
class AudioCaptureServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept both for putting the address back and for sharedServer(), which must still know the
        // original after a test has pointed the variable elsewhere.
        m_savedServer = qgetenv("PULSE_SERVER");
        ScreenRecordingPermission::resetForTesting();
        // The sink captures this fixture, so TearDown() must remove it before the fixture is
        // destroyed. The lock lets lines arrive from other threads while a test reads them.
        DebugTrace::setSink([this](const QString &line) {
            QMutexLocker lock(&m_traceMutex);
            m_trace.append(line);
        });
    }
    void TearDown() override
    {
        DebugTrace::setSink({});
        ScreenRecordingPermission::resetForTesting();
        // If the variable was not set before, on Unix it now exists with an empty value, which
        // sharedServer() treats the same as missing.
        qputenv("PULSE_SERVER", m_savedServer);
    }

    bool sharedServer() const { return !m_savedServer.isEmpty(); }
    // Replaces the first of the two access checks by a fixed answer and leaves the second empty.
    // SetUp() and TearDown() reset the permission state for the other tests.
    static void answerPreflightWith(SystemAudioAccess access)
    {
        ScreenRecordingPermission::setAccessChecks({[access] { return answerAccess(access); }, {}});
    }
    QStringList trace()
    {
        QMutexLocker lock(&m_traceMutex);
        return m_trace;
    }
    // The service runs on the fixture's virtual clock, so its 5 second limit is reached when a
    // test advances m_time and not by real waiting.
    AudioCaptureService::Settings settings() { return {&m_time, 5s, 1024, 0.1}; }

    /// Runs @p start and @return the CaptureError it failed with.
    template<typename Start>
    CaptureError captureErrorOf(Start start)
    {
        // The task is created inside the try block, so an error thrown while starting is caught as
        // well as one thrown while awaiting. Exceptions of other types pass through and fail the
        // test.
        try {
            awaitTask(start());
        } catch (const CaptureError &e) {
            return e;
        }
        // A start that succeeds is recorded as a failure but does not end the test; the error
        // returned after it only gives the caller something to compare.
        ADD_FAILURE() << "no CaptureError";
        return CaptureError::captureUnavailable(QString());
    }

    // The state that stopCapture() must leave behind, and also the one expected after a start that
    // failed before any stream ran.
    static void expectIdle(const AudioCaptureService &s)
    {
        EXPECT_FALSE(s.isCapturing());
        EXPECT_FALSE(s.currentSource());
        EXPECT_TRUE(s.activeSourceRawValues().isEmpty());
        EXPECT_EQ(s.audioLevel(), 0.0f);
    }

    VirtualTime m_time;
    QByteArray m_savedServer;
    QMutex m_traceMutex;
    QStringList m_trace;
};

// Run by hand without the sound server, these skip; under CTest (VELQ_NO_SKIPS, see
// tests/CMakeLists.txt) they fail, since a skip there would pass having tested nothing.
#define REQUIRE_SHARED_SERVER()                                                                                        \
    do {                                                                                                               \
        if (sharedServer())                                                                                            \
            break;                                                                                                     \
        if (qEnvironmentVariableIsSet("VELQ_NO_SKIPS"))                                                                \
            FAIL() << "needs the test sound server that scripts/test starts (PULSE_SERVER is not set)";               \
        GTEST_SKIP() << "needs the test sound server that scripts/test starts";                                        \
    } while (false)

// Speech is synthesised, played into the sound server, captured and compared with an independent
// conversion of the same clips. Comparing the waveforms catches swapped sources and bad
// resampling, which byte counts alone would miss.
TEST_F(AudioCaptureServiceTest, CapturesTheCallAndTheMicrophoneAsTheyWereSpoken)
{
    // The macro fails or skips by returning from the function it stands in, so it has to be used
    // in the test body itself.
    REQUIRE_SHARED_SERVER();
    QTemporaryDir dir;
    const QString callWav = dir.filePath(QStringLiteral("call.wav")), micWav = dir.filePath(QStringLiteral("mic.wav"));
    ASSERT_TRUE(run(QStringLiteral("espeak-ng"),
                    {QStringLiteral("-w"), callWav, QStringLiteral("I led a team of twelve engineers for five years.")}));
    ASSERT_TRUE(run(QStringLiteral("espeak-ng"),
                    {QStringLiteral("-w"), micWav, QStringLiteral("Tell me about the hardest bug you have fixed.")}));
    // The -D option turns off sox's dithering, which would add noise to the files being compared.
    auto sox = [](const QString &in, const QStringList &format, const QString &out) {
        return run(QStringLiteral("sox"), QStringList{QStringLiteral("-D"), in} + format + QStringList{out});
    };
    // What is played: the clips at the sinks' own formats, so the sound server does not
    // resample them. The reference: the same clips converted to 24 kHz mono 16-bit by sox.
    const QString callPlayed = dir.filePath(QStringLiteral("call48.wav")), micPlayed = dir.filePath(QStringLiteral("mic44.wav"));
    ASSERT_TRUE(sox(callWav, {QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"), QStringLiteral("2")}, callPlayed));
    ASSERT_TRUE(sox(micWav, {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("1")}, micPlayed));
    auto reference = [&](const QString &wav) {
        const QString raw = wav + QStringLiteral(".raw");
        // 240,000 is ten times the 24,000 of the captured audio, which gives phasesOf() its ten
        // offsets. The raw format has no header, so the file can be read as samples from the first
        // byte.
        EXPECT_TRUE(sox(wav, {QStringLiteral("-r"), QStringLiteral("240000"), QStringLiteral("-c"), QStringLiteral("1"),
                              QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                              QStringLiteral("-t"), QStringLiteral("raw")}, raw));
        QFile f(raw);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return phasesOf(samplesOf(f.readAll()));
    };
    const Reference callClip = reference(callWav), micClip = reference(micWav);
    // At least one second of speech at 24 kHz; a very short clip could match unrelated sound by
    // chance.
    ASSERT_GT(callClip.front().size(), 24000u);

    AudioCaptureService service(settings());
    Collected collected;
    service.setOnAudioFrame([&collected](const CapturedAudioFrame &f) { collected.add(f); });
    // The peak is kept as it happens because the level is back at 0 once capture has stopped.
    float loudest = 0;
    QObject::connect(&service, &AudioCaptureService::audioLevelChanged,
                     [&] { loudest = std::max(loudest, service.audioLevel()); });

    awaitTask(service.startRemoteCapture());
    EXPECT_TRUE(service.isCapturing());
    // With both sources running there is no single current one, so this stays empty although
    // capture is on.
    EXPECT_FALSE(service.currentSource());
    EXPECT_EQ(service.activeSourceRawValues(), (QStringList{QStringLiteral("system"), QStringLiteral("microphone")}));
    // Both streams delivered before the start returned.
    EXPECT_GT(service.framesCaptured(AudioSource::System), 0);
    EXPECT_GT(service.framesCaptured(AudioSource::Microphone), 0);
    const std::optional<SoundFormat> micFormat = service.captureFormat(AudioSource::Microphone);
    ASSERT_TRUE(micFormat);

    // A second start while both run opens nothing new.
    const qint64 before = service.framesCaptured(AudioSource::System);
    awaitTask(service.startRemoteCapture());
    // A stream opened anew would have begun counting again from zero; a count that never falls
    // shows that the first one kept running.
    EXPECT_GE(service.framesCaptured(AudioSource::System), before);
    EXPECT_FALSE(service.currentSource());

    // Counted from just before playback, so that what was recorded earlier does not go towards the
    // length needed to hold the clips.
    const qint64 systemAtPlay = service.framesCaptured(AudioSource::System);
    const qint64 micAtPlay = service.framesCaptured(AudioSource::Microphone);
    QProcess callPlayer, micPlayer;
    // Each clip goes to a sink of its own, so the two recordings can be told apart by content.
    callPlayer.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("call_sink"), callPlayed});
    micPlayer.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("mic_sink"), micPlayed});
    ASSERT_TRUE(waitUntil([&] { return callPlayer.state() == QProcess::NotRunning && micPlayer.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(callPlayer.exitCode(), 0);
    ASSERT_EQ(micPlayer.exitCode(), 0);
    // Enough recorded audio to hold each clip, whatever the servers' latency.
    const double clipSeconds = double(std::max(callClip.front().size(), micClip.front().size())) / 24000.0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The clip's length plus 3.5 seconds, counted in frames at each source's own rate. For
            // a 3 second clip that is 6.5 seconds: 312,000 more system frames at 48,000 Hz, or
            // 286,650 microphone frames at 44,100 Hz.
            return service.framesCaptured(AudioSource::System) >= systemAtPlay + qint64((clipSeconds + 3.5) * 48000)
                && service.framesCaptured(AudioSource::Microphone)
                >= micAtPlay + qint64((clipSeconds + 3.5) * micFormat->sampleRate);
        },
        60000));

    // Time is taken from the recorded frames and not from a clock, so a slow machine does not
    // distort the byte rates below. The few frames that arrive between reading the counts and the
    // bytes fall within the 1 percent tolerance.
    const double systemSeconds = double(service.framesCaptured(AudioSource::System)) / 48000.0;
    const double micSeconds = double(service.framesCaptured(AudioSource::Microphone)) / micFormat->sampleRate;
    const QByteArray systemBytes = collected.bytes(AudioSource::System);
    const QByteArray micBytes = collected.bytes(AudioSource::Microphone);
    service.stopCapture();
    expectIdle(service);

    EXPECT_EQ(collected.hints(AudioSource::System), QSet<QString>{QStringLiteral("candidate")});
    EXPECT_EQ(collected.hints(AudioSource::Microphone), QSet<QString>{QStringLiteral("interviewer")});
    // 24 kHz of 16-bit samples: about 48,000 bytes per second of recorded audio.
    EXPECT_NEAR(double(systemBytes.size()) / systemSeconds, 48000.0, 480.0);
    EXPECT_NEAR(double(micBytes.size()) / micSeconds, 48000.0, 480.0);
    EXPECT_GT(loudest, 0.0f);

    // Each source carries its own clip, converted as sox would.
    const double callMatch = bestCorrelation(samplesOf(systemBytes), callClip);
    const double micMatch = bestCorrelation(samplesOf(micBytes), micClip);
    EXPECT_GE(callMatch, 0.99);
    EXPECT_GE(micMatch, 0.99);
    // The counterpart of the two matches: it shows that the call did not leak into the
    // microphone's track and that the measure does tell different speech apart.
    EXPECT_LT(bestCorrelation(samplesOf(micBytes), callClip), 0.5);
}

// Alone, the microphone names itself as the current source and its frames carry no role. The
// second half adds the call to the running service and expects the role to return.
TEST_F(AudioCaptureServiceTest, MicrophoneModeRecordsTheDefaultInputAlone)
{
    REQUIRE_SHARED_SERVER();
    AudioCaptureService service(settings());
    Collected collected;
    service.setOnAudioFrame([&collected](const CapturedAudioFrame &f) { collected.add(f); });
    awaitTask(service.startMicrophoneCapture());
    EXPECT_TRUE(service.isCapturing());
    EXPECT_EQ(service.currentSource(), AudioSource::Microphone);
    EXPECT_EQ(service.activeSourceRawValues(), QStringList{QStringLiteral("microphone")});
    EXPECT_TRUE(trace().contains(QStringLiteral("AudioCapture.startMicrophoneCapture success sampleRate=44100 channels=1")));
    EXPECT_FALSE(collected.bytes(AudioSource::Microphone).isEmpty());
    EXPECT_TRUE(collected.bytes(AudioSource::System).isEmpty());
    // Both sides speak into this microphone: its frames say nothing of who speaks.
    EXPECT_EQ(collected.hints(AudioSource::Microphone), QSet<QString>{QStringLiteral("<none>")});

    // Joined by the call's audio, the running microphone is the interviewer's again. (A frame
    // recorded just before the call joined may still be on its way, rightly unlabelled.)
    awaitTask(service.startRemoteCapture());
    // A fresh collector takes over, so the unlabelled frames gathered in microphone mode do not
    // count in the check that follows.
    Collected remote;
    service.setOnAudioFrame([&remote](const CapturedAudioFrame &f) { remote.add(f); });
    EXPECT_TRUE(waitUntil([&] { return remote.hints(AudioSource::Microphone).contains(QStringLiteral("interviewer")); }));
    service.stopCapture();
    expectIdle(service);
}

TEST_F(AudioCaptureServiceTest, NoSoundServerMeansCaptureIsUnavailable)
{
    QTemporaryDir dir;
    // Points into a new, empty directory, so there is no socket to connect to.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none.sock"))).toUtf8());
    AudioCaptureService service(settings());
    const CaptureError error = captureErrorOf([&] { return service.startRemoteCapture(); });
    EXPECT_EQ(error.kind(), CaptureError::Kind::CaptureUnavailable);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("Audio capture is unavailable right now. The sound server")))
        << error.description().toStdString();
    expectIdle(service);
    EXPECT_TRUE(trace().contains(QStringLiteral("AudioCapture.startSystemCapture preflight state=unknown")));

    // In microphone mode the sound server's own error surfaces.
    EXPECT_THROW(awaitTask(service.startMicrophoneCapture()), SoundServerError);
    expectIdle(service);
}

TEST_F(AudioCaptureServiceTest, MissingAccessStopsTheStartBeforeAnyStream)
{
    // A server with inputs only has no output monitor: nothing to record as system audio.
    PrivateSoundServer server({QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(server.start());
    server.exportAddress();
    AudioCaptureService service(settings());
    EXPECT_EQ(captureErrorOf([&] { return service.startRemoteCapture(); }).kind(), CaptureError::Kind::PermissionDenied);
    // The refusal is reported to the caller only; the stored permission status stays as it was.
    EXPECT_EQ(ScreenRecordingPermission::currentStatus(), ScreenRecordingAccessStatus::Unknown);
    // value(0) gives an empty string when nothing was traced, so the check then fails instead of
    // reading past the end.
    EXPECT_EQ(trace().value(0), QStringLiteral("AudioCapture.startSystemCapture preflight state=unknown"));
    EXPECT_TRUE(trace().last().startsWith(QStringLiteral("AudioCapture.startRemoteCapture failed reason=")));
    expectIdle(service);

    // An access that needs a relaunch is reported as such.
    ScreenRecordingPermission::setStatus(ScreenRecordingAccessStatus::RequiresRelaunch);
    // The status set just before decides the outcome: on the same server, the same call now asks
    // for a restart instead of reporting denied permission.
    const CaptureError relaunch = captureErrorOf([&] { return service.startRemoteCapture(); });
    EXPECT_EQ(relaunch.kind(), CaptureError::Kind::RestartRequired);
    EXPECT_EQ(relaunch.description(), ScreenRecordingPermission::relaunchRequiredMessage());
    expectIdle(service);
}

TEST_F(AudioCaptureServiceTest, AFailingMicrophoneStopsTheSystemStreamAgain)
{
    // The only input is the output's monitor, which never stands in for a microphone.
    PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out rate=48000 channels=2")});
    ASSERT_TRUE(server.start());
    // Makes the monitor the default input explicitly, so the start has a default source to look at
    // and must still turn it down.
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("out.monitor")}));
    server.exportAddress();
    AudioCaptureService service(settings());
    const CaptureError error = captureErrorOf([&] { return service.startRemoteCapture(); });
    EXPECT_EQ(error.kind(), CaptureError::Kind::CaptureStartupFailed);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not start audio capture. The sound server has no")))
        << error.description().toStdString();
    // The system half ran and was stopped again; the coordinator's stop cleans up the rest.
    EXPECT_FALSE(service.isSourceActive(AudioSource::System));
    EXPECT_EQ(service.framesCaptured(AudioSource::System), 0);
    // After this failure the service is only half reset: no system stream and no frames, yet it
    // still counts as capturing from System. The caller has to call stopCapture() to reach the
    // idle state.
    EXPECT_EQ(service.currentSource(), AudioSource::System);
    EXPECT_TRUE(service.isCapturing());
    service.stopCapture();
    expectIdle(service);
}

TEST_F(AudioCaptureServiceTest, AStreamThatNeverStartsFailsAtTheTimeLimit)
{
    QTemporaryDir dir;
    // Listens but never answers, so a client can connect and then waits for a reply that does not
    // come. This differs from a missing socket, where connecting itself fails.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("silent.sock"))));
    qputenv("PULSE_SERVER", ("unix:" + silent.fullServerName()).toUtf8());
    answerPreflightWith(SystemAudioAccess::Granted);

    // Static because a message handler is a plain function pointer and its lambda cannot capture
    // anything. It is cleared since it outlives a single run of the test.
    static QStringList logged;
    logged.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
        if (QLatin1String(c.category) == QLatin1String("com.velq.ai.AudioCapture"))
            logged.append(m);
    });
    AudioCaptureService service(settings());
    auto start = service.startRemoteCapture();
    // The start must already be under way here. Advancing the clock first would only move the
    // moment from which the 5 seconds are counted, and the limit would not be reached.
    m_time.advance(5s);
    // Hands over the task that is already running instead of starting a second one; the lambda is
    // called once, so moving out of it is enough.
    const CaptureError error = captureErrorOf([&] { return std::move(start); });
    // Put back before the checks, since a failing ASSERT leaves the test at once and would
    // otherwise leave the handler installed for later tests.
    qInstallMessageHandler(previous);

    EXPECT_EQ(error.kind(), CaptureError::Kind::CaptureUnavailable);
    EXPECT_EQ(error.detail(), QStringLiteral("The sound server did not deliver audio in time."));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first(), QStringLiteral("System capture start failed domain=PulseAudio code=0 desc=The sound "
                                             "server did not deliver audio in time."));
    // The access check that follows still grants: the state is not marked as refused.
    EXPECT_EQ(ScreenRecordingPermission::currentStatus(), ScreenRecordingAccessStatus::Granted);
    expectIdle(service);
}

// Stopping is allowed without a start. As the capturing state does not change, no change signal
// may be sent either.
TEST_F(AudioCaptureServiceTest, StoppingWithNothingRunningResetsEverything)
{
    AudioCaptureService service(settings());
    QSignalSpy capturing(&service, &AudioCaptureService::isCapturingChanged);
    service.stopCapture();
    expectIdle(service);
    EXPECT_EQ(capturing.count(), 0);
}

} // namespace

} // namespace AudioCaptureServiceTestFile
