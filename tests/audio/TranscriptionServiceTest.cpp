// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeTranscription.h"
#include "LogCapture.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "audio/TranscriptionService.h"
#include "audio/TranscriptionUpload.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include <sys/stat.h>

using namespace std::chrono_literals;
using TestSupport::VirtualTime;
using TestSupport::waitUntil;

namespace {

const QString kKey = QStringLiteral("sk-canary-transcribe-0123456789");
const QString kUnavailable =
    QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator.");

/// @p ms of audio whose every sample is @p value.
QByteArray audio(int ms, qint16 value = 100)
{
    // One millisecond is 24 samples of 2 bytes at 24,000 Hz mono, so 48 bytes; 100 ms are 4,800
    // bytes. The array may start uninitialised because the loop writes each sample.
    QByteArray out(qsizetype(ms) * 48, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size() / 2; ++i)
        qToLittleEndian<qint16>(value, out.data() + i * 2);
    return out;
}

// Tells which audio a chunk starts with, as the tests give each stretch of audio its own sample
// value. An upload too short for one sample reads as 0, so 0 is no good as a marker value.
qint16 firstSample(const ReceivedTranscription &upload)
{
    return upload.samples.size() >= 2 ? qFromLittleEndian<qint16>(upload.samples.constData()) : 0;
}

// Runs the real service against a loopback server and virtual time. A test feeds audio, moves the
// time by hand to trigger flushes and retries, then calls idle() before it looks at the segments,
// because uploads finish in the event loop.
class TranscriptionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to listen first: its base URL goes into the configuration on the next
        // line.
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        config.set("OPENAI_API_KEY", kKey);
        // Both names of each setting are cleared, so a value in the surrounding environment cannot
        // change the model or language that the upload tests expect.
        config.unset("OPENAI_TRANSCRIPTION_MODEL");
        config.unset("VITE_OPENAI_TRANSCRIPTION_MODEL");
        config.unset("OPENAI_TRANSCRIPTION_LANGUAGE");
        config.unset("VITE_OPENAI_TRANSCRIPTION_LANGUAGE");
        service.setOnSegment([this](const LiveSegment &s) { segments.append(s); });
    }
    void TearDown() override
    {
        // Nothing may still be in flight when the fixture goes.
        service.disconnect();
        // The disconnect cuts what is left in the buffers, and those last chunks are uploaded
        // here. Without this wait a late reply could call the segment callback while the fixture
        // is being destroyed.
        EXPECT_TRUE(idle());
    }

    /// Runs the event loop until every cut chunk has been transcribed.
    bool idle(int guardMs = 20000)
    {
        // The guard does not move virtual time, so a chunk that sits in a retry pause keeps this
        // waiting until the guard runs out and it returns false. Advance the time over the pause
        // first.
        return waitUntil([&] { return service.backlog().chunksWaiting == 0 && fake.inFlight() == 0; }, guardMs);
    }
    bool logged(const QString &text) { return countLogged(text) > 0; }
    // Counts lines, not occurrences, over everything logged since the test began. Loops that
    // repeat a scenario therefore compare the count with their round number.
    qsizetype countLogged(const QString &text)
    {
        const QStringList lines = logs.lines();
        return std::count_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(text); });
    }

    // Members are built from top to bottom and destroyed in reverse. The fake takes the server's
    // address and the service the clock's, so both must stay below what they point to.
    TestSupport::ScopedConfiguration config;
    TestSupport::LogCapture logs;
    FakeHttpServer server;
    FakeTranscription fake{&server};
    VirtualTime time;
    // Virtual time runs ahead of the loopback requests; their time limit must not expire.
    TranscriptionService service{{&time, &time, [] { return 7; }, 24h}};
    // Declared after the service, so it is destroyed before it, while the service's callback still
    // refers to it. This is why TearDown drains the service first.
    QList<LiveSegment> segments;
};

// Forty frames of 4,800 bytes make 192,000 bytes, or 4,000 ms, and the cut happens on arrival: no
// virtual time passes before the first segment.
TEST_F(TranscriptionServiceTest, FourSecondsAreCutAtOnceLeavingTheOverlap)
{
    fake.answerWith([](const ReceivedTranscription &u) {
        return FakeTranscription::textReply(QStringLiteral("chunk of %1 bytes").arg(u.samples.size()));
    });
    service.connect();
    for (int i = 0; i < 40; ++i)
        service.sendAudio(audio(100), AudioSource::System, QStringLiteral(" Candidate "));
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 1);
    // The hint " Candidate " was trimmed and lower-cased, so differently written hints share one
    // buffer.
    EXPECT_EQ(segments[0].speakerId, QStringLiteral("candidate"));
    EXPECT_EQ(segments[0].startTime, 0.0);
    EXPECT_EQ(segments[0].endTime, 4000.0);
    EXPECT_EQ(segments[0].text, QStringLiteral("chunk of 192000 bytes"));
    EXPECT_TRUE(segments[0].isFinal);
    // The reply carries no log probabilities, so there is nothing to derive a confidence from.
    EXPECT_FALSE(segments[0].confidence);
    // The id has the length of a UUID in text form with hyphens, in upper case.
    EXPECT_EQ(segments[0].id.size(), 36);
    EXPECT_EQ(segments[0].id, segments[0].id.toUpper());

    // The 600 ms overlap stays (3,400 to 4,000 ms); 1,900 ms more make a regular cut.
    service.sendAudio(audio(1899), AudioSource::System, QStringLiteral("candidate"));
    // The kept 600 ms and these 1,899 ms make 2,499 ms, or 119,952 bytes, just under the 120,000 a
    // regular flush needs. The 900 ms flush therefore cuts nothing, and one more millisecond tips
    // it.
    time.advance(900ms);
    EXPECT_EQ(fake.requestCount(), 1);
    service.sendAudio(audio(1), AudioSource::System, QStringLiteral("candidate"));
    time.advance(900ms);
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 2);
    // Times run on from the first frame: the chunk starts at the overlap, 4,000 - 600 = 3,400 ms,
    // and its 2,500 ms end at 5,900.
    EXPECT_EQ(segments[1].startTime, 3400.0);
    EXPECT_EQ(segments[1].endTime, 5900.0);
    EXPECT_EQ(segments[1].text, QStringLiteral("chunk of 120000 bytes"));
}

// Frames may have an odd number of bytes: the last sample of the first frame is completed by the
// single byte that follows. Both frames land in the "microphone" buffer, which is how they add up
// to exactly 120,000 bytes.
TEST_F(TranscriptionServiceTest, RegularFlushesCutFrom120000BytesAndForcedOnesFromAnyByte)
{
    fake.answerWith([](const ReceivedTranscription &u) {
        return FakeTranscription::textReply(QStringLiteral("bytes %1 of %2").arg(u.samples.size()).arg(firstSample(u)));
    });
    service.connect();
    // A hint that names no role falls back to the source; no hint too.
    service.sendAudio(QByteArray(119999, '\x01'), AudioSource::Microphone, QStringLiteral("host"));
    time.advance(900ms);
    EXPECT_EQ(fake.requestCount(), 0);
    service.sendAudio(QByteArray(1, '\x01'), AudioSource::Microphone, std::nullopt);
    time.advance(900ms);
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].speakerId, QStringLiteral("microphone"));

    // A forced cut takes any non-empty buffer, in speaker order ("microphone" holds the
    // overlap of its last chunk). A buffer of exactly the overlap is emptied by a cut: no
    // overlap is kept.
    service.sendAudio(audio(600, 5), AudioSource::System, std::nullopt);
    // Cuts two chunks: the 600 ms left in "microphone", then the 600 ms just given to "system".
    // Both buffers are empty afterwards, so the later flush finds nothing for "microphone" and the
    // total stays at four segments.
    service.flushBuffers(true);
    service.sendAudio(audio(2500, 6), AudioSource::System, std::nullopt);
    time.advance(900ms);
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 4);
    EXPECT_EQ(segments[1].speakerId, QStringLiteral("microphone"));
    // 28,800 bytes are 600 ms of overlap. The value 257 is one sample made of two 0x01 bytes, 1 +
    // 256.
    EXPECT_EQ(segments[1].text, QStringLiteral("bytes 28800 of 257"));
    EXPECT_EQ(segments[2].speakerId, QStringLiteral("system"));
    EXPECT_EQ(segments[2].endTime, 600.0);
    // This chunk starts where the last one ended, not 600 ms earlier, and has exactly the 120,000
    // bytes of its own 2,500 ms. A kept overlap would show in both numbers.
    EXPECT_EQ(segments[3].startTime, 600.0);
    EXPECT_EQ(segments[3].endTime, 3100.0);
    EXPECT_EQ(segments[3].text, QStringLiteral("bytes 120000 of 6"));
}

// 1,500,000 bytes are 31,250 ms. The buffer holds 30 s, or 1,440,000 bytes, so the oldest 60,000
// bytes go. The start time moves on by those 1,250 ms, which keeps later times right, and the rest
// goes out as one chunk.
TEST_F(TranscriptionServiceTest, AnOversizedFrameKeepsItsLastThirtySeconds)
{
    fake.replyWith(FakeTranscription::textReply(QStringLiteral("long")));
    service.connect();
    service.sendAudio(QByteArray(1500000, '\x02'), AudioSource::System, QStringLiteral("candidate"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].startTime, 1250.0);
    EXPECT_EQ(segments[0].endTime, 31250.0);
    EXPECT_EQ(fake.uploads().value(0).samples.size(), 1440000);
}

// Each buffer has 2,600 ms, enough for a regular cut and too little for one on arrival, so both
// wait for the same flush. The interviewer's audio came first, yet the candidate's chunk is queued
// first.
TEST_F(TranscriptionServiceTest, OneFlushQueuesTheCandidateBeforeTheInterviewer)
{
    fake.answerWith([](const ReceivedTranscription &u) { return FakeTranscription::textReply(QString::number(firstSample(u))); });
    service.connect();
    service.sendAudio(audio(2600, 2), AudioSource::Microphone, QStringLiteral("interviewer"));
    service.sendAudio(audio(2600, 1), AudioSource::System, QStringLiteral("candidate"));
    time.advance(900ms);
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].speakerId, QStringLiteral("candidate"));
    EXPECT_EQ(segments[1].speakerId, QStringLiteral("interviewer"));
    EXPECT_EQ(fake.maxInFlight(), 1);
}

TEST_F(TranscriptionServiceTest, UploadsAreMultipartFormsWithAWavFile)
{
    // The language is trimmed and lower-cased before it is sent: " RU " becomes "ru" in the form.
    config.set("OPENAI_TRANSCRIPTION_LANGUAGE", QStringLiteral(" RU "));
    service.connect();
    service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    ASSERT_TRUE(idle());
    const QList<RecordedRequest> requests = server.requests(FakeTranscription::kPath);
    ASSERT_EQ(requests.size(), 1);
    const std::optional<ReceivedTranscription> upload = FakeTranscription::parse(requests[0]);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->authorization, QByteArray("Bearer ") + kKey.toUtf8());
    EXPECT_TRUE(upload->boundary.startsWith("Boundary-"));
    // The prefix "Boundary-" has 9 characters and the part after it 36, the length of a UUID in
    // text form.
    EXPECT_EQ(upload->boundary.size(), 9 + 36);
    const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("model"), QStringLiteral("gpt-4o-transcribe")},
        {QStringLiteral("response_format"), QStringLiteral("json")},
        {QStringLiteral("temperature"), QStringLiteral("0")},
        {QStringLiteral("language"), QStringLiteral("ru")},
        {QStringLiteral("include[]"), QStringLiteral("logprobs")},
    };
    // Compares lists, so the order of the fields counts as well as their values.
    EXPECT_EQ(upload->fields, fields);
    // The whole body, byte for byte, and the WAV header's fields.
    const QByteArray wav = *TranscriptionUpload::makeWAVData(audio(4000), 24000, 1);
    // The expected body is built with the service's own helpers and the boundary taken from the
    // request. It proves which parts go in and that nothing else does; the header checks below
    // look at the WAV fields themselves.
    EXPECT_EQ(requests[0].body,
              TranscriptionUpload::buildMultipartBody(
                  fields, {QStringLiteral("file"), QStringLiteral("chunk.wav"), QStringLiteral("audio/wav"), wav},
                  QString::fromLatin1(upload->boundary)));
    EXPECT_EQ(upload->header.format, 1);
    EXPECT_EQ(upload->header.channels, 1);
    EXPECT_EQ(upload->header.sampleRate, 24000u);
    // 24,000 samples per second times 2 bytes for one channel.
    EXPECT_EQ(upload->header.byteRate, 48000u);
    EXPECT_EQ(upload->header.blockAlign, 2);
    EXPECT_EQ(upload->header.bitsPerSample, 16);

    // Without a language: exactly four fields, and a configured model.
    config.unset("OPENAI_TRANSCRIPTION_LANGUAGE");
    // There is no new connect() here, so the model and language must be read again for each chunk.
    config.set("OPENAI_TRANSCRIPTION_MODEL", QStringLiteral("whisper-1"));
    // With the 600 ms overlap from the first chunk this reaches 4,000 ms and is cut on arrival.
    service.sendAudio(audio(3400), AudioSource::System, QStringLiteral("candidate"));
    ASSERT_TRUE(idle());
    const QList<ReceivedTranscription> uploads = fake.uploads();
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(uploads[1].fields.size(), 4);
    EXPECT_EQ(uploads[1].field(QStringLiteral("model")), QStringLiteral("whisper-1"));
    EXPECT_FALSE(uploads[1].field(QStringLiteral("language")));
}

// The pause after attempt n is 100 ms doubled n - 1 times, plus a drawn extra, which the fixture
// fixes at 7: 107 ms, then 207. Each pause is tested from both sides, one millisecond short and
// then complete.
TEST_F(TranscriptionServiceTest, FailedAttemptsAreRetriedAfterGrowingPausesWithANewBoundary)
{
    fake.replyWithSequence({FakeReply::text("", 503), FakeReply::text("<html>", 502),
                            FakeTranscription::textReply(QStringLiteral("Third time lucky"), QList<double>{-0.1, -0.3})});
    service.connect();
    service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    // The pause starts when the attempt has failed, so the test waits for the log line before it
    // moves the time. Time advanced earlier would not count towards the pause.
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("transcribeChunk error attempt=1/5")); }));
    EXPECT_TRUE(logged(QStringLiteral("Transcription failed with status 503.")));
    // 100 ms plus the drawn 7.
    time.advance(106ms);
    // Nothing should happen here, so this wait runs its full 300 ms to give a retry that came too
    // early the chance to show.
    EXPECT_FALSE(waitUntil([&] { return fake.requestCount() > 1; }, 300));
    time.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("transcribeChunk error attempt=2/5")); }));
    time.advance(206ms);
    EXPECT_FALSE(waitUntil([&] { return fake.requestCount() > 2; }, 300));
    time.advance(1ms);
    ASSERT_TRUE(idle());

    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].text, QStringLiteral("Third time lucky"));
    // The confidence is e to the mean log probability: (-0.1 - 0.3) / 2 = -0.2, which gives about
    // 0.82.
    EXPECT_NEAR(*segments[0].confidence, std::exp(-0.2), 1e-9);
    EXPECT_FALSE(service.error());
    const QList<ReceivedTranscription> uploads = fake.uploads();
    ASSERT_EQ(uploads.size(), 3);
    // Each attempt builds its form anew with a fresh boundary, while the audio stays the same from
    // the first attempt to the last.
    EXPECT_NE(uploads[0].boundary, uploads[1].boundary);
    EXPECT_NE(uploads[1].boundary, uploads[2].boundary);
    EXPECT_EQ(uploads[0].samples, uploads[2].samples);
}

// Status 200 alone does not make a success. If the partial body were accepted, it would be read as
// an empty or broken transcript and the words in that chunk would be gone without a retry.
TEST_F(TranscriptionServiceTest, AReplyCutOffUnderStatus200IsAFailedAttemptAndRetried)
{
    // Cut before the first body byte and in the middle of the JSON.
    int round = 0;
    for (const qsizetype kept : {qsizetype(0), qsizetype(9)}) {
        SCOPED_TRACE(kept);
        segments.clear();
        ++round;
        const QString text = QStringLiteral("Words that came on the %1 try").arg(kept);
        fake.replyWithSequence({FakeTranscription::textReply(QStringLiteral("Lost words")).cutOffAfter(kept),
                                FakeTranscription::textReply(text)});
        // The request count, like the log, runs on over both rounds, so the difference is checked.
        const qsizetype before = fake.requestCount();
        // Connecting again without a disconnect throws away the overlap left by the round before,
        // so each round starts with an empty buffer.
        service.connect();
        service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
        ASSERT_TRUE(waitUntil([&] {
            return countLogged(QStringLiteral("transcribeChunk error attempt=1/5: The network connection was lost."))
                == round;
        }));
        time.advance(107ms);
        ASSERT_TRUE(idle());
        EXPECT_EQ(fake.requestCount() - before, 2);
        ASSERT_EQ(segments.size(), 1);
        EXPECT_EQ(segments[0].text, text);
        EXPECT_FALSE(service.error());
    }
}

// Client errors such as 401 are retried just like server errors. The message shown is the one in
// the reply's JSON if there is one, otherwise a text with the status code.
TEST_F(TranscriptionServiceTest, AChunkIsGivenUpAfterFiveAttemptsWithTheServicesMessage)
{
    struct Case
    {
        FakeReply reply;
        QString error;
    };
    const Case cases[] = {
        {FakeTranscription::errorReply(401, QStringLiteral("Incorrect API key provided: sk-ca***789.")),
         QStringLiteral("Incorrect API key provided: sk-ca***789.")},
        {FakeReply::text("", 503), QStringLiteral("Transcription failed with status 503.")},
        // A reply that announces, or brings, far more than any chunk's transcript is refused at
        // the limit instead of being read whole (and then taken for an empty transcript).
        {FakeReply::flood("          ", 300'000'000, true, "application/json"),
         QStringLiteral("The transcription service's reply was larger than 1 MB, so it was not used.")},
        {FakeReply::flood("          ", 64 * 1024 * 1024, false, "application/json"),
         QStringLiteral("The transcription service's reply was larger than 1 MB, so it was not used.")},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        fake.replyWith(c.reply);
        ++round;
        const qsizetype before = fake.requestCount();
        service.connect();
        service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
        // Pauses of 107, 207, 407 and 807 ms between the five attempts.
        const int pauses[] = {107, 207, 407, 807};
        // Four pauses for five attempts: after the fifth failure there is no further wait, the
        // chunk is given up and the error is set.
        for (int attempt = 1; attempt <= 4; ++attempt) {
            // Each round logs this attempt once more, so reaching the round number means this
            // round's attempt has failed and its pause can be skipped over.
            ASSERT_TRUE(waitUntil([&] { return countLogged(QStringLiteral("attempt=%1/5").arg(attempt)) == round; }));
            time.advance(std::chrono::milliseconds(pauses[attempt - 1]));
        }
        ASSERT_TRUE(idle());
        EXPECT_EQ(fake.requestCount() - before, 5);
        EXPECT_EQ(service.error(), c.error);
        EXPECT_TRUE(segments.isEmpty());
    }
    // A later success clears the error, even when its body is not JSON (and makes no segment).
    fake.replyWith(FakeReply::text("not json"));
    // Sent without a new connect(), so it is the successful upload that clears the error. The 600
    // ms left from the last round bring it to 4,000 ms and an immediate cut.
    service.sendAudio(audio(3400), AudioSource::System, QStringLiteral("candidate"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(service.error());
    EXPECT_TRUE(segments.isEmpty());
}

// The reply repeats the key twice, as it is and percent-encoded. For the first key both forms are
// equal; the second turns into "k3y%2Fwith%2Bslash%3D", which a search for the plain key would
// miss. Both must be replaced in the error text and in the log.
TEST_F(TranscriptionServiceTest, AKeyTheServiceEchoesIsNeitherShownNorLogged)
{
    // A key without any provider prefix, and one with characters that a URL would encode.
    int round = 0;
    for (const QString &key : {QStringLiteral("Zq7xPlainProjectKey0123"), QStringLiteral("k3y/with+slash=")}) {
        SCOPED_TRACE(key.toStdString());
        ++round;
        config.set("OPENAI_API_KEY", key);
        fake.replyWith(FakeTranscription::errorReply(
            401, QStringLiteral("Incorrect API key provided: %1 (also %2).")
                     .arg(key, QString::fromLatin1(QUrl::toPercentEncoding(key)))));
        service.connect();
        service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
        const int pauses[] = {107, 207, 407, 807};
        for (int attempt = 1; attempt <= 4; ++attempt) {
            ASSERT_TRUE(waitUntil([&] { return countLogged(QStringLiteral("attempt=%1/5").arg(attempt)) == round; }));
            time.advance(std::chrono::milliseconds(pauses[attempt - 1]));
        }
        ASSERT_TRUE(idle());
        EXPECT_EQ(service.error(), QStringLiteral("Incorrect API key provided: <redacted> (also <redacted>)."));
        // Goes through the whole log, including the lines of the failed attempts, which carry the
        // service's message as well.
        for (const QString &line : logs.lines())
            EXPECT_FALSE(line.contains(key) || line.contains(QString::fromLatin1(QUrl::toPercentEncoding(key)))) << qPrintable(line);
    }
}

TEST_F(TranscriptionServiceTest, OneRequestAtATimeAcrossSpeakers)
{
    fake.answerWith([](const ReceivedTranscription &u) {
        // The delay keeps each request open for a while, so uploads running side by side would
        // show in maxInFlight.
        return FakeTranscription::textReply(QStringLiteral("v%1").arg(firstSample(u))).withDelay(30);
    });
    service.connect();
    for (int i = 0; i < 5; ++i) {
        service.sendAudio(audio(4000, qint16(10 + i)), AudioSource::System, QStringLiteral("candidate"));
        service.sendAudio(audio(4000, qint16(20 + i)), AudioSource::Microphone, QStringLiteral("interviewer"));
    }
    const TranscriptionService::Backlog queued = service.backlog();
    // Read before the event loop runs, so none of the ten cuts has been finished yet.
    EXPECT_EQ(queued.chunksWaiting, 10);
    time.advance(250ms);
    // The age is measured on the virtual clock, which makes it exact: 250 ms have passed since the
    // first cut. That is also short of the 900 ms flush, so no further chunk joins the queue.
    EXPECT_EQ(service.backlog().oldestAgeMs, 250);
    ASSERT_TRUE(idle());
    EXPECT_EQ(fake.requestCount(), 10);
    EXPECT_EQ(fake.maxInFlight(), 1);
    EXPECT_EQ(service.backlog().chunksWaiting, 0);
    EXPECT_EQ(service.backlog().oldestAgeMs, 0);
    QStringList order;
    for (const LiveSegment &s : std::as_const(segments))
        order.append(s.text);
    // In the order they were cut (each chunk starts with its own first sample).
    EXPECT_EQ(order.first(), QStringLiteral("v10"));
    EXPECT_EQ(order.value(1), QStringLiteral("v20"));
}

// disconnect() cuts what remains regardless of its length and returns before the uploads are done.
// The 4,000 ms give one chunk at once and leave 600 ms; with the interviewer's uncut 1,000 ms that
// makes three chunks waiting.
TEST_F(TranscriptionServiceTest, DisconnectCutsTheRestAndStillDeliversEverythingQueued)
{
    fake.answerWith([](const ReceivedTranscription &u) {
        return FakeTranscription::textReply(QStringLiteral("%1 bytes of %2").arg(u.samples.size()).arg(firstSample(u)))
            .withDelay(20);
    });
    service.connect();
    service.sendAudio(audio(4000, 1), AudioSource::System, QStringLiteral("candidate"));
    service.sendAudio(audio(1000, 2), AudioSource::Microphone, QStringLiteral("interviewer"));
    service.disconnect();
    EXPECT_FALSE(service.isConnected());
    EXPECT_EQ(service.backlog().chunksWaiting, 3);
    // Audio after the disconnect is not taken.
    service.sendAudio(audio(4000, 3), AudioSource::System, QStringLiteral("candidate"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].text, QStringLiteral("192000 bytes of 1"));
    // The candidate's leftover overlap, 600 ms or 28,800 bytes. The fixed speaker order puts it
    // before the interviewer's 48,000 bytes.
    EXPECT_EQ(segments[1].text, QStringLiteral("28800 bytes of 1"));
    EXPECT_EQ(segments[2].text, QStringLiteral("48000 bytes of 2"));
    // The periodic flush has ended with the connection, so no timer is left on the virtual clock.
    EXPECT_EQ(time.pendingSleeps(), 0);
}

TEST_F(TranscriptionServiceTest, AfterADisconnectAFailedAttemptIsNotRetried)
{
    fake.replyWith(FakeReply::text("", 500).withDelay(50));
    service.connect();
    service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    // The request must have arrived before the disconnect. The delayed reply then fails when the
    // service is already disconnected, which is the case under test.
    ASSERT_TRUE(waitUntil([&] { return fake.requestCount() == 1; }));
    service.disconnect();
    // No virtual time is advanced here. A retry would sit in its pause and idle() would run into
    // its guard, so coming back in time already shows that none was planned.
    ASSERT_TRUE(idle());
    // One attempt for the chunk, one for the last chunk the disconnect cut; no retries.
    EXPECT_EQ(fake.requestCount(), 2);
    // Failures after the disconnect are logged but do not set the error.
    EXPECT_FALSE(service.error());
    EXPECT_EQ(countLogged(QStringLiteral("transcribeChunk error")), 2);
}

TEST_F(TranscriptionServiceTest, NothingIsSentWithoutAKeyOrAConnection)
{
    // Not connected: frames are dropped.
    service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    EXPECT_EQ(service.backlog().chunksWaiting, 0);
    EXPECT_FALSE(logged(QStringLiteral("first audio chunk received")));

    // No key: the connection fails softly and starts nothing.
    config.unset("OPENAI_API_KEY");
    service.connect();
    EXPECT_FALSE(service.isConnected());
    EXPECT_EQ(service.error(), kUnavailable);
    // The flush loop is not started when the connection fails, so nothing sleeps on the clock.
    EXPECT_EQ(time.pendingSleeps(), 0);
    EXPECT_TRUE(logged(QStringLiteral("connect() aborted: missing OpenAI API key")));
    service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    EXPECT_EQ(service.backlog().chunksWaiting, 0);

    // A key that goes away after the cut: the chunk is given up without a request.
    config.set("OPENAI_API_KEY", kKey);
    service.connect();
    EXPECT_TRUE(service.isConnected());
    // A connection that succeeds clears the error left by the failed one.
    EXPECT_FALSE(service.error());
    // The key is looked up again for the upload, so being connected is no guarantee of having one.
    // The chunk is still cut and queued, then dropped with the same message as a failed connect().
    config.unset("OPENAI_API_KEY");
    service.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(service.error(), kUnavailable);
}

TEST_F(TranscriptionServiceTest, TheFirstAudioIsLoggedOncePerConnection)
{
    service.connect();
    // An empty frame does not count as the first audio, so the log line is still to come.
    service.sendAudio(QByteArray(), AudioSource::System, QStringLiteral("candidate"));
    EXPECT_FALSE(logged(QStringLiteral("first audio chunk received")));
    service.sendAudio(audio(10), AudioSource::Microphone, QStringLiteral("interviewer"));
    service.sendAudio(audio(10), AudioSource::System, QStringLiteral("candidate"));
    // 10 ms are 480 bytes. The line describes the first frame with data, and the second speaker's
    // frame adds no line of its own.
    EXPECT_EQ(countLogged(QStringLiteral("first audio chunk received; bytes=480 source=microphone speaker=interviewer")), 1);
    EXPECT_EQ(countLogged(QStringLiteral("first audio chunk received")), 1);
    EXPECT_TRUE(logged(QStringLiteral("connect() called; keyPresent=1")));
    // connect discards audio buffered before it.
    service.connect();
    // A forced flush would cut even the 480 bytes buffered per speaker, so no request at all means
    // connect() emptied the buffers.
    service.flushBuffers(true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(fake.requestCount(), 0);
}

/// Speech whose every 300 ms carries one marker: a run of 7,200 equal samples whose value
/// names the marker. The fake transcribes each complete run as one long word, so chunks
/// that share 600 ms of audio share whole words at their seams.
class MarkerSpeech
{
public:
    // 300 ms at 24,000 samples per second. The 600 ms overlap is thus exactly two markers, and
    // audio fed in whole markers is cut between them.
    static constexpr int kSamplesPerMarker = 7200;

    static QByteArray marker(int id)
    {
        // The offset of 1000 keeps the values away from 0; transcribe() takes it off again.
        return audio(300, qint16(1000 + id));
    }
    static QString word(int id)
    {
        // The number is padded to four digits, so each word has 28 characters. One repeated word
        // already exceeds the 24 that overlap trimming needs, and the two words of a seam, 57 with
        // the blank, stay below its limit of 140.
        return QStringLiteral("marker-%1-abcdefghijklmnop").arg(id, 4, 10, QLatin1Char('0'));
    }
    /// The words of the complete markers in @p samples.
    static QString transcribe(const QByteArray &samples)
    {
        QStringList words;
        const qsizetype count = samples.size() / 2;
        qsizetype runStart = 0;
        // Runs one step past the last sample so that the final run is closed too. The test for i
        // == count comes first and keeps the comparison from reading beyond the data.
        for (qsizetype i = 1; i <= count; ++i) {
            const bool ends = i == count
                || qFromLittleEndian<qint16>(samples.constData() + i * 2)
                    != qFromLittleEndian<qint16>(samples.constData() + runStart * 2);
            if (!ends)
                continue;
            // A run cut short gives no word, and neither does one of double length. Lost or
            // repeated samples therefore show up as a missing word.
            if (i - runStart == kSamplesPerMarker)
                words.append(word(qFromLittleEndian<qint16>(samples.constData() + runStart * 2) - 1000));
            runStart = i;
        }
        return words.join(QLatin1Char(' '));
    }
};

// Neighbouring chunks of a speaker share 600 ms, so the fake returns two words twice at each seam.
// The service must trim them from the later chunk, separately for each speaker, or the joined
// texts will not match.
TEST_F(TranscriptionServiceTest, MarkersComeBackInOrderWithoutSeamDuplicates)
{
    fake.answerWith([](const ReceivedTranscription &u) { return FakeTranscription::textReply(MarkerSpeech::transcribe(u.samples)); });
    service.connect();
    // Two speakers, fed in uneven steps: some cuts happen on arrival (4 s), others in the
    // 900 ms flush (2.5 s), and the disconnect cuts the rest.
    QStringList expectedCandidate, expectedInterviewer;
    // The two ranges do not meet: the steps add up to 83 markers a round, so the candidate ends at
    // 249 and the interviewer starts at 501. A word under the wrong speaker is easy to spot.
    int nextCandidate = 1, nextInterviewer = 501;
    const int steps[] = {3, 7, 2, 14, 5, 9, 1, 11, 6, 4, 13, 8};
    for (int round = 0; round < 3; ++round) {
        for (const int step : steps) {
            for (int k = 0; k < step; ++k) {
                expectedCandidate.append(MarkerSpeech::word(nextCandidate));
                service.sendAudio(MarkerSpeech::marker(nextCandidate++), AudioSource::System, QStringLiteral("candidate"));
            }
            // Gives the interviewer between 1 and 10 markers, out of step with the candidate: 3
            // becomes 2, 7 becomes 10.
            for (int k = 0; k < (step * 7) % 10 + 1; ++k) {
                expectedInterviewer.append(MarkerSpeech::word(nextInterviewer));
                service.sendAudio(MarkerSpeech::marker(nextInterviewer++), AudioSource::Microphone,
                                  QStringLiteral("interviewer"));
            }
            time.advance(900ms);
        }
    }
    service.disconnect();
    // A longer guard than usual, as the chunks of about 75 s of speech per speaker go out one
    // after another.
    ASSERT_TRUE(idle(60000));
    EXPECT_EQ(fake.maxInFlight(), 1);

    QStringList candidate, interviewer;
    double lastCandidateStart = -1, lastInterviewerStart = -1;
    for (const LiveSegment &s : std::as_const(segments)) {
        if (s.speakerId == QLatin1String("candidate")) {
            // Strictly greater: a speaker's segments must arrive in time order, and no two may
            // start at the same moment.
            EXPECT_GT(s.startTime, lastCandidateStart);
            lastCandidateStart = s.startTime;
            candidate.append(s.text);
        } else {
            EXPECT_GT(s.startTime, lastInterviewerStart);
            lastInterviewerStart = s.startTime;
            interviewer.append(s.text);
        }
    }
    // Joined to one text, a lost, repeated or swapped word breaks the comparison wherever the
    // chunk borders fell.
    EXPECT_EQ(candidate.join(QLatin1Char(' ')), expectedCandidate.join(QLatin1Char(' ')));
    EXPECT_EQ(interviewer.join(QLatin1Char(' ')), expectedInterviewer.join(QLatin1Char(' ')));
    // Makes sure the speech really was split into many chunks, since a few long ones would hardly
    // test the seams.
    EXPECT_GT(candidate.size(), 10);
}

} // namespace

namespace {

// sendAudio is called from two threads while this one flushes and uploads. Each speaker's audio
// comes from a single thread, so the order within a speaker is fixed and can be checked; the order
// between speakers is not.
TEST_F(TranscriptionServiceTest, TwoCaptureThreadsAtOnceLoseAndRepeatNothing)
{
    fake.answerWith([](const ReceivedTranscription &u) { return FakeTranscription::textReply(MarkerSpeech::transcribe(u.samples)); });
    service.connect();
    QStringList expected[2];
    // Atomic because both feeding threads raise it while this thread reads it.
    std::atomic_int finished{0};
    auto feed = [&](int speaker) {
        const int first = speaker == 0 ? 1 : 2001;
        for (int id = first; id < first + 120; ++id) {
            service.sendAudio(MarkerSpeech::marker(id), speaker == 0 ? AudioSource::System : AudioSource::Microphone,
                              speaker == 0 ? QStringLiteral("candidate") : QStringLiteral("interviewer"));
            // Gives way now and then so that the two feeds and the flush loop mix in different
            // ways.
            if (id % 7 == 0)
                std::this_thread::yield();
        }
        ++finished;
    };
    // Filled before the threads start, so they share no list with this thread.
    for (int speaker = 0; speaker < 2; ++speaker) {
        const int first = speaker == 0 ? 1 : 2001;
        for (int id = first; id < first + 120; ++id)
            expected[speaker].append(MarkerSpeech::word(id));
    }
    std::thread system(feed, 0), microphone(feed, 1);
    // The flush loop runs on this thread meanwhile.
    while (finished < 2) {
        // Makes regular flushes fall between the frames, wherever the feeds happen to be. The
        // short wait after it lets the event loop handle uploads.
        time.advance(900ms);
        waitUntil([&] { return finished == 2; }, 5);
    }
    // Both feeds must be over before the disconnect, because audio sent after it is dropped and
    // would count as lost.
    system.join();
    microphone.join();
    service.disconnect();
    ASSERT_TRUE(idle(60000));

    QStringList got[2];
    for (const LiveSegment &s : std::as_const(segments))
        got[s.speakerId == QLatin1String("candidate") ? 0 : 1].append(s.text);
    EXPECT_EQ(got[0].join(QLatin1Char(' ')), expected[0].join(QLatin1Char(' ')));
    EXPECT_EQ(got[1].join(QLatin1Char(' ')), expected[1].join(QLatin1Char(' ')));
    EXPECT_EQ(fake.maxInFlight(), 1);
}

} // namespace

namespace {

// The fixture's service has a limit of 24 hours, so this test builds its own with 60 s and no
// drawn extra. The fixture's one is not connected and sends nothing.
TEST_F(TranscriptionServiceTest, AnUnansweredRequestFailsAfterSixtySeconds)
{
    fake.replyWithSequence({FakeReply::hang(), FakeTranscription::textReply(QStringLiteral("Answered the second time"))});
    TranscriptionService patient({&time, &time, [] { return 0; }, 60s});
    QList<LiveSegment> delivered;
    patient.setOnSegment([&](const LiveSegment &s) { delivered.append(s); });
    patient.connect();
    patient.sendAudio(audio(4000), AudioSource::System, QStringLiteral("candidate"));
    // The time may move once the request has reached the server; from then on the limit is tested
    // one millisecond short and then complete.
    ASSERT_TRUE(waitUntil([&] { return fake.requestCount() == 1; }));
    time.advance(59999ms);
    EXPECT_FALSE(logged(QStringLiteral("attempt=1/5")));
    time.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("attempt=1/5: The request timed out.")); }));
    // The pause before the second attempt is exactly 100 ms here, as the drawn extra is 0.
    time.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered[0].text, QStringLiteral("Answered the second time"));
    patient.disconnect();
    // The disconnect cuts the remaining 600 ms. That upload has to end before the local service
    // and the list its callback writes to go out of scope.
    ASSERT_TRUE(waitUntil([&] { return patient.backlog().chunksWaiting == 0 && fake.inFlight() == 0; }));
    EXPECT_EQ(fake.maxInFlight(), 1);
}

} // namespace

namespace {

/// The permission bits of @p path.
int modeOf(const QString &path)
{
    struct stat info{};
    // The mask keeps the set-id and sticky bits as well, so an exact match also rules those out. A
    // failed stat gives -1, which equals no mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

TEST_F(TranscriptionServiceTest, DuringAnOutageLaterChunksWaitInAPrivateFileAndNoneIsLost)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    // Room in memory for three chunks.
    TranscriptionService lagging({&time, &time, [] { return 0; }, 24h, 3 * TranscriptionService::kMaxChunkBytes,
                                  parent.path()});
    QStringList delivered;
    lagging.setOnSegment([&](const LiveSegment &s) { delivered.append(s.text); });
    // Captured by reference, so changing it later switches the replies of the same fake.
    bool outage = true;
    fake.answerWith([&outage](const ReceivedTranscription &u) {
        return outage ? FakeReply::text("", 503) : FakeTranscription::textReply(MarkerSpeech::transcribe(u.samples));
    });
    lagging.connect();

    // 75 s of speech: the first chunk waits in its retry pause, all later ones queue up.
    QStringList expected;
    int spilledAtMost = 0;
    for (int id = 1; id <= 250; ++id) {
        expected.append(MarkerSpeech::word(id));
        lagging.sendAudio(MarkerSpeech::marker(id), AudioSource::System, QStringLiteral("candidate"));
        // Fourteen markers are 4.2 s, about one cut. Waiting here lets the service move chunks to
        // the file before more arrive, and shows that memory returns below its limit all along,
        // not just at the end.
        if (id % 14 == 0) {
            ASSERT_TRUE(waitUntil([&] {
                return lagging.backlog().memoryBytes <= 3 * TranscriptionService::kMaxChunkBytes;
            }));
            spilledAtMost = std::max(spilledAtMost, lagging.backlog().spilledChunks);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return lagging.backlog().memoryBytes <= 3 * TranscriptionService::kMaxChunkBytes; }));
    const TranscriptionService::Backlog lag = lagging.backlog();
    // The first cut comes after 14 markers, later ones after 12 more each, as two markers stay as
    // overlap. 250 markers give 1 + 19 = 20 chunks; no virtual time passes, so no regular flush
    // adds to them.
    EXPECT_GE(lag.chunksWaiting, 18);
    // All but the uploading one and the two or three that fit in memory.
    EXPECT_GE(lag.spilledChunks, lag.chunksWaiting - 1 - 3);
    EXPECT_TRUE(lagging.isBehind());
    EXPECT_GT(lagging.backlogSeconds(), 60.0);
    EXPECT_TRUE(logged(QStringLiteral("attempt=1/5")));

    // One owner-only file in an owner-only folder of its own.
    const QString folder = lagging.spillFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The folder lies directly inside the one given to the constructor.
    EXPECT_EQ(QFileInfo(folder).dir().absolutePath(), QDir(parent.path()).absolutePath());
    EXPECT_EQ(modeOf(folder), 0700);
    // Hidden files are listed too, so a second file could not go unnoticed.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(modeOf(files[0].filePath()), 0600);
    // The file has room for at least a full chunk per spilled one.
    EXPECT_GE(files[0].size(), lag.spilledChunks * TranscriptionService::kMaxChunkBytes);

    // The service comes back: every word arrives, in order, and the file goes.
    outage = false;
    // The outage must be over before this call: after a disconnect a failed attempt is not
    // retried, and the waiting chunks would be given up. The 100 ms that follow end the first
    // chunk's retry pause and set the queue moving.
    lagging.disconnect();
    time.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return lagging.backlog().chunksWaiting == 0 && fake.inFlight() == 0; }, 60000));
    // Covers chunks from memory and from the file alike: their order and the trimming at the seams
    // must survive the detour over the disk.
    EXPECT_EQ(delivered.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    EXPECT_FALSE(lagging.isBehind());
    EXPECT_EQ(lagging.backlog().memoryBytes, 0);
    // The folder may go a little after the last chunk is done, so its removal is waited for.
    ASSERT_TRUE(waitUntil([&] { return QDir(parent.path()).isEmpty(); }));
    EXPECT_TRUE(lagging.spillFolder().isEmpty());
    // Shows that chunks really went to the file while the audio was coming in.
    EXPECT_GT(spilledAtMost, 0);
}

} // namespace
