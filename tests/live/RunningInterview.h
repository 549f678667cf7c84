// SPDX-License-Identifier: MIT
#pragma once

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "FakeTranscription.h"
#include "PrivateSoundServer.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace LiveTest {

/// @brief What a test needs to run interviews for real on a coordinator: a sound server of
/// its own whose microphone and call hear silence, the loopback transcription fake (which
/// hears nothing, so no words come in unless the test brings them) and the model fake,
/// which answers the analyses of a stop. For tests whose subject only needs "an interview
/// is recording": they start, mute and stop it through the coordinator's own operations.
///
/// Make it before the coordinator starts anything and keep it until the coordinator is gone.
class RunningInterview
{
public:
    RunningInterview()
    {
        EXPECT_TRUE(m_openaiServer.listen());
        m_config.set("VELQ_TEST_OPENAI_BASE_URL", m_openaiServer.baseUrl().toString());
        m_config.set("OPENAI_API_KEY", QStringLiteral("sk-canary-openai-running-0123456789"));
        m_config.set("VELQ_INSIGHT_FALLBACK_INTERVAL_SEC", QStringLiteral("600"));
        m_openai.replyWith(QString::fromUtf8(QJsonDocument(analysisReply()).toJson(QJsonDocument::Compact)));
        m_transcription.answerWith([](const ReceivedTranscription &) { return FakeTranscription::textReply(QString()); });

        m_savedServer = qgetenv("PULSE_SERVER");
        m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        m_sound = std::make_unique<TestSupport::PrivateSoundServer>(
            QStringList{QStringLiteral("module-null-sink sink_name=call_sink rate=48000 channels=2"),
                        QStringLiteral("module-null-sink sink_name=mic_sink rate=44100 channels=1"),
                        QStringLiteral("module-remap-source source_name=fake_mic master=mic_sink.monitor")});
        m_soundStarted = m_sound->start();
        EXPECT_TRUE(m_soundStarted) << qPrintable(m_sound->log());
        if (!m_soundStarted)
            return;
        m_sound->exportAddress();
        EXPECT_TRUE(m_sound->pactl({QStringLiteral("set-default-sink"), QStringLiteral("call_sink")}));
        EXPECT_TRUE(m_sound->pactl({QStringLiteral("set-default-source"), QStringLiteral("fake_mic")}));
    }
    ~RunningInterview()
    {
        m_sound.reset();
        if (m_hadServer)
            qputenv("PULSE_SERVER", m_savedServer);
        else
            qunsetenv("PULSE_SERVER");
    }
    RunningInterview(const RunningInterview &) = delete;
    RunningInterview &operator=(const RunningInterview &) = delete;

    /// A coordinator's settings on @p time. Its transcription uploads are answered by the
    /// loopback fake in real time: their time limit lies beyond any jump a test makes in
    /// virtual time, so that a jump never gives up an upload the fake is answering.
    static InterviewCoordinator::Settings settings(TestSupport::VirtualTime &time)
    {
        InterviewCoordinator::Settings s;
        s.clock = &time;
        s.sleeper = &time;
        s.transcription.requestTimeLimit = std::chrono::hours(24 * 365);
        return s;
    }

    /// Starts @p interview, a stored record, on @p coordinator as @p user would from the
    /// dashboard, and returns once it records.
    static void start(InterviewCoordinator &coordinator, Interview *interview, ModelContext &context,
                      User *user = nullptr, AudioMode mode = AudioMode::Microphone)
    {
        start(coordinator, interview, &context, user, mode);
    }
    /// The same for a record outside any store (@p context null).
    static void start(InterviewCoordinator &coordinator, Interview *interview, ModelContext *context,
                      User *user = nullptr, AudioMode mode = AudioMode::Microphone)
    {
        TestSupport::awaitTask(coordinator.startScheduledInterview(interview, user, mode, context), 60000);
        ASSERT_TRUE(coordinator.isActive());
        ASSERT_EQ(coordinator.currentInterview(), interview);
    }
    /// Starts a new interview with @p candidateName on @p coordinator and returns its record.
    static Interview *startNew(InterviewCoordinator &coordinator, ModelContext &context, User *user,
                               const QString &candidateName, AudioMode mode = AudioMode::Microphone)
    {
        TestSupport::awaitTask(coordinator.startInterview(user, mode, &context, candidateName), 60000);
        EXPECT_TRUE(coordinator.isActive());
        return coordinator.currentInterview();
    }
    /// Stops the running interview and returns once its stop has ended. The coordinator's
    /// wait for the last words runs on @p time when it is given (its virtual sleeper).
    static void stop(InterviewCoordinator &coordinator, TestSupport::VirtualTime *time = nullptr)
    {
        coordinator.requestStop();
        finishStop(coordinator, time);
    }
    /// Lets a stop under way run to its end.
    static void finishStop(InterviewCoordinator &coordinator, TestSupport::VirtualTime *time = nullptr)
    {
        if (!coordinator.isStopping())
            return;
        // The wait for the last words runs on @p time, a little at a time: one jump past it
        // would also time out the analyses the stop asks for right after it.
        if (time) {
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] {
                    if (!coordinator.isActive())
                        return true;
                    time->advance(std::chrono::milliseconds(100));
                    return false;
                },
                120000));
        }
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !coordinator.isStopping(); }, 60000));
    }

    /// @brief Stops the running interview on @p coordinator and returns while it is being
    /// analysed: the last words are in, the record is completed, and the model's answers
    /// to the analyses are held back until releaseAnalyses(). The hold begins the moment the
    /// coordinator says it analyses, before it asks for the analyses, so that no answer can
    /// slip through however the machine runs. The wait for the last words runs on @p time
    /// when it is given.
    void stopIntoAnalyses(InterviewCoordinator &coordinator, TestSupport::VirtualTime *time = nullptr)
    {
        const QMetaObject::Connection hold =
            QObject::connect(&coordinator, &InterviewCoordinator::isAnalyzingChanged, &m_openaiServer, [&] {
                if (coordinator.isAnalyzing())
                    m_openaiServer.holdReplies();
            });
        coordinator.requestStop();
        if (time) {
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] {
                    if (coordinator.isAnalyzing())
                        return true;
                    time->advance(std::chrono::milliseconds(100));
                    return false;
                },
                120000));
        }
        EXPECT_TRUE(TestSupport::waitUntil([&] { return coordinator.isAnalyzing(); }, 60000));
        QObject::disconnect(hold);
        // Both analyses have been asked for and wait for their answers.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return m_openaiServer.heldReplyCount() >= 2; }, 60000));
        EXPECT_TRUE(coordinator.isStopping());
    }
    /// Sends the analyses held back by stopIntoAnalyses() and returns once the stop has ended.
    void releaseAnalyses(InterviewCoordinator &coordinator)
    {
        m_openaiServer.releaseHeldReplies();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !coordinator.isStopping(); }, 60000));
    }
    /// Sends any answer still held back, so that a stop under way can end.
    void releaseHeldReplies() { m_openaiServer.releaseHeldReplies(); }

    /// What the transcription fake has been sent (only silence).
    [[nodiscard]] FakeTranscription &transcription() { return m_transcription; }

private:
    /// One reply for both analyses of a stop.
    static QJsonObject analysisReply()
    {
        return QJsonObject{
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

    TestSupport::ScopedConfiguration m_config;
    FakeHttpServer m_openaiServer;
    FakeOpenAI m_openai{&m_openaiServer};
    FakeTranscription m_transcription{&m_openaiServer};
    std::unique_ptr<TestSupport::PrivateSoundServer> m_sound;
    QByteArray m_savedServer;
    bool m_hadServer = false;
    bool m_soundStarted = false;
};

} // namespace LiveTest
