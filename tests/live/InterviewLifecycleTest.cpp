// SPDX-License-Identifier: MIT
// Starting and stopping interviews for real: the test sound server of scripts/test, the
// loopback transcription and model fakes, a real store file.
#include "live/InterviewCoordinator.h"
#include "live/InsightGenerator.h"
#include "live/LiveInsightPipeline.h"

#include "../model/StoreFixture.h"
#include "AwaitTask.h"
#include "FakeTranscription.h"
#include "PrivateSoundServer.h"
#include "LiveTestSupport.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/SqliteConnection.h"
#include "model/User.h"

#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::waitUntil;

namespace {

// Runs an external program to its end and returns true when it exited normally with code 0. A
// program that cannot be started, or is still running after 60 seconds, makes waitForFinished()
// return false. The exit status is tested before the code because the code means nothing after a
// crash. The wait blocks this thread without turning its event loop, so a caller has to let Qt
// events run afterwards.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

/// Whether a 16-bit chunk holds more than near-silence.
bool isLoud(const QByteArray &samples)
{
    // Steps through whole 16-bit samples. The i + 1 bound leaves out an odd last byte, and an
    // empty chunk falls through to false.
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        // One sample above 2000 in either direction is enough, about 6 % of full scale. The sample
        // is widened to int before std::abs, so even -32768 has a valid magnitude.
        if (std::abs(qFromLittleEndian<qint16>(samples.constData() + i)) > 2000)
            return true;
    }
    return false;
}

// The phrases are compared word for word with what the coordinator lists and stores. That works
// because the transcription fake returns the text given to say(), so how well the synthetic voice
// could be understood has no influence.
const QString kClaim = QStringLiteral("I led a team of twelve engineers for five years.");
const QString kQuestion = QStringLiteral("Tell me about the hardest bug you have fixed.");
const QString kAnswer = QStringLiteral("I shipped the billing service in six months.");

/// A capture stage during which another part of the app deletes @p interview.
QCoro::Task<void> deleteMeanwhile(QPointer<ModelContext> context, QPointer<Interview> interview)
{
    // Both pointers are QPointers taken by value: the coroutine holds its own copies, and they
    // read as null if the context or the interview is already gone, in which case nothing is done.
    if (context && interview) {
        context->deleteRecord(interview);
        context->save();
    }
    // Nothing is awaited before this point, so the deletion has been saved by the time the start
    // that awaits this stage goes on.
    co_return;
}

/// One reply for every model operation: claim classification and verification, follow-ups
/// and both post-interview analyses read their own keys of it.
QJsonObject modelAnswer()
{
    // Several tests look for values from this object: the "confirmed" verdict on a live insight,
    // the summary text in the stored analysis and the "excellent" rating in the interviewer's.
    // Change them together with those expectations.
    return QJsonObject{
        {QStringLiteral("isVerifiable"), true},
        {QStringLiteral("claimType"), QStringLiteral("quantitative")},
        {QStringLiteral("normalizedClaim"), QStringLiteral("led a team of twelve engineers")},
        {QStringLiteral("type"), QStringLiteral("resumeMatch")},
        {QStringLiteral("title"), QStringLiteral("Team size matches the résumé")},
        {QStringLiteral("body"), QStringLiteral("The résumé lists a team of twelve.")},
        {QStringLiteral("verdict"), QStringLiteral("confirmed")},
        {QStringLiteral("urgency"), QStringLiteral("low")},
        {QStringLiteral("overallFit"), QStringLiteral("strongFit")},
        {QStringLiteral("summary"), QStringLiteral("Model summary of the interview.")},
        {QStringLiteral("strengths"), QJsonArray{QStringLiteral("Leadership")}},
        {QStringLiteral("concerns"), QJsonArray{QStringLiteral("Depth on testing")}},
        {QStringLiteral("recommendation"), QStringLiteral("Advance to the final round.")},
        {QStringLiteral("rating"), QStringLiteral("excellent")},
        {QStringLiteral("improvements"), QJsonArray{QStringLiteral("Probe numbers earlier")}},
        {QStringLiteral("tips"), QJsonArray{QStringLiteral("Summarise at the end")}},
    };
}

/// A coordinator with real capture and transcription against the loopback fakes, over a
/// real store file. The model fake answers every chat request with modelAnswer() unless a
/// test says otherwise; the transcription fake answers loud chunks with the phrase that is
/// being played and silence with nothing.
class InterviewLifecycle : public StoreFixture
{
protected:
    // Prepares the fakes and the user before the coordinator exists, so a test body can start an
    // interview at once. The base fixture goes first because context() is used from the next line
    // on.
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The tests judge the store by reading its file, so writing is left to explicit save()
        // calls.
        context().setAutosaveEnabled(false);
        services.openAIKeyOnly();
        // 600 seconds is ten times the longest single wait in these tests, so the interval does
        // not run out while a test waits for something else.
        services.config.set("VELQ_INSIGHT_FALLBACK_INTERVAL_SEC", QStringLiteral("600"));
        // The handler looks at modelDown on each request, so a test can switch the model off after
        // SetUp() has registered the route.
        services.openaiServer.routeHandler("POST", FakeOpenAI::kChatPath, [this](const RecordedRequest &) {
            if (modelDown)
                return FakeReply::text("overloaded", 503);
            // The model's answer travels as text inside the chat reply, so the object is
            // serialised to compact JSON first and becomes a string in the outer reply.
            return FakeOpenAI::chatReply(QString::fromUtf8(QJsonDocument(modelAnswer()).toJson(QJsonDocument::Compact)));
        });
        // Replies depend on how loud the upload is and on the current phrase, not on the words in
        // the audio. The two counters updated here are what say() waits on.
        transcription.answerWith([this](const ReceivedTranscription &upload) {
            if (!isLoud(upload.samples)) {
                // Counts silent uploads without a loud one between them. Two silent, one loud and
                // one silent upload leave it at 1, not 3.
                ++quietInARow;
                return FakeTranscription::textReply(QString());
            }
            quietInARow = 0;
            // This counter just grows, so say() can tell new uploads from earlier ones by
            // remembering the value from before it plays.
            ++loudUploads;
            return FakeTranscription::textReply(speaking);
        });
        // The name matters: "Olga" is the label the tests expect for the microphone's speaker once
        // a start has been given this user.
        user = context().insert(new User({.tokenIdentifier = QStringLiteral("user|olga"),
                                          .email = QStringLiteral("olga@example.org"),
                                          .name = QStringLiteral("Olga"),
                                          .createdAt = time.now()}));
        context().save();
        coordinator = std::make_unique<InterviewCoordinator>();
        coordinator->configure(&context());
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, possibly with an interview still running. It
        // is stopped here while the store and the sound server it uses still exist.
        if (coordinator && coordinator->isActive())
            awaitTask(coordinator->stopInterview(), 60000);
        coordinator.reset();
        // Handles events still queued after the coordinator is gone, in five short rounds, before
        // the base fixture takes its own things down.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        StoreFixture::TearDown();
        // The sound server goes last, after the coordinator that may have captured from it.
        // PULSE_SERVER then gets its earlier value back, so later tests in this process do not
        // look for a server that has ended. Tests that made no server leave the variable alone.
        if (m_server) {
            m_server.reset();
            qputenv("PULSE_SERVER", m_savedServer);
        }
    }

    /// A sound server of this test's own, so that other tests playing sound at the same
    /// time are never heard: "call_sink" is the remote call, "fake_mic" the microphone.
    void startSoundServer()
    {
        // Read before exportAddress(), because TearDown() needs the value from before this test's
        // server took over.
        m_savedServer = qgetenv("PULSE_SERVER");
        // What is played into mic_sink comes out of its monitor, and fake_mic offers that monitor
        // as an input of its own. The extra step is needed because a bare monitor does not pass as
        // a microphone, as the test without a microphone shows. The rates and channel counts are
        // the ones say() converts its clips to.
        m_server = std::make_unique<TestSupport::PrivateSoundServer>(
            QStringList{QStringLiteral("module-null-sink sink_name=call_sink rate=48000 channels=2"),
                        QStringLiteral("module-null-sink sink_name=mic_sink rate=44100 channels=1"),
                        QStringLiteral("module-remap-source source_name=fake_mic master=mic_sink.monitor")});
        ASSERT_TRUE(m_server->start());
        m_server->exportAddress();
        // The coordinator is given no device names by the tests, so the defaults are set to the
        // two devices the clips will be heard through.
        ASSERT_TRUE(m_server->pactl({QStringLiteral("set-default-sink"), QStringLiteral("call_sink")}));
        ASSERT_TRUE(m_server->pactl({QStringLiteral("set-default-source"), QStringLiteral("fake_mic")}));
    }

    qint64 fileCount(const char *sql)
    {
        // Opens a connection of its own for the query, so the count covers what has reached the
        // file and not objects that exist only in the context.
        SqliteConnection reader(storePath());
        return reader.queryInt(sql);
    }

    /// Plays @p text, spoken by espeak-ng, into @p sink, as the transcription fake's answer.
    void say(const QString &text, const QString &sink)
    {
        const QString wav = m_audio.filePath(QStringLiteral("say.wav"));
        const QString played = m_audio.filePath(QStringLiteral("played.wav"));
        ASSERT_TRUE(run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text}));
        // Matches the clip to the sink it goes to: 48000 Hz stereo for call_sink, 44100 Hz mono
        // for any other name, which here means mic_sink.
        const QStringList format = sink == QLatin1String("call_sink")
            ? QStringList{QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"), QStringLiteral("2")}
            : QStringList{QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("1")};
        // The -D option turns off sox's dithering, so the conversion adds no noise to the quiet
        // parts of the clip.
        ASSERT_TRUE(run(QStringLiteral("sox"), QStringList{QStringLiteral("-D"), wav} + format + QStringList{played}));
        // The phrase and the counter's value are both taken before playback. Once the clip is
        // running a loud chunk may be uploaded, and it must be answered with this text and counted
        // as new.
        speaking = text;
        const int before = loudUploads;
        ASSERT_TRUE(run(QStringLiteral("paplay"), {QStringLiteral("-d"), sink, played}));
        // The clip has been heard once transcription has uploaded it and the segment is listed.
        ASSERT_TRUE(waitUntil(
            [&] {
                // Without this check a segment with the same text from an earlier clip would end
                // the wait before the new clip was heard.
                if (loudUploads <= before)
                    return false;
                for (const LiveSegment &s : coordinator->liveSegments()) {
                    if (s.text == text)
                        return true;
                }
                return false;
            },
            30000));
        // Each chunk repeats the end of its speaker's previous one: wait until both speakers'
        // chunks have gone quiet, so the next phrase is never given to this clip's tail.
        ASSERT_TRUE(waitUntil([&] { return quietInARow >= 4; }));
    }

    // Declared before the transcription fake, which takes the address of its server. Members are
    // built in this order and destroyed in reverse, so the server outlives the fake that uses it.
    LiveTest::ModelServices services;
    FakeTranscription transcription{&services.openaiServer};
    std::atomic_bool modelDown{false};
    // Uploads that isLoud() accepted since the fixture was made. It is never set back.
    int loudUploads = 0;
    int quietInARow = 0;
    // The phrase given as the answer to every loud upload, until the next say() replaces it.
    QString speaking;
    User *user = nullptr;
    // Held by pointer so that TearDown() can destroy it at a chosen moment, ahead of the store and
    // the sound server.
    std::unique_ptr<InterviewCoordinator> coordinator;
    // Holds the two wave files of say(). Each call writes over the files of the previous one, and
    // the directory goes away with the fixture.
    QTemporaryDir m_audio;
    std::unique_ptr<TestSupport::PrivateSoundServer> m_server;
    QByteArray m_savedServer;
};

} // namespace

// Leaves the services with a Gemini key alone, which is not enough for transcription. The start
// must fail with its own error kind and take back everything it set up, including the new record.
TEST_F(InterviewLifecycle, WithoutAnOpenAIKeyTheStartRollsBackBeforeCapturingAnything)
{
    services.config.unset("OPENAI_API_KEY");
    services.geminiKeyOnly();
    // Watches the change signal instead of the final state, so a capture that began and was
    // stopped again by the rollback would be noticed too.
    QSignalSpy capturing(&coordinator->audioService(), &AudioCaptureService::isCapturingChanged);
    try {
        // awaitTask() passes on the exception of the task. It is caught by hand because the test
        // also wants its kind; an exception of another type would leave the test body and fail it.
        awaitTask(coordinator->startInterview(user, AudioMode::System, &context(), QStringLiteral("Ada")));
        ADD_FAILURE() << "the start went through";
    } catch (const InterviewStartError &e) {
        EXPECT_EQ(e.kind(), InterviewStartError::Kind::TranscriptionUnavailable);
    }
    EXPECT_EQ(coordinator->errorText(),
              QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    EXPECT_TRUE(capturing.isEmpty()) << "capture never started";
    EXPECT_EQ(transcription.requestCount(), 0);
    EXPECT_FALSE(coordinator->isConnecting());
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_EQ(coordinator->currentInterview(), nullptr);
    EXPECT_EQ(coordinator->currentAudioMode(), std::nullopt);
    EXPECT_EQ(coordinator->insightPipeline(), nullptr);
    // Counted in the file, so a record that was saved and then removed only in memory would still
    // show up here.
    EXPECT_EQ(fileCount("SELECT count(*) FROM \"Interview\""), 0) << "the new record is gone again";
}

TEST_F(InterviewLifecycle, WithoutAMicrophoneTheStartFailsAtThePermissionStageAndLeavesNothing)
{
    // A sound server whose only input is the monitor of its output: no microphone.
    m_savedServer = qgetenv("PULSE_SERVER");
    m_server = std::make_unique<TestSupport::PrivateSoundServer>(
        QStringList{QStringLiteral("module-null-sink sink_name=out rate=48000 channels=2")});
    ASSERT_TRUE(m_server->start());
    m_server->exportAddress();
    // Makes the monitor the default source, so the failure is not caused by a missing default:
    // there is one, and it is still not accepted as a microphone.
    ASSERT_TRUE(m_server->pactl({QStringLiteral("set-default-source"), QStringLiteral("out.monitor")}));
    QSignalSpy capturing(&coordinator->audioService(), &AudioCaptureService::isCapturingChanged);
    try {
        awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), QStringLiteral("Ada")), 30000);
        ADD_FAILURE() << "the start went through";
    } catch (const CaptureError &e) {
        EXPECT_EQ(e.kind(), CaptureError::Kind::MicrophonePermissionDenied);
        // The text shown to the user has to be the description of the very error that was thrown.
        EXPECT_EQ(coordinator->errorText(), e.description());
    }
    EXPECT_TRUE(capturing.isEmpty());
    EXPECT_FALSE(coordinator->transcriptionService().isConnected());
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_EQ(coordinator->currentInterview(), nullptr);
    EXPECT_EQ(transcription.requestCount(), 0);
    EXPECT_EQ(fileCount("SELECT count(*) FROM \"Interview\""), 0);
}

// The start asks for system audio while the record prefers the microphone and is pending, so each
// field the start may change has a different value to be put back.
TEST_F(InterviewLifecycle, AFailedScheduledStartPutsTheRecordBackAsItWas)
{
    services.config.unset("OPENAI_API_KEY");
    Interview *scheduled = newInterview(QStringLiteral("Ada"));
    scheduled->setStatus(InterviewStatus::Pending);
    scheduled->setPreferredAudioModeRaw(QStringLiteral("microphone"));
    // Taken after the setters above, so it is the time the record carries just before the start.
    const QDateTime updated = scheduled->updatedAt();
    context().save();
    EXPECT_THROW(awaitTask(coordinator->startScheduledInterview(scheduled, user, AudioMode::System, &context())),
                 InterviewStartError);
    EXPECT_EQ(coordinator->currentInterview(), nullptr);
    EXPECT_FALSE(coordinator->isConnecting());
    EXPECT_EQ(scheduled->status(), InterviewStatus::Pending);
    EXPECT_EQ(scheduled->preferredAudioModeRaw(), QStringLiteral("microphone"));
    EXPECT_EQ(scheduled->updatedAt(), updated);
    // The speaker labels are the exception to the rollback: they keep the names the start wrote,
    // from the user and from the candidate's name on the record.
    EXPECT_EQ(scheduled->speakerNameMicrophone(), QStringLiteral("Olga")) << "the labels stay";
    EXPECT_EQ(scheduled->speakerNameSystem(), QStringLiteral("Ada"));
    EXPECT_EQ(fileCount("SELECT count(*) FROM \"Interview\" WHERE \"status\"='pending'"), 1) << "the record stays";
}

// Uses the permission stage of the capture gate to delete the record in the middle of a start.
// After the await the test no longer touches the scheduled pointer, because the object behind it
// has been deleted.
TEST_F(InterviewLifecycle, AScheduledInterviewDeletedWhileCaptureStartsFailsTheStart)
{
    startSoundServer();
    Interview *scheduled = newInterview(QStringLiteral("Ada"));
    scheduled->setStatus(InterviewStatus::Pending);
    context().save();
    const QPointer<ModelContext> store(&context());
    const QPointer<Interview> record(scheduled);
    InterviewCoordinator::CaptureGate gate;
    // Only this stage of the gate is replaced. The lambda holds copies of the two QPointers and
    // hands them on, so the stage does not depend on a bare pointer to a record that is about to
    // go.
    gate.ensureMicrophonePermission = [store, record](QString) { return deleteMeanwhile(store, record); };
    coordinator->setCaptureGate(gate);
    try {
        awaitTask(coordinator->startScheduledInterview(scheduled, user, AudioMode::Microphone, &context()), 30000);
        ADD_FAILURE() << "the start went through";
    } catch (const InterviewStartError &e) {
        EXPECT_EQ(e.kind(), InterviewStartError::Kind::InterviewDeleted);
        EXPECT_EQ(coordinator->errorText(), QStringLiteral("The interview was deleted while it was starting."));
    }
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_FALSE(coordinator->isConnecting());
    EXPECT_EQ(coordinator->currentInterview(), nullptr);
    EXPECT_EQ(coordinator->currentAudioMode(), std::nullopt);
    EXPECT_EQ(coordinator->insightPipeline(), nullptr);
    EXPECT_FALSE(coordinator->audioService().isCapturing());
    EXPECT_FALSE(coordinator->transcriptionService().isConnected());
    EXPECT_EQ(fileCount("SELECT count(*) FROM \"Interview\""), 0);
}

TEST_F(InterviewLifecycle, StopWithoutAnInterviewDoesNothingAndFlagsAreListedAnyway)
{
    // Connected before the stop, so that even a brief switch to analysing and back would be
    // recorded.
    QSignalSpy analysing(coordinator.get(), &InterviewCoordinator::isAnalyzingChanged);
    awaitTask(coordinator->stopInterview());
    EXPECT_TRUE(analysing.isEmpty());
    EXPECT_EQ(coordinator->completedInterview(), nullptr);

    // The three notes pair up by index with the bodies below. A null note gets the standard
    // sentence, a note of two spaces is kept as two spaces, and a real note is kept as written.
    const QString notes[] = {QString(), QStringLiteral("  "), QStringLiteral("Hesitated on the dates")};
    const QString bodies[] = {QStringLiteral("Manually flagged at this point"), QStringLiteral("  "),
                              QStringLiteral("Hesitated on the dates")};
    for (const QString &note : notes)
        coordinator->flagCurrentMoment(note);
    // The flags are expected in the order they were made, which the index comparison below relies
    // on. No interview is running, so they appear without one.
    ASSERT_EQ(coordinator->insights().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const AIInsight &flag = coordinator->insights().at(i);
        EXPECT_EQ(flag.type, InsightType::Flag);
        EXPECT_EQ(flag.urgency, InsightUrgency::Low);
        EXPECT_EQ(flag.title, QStringLiteral("Flagged Moment"));
        EXPECT_EQ(flag.body, bodies[i]);
        EXPECT_FALSE(flag.verdict);
    }
}

// The second start must fail before it changes anything: the first interview stays active and
// current, and the file still holds one record.
TEST_F(InterviewLifecycle, AStartIsRefusedWhileAnotherInterviewRuns)
{
    startSoundServer();
    awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), QStringLiteral("Ada")), 30000);
    ASSERT_TRUE(coordinator->isActive());
    Interview *running = coordinator->currentInterview();
    try {
        awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), std::nullopt));
        ADD_FAILURE() << "the second start went through";
    } catch (const InterviewStartError &e) {
        EXPECT_EQ(e.kind(), InterviewStartError::Kind::Busy);
    }
    EXPECT_TRUE(coordinator->isActive());
    EXPECT_FALSE(coordinator->isConnecting());
    EXPECT_EQ(coordinator->currentInterview(), running) << "the running interview stays the current one";
    EXPECT_EQ(fileCount("SELECT count(*) FROM \"Interview\""), 1) << "no record for the refused start";
    awaitTask(coordinator->stopInterview(), 60000);
}

// Needs no sound server, because frames are handed to the coordinator directly and the result is
// read from the transcription backlog.
TEST_F(InterviewLifecycle, MutedMicrophoneAudioNeverReachesTranscription)
{
    coordinator->transcriptionService().connect();
    ASSERT_TRUE(coordinator->transcriptionService().isConnected());
    // 144000 bytes are 72000 samples of 16 bits, three seconds at 24000 samples a second. With
    // both bytes 0x10 each sample is 4112, well above the 2000 that isLoud() asks for, so the
    // chunk cannot pass for silence.
    const QByteArray threeSeconds(144000, '\x10');
    coordinator->muteMicrophone(true);
    coordinator->forwardAudioFrame({threeSeconds, AudioSource::Microphone, QStringLiteral("interviewer")});
    // Flushing pushes out audio that might otherwise wait in a buffer for more, so the zero below
    // means the muted frame was dropped and not just held back.
    coordinator->transcriptionService().flushBuffers(true);
    EXPECT_EQ(coordinator->transcriptionService().backlog().chunksWaiting, 0);

    // Sent while the microphone is still muted: muting must not affect the other side of the call.
    coordinator->forwardAudioFrame({threeSeconds, AudioSource::System, QStringLiteral("candidate")});
    coordinator->muteMicrophone(false);
    coordinator->forwardAudioFrame({threeSeconds, AudioSource::Microphone, QStringLiteral("interviewer")});
    coordinator->transcriptionService().flushBuffers(true);
    EXPECT_EQ(coordinator->transcriptionService().backlog().chunksWaiting, 2) << "the call, and the unmuted microphone";
    coordinator->transcriptionService().disconnect();
    // Lets the work left after disconnecting finish before the fixture is taken down.
    ASSERT_TRUE(waitUntil([&] { return coordinator->transcriptionService().backlog().chunksWaiting == 0; }));
}

// Follows one remote interview from the start through late linking, a live insight and the stop to
// the reopened store. The later steps depend on the earlier ones: the question is spoken before
// the links are set, so the analysis prompt can show whether re-labelling loses words.
TEST_F(InterviewLifecycle, TheRoadOfOneInterviewEndsInTheStore)
{
    startSoundServer();
    auto *posting = context().insert(new JobPosting({.title = QStringLiteral("Engineering Manager"),
                                                      .roleDescription = QStringLiteral("Lead the platform team."),
                                                      .mustHaveSkills = {QStringLiteral("Leadership")},
                                                      .niceToHaveSkills = {},
                                                      .createdAt = time.now()}));
    // Starts at Screening so that the completed interview has a status to move on from, which
    // gives the first of the two timeline events checked at the end.
    auto *candidate = context().insert(new Candidate({.jobPosting = posting,
                                                      .name = QStringLiteral("Ada Lovelace"),
                                                      .status = PipelineStatus::Screening,
                                                      .addedAt = time.now()}));
    context().save();

    // Collects the steps of the stop in the order their signals arrive. Capture, connection and
    // activity are noted when they end, so the start adds nothing here; analysing is noted in both
    // directions.
    QStringList order;
    QObject::connect(&coordinator->audioService(), &AudioCaptureService::isCapturingChanged, [&] {
        if (!coordinator->audioService().isCapturing())
            order << QStringLiteral("capture stopped");
    });
    QObject::connect(&coordinator->transcriptionService(), &TranscriptionService::isConnectedChanged, [&] {
        if (!coordinator->transcriptionService().isConnected())
            order << QStringLiteral("transcription disconnected");
    });
    QObject::connect(coordinator.get(), &InterviewCoordinator::isActiveChanged, [&] {
        if (!coordinator->isActive())
            order << QStringLiteral("inactive");
    });
    QObject::connect(coordinator.get(), &InterviewCoordinator::isAnalyzingChanged, [&] {
        order << (coordinator->isAnalyzing() ? QStringLiteral("analysing") : QStringLiteral("analysed"));
    });

    // The new-interview sheet's order: start, then link the candidate, then re-label; the
    // interviewer may already be talking meanwhile.
    awaitTask(coordinator->startInterview(user, AudioMode::System, &context(), QStringLiteral("Ada Lovelace")), 30000);
    ASSERT_TRUE(coordinator->isActive());
    Interview *interview = coordinator->currentInterview();
    ASSERT_NE(interview, nullptr);
    ASSERT_NE(coordinator->insightPipeline(), nullptr);
    say(kQuestion, QStringLiteral("mic_sink"));
    // The links are set straight on the record, after the pipeline was created. The call to
    // updateSpeakerIdentity() below is the point after which the pipeline's context is expected to
    // contain them.
    interview->setCandidate(candidate);
    interview->setJobPosting(posting);
    interview->setResumeText(QStringLiteral("Led a team of twelve engineers at Acme for five years."));
    coordinator->updateSpeakerIdentity(user, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(interview->speakerNameSystem(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(interview->speakerNameMicrophone(), QStringLiteral("Olga"));
    EXPECT_TRUE(coordinator->insightPipeline()->generator()->context().promptText().contains(QLatin1String("Acme")))
        << "the pipeline's claim checks see the résumé linked after the start";
    EXPECT_EQ(coordinator->insightPipeline()->processedSegmentCount(), 1) << "the session remembers the question";

    // Played into the call's sink, so it arrives as system audio and is stored as the candidate's
    // words, while the question came through the microphone.
    say(kClaim, QStringLiteral("call_sink"));
    // say() returns once the segment is listed. The insight needs model requests of its own and
    // can come later, so it is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return !coordinator->insights().isEmpty(); })) << "the claim gave an insight";

    // A second stop while the first runs is ignored, and a start is refused until it is done.
    QCoro::Task<void> first = coordinator->stopInterview();
    // Already true although the event loop has not run since the call: the stop marks itself
    // before it first waits, which is what makes the next two calls recognisable as too early.
    EXPECT_TRUE(coordinator->isStopping());
    awaitTask(coordinator->stopInterview());
    EXPECT_THROW(awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), std::nullopt)),
                 InterviewStartError);
    // The task is moved because it cannot be copied. The longer limit leaves room for the last
    // uploads and both analyses.
    awaitTask(std::move(first), 60000);

    // Audio ends before its consumer is disconnected, and analysing begins before the interview
    // turns inactive. So there is no moment in between when the coordinator is neither active nor
    // analysing.
    EXPECT_EQ(order, (QStringList{QStringLiteral("capture stopped"), QStringLiteral("transcription disconnected"),
                                  QStringLiteral("analysing"), QStringLiteral("inactive"), QStringLiteral("analysed")}));
    EXPECT_FALSE(coordinator->isStopping());
    EXPECT_EQ(coordinator->completedInterview(), interview);
    EXPECT_TRUE(coordinator->insights().isEmpty());
    EXPECT_EQ(coordinator->currentAudioMode(), std::nullopt);
    EXPECT_EQ(coordinator->insightPipeline(), nullptr);
    // The model assessed the whole interview, with what was linked after the start.
    QStringList analysisPrompts;
    // Claim checks and follow-ups use the same chat route, so the analysis is picked out by the
    // opening words of its first message. The transcript is read from the second message.
    for (const RecordedRequest &r : services.openai.chatRequests()) {
        const QJsonArray messages = r.json().value(QLatin1String("messages")).toArray();
        if (messages.first().toObject().value(QLatin1String("content")).toString().startsWith(
                QLatin1String("You are a senior hiring analyst")))
            analysisPrompts << messages.at(1).toObject().value(QLatin1String("content")).toString();
    }
    ASSERT_EQ(analysisPrompts.size(), 1);
    // The "]: " in front ties the match to a transcript line of the prompt, where the words follow
    // a bracketed part.
    EXPECT_TRUE(analysisPrompts.first().contains(QStringLiteral("]: ") + kQuestion))
        << "words before the re-labelling are not forgotten";
    EXPECT_TRUE(analysisPrompts.first().contains(QStringLiteral("]: ") + kClaim));
    EXPECT_TRUE(analysisPrompts.first().contains(QLatin1String("Acme")));

    // What another reader of the file sees.
    const QString id = interview->syncID().value();
    // The id was copied out before this call. From here on the record is found by that id and not
    // through the earlier pointer, so the checks see what was stored.
    reopen();
    const QList<Interview *> found =
        context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }});
    ASSERT_EQ(found.size(), 1);
    Interview *stored = found.first();
    EXPECT_EQ(stored->status(), InterviewStatus::Completed);
    const QList<TranscriptSegment *> segments = stored->segments(); // in the order they were written
    QStringList spoken;
    for (const TranscriptSegment *s : segments)
        spoken << s->speakerId() + QLatin1Char(':') + s->text();
    // Checks order, speaker and text at once, and also that no additional segment was stored, for
    // example from a chunk that repeats the end of the one before.
    EXPECT_EQ(spoken, (QStringList{QStringLiteral("interviewer:") + kQuestion, QStringLiteral("candidate:") + kClaim}));
    EXPECT_FALSE(stored->insights().isEmpty());
    ASSERT_TRUE(stored->analysis());
    EXPECT_EQ(stored->analysis()->summary, QStringLiteral("Model summary of the interview."));
    ASSERT_TRUE(stored->interviewerAnalysis());
    EXPECT_EQ(stored->interviewerAnalysis()->rating, InterviewerRating::Excellent);
    Candidate *storedCandidate = stored->candidate();
    ASSERT_NE(storedCandidate, nullptr);
    EXPECT_EQ(storedCandidate->status(), PipelineStatus::Interviewed);
    QStringList events;
    for (const CandidateTimelineEvent *e : storedCandidate->timelineEvents())
        events << e->title();
    // The candidate was at Screening, so the move is recorded first and the completion second.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Moved to Interviewed"), QStringLiteral("Interview completed")}));
}

// Both voices come through the same device, so the source cannot tell who is speaking. The test
// checks that the second speaker is taken for the candidate, that this leads to a claim check, and
// that the roles are stored that way.
TEST_F(InterviewLifecycle, InPersonBothSidesSpeakIntoOneMicrophoneAndTheCandidatesClaimIsChecked)
{
    startSoundServer();
    // The résumé is handed over with the start here, where the remote interview test sets it on
    // the record afterwards.
    InterviewLinks links;
    links.resumeText = QStringLiteral("Led a team of twelve engineers at Acme for five years.");
    awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), QStringLiteral("Ada Lovelace"), links),
              30000);
    ASSERT_TRUE(coordinator->isActive());
    Interview *interview = coordinator->currentInterview();

    // The interviewer asks, the candidate answers with a claim: one microphone for both. The
    // claim as transcription writes it, with figures.
    const QString claim = QStringLiteral("I led a team of 12 engineers for 5 years.");
    say(kQuestion, QStringLiteral("mic_sink"));
    say(claim, QStringLiteral("mic_sink"));
    QStringList heard;
    for (const LiveSegment &s : coordinator->liveSegments())
        heard << s.speakerId + QLatin1Char(':') + s.text;
    EXPECT_EQ(heard, (QStringList{QStringLiteral("interviewer:") + kQuestion, QStringLiteral("candidate:") + claim}));
    // The key names the source, the chosen role and the reason. A count of 1 means that one
    // decision, the one for the answer, gave the microphone to the candidate by turn alternation.
    EXPECT_EQ(coordinator->sourceRoleMappingCounts().value(
                  QStringLiteral("microphone->candidate [turn_alternation_tiebreak]")),
              1);

    // The claim reaches the pipeline as the candidate's and is checked against the résumé.
    const auto claimChecked = [&] {
        // Two conditions must hold for the same request: the first message opens with the
        // verification prompt and the last contains the claim. The claim alone would not do, since
        // other requests may quote it as well.
        for (const RecordedRequest &r : services.openai.chatRequests()) {
            const QJsonArray messages = r.json().value(QLatin1String("messages")).toArray();
            if (messages.first().toObject().value(QLatin1String("content")).toString().startsWith(
                    QLatin1String("You are a real-time interview verification agent"))
                && messages.last().toObject().value(QLatin1String("content")).toString().contains(claim))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(claimChecked)) << "the candidate's claim was sent for verification";
    EXPECT_GE(coordinator->insightPipeline()->triggerCounts().value(QStringLiteral("quantitativeClaim")), 1);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const AIInsight &i : coordinator->insights()) {
                // The verdict comes from modelAnswer(), so a confirmed insight shows that the
                // model's reply made it back into the live list. A flag set by hand carries no
                // verdict.
                if (i.verdict == InsightVerdict::Confirmed)
                    return true;
            }
            return false;
        },
        30000))
        << "the check shows as a live insight";

    awaitTask(coordinator->stopInterview(), 60000);
    const QString id = interview->syncID().value();
    reopen();
    // value(0) gives a null pointer for an empty result, so a missing record fails the check below
    // instead of reading past the end of the list.
    Interview *stored =
        context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }}).value(0);
    ASSERT_NE(stored, nullptr);
    QStringList speakers;
    for (const TranscriptSegment *s : stored->segments())
        speakers << s->speakerId();
    EXPECT_EQ(speakers, (QStringList{QStringLiteral("interviewer"), QStringLiteral("candidate")}));
}

TEST_F(InterviewLifecycle, WithoutAnswersFromTheModelTheAnalysesAreTheLocalOnes)
{
    startSoundServer();
    // Set before the start, so live requests and both analyses get the 503 reply. Transcription
    // has its own handler and keeps working.
    modelDown = true;
    InterviewLinks links;
    links.resumeText = QStringLiteral("Compiler work at Initech.");
    awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), QStringLiteral("Grace"), links), 30000);
    ASSERT_TRUE(coordinator->isActive());
    EXPECT_TRUE(coordinator->insightPipeline()->generator()->context().promptText().contains(QLatin1String("Initech")))
        << "links given to the start reach the pipeline before it starts";
    say(kQuestion, QStringLiteral("mic_sink"));
    // Taken before the stop, while the interview is still the current one.
    Interview *interview = coordinator->currentInterview();
    awaitTask(coordinator->stopInterview(), 60000);

    const QString id = interview->syncID().value();
    reopen();
    Interview *stored =
        context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }}).value(0);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->segments().size(), 1);
    EXPECT_EQ(stored->segments().first()->text(), kQuestion);
    // The capture ran on through the quiet after the question, which the transcript does not
    // hold: the interview lasted as long as its capture.
    ASSERT_TRUE(stored->recordedSeconds());
    ASSERT_TRUE(stored->segments().first()->endTime());
    // The segment's end is in milliseconds and the recorded length in seconds, hence the division:
    // an end of 4000 is compared as 4.0. The length must be strictly greater because say() waits
    // for quiet uploads after the phrase.
    EXPECT_GT(*stored->recordedSeconds(), *stored->segments().first()->endTime() / 1000.0);
    EXPECT_EQ(stored->recordedDuration(), stored->recordedSeconds());
    ASSERT_TRUE(stored->analysis());
    // Only the interviewer's question was heard: nothing to judge the candidate by.
    EXPECT_FALSE(stored->analysis()->overallFit);
    // The local summary names the candidate by the name given to the start and says that nothing
    // was heard from them.
    EXPECT_TRUE(stored->analysis()->summary.contains(QLatin1String("No words of Grace were captured")))
        << qPrintable(stored->analysis()->summary);
    // With no words from the candidate, the local analysis must not advise going ahead.
    EXPECT_FALSE(stored->analysis()->recommendation.startsWith(QLatin1String("Proceed")));
    ASSERT_TRUE(stored->interviewerAnalysis());
    // This fixed sentence marks the local interviewer assessment, so the text shows which of the
    // two ways produced it.
    EXPECT_EQ(stored->interviewerAnalysis()->summary,
              QStringLiteral("Fallback interviewer assessment generated from transcript signals."));
    ASSERT_NE(stored->candidate(), nullptr) << "a candidate is made for the name";
    EXPECT_EQ(stored->candidate()->name(), QStringLiteral("Grace"));
    EXPECT_EQ(stored->candidate()->resumeText(), QStringLiteral("Compiler work at Initech."));
    EXPECT_EQ(stored->candidate()->status(), PipelineStatus::Interviewed);
    // One event here against two in the remote interview test, where an existing candidate was
    // moved on from Screening.
    EXPECT_EQ(stored->candidate()->timelineEvents().size(), 1) << "it starts as interviewed: completion only";
}

// Runs both interviews on the same coordinator to show that neither the transcript nor the mute
// carries over. The modes differ as well: system audio first, then the microphone alone.
TEST_F(InterviewLifecycle, TwoInterviewsInARowKeepTheirOwnWordsAndTheSecondStartsUnmuted)
{
    startSoundServer();
    // A remote call, muted by the interviewer before it ends.
    awaitTask(coordinator->startInterview(user, AudioMode::System, &context(), QStringLiteral("Ada")), 30000);
    ASSERT_TRUE(coordinator->isActive());
    Interview *first = coordinator->currentInterview();
    say(kQuestion, QStringLiteral("mic_sink"));
    // Left muted on purpose when the interview is stopped, so the next start has something to
    // reset.
    coordinator->muteMicrophone(true);
    awaitTask(coordinator->stopInterview(), 60000);
    ASSERT_FALSE(coordinator->isActive());
    EXPECT_EQ(coordinator->completedInterview(), first);

    // Then an interview in person, in the same process: the microphone is heard again.
    awaitTask(coordinator->startInterview(user, AudioMode::Microphone, &context(), QStringLiteral("Grace")), 30000);
    ASSERT_TRUE(coordinator->isActive());
    EXPECT_FALSE(coordinator->isMicMuted()) << "a new interview starts unmuted";
    Interview *second = coordinator->currentInterview();
    ASSERT_NE(second, first);
    // Besides supplying the words, this is the practical proof that the mute is gone: on a muted
    // microphone say() would wait in vain for a loud upload and fail.
    say(kAnswer, QStringLiteral("mic_sink"));
    awaitTask(coordinator->stopInterview(), 60000);
    EXPECT_EQ(coordinator->completedInterview(), second);

    const QString firstId = first->syncID().value();
    const QString secondId = second->syncID().value();
    reopen();
    // Looks an interview up in the reopened store. An id that is not found gives a null pointer,
    // which the loop checks before using it.
    const auto stored = [&](const QString &id) {
        return context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }}).value(0);
    };
    const auto words = [](const Interview *interview) {
        QStringList out;
        for (const TranscriptSegment *s : interview->segments())
            out << s->text();
        return out;
    };
    // Each id is paired with the one phrase spoken during that interview. Comparing whole lists
    // catches a lost phrase as well as one that ended up in the other interview.
    for (const auto &[id, expected] : {std::pair{firstId, QStringList{kQuestion}}, std::pair{secondId, QStringList{kAnswer}}}) {
        Interview *interview = stored(id);
        ASSERT_NE(interview, nullptr);
        // Adds the candidate's name to failure messages, since both rounds of the loop run the
        // same checks.
        SCOPED_TRACE(interview->candidateName().value_or(QString()).toStdString());
        EXPECT_EQ(words(interview), expected);
        EXPECT_EQ(interview->status(), InterviewStatus::Completed);
        EXPECT_TRUE(interview->analysis());
        EXPECT_TRUE(interview->interviewerAnalysis());
    }
}
