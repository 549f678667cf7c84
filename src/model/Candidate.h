// SPDX-License-Identifier: MIT
#pragma once

#include "model/InterviewPrepGuide.h"
#include "model/MatchResult.h"
#include "model/PersistentModel.h"
#include "model/PipelineStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class CandidateTimelineEvent;
class Interview;
class JobPosting;
class TeamMember;

/// @brief One person in the hiring pipeline, with résumé, match, status, notes, report,
/// prep guide, assignee, interviews and timeline.
class Candidate : public PersistentModel
{
    Q_OBJECT
public:
    enum Attribute {
        SyncID, Name, Email, Phone, LinkedInURL, PortfolioURL, Source, Timezone, ResumeText, ResumeFileName, ResumeURL,
        ExtractedRole, ExtractedExperience, ExtractedSummary, ExtractedSkillsData, MatchScore, MatchDetailsData, Status,
        Notes, SmartReportText, SmartReportGeneratedAt, PrepGuideData, PrepGuideGeneratedAt, AddedAt, UpdatedAt,
    };
    enum ToOne { JobPostingRef, AssignedToRef };
    enum ToMany { Interviews, TimelineEvents };

    struct Fields
    {
        std::optional<QString> syncID;
        JobPosting *jobPosting = nullptr;
        QString name;
        std::optional<QString> email;
        std::optional<QString> phone;
        PipelineStatus status = PipelineStatus::New;
        QDateTime addedAt;
    };

    /// `updatedAt` starts equal to `addedAt`.
    explicit Candidate(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] std::optional<QString> syncID() const { return optionalText(SyncID); }
    void setSyncID(const std::optional<QString> &v) { setValue(SyncID, optionalVariant(v)); }
    [[nodiscard]] JobPosting *jobPosting() const;
    void setJobPosting(JobPosting *jobPosting);
    [[nodiscard]] TeamMember *assignedTo() const;
    void setAssignedTo(TeamMember *member);
    [[nodiscard]] QString name() const { return text(Name); }
    void setName(const QString &v) { setValue(Name, v); }

#define VELQ_OPTIONAL_TEXT(getter, setter, attribute)                                                   \
    [[nodiscard]] std::optional<QString> getter() const { return optionalText(attribute); }             \
    void setter(const std::optional<QString> &v) { setValue(attribute, optionalVariant(v)); }
    VELQ_OPTIONAL_TEXT(email, setEmail, Email)
    VELQ_OPTIONAL_TEXT(phone, setPhone, Phone)
    VELQ_OPTIONAL_TEXT(linkedInURL, setLinkedInURL, LinkedInURL)
    VELQ_OPTIONAL_TEXT(portfolioURL, setPortfolioURL, PortfolioURL)
    VELQ_OPTIONAL_TEXT(source, setSource, Source)
    VELQ_OPTIONAL_TEXT(timezone, setTimezone, Timezone)
    VELQ_OPTIONAL_TEXT(resumeText, setResumeText, ResumeText)
    VELQ_OPTIONAL_TEXT(resumeFileName, setResumeFileName, ResumeFileName)
    VELQ_OPTIONAL_TEXT(resumeURL, setResumeURL, ResumeURL)
    VELQ_OPTIONAL_TEXT(extractedRole, setExtractedRole, ExtractedRole)
    VELQ_OPTIONAL_TEXT(extractedExperience, setExtractedExperience, ExtractedExperience)
    VELQ_OPTIONAL_TEXT(extractedSummary, setExtractedSummary, ExtractedSummary)
    VELQ_OPTIONAL_TEXT(notes, setNotes, Notes)
    VELQ_OPTIONAL_TEXT(smartReportText, setSmartReportText, SmartReportText)
#undef VELQ_OPTIONAL_TEXT

    [[nodiscard]] std::optional<QByteArray> extractedSkillsData() const { return bytes(ExtractedSkillsData); }
    void setExtractedSkillsData(const std::optional<QByteArray> &v) { setValue(ExtractedSkillsData, optionalVariant(v)); }
    [[nodiscard]] std::optional<qint64> matchScore() const { return optionalInteger(MatchScore); }
    void setMatchScore(const std::optional<qint64> &v) { setValue(MatchScore, optionalVariant(v)); }
    [[nodiscard]] std::optional<QByteArray> matchDetailsData() const { return bytes(MatchDetailsData); }
    void setMatchDetailsData(const std::optional<QByteArray> &v) { setValue(MatchDetailsData, optionalVariant(v)); }
    /// @return the status, or nullopt when the stored text names none (kept as it is).
    [[nodiscard]] std::optional<PipelineStatus> status() const { return fromRawValue<PipelineStatus>(statusRaw()); }
    [[nodiscard]] QString statusRaw() const { return text(Status); }
    void setStatus(PipelineStatus v) { setValue(Status, rawValue(v)); }
    /// Stores a status text as received (from sync or a newer version) without judging it.
    void setStatusRaw(const QString &v) { setValue(Status, v); }
    [[nodiscard]] std::optional<QDateTime> smartReportGeneratedAt() const { return optionalDate(SmartReportGeneratedAt); }
    void setSmartReportGeneratedAt(const std::optional<QDateTime> &v) { setValue(SmartReportGeneratedAt, optionalVariant(v)); }
    [[nodiscard]] std::optional<QByteArray> prepGuideData() const { return bytes(PrepGuideData); }
    void setPrepGuideData(const std::optional<QByteArray> &v) { setValue(PrepGuideData, optionalVariant(v)); }
    [[nodiscard]] std::optional<QDateTime> prepGuideGeneratedAt() const { return optionalDate(PrepGuideGeneratedAt); }
    void setPrepGuideGeneratedAt(const std::optional<QDateTime> &v) { setValue(PrepGuideGeneratedAt, optionalVariant(v)); }
    [[nodiscard]] QDateTime addedAt() const { return date(AddedAt); }
    void setAddedAt(const QDateTime &v) { setValue(AddedAt, v); }
    [[nodiscard]] QDateTime updatedAt() const { return date(UpdatedAt); }
    void setUpdatedAt(const QDateTime &v) { setValue(UpdatedAt, v); }

    [[nodiscard]] QList<Interview *> interviews() const;
    [[nodiscard]] QList<CandidateTimelineEvent *> timelineEvents() const;

    /// Skill names from the résumé; empty when absent or unreadable.
    [[nodiscard]] QStringList extractedSkills() const;
    /// Stores the list and stamps `updatedAt`.
    void setExtractedSkills(const QStringList &skills);
    /// The stored match, decoded again only when its data changed since the last call (the
    /// decoded match is kept with the bytes it came from).
    [[nodiscard]] std::optional<MatchResult> matchDetails() const;
    /// How often matchDetails() decoded the stored data: once per change of it, however many
    /// read the match.
    [[nodiscard]] int matchDecodes() const { return m_matchDecodes; }
    /// Stores the result (none as JSON null) and stamps `updatedAt`.
    void setMatchDetails(const std::optional<MatchResult> &details);
    [[nodiscard]] std::optional<InterviewPrepGuide> prepGuide() const;
    /// Stores the guide (none as JSON null) and stamps `updatedAt`.
    void setPrepGuide(const std::optional<InterviewPrepGuide> &guide);

    /// @return the most recent interview by `createdAt`; among equal times the first in
    /// relationship order.
    [[nodiscard]] Interview *latestInterview() const;
    /// @return whether the candidate belongs to the workspace of @p organizationID and
    /// @p userID (each unrestricted when absent): through its posting when it has one,
    /// else through any of its interviews.
    [[nodiscard]] bool isVisible(const std::optional<PersistentIdentifier> &organizationID,
                                 const std::optional<PersistentIdentifier> &userID) const;

private:
    struct Materialized
    {
    };
    explicit Candidate(Materialized);

    /// matchDetails()'s last decoding and the stored bytes it was decoded from; the bytes
    /// are shared with the record's, so while they are the same buffer nothing changed.
    mutable QByteArray m_matchDecodedFrom;
    mutable std::optional<MatchResult> m_decodedMatch;
    mutable bool m_matchDecoded = false;
    mutable int m_matchDecodes = 0;
};
