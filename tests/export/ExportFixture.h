// SPDX-License-Identifier: MIT
#pragma once

#include "export/ExternalTool.h"
#include "model/StoreFixture.h"

#include "model/AIInsight.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"

#include <QTemporaryDir>
#include <QTimeZone>

namespace ExportTest {

/// A real store in a temporary folder with interviews as the exports meet them, and a
/// folder for the files they write.
class ExportFixture : public StoreFixture
{
public:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    [[nodiscard]] static QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    }

    /// An interview with nothing optional: no names, no schedule, no segments, no insights,
    /// no analyses, no organization, posting or folder.
    Interview *bareInterview()
    {
        Interview::Fields f;
        f.status = InterviewStatus::Pending;
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("Interviewer");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.createdAt = utc(2026, 3, 1, 9, 0, 0);
        f.updatedAt = utc(2026, 3, 1, 10, 0, 0);
        return context().insert(new Interview(f));
    }

    TranscriptSegment *segment(Interview *interview, const QString &speaker, double start, const QString &text,
                               std::optional<double> end = std::nullopt, std::optional<double> confidence = std::nullopt)
    {
        TranscriptSegment::Fields f;
        f.interview = interview;
        f.speakerId = speaker;
        f.text = text;
        f.startTime = start;
        f.endTime = end;
        f.confidence = confidence;
        return context().insert(new TranscriptSegment(f));
    }

    static AIInsight fullInsight()
    {
        AIInsight i;
        i.type = InsightType::ResumeMatch;
        i.title = QStringLiteral("Team size");
        i.body = QStringLiteral("Claimed twelve engineers; the résumé says eight.");
        i.citation = QStringLiteral("Transcript 01:05");
        i.timestamp = utc(2026, 3, 1, 10, 15, 30, 250);
        i.urgency = InsightUrgency::Medium;
        i.verdict = InsightVerdict::Mismatch;
        i.highlightedQuote = QStringLiteral("I led a team of twelve");
        i.reasoning = QStringLiteral("The CV lists eight reports.");
        i.references = {QStringLiteral("Resume: Acme"), QStringLiteral("https://example.com/acme")};
        i.keywords = {QStringLiteral("team"), QStringLiteral("lead")};
        AgentStep step;
        step.kind = AgentStepKind::CrossRef;
        step.label = QStringLiteral("Checked the résumé");
        step.detail = QStringLiteral("Acme, 2019–2023");
        step.keywords = {QStringLiteral("Acme")};
        step.reasoning = QStringLiteral("Eight reports listed.");
        step.citations = {StepCitation{QUuid::createUuid(), QStringLiteral("Resume"), QStringLiteral("8 engineers"),
                                       QStringLiteral("page 1")},
                          StepCitation{QUuid::createUuid(), QStringLiteral("Transcript"), std::nullopt, std::nullopt},
                          StepCitation{QUuid::createUuid(), QStringLiteral("Job"), QString(), QString()}};
        AgentStep bare;
        bare.kind = AgentStepKind::Verdict;
        bare.label = QStringLiteral("Mismatch");
        i.agentSteps = {step, bare};
        return i;
    }

    /// An interview with every optional part present.
    Interview *richInterview()
    {
        Interview *interview = bareInterview();
        interview->setSyncID(QStringLiteral("8F1C2B8E-0000-4000-8000-000000000001"));
        interview->setTitle(QStringLiteral("Screen: Backend"));
        interview->setCandidateName(QStringLiteral("Ann Lee"));
        interview->setStatus(InterviewStatus::Completed);
        interview->setScheduledAt(utc(2026, 3, 1, 9, 30, 0));
        interview->setRoundNumber(2);
        interview->setResumeText(QStringLiteral("Ten years of Go at Acme/Globex."));
        Organization::Fields o;
        o.name = QStringLiteral("Sales Team");
        o.createdAt = utc(2026, 1, 1, 0, 0, 0);
        interview->setOrganization(context().insert(new Organization(o)));
        JobPosting::Fields p;
        p.title = QStringLiteral("Backend Engineer");
        p.createdAt = utc(2026, 1, 1, 0, 0, 0);
        interview->setJobPosting(context().insert(new JobPosting(p)));
        InterviewFolder::Fields fo;
        fo.name = QStringLiteral("Q1 hiring");
        fo.createdAt = utc(2026, 1, 1, 0, 0, 0);
        interview->setFolder(context().insert(new InterviewFolder(fo)));
        TranscriptSegment *first = segment(interview, QStringLiteral("microphone"), 1000, QStringLiteral("Tell me about Acme."),
                                           4000, 0.9);
        first->setExternalId(QStringLiteral("chunk-1"));
        first->setSourceLanguageCode(QStringLiteral("en"));
        first->setDisplayLanguageCode(QStringLiteral("ru"));
        first->setDisplayText(QString::fromUtf8("Расскажите об Acme."));
        first->setTranslationStatusRaw(QStringLiteral("translated"));
        TranscriptSegment *second = segment(interview, QStringLiteral("system"), 65000,
                                            QStringLiteral("I led a team of twelve engineers."), 69000, 1.0);
        second->setIsEdited(true);
        second->setEditedAt(utc(2026, 3, 1, 11, 0, 0, 750));
        (void)interview->setInsights({fullInsight()});
        interview->setAnalysis(InterviewAnalysis{FitLevel::GoodFit, QStringLiteral("Solid backend experience."),
                                                 {QStringLiteral("Go"), QStringLiteral("Mentoring")},
                                                 {QStringLiteral("Team size overstated")},
                                                 QStringLiteral("Advance to the system design round.")});
        interview->setInterviewerAnalysis(InterviewerAnalysis{InterviewerRating::Excellent, QStringLiteral("Good pacing."),
                                                              {QStringLiteral("Follow-ups")}, {}, {QStringLiteral("Ask for numbers")}});
        return interview;
    }

    /// @return a path in the test's folder.
    [[nodiscard]] QString file(const QString &name) const { return files.filePath(name); }

    /// @return what jq prints for @p filter over @p json (compact, one line per output).
    static QByteArray jq(const QByteArray &json, const QString &filter)
    {
        const auto run = runTool(QStringLiteral("jq"), {QStringLiteral("-c"), filter}, json);
        EXPECT_TRUE(run.started) << "jq is installed by scripts/setup";
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        return run.out.trimmed();
    }

    QTemporaryDir files;
};

} // namespace ExportTest
