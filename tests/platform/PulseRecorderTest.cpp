// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "PrivateSoundServer.h"
#include "VirtualTime.h"
#include "platform/core/PulsePlaybackStreamReader.h"
#include "platform/core/PulseRecorder.h"

#include <QLocalServer>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::PrivateSoundServer;
using TestSupport::VirtualTime;

namespace {

/// Keeps PULSE_SERVER as the test found it.
class PulseRecorderTest : public ::testing::Test
{
protected:
    // An unset variable reads as empty, which sharedServer() takes to mean that there is no test
    // daemon.
    void SetUp() override { m_saved = qgetenv("PULSE_SERVER"); }
    // The variable belongs to the whole process, so an address set by one test would otherwise
    // reach the next.
    void TearDown() override { qputenv("PULSE_SERVER", m_saved); }

    /// The test daemon of scripts/test: "call_sink" (48 kHz stereo) is the default output,
    /// "fake_mic" (44.1 kHz mono) the default input.
    bool sharedServer() const { return !m_saved.isEmpty(); }

    /// Buffers received on the recorder's thread.
    struct Received
    {
        // Guards the buffers, which the recorder's thread appends to while the test's thread reads
        // them.
        QMutex mutex;
        QList<SoundBuffer> buffers;
        // The handler keeps a pointer to this object, so the tests declare Received before the
        // recorder: it is then destroyed after it.
        PulseRecorder::BufferHandler handler()
        {
            return [this](const SoundBuffer &b) {
                QMutexLocker lock(&mutex);
                // Keeps a long recording from filling memory. count() therefore stops at 8, and a
                // test waiting for more would never see it.
                if (buffers.size() < 8)
                    buffers.append(b);
            };
        }
        qsizetype count()
        {
            QMutexLocker lock(&mutex);
            return buffers.size();
        }
    };

    QByteArray m_saved;
    // Time limits measured on this clock pass only when a test advances it, so a slow machine
    // cannot make a start time out.
    VirtualTime m_time;
};

// A macro because GTEST_SKIP returns from the function it stands in. Inside a helper it would
// leave only the helper, and the test would go on.
#define REQUIRE_SHARED_SERVER()                                                                                        \
    if (!sharedServer())                                                                                               \
    GTEST_SKIP() << "needs the test sound server that scripts/test starts"

TEST_F(PulseRecorderTest, RecordsTheDefaultOutputsMonitorInBuffersOfTheRequestedShape)
{
    REQUIRE_SHARED_SERVER();
    Received received;
    PulseRecorder recorder;
    PulseRecorder::Options options;
    options.source = PulseRecorder::Source::DefaultSinkMonitor;
    options.sampleRate = 48000;
    options.channels = 2;
    options.framesPerBuffer = 1024;
    awaitTask(recorder.start(options, received.handler(), &m_time));

    // The start resumed only after the first buffer was handed over.
    EXPECT_GE(received.count(), 1);
    EXPECT_EQ(recorder.sourceName(), QStringLiteral("call_sink.monitor"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return received.count() >= 3; }));
    recorder.stop();
    const qint64 delivered = recorder.framesDelivered();

    // Taken only after waitUntil() is done: count() locks the same mutex, which is not recursive,
    // so calling it from here on would deadlock.
    QMutexLocker lock(&received.mutex);
    for (const SoundBuffer &b : std::as_const(received.buffers)) {
        ASSERT_TRUE(b.format);
        EXPECT_EQ(b.format->sampleRate, 48000);
        EXPECT_EQ(b.format->channels, 2);
        EXPECT_EQ(b.format->bitsPerChannel, 32);
        EXPECT_TRUE(b.format->isFloat);
        EXPECT_FALSE(b.format->nonInterleaved);
        ASSERT_EQ(b.planes.size(), 1);
        // Interleaved sound has a single plane for both channels: 1024 frames x 2 channels x 4
        // bytes per float = 8192 bytes.
        EXPECT_EQ(b.planes.first().size(), 1024 * 2 * 4);
    }
    // Only whole buffers are counted as delivered, so three of them make at least 3072 frames.
    EXPECT_EQ(delivered % 1024, 0);
    EXPECT_GE(delivered, 3 * 1024);
}

TEST_F(PulseRecorderTest, RecordsTheDefaultInputAtItsOwnRateOnePlanePerChannel)
{
    REQUIRE_SHARED_SERVER();
    Received received;
    PulseRecorder recorder;
    // Rate and channel count are left unset, which makes the recorder take those of the input:
    // 44100 Hz, mono.
    PulseRecorder::Options options;
    options.source = PulseRecorder::Source::DefaultSource;
    options.planar = true;
    options.framesPerBuffer = 4800;
    awaitTask(recorder.start(options, received.handler(), &m_time));
    // Stopping at once is enough, since a start that has resumed has already handed over its first
    // buffer.
    recorder.stop();

    EXPECT_EQ(recorder.sourceName(), QStringLiteral("fake_mic"));
    EXPECT_EQ(recorder.format().sampleRate, 44100);
    EXPECT_EQ(recorder.format().channels, 1);
    QMutexLocker lock(&received.mutex);
    ASSERT_FALSE(received.buffers.isEmpty());
    EXPECT_TRUE(received.buffers.first().format->nonInterleaved);
    ASSERT_EQ(received.buffers.first().planes.size(), 1);
    // One channel gives one plane of 4800 frames x 4 bytes = 19200 bytes.
    EXPECT_EQ(received.buffers.first().planes.first().size(), 4800 * 4);
}

TEST_F(PulseRecorderTest, SplitsChannelsIntoPlanes)
{
    // A stereo input, recorded planar: each plane holds one channel.
    PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out rate=48000 channels=2"),
                               QStringLiteral("module-null-source source_name=mic rate=32000 channels=2")});
    ASSERT_TRUE(server.start());
    // The options below name no source, so the default input is recorded and has to be the stereo
    // one.
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}));
    // Must come before the recorder starts, which finds its server through PULSE_SERVER.
    // TearDown() puts the old address back.
    server.exportAddress();

    Received received;
    PulseRecorder recorder;
    PulseRecorder::Options options;
    options.planar = true;
    options.framesPerBuffer = 320;
    awaitTask(recorder.start(options, received.handler(), &m_time));
    recorder.stop();

    QMutexLocker lock(&received.mutex);
    ASSERT_FALSE(received.buffers.isEmpty());
    const SoundBuffer &b = received.buffers.first();
    EXPECT_EQ(b.format->sampleRate, 32000);
    EXPECT_EQ(b.format->channels, 2);
    ASSERT_EQ(b.planes.size(), 2);
    // Each plane has 320 frames x 4 bytes = 1280 bytes. Interleaved, the same sound would be one
    // plane of 2560.
    EXPECT_EQ(b.planes[0].size(), 320 * 4);
    EXPECT_EQ(b.planes[1].size(), 320 * 4);
}

TEST_F(PulseRecorderTest, ClientsShareNoMemoryWithTheServer)
{
    // A server that dies while a connection with a shared ring buffer is being set up
    // can leave the client library spinning under the main loop's lock: every connection
    // of ours carries its data through the socket.
    PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out rate=48000 channels=2")});
    ASSERT_TRUE(server.start());
    server.exportAddress();
    const qsizetype pactlsPart = server.log().size(); // start()'s own checks use shared memory

    Received received;
    PulseRecorder recorder;
    PulseRecorder::Options options;
    options.source = PulseRecorder::Source::DefaultSinkMonitor;
    awaitTask(recorder.start(options, received.handler(), &m_time));
    recorder.stop();
    EXPECT_GT(received.count(), 0);
    // Makes the second connection, so that the reader of playback streams is held to the same rule
    // as the recorder.
    ASSERT_TRUE(PulsePlaybackStreamReader(std::chrono::seconds(10)).read().has_value());

    const QString log = server.log().mid(pactlsPart);
    // One line is expected from each of the two connections, the recorder's and the reader's. A
    // failure prints the end of the server's log.
    EXPECT_EQ(log.count(QStringLiteral("Negotiated SHM: no")), 2) << qPrintable(log.right(4000));
    EXPECT_FALSE(log.contains(QStringLiteral("Negotiated SHM: yes")));
    EXPECT_EQ(log.count(QStringLiteral("Disabling srbchannel")), 2);
}

TEST_F(PulseRecorderTest, NoServerAtTheAddressFailsAsUnreachable)
{
    QTemporaryDir dir;
    // The folder is new and empty, so no socket can exist at this path and connecting fails at
    // once.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none.sock"))).toUtf8());
    PulseRecorder recorder;
    try {
        awaitTask(recorder.start({}, {}, &m_time));
        FAIL() << "the start succeeded";
    } catch (const SoundServerError &e) {
        EXPECT_EQ(e.kind(), SoundServerError::Kind::Unreachable);
        EXPECT_FALSE(e.englishDescription().isEmpty());
    }
    EXPECT_FALSE(recorder.isActive());
}

TEST_F(PulseRecorderTest, ServerThatNeverAnswersFailsAtTheTimeLimitOrWhenStopped)
{
    QTemporaryDir dir;
    // Listens but never replies. The client can connect, unlike with a missing socket, and then
    // waits for an answer that does not come.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("silent.sock"))));
    qputenv("PULSE_SERVER", ("unix:" + silent.fullServerName()).toUtf8());

    {
        PulseRecorder recorder;
        PulseRecorder::Options options;
        options.startTimeout = 5s;
        // Not awaited yet: the task runs up to its first wait by itself, so its time limit is
        // already on the clock when that is advanced.
        auto start = recorder.start(options, {}, &m_time);
        // 4900 ms is just short of the 5 s limit, so the start must still be pending. The next 100
        // ms reach it exactly.
        m_time.advance(4900ms);
        EXPECT_TRUE(recorder.isActive());
        m_time.advance(100ms);
        try {
            awaitTask(std::move(start));
            FAIL() << "the start succeeded";
        } catch (const SoundServerError &e) {
            EXPECT_EQ(e.kind(), SoundServerError::Kind::TimedOut);
        }
        EXPECT_FALSE(recorder.isActive());
    }
    {
        PulseRecorder recorder;
        auto start = recorder.start({}, {}, &m_time);
        // The clock stands still in this block, so the time limit cannot pass and only this call
        // can end the start.
        recorder.stop();
        try {
            awaitTask(std::move(start));
            FAIL() << "the start succeeded";
        } catch (const SoundServerError &e) {
            EXPECT_EQ(e.kind(), SoundServerError::Kind::Stopped);
        }
    }
    // Neither way of failing may leave its time limit sleeping on the clock.
    EXPECT_EQ(m_time.pendingSleeps(), 0);
}

TEST_F(PulseRecorderTest, RefusesTheDefaultOutputsMonitorAsTheInput)
{
    PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out rate=48000 channels=2")});
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-sink"), QStringLiteral("out")}));
    // Makes the default input a recording of the output, so a recorder that accepted it would pass
    // off the computer's own sound as the microphone.
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("out.monitor")}));
    server.exportAddress();

    PulseRecorder recorder;
    try {
        awaitTask(recorder.start({}, {}, &m_time));
        FAIL() << "the start succeeded";
    } catch (const SoundServerError &e) {
        // The server answers and the source exists, yet the failure counts as a missing device.
        // The detail is what names the monitor as the reason.
        EXPECT_EQ(e.kind(), SoundServerError::Kind::NoDevice);
        EXPECT_TRUE(e.detail().contains(QStringLiteral("monitor")));
    }
    // The monitor itself is still what system audio records.
    EXPECT_EQ(awaitTask(PulseRecorder::probeSystemAudio(&m_time, 5s)), SystemAudioAccess::Granted);
}

TEST_F(PulseRecorderTest, ProbeTellsGrantedRefusedAndUnreachableApart)
{
    struct Case
    {
        const char *name;
        QStringList modules;
        SystemAudioAccess expected;
    };
    // System audio is recorded from an output's monitor, so a server with inputs only has nothing
    // to offer and the probe reports a refusal.
    const Case cases[] = {
        {"an output with its monitor", {QStringLiteral("module-null-sink sink_name=out")},
         SystemAudioAccess::Granted},
        {"inputs only, no output", {QStringLiteral("module-null-source source_name=mic")},
         SystemAudioAccess::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a server of its own, which is gone at the end of the round, so no module
        // carries over to the next.
        PrivateSoundServer server(c.modules);
        ASSERT_TRUE(server.start());
        server.exportAddress();
        EXPECT_EQ(awaitTask(PulseRecorder::probeSystemAudio(&m_time, 5s)), c.expected);
    }
    QTemporaryDir dir;
    // Replaces the address of the last private server with one where nothing listens, to tell no
    // server at all from one without an output.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none.sock"))).toUtf8());
    EXPECT_EQ(awaitTask(PulseRecorder::probeSystemAudio(&m_time, 5s)), SystemAudioAccess::Unreachable);
}

} // namespace
