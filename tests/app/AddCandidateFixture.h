// SPDX-License-Identifier: MIT
#pragma once

#include "../live/LiveTestSupport.h"
#include "AwaitTask.h"
#include "DashboardFixture.h"
#include "TestPaths.h"

#include "AddCandidateSheet.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

namespace AddCandidateTest {

inline QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

/// The model's summary of a résumé that names @p name.
inline QString summaryReply(const QString &name = QStringLiteral("Grace Hopper"),
                            const QString &role = QStringLiteral("Compiler Engineer"))
{
    return compact({{QStringLiteral("candidateName"), name},
                    {QStringLiteral("currentRole"), role},
                    {QStringLiteral("yearsOfExperience"), QStringLiteral("12 years")},
                    {QStringLiteral("keySkills"),
                     QJsonArray{QStringLiteral("COBOL"), QStringLiteral("Compilers"), QStringLiteral("Leadership"),
                                QStringLiteral("Teaching"), QStringLiteral("Debugging"), QStringLiteral("Navy"),
                                QStringLiteral("Mathematics")}},
                    {QStringLiteral("summary"), QStringLiteral("Built the first compiler.")}});
}

/// The model's score of a résumé against a role.
inline QString scoreReply(int score = 82, const QString &summary = QStringLiteral("Strong compiler background."))
{
    return compact({{QStringLiteral("overallScore"), score},
                    {QStringLiteral("skillMatches"),
                     QJsonArray{QJsonObject{{QStringLiteral("skill"), QStringLiteral("Compilers")},
                                            {QStringLiteral("found"), true},
                                            {QStringLiteral("confidence"), 0.9},
                                            {QStringLiteral("evidence"), QStringLiteral("Wrote one")}}}},
                    {QStringLiteral("skillGaps"), QJsonArray{QStringLiteral("Rust")}},
                    {QStringLiteral("standoutFactors"), QJsonArray{QStringLiteral("Navy")}},
                    {QStringLiteral("summary"), summary},
                    {QStringLiteral("recommendation"), QStringLiteral("strong_match")}});
}

/// The sheet over the workspace's real services: a store file, Ada signed in with her
/// organization active, the interface's clock on virtual time and the loopback model fake,
/// which answers summaries and scores by the request's instructions.
class AddCandidateFixture : public DashboardTest::DashboardClockFixture
{
protected:
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        services.openAIKeyOnly();
        services.openaiServer.routeHandler("POST", FakeOpenAI::kChatPath, [this](const RecordedRequest &request) {
            const QJsonArray messages = request.json()[QStringLiteral("messages")].toArray();
            const QString system = messages.first()[QStringLiteral("content")].toString();
            const QString user = messages.last()[QStringLiteral("content")].toString();
            if (system.startsWith(QStringLiteral("You are an expert HR recruiter"))) {
                ++scoreRequests;
                lastScoredText = user;
                return scoreAnswer ? scoreAnswer(user) : FakeOpenAI::chatReply(scoreReply());
            }
            ++summaryRequests;
            return summaryAnswer ? summaryAnswer(user) : FakeOpenAI::chatReply(summaryReply());
        });
    }
    void TearDown() override
    {
        testers.clear();
        sheet.reset();
        DashboardClockFixture::TearDown();
    }

    AddCandidateSheet &openSheet(JobPosting *preselected = nullptr)
    {
        AddCandidateSheet::Settings settings;
        settings.sleeper = &time;
        settings.fillSleeper = &time;
        settings.clock = &time;
        testers.clear();
        sheet = std::make_unique<AddCandidateSheet>(context(), *auth, translation, preselected, settings);
        for (QAbstractItemModel *results : {static_cast<QAbstractItemModel *>(sheet->postingResults()),
                                            static_cast<QAbstractItemModel *>(sheet->existingResults())})
            testers.push_back(
                std::make_unique<QAbstractItemModelTester>(results, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return *sheet;
    }

    /// An active role of Ada's workspace (its description is enough to score against).
    JobPosting *role(const QString &title, int minutesAgo = 0, Organization *org = nullptr)
    {
        return posting(title, org ? org : home, ada, minutesAgo);
    }

    QString writeResume(const QString &text, const QString &name = QStringLiteral("resume.txt"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }
    static QString fixture(const char *name)
    {
        return TestSupport::TestPaths::data(QStringLiteral("resume/") + QString::fromLatin1(name));
    }
    /// Drops @p path on the sheet and waits for its analysis to end.
    void dropAndAnalyse(AddCandidateSheet &vm, const QString &path)
    {
        QSignalSpy finished(&vm, &AddCandidateSheet::processingFinished);
        ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(path)}));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return finished.count() >= 1; }));
    }
    /// Lets the fill run to its end in virtual time.
    void finishFill(AddCandidateSheet &vm)
    {
        for (int i = 0; i < 400 && vm.isFilling(); ++i) {
            time.advance(std::chrono::milliseconds(50));
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(vm.isFilling());
    }

    LiveTest::ModelServices services;
    std::function<FakeReply(const QString &user)> summaryAnswer;
    std::function<FakeReply(const QString &user)> scoreAnswer;
    int summaryRequests = 0;
    int scoreRequests = 0;
    QString lastScoredText;
    std::unique_ptr<AddCandidateSheet> sheet;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

} // namespace AddCandidateTest
