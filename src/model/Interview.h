// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"
#include "model/AudioMode.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewStatus.h"
#include "model/InterviewerAnalysis.h"
#include "model/PersistentModel.h"
#include "model/ScheduleTiming.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Candidate;
class InterviewFolder;
class JobPosting;
class Organization;
class TranscriptSegment;
class User;

/// @brief The stored record of one interview session: its people, status and schedule,
/// how audio was captured, its transcript, live insights and post-interview analyses.
class Interview : public PersistentModel
{
    Q_OBJECT
public:
    /// The stored attributes, in declaration order.
    enum Attribute {
        SyncID, Title, CandidateName, Status, ResumeText, PreferredAudioModeRaw, SpeakerNameSystem,
        SpeakerNameMicrophone, SpeakerNameUnknown, IsArchived, ArchivedAt, CreatedAt, UpdatedAt, ScheduledAt,
        CalendarEventIdentifier, CalendarSyncedAt, InsightsData, AnalysisData, InterviewerAnalysisData, RoundNumber,
        RecordedSeconds,
    };
    enum ToOne { UserRef, OrganizationRef, CandidateRef, JobPostingRef, FolderRef };
    enum ToMany { Segments };

    /// The arguments of a new interview; every other property starts at its initial value.
    struct Fields
    {
        std::optional<QString> syncID;
        User *user = nullptr;
        std::optional<QString> title;
        std::optional<QString> candidateName;
        InterviewStatus status = InterviewStatus::Pending;
        QString preferredAudioModeRaw = QStringLiteral("system");
        QString speakerNameSystem;
        QString speakerNameMicrophone;
        QString speakerNameUnknown;
        QDateTime createdAt;
        QDateTime updatedAt;
    };

    explicit Interview(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] std::optional<QString> syncID() const { return optionalText(SyncID); }
    void setSyncID(const std::optional<QString> &v) { setValue(SyncID, optionalVariant(v)); }
    [[nodiscard]] User *user() const;
    void setUser(User *user);
    [[nodiscard]] Organization *organization() const;
    void setOrganization(Organization *organization);
    [[nodiscard]] Candidate *candidate() const;
    void setCandidate(Candidate *candidate);
    [[nodiscard]] JobPosting *jobPosting() const;
    void setJobPosting(JobPosting *jobPosting);
    [[nodiscard]] InterviewFolder *folder() const;
    void setFolder(InterviewFolder *folder);

    [[nodiscard]] std::optional<QString> title() const { return optionalText(Title); }
    void setTitle(const std::optional<QString> &v) { setValue(Title, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> candidateName() const { return optionalText(CandidateName); }
    void setCandidateName(const std::optional<QString> &v) { setValue(CandidateName, optionalVariant(v)); }

    /// @return the status, or nullopt when the stored text names none (kept as it is).
    [[nodiscard]] std::optional<InterviewStatus> status() const { return fromRawValue<InterviewStatus>(statusRaw()); }
    [[nodiscard]] QString statusRaw() const { return text(Status); }
    void setStatus(InterviewStatus v) { setValue(Status, rawValue(v)); }
    /// Stores a status text as received (from sync or a newer version) without judging it.
    void setStatusRaw(const QString &v) { setValue(Status, v); }

    [[nodiscard]] std::optional<QString> resumeText() const { return optionalText(ResumeText); }
    void setResumeText(const std::optional<QString> &v) { setValue(ResumeText, optionalVariant(v)); }
    [[nodiscard]] QString preferredAudioModeRaw() const { return text(PreferredAudioModeRaw); }
    void setPreferredAudioModeRaw(const QString &v) { setValue(PreferredAudioModeRaw, v); }
    /// Stores "microphone" or "system" and stamps `updatedAt`.
    void setPreferredAudioMode(AudioMode mode);

    [[nodiscard]] QString speakerNameSystem() const { return text(SpeakerNameSystem); }
    void setSpeakerNameSystem(const QString &v) { setValue(SpeakerNameSystem, v); }
    [[nodiscard]] QString speakerNameMicrophone() const { return text(SpeakerNameMicrophone); }
    void setSpeakerNameMicrophone(const QString &v) { setValue(SpeakerNameMicrophone, v); }
    [[nodiscard]] QString speakerNameUnknown() const { return text(SpeakerNameUnknown); }
    void setSpeakerNameUnknown(const QString &v) { setValue(SpeakerNameUnknown, v); }

    [[nodiscard]] bool isArchived() const { return boolean(IsArchived); }
    void setIsArchived(bool v) { setValue(IsArchived, v); }
    [[nodiscard]] std::optional<QDateTime> archivedAt() const { return optionalDate(ArchivedAt); }
    void setArchivedAt(const std::optional<QDateTime> &v) { setValue(ArchivedAt, optionalVariant(v)); }
    [[nodiscard]] QDateTime createdAt() const { return date(CreatedAt); }
    void setCreatedAt(const QDateTime &v) { setValue(CreatedAt, v); }
    [[nodiscard]] QDateTime updatedAt() const { return date(UpdatedAt); }
    void setUpdatedAt(const QDateTime &v) { setValue(UpdatedAt, v); }
    [[nodiscard]] std::optional<QDateTime> scheduledAt() const { return optionalDate(ScheduledAt); }
    void setScheduledAt(const std::optional<QDateTime> &v) { setValue(ScheduledAt, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> calendarEventIdentifier() const { return optionalText(CalendarEventIdentifier); }
    void setCalendarEventIdentifier(const std::optional<QString> &v) { setValue(CalendarEventIdentifier, optionalVariant(v)); }
    [[nodiscard]] std::optional<QDateTime> calendarSyncedAt() const { return optionalDate(CalendarSyncedAt); }
    void setCalendarSyncedAt(const std::optional<QDateTime> &v) { setValue(CalendarSyncedAt, optionalVariant(v)); }
    [[nodiscard]] std::optional<qint64> roundNumber() const { return optionalInteger(RoundNumber); }
    void setRoundNumber(const std::optional<qint64> &v) { setValue(RoundNumber, optionalVariant(v)); }
    /// How long the capture ran, in seconds, when the interview was stopped here; none for an
    /// interview stopped before this was kept, finished after a crash, or received by sync.
    [[nodiscard]] std::optional<double> recordedSeconds() const { return optionalReal(RecordedSeconds); }
    void setRecordedSeconds(const std::optional<double> &v) { setValue(RecordedSeconds, optionalVariant(v)); }

    [[nodiscard]] std::optional<QByteArray> insightsData() const { return bytes(InsightsData); }
    void setInsightsData(const std::optional<QByteArray> &v) { setValue(InsightsData, optionalVariant(v)); }
    [[nodiscard]] std::optional<QByteArray> analysisData() const { return bytes(AnalysisData); }
    void setAnalysisData(const std::optional<QByteArray> &v) { setValue(AnalysisData, optionalVariant(v)); }
    [[nodiscard]] std::optional<QByteArray> interviewerAnalysisData() const { return bytes(InterviewerAnalysisData); }
    void setInterviewerAnalysisData(const std::optional<QByteArray> &v) { setValue(InterviewerAnalysisData, optionalVariant(v)); }

    /// @return the stored insights; an empty list when there are none or when the stored
    /// bytes cannot be read (the error is then kept in insightLoadError()).
    [[nodiscard]] QList<AIInsight> insights() const;
    /// @return why the last read of insights() failed, or nullopt.
    [[nodiscard]] std::optional<QString> insightLoadError() const { return m_insightLoadError; }
    /// Stores @p insights, unless the stored bytes cannot be read: those are kept for a
    /// later reader, and nothing is written. @return whether the list was stored.
    bool setInsights(const QList<AIInsight> &insights);
    /// Stores @p insights even over stored bytes that cannot be read.
    void overwriteInsights(const QList<AIInsight> &insights);

    [[nodiscard]] std::optional<InterviewAnalysis> analysis() const;
    /// No analysis stores the JSON literal null.
    void setAnalysis(const std::optional<InterviewAnalysis> &analysis);
    [[nodiscard]] std::optional<InterviewerAnalysis> interviewerAnalysis() const;
    void setInterviewerAnalysis(const std::optional<InterviewerAnalysis> &analysis);

    /// @return the transcript; read from the file on first access.
    [[nodiscard]] QList<TranscriptSegment *> segments() const;
    /// @return how many segments the transcript has, without reading it from the file.
    [[nodiscard]] qsizetype segmentCount() const { return toManyCount(Segments); }

    /// @return the recorded length in seconds of a completed interview: how long its capture
    /// ran, or the latest segment end (ms) / 1000 when that is later or the length was not
    /// kept; nullopt otherwise. The transcript alone ends with the last words understood, so
    /// a silent last stretch would not count.
    [[nodiscard]] std::optional<double> recordedDuration() const;
    /// @return where a pending interview's start stands relative to @p now.
    [[nodiscard]] std::optional<ScheduleTiming> scheduleTiming(const QDateTime &now) const;
    [[nodiscard]] std::optional<ScheduleTiming> scheduleTiming() const;
    /// @return the label of a speaker identifier (compared exactly).
    [[nodiscard]] QString speakerDisplayName(const QString &speakerId) const;

private:
    struct Materialized
    {
    };
    explicit Interview(Materialized);

    mutable std::optional<QString> m_insightLoadError;
    mutable bool m_insightsSettled = false;
};
