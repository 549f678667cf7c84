// SPDX-License-Identifier: MIT
#pragma once

#include "../live/LiveTestSupport.h"
#include "AwaitTask.h"
#include "FakeTranscription.h"
#include "PrivateSoundServer.h"
#include "ShellFixture.h"
#include "VirtualTime.h"

#include "FolderSheetViewModel.h"
#include "NewInterviewViewModel.h"
#include "audio/ScreenRecordingPermission.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"
#include "Utilities/KeychainService.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace NewInterviewTest {

/// The summary the model fake gives for any résumé.
inline QString summaryReply()
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{
                                               {QStringLiteral("candidateName"), QStringLiteral("Grace Hopper")},
                                               {QStringLiteral("currentRole"), QStringLiteral("Compiler Engineer")},
                                               {QStringLiteral("yearsOfExperience"), QStringLiteral("12 years")},
                                               {QStringLiteral("keySkills"),
                                                QJsonArray{QStringLiteral("COBOL"), QStringLiteral("Compilers"),
                                                           QStringLiteral("Leadership"), QStringLiteral("Teaching"),
                                                           QStringLiteral("Debugging"), QStringLiteral("Navy"),
                                                           QStringLiteral("Mathematics")}},
                                               {QStringLiteral("summary"), QStringLiteral("Built the first compiler.")},
                                           })
                                 .toJson(QJsonDocument::Compact));
}

/// The sheet's services for real: a store file, the sign-in service signed in over a
/// keyring service of its own (its workspace is "My Team"), the coordinator with real
/// capture and transcription against a sound server of the test's own and the loopback
/// model and transcription fakes.
class NewInterviewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        services.config.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        services.openAIKeyOnly();
        services.config.set("VELQ_INSIGHT_FALLBACK_INTERVAL_SEC", QStringLiteral("600"));
        services.openai.replyWith(summaryReply());
        transcription.answerWith([](const ReceivedTranscription &) { return FakeTranscription::textReply(QString()); });
        ScreenRecordingPermission::resetForTesting();
        ModelContainer::Options options;
        options.clock = &time;
        options.sleeper = &time;
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        context().setAutosaveEnabled(false);
        auth = std::make_unique<AuthService>(time, time, service);
        coordinator = std::make_unique<InterviewCoordinator>();
        coordinator->configure(&context());
        TestSupport::awaitTask(keychain.set(ShellTest::accessToken(claims(), time.now()),
                                            QStringLiteral("access_token")));
        TestSupport::awaitTask(auth->restoreSession(&context()));
        ASSERT_NE(auth->currentUser(), nullptr);
        ASSERT_NE(auth->activeOrganization(), nullptr);
    }
    void TearDown() override
    {
        sheet.reset();
        if (coordinator && coordinator->isActive())
            TestSupport::awaitTask(coordinator->stopInterview(), 60000);
        coordinator.reset();
        auth.reset();
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            TestSupport::awaitTask(keychain.remove(QString::fromLatin1(account)));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        container.reset();
        if (m_server) {
            m_server.reset();
            qputenv("PULSE_SERVER", m_savedServer);
        }
    }

    ModelContext &context() { return container->mainContext(); }
    static QJsonObject claims()
    {
        return {{"sub", "user_ada"}, {"email", "ada@example.com"}, {"given_name", "Ada"}, {"family_name", "Lovelace"}};
    }

    /// A sound server of this test's own: "call_sink" is the call, "fake_mic" the microphone.
    /// Without @p microphone its only input is the monitor of its output.
    void startSoundServer(bool microphone = true)
    {
        m_savedServer = qgetenv("PULSE_SERVER");
        QStringList modules{QStringLiteral("module-null-sink sink_name=call_sink rate=48000 channels=2")};
        if (microphone) {
            modules << QStringLiteral("module-null-sink sink_name=mic_sink rate=44100 channels=1")
                    << QStringLiteral("module-remap-source source_name=fake_mic master=mic_sink.monitor");
        }
        m_server = std::make_unique<TestSupport::PrivateSoundServer>(modules);
        ASSERT_TRUE(m_server->start());
        m_server->exportAddress();
        ASSERT_TRUE(m_server->pactl({QStringLiteral("set-default-sink"), QStringLiteral("call_sink")}));
        ASSERT_TRUE(m_server->pactl({QStringLiteral("set-default-source"),
                                     microphone ? QStringLiteral("fake_mic") : QStringLiteral("call_sink.monitor")}));
    }

    NewInterviewViewModel &openSheet(Candidate *forCandidate = nullptr)
    {
        NewInterviewViewModel::Settings settings;
        settings.sleeper = &time;
        settings.clock = &time;
        settings.links = &links;
        settings.soundSettingsSearchPaths = {noPrograms.path()};
        pickerTesters.clear();
        sheet = std::make_unique<NewInterviewViewModel>(*auth, *coordinator, context(), forCandidate, settings);
        for (QAbstractItemModel *results : {static_cast<QAbstractItemModel *>(sheet->candidateResults()),
                                            static_cast<QAbstractItemModel *>(sheet->postingResults())})
            pickerTesters.push_back(
                std::make_unique<QAbstractItemModelTester>(results, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return *sheet;
    }

    JobPosting *newRole(const QString &title, Organization *organization, bool active = true)
    {
        JobPosting::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.user = auth->currentUser();
        f.title = title;
        f.department = QStringLiteral("Platform");
        f.isActive = active;
        f.createdAt = time.now();
        auto *posting = context().insert(new JobPosting(f));
        posting->setOrganization(organization);
        return posting;
    }
    Candidate *newCandidate(const QString &name, JobPosting *posting)
    {
        Candidate::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.name = name;
        f.jobPosting = posting;
        f.addedAt = time.now();
        return context().insert(new Candidate(f));
    }
    Organization *otherOrganization()
    {
        Organization::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.user = auth->currentUser();
        f.name = QStringLiteral("Other Team");
        f.createdAt = time.now();
        return context().insert(new Organization(f));
    }
    template<typename T>
    qsizetype stored()
    {
        return context().fetch<T>().size();
    }

    QTemporaryDir dir;
    QTemporaryDir noPrograms;
    LiveTest::ModelServices services;
    FakeTranscription transcription{&services.openaiServer};
    TestSupport::VirtualTime time;
    std::unique_ptr<ModelContainer> container;
    const QString service = QStringLiteral("com.velq.ai.test.sheet.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    ShellTest::RecordingOpener links;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<InterviewCoordinator> coordinator;
    std::unique_ptr<NewInterviewViewModel> sheet;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> pickerTesters;
    std::unique_ptr<TestSupport::PrivateSoundServer> m_server;
    QByteArray m_savedServer;
};

} // namespace NewInterviewTest
