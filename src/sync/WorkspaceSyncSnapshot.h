// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// @brief An instant in a snapshot: seconds since 2001-01-01 00:00:00 UTC, kept as the
/// double the document carries so that it round-trips exactly.
struct SnapshotDate
{
    // Zero is the start of 2001, which is 978307200 in Unix seconds; 86400.0 is one day later, and
    // earlier instants are negative.
    double seconds = 0.0;

    [[nodiscard]] static SnapshotDate fromDateTime(const QDateTime &date);
    [[nodiscard]] static std::optional<SnapshotDate> fromDateTime(const std::optional<QDateTime> &date);
    /// @return the instant, rounded to the millisecond, in UTC.
    [[nodiscard]] QDateTime toDateTime() const;
    // Compares the doubles exactly. Since toDateTime rounds to the millisecond, a date taken
    // through QDateTime and back can come out unequal to the one first read.
    bool operator==(const SnapshotDate &) const = default;
};
[[nodiscard]] std::optional<QDateTime> toDateTime(const std::optional<SnapshotDate> &date);

// The records of a workspace snapshot. Field names are the document's keys; a field that
// names another record holds that record's syncID.

struct UserSyncRecord
{
    QString email;
    std::optional<QString> name;
    std::optional<QString> companyName;
    std::optional<QString> role;
    std::optional<QString> interviewFrequency;
    std::optional<QString> timezone;
    std::optional<QString> teamSize;
    std::optional<QString> primaryUseCase;
    bool setupCompleted = false;
    SnapshotDate createdAt;
    SnapshotDate updatedAt; ///< the record's createdAt when the document lacks it
    bool operator==(const UserSyncRecord &) const = default;
};

// Has no sync identifier, so one entry can be told from another by its content alone.
struct ConsentLogSyncRecord
{
    QString consentType;
    bool acknowledged = false;
    SnapshotDate timestamp;
    bool operator==(const ConsentLogSyncRecord &) const = default;
};

struct OrganizationSyncRecord
{
    // The value that organizationSyncID in other records points to. It is plain text, and nothing
    // in these types checks that a reference finds its record.
    QString syncID;
    QString name;
    QString iconName;
    double colorHue = 0.0;
    qint64 sortOrder = 0;
    SnapshotDate createdAt;
    bool operator==(const OrganizationSyncRecord &) const = default;
};

struct TeamMemberSyncRecord
{
    QString syncID;
    // Required here and in a job posting, while folders and interviews may leave it out.
    QString organizationSyncID;
    QString name;
    QString email;
    QString roleRaw;
    QString avatarInitials;
    double colorHue = 0.0;
    SnapshotDate createdAt;
    bool operator==(const TeamMemberSyncRecord &) const = default;
};

struct JobPostingSyncRecord
{
    QString syncID;
    QString organizationSyncID;
    QString title;
    std::optional<QString> department;
    QString roleDescription;
    // The skills and the calibration travel as raw bytes that these types do not interpret. An
    // absent value and an empty array are different things, and operator== tells them apart.
    std::optional<QByteArray> mustHaveSkillsData;
    std::optional<QByteArray> niceToHaveSkillsData;
    std::optional<QByteArray> calibrationData;
    // A record built without setting this counts as an active posting.
    bool isActive = true;
    SnapshotDate createdAt;
    SnapshotDate updatedAt;
    bool operator==(const JobPostingSyncRecord &) const = default;
};

struct InterviewFolderSyncRecord
{
    QString syncID;
    // Absent when the folder belongs to no organization.
    std::optional<QString> organizationSyncID;
    QString name;
    QString iconName;
    double colorHue = 0.0;
    qint64 sortOrder = 0;
    SnapshotDate createdAt;
    SnapshotDate updatedAt;
    bool operator==(const InterviewFolderSyncRecord &) const = default;
};

// Lives inside its candidate's record, so it carries neither an identifier of its own nor a
// reference back to the candidate.
struct CandidateTimelineEventSyncRecord
{
    QString kindRaw;
    QString title;
    std::optional<QString> aiSummary;
    std::optional<QString> metadata;
    SnapshotDate occurredAt;
    bool operator==(const CandidateTimelineEventSyncRecord &) const = default;
};

struct CandidateSyncRecord
{
    QString syncID;
    // Optional because a candidate can also enter the snapshot through an interview, without any
    // posting.
    std::optional<QString> jobPostingSyncID;
    std::optional<QString> assignedMemberSyncID;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> linkedInURL;
    std::optional<QString> portfolioURL;
    std::optional<QString> source;
    std::optional<QString> timezone;
    std::optional<QString> resumeText;
    std::optional<QString> resumeFileName;
    std::optional<QString> resumeURL;
    std::optional<QString> extractedRole;
    std::optional<QString> extractedExperience;
    std::optional<QString> extractedSummary;
    std::optional<QByteArray> extractedSkillsData;
    // Absent means there is no score, which is not the same as a score of 0.
    std::optional<qint64> matchScore;
    std::optional<QByteArray> matchDetailsData;
    QString statusRaw;
    std::optional<QString> notes;
    std::optional<QString> smartReportText;
    std::optional<SnapshotDate> smartReportGeneratedAt;
    std::optional<QByteArray> prepGuideData;
    std::optional<SnapshotDate> prepGuideGeneratedAt;
    SnapshotDate addedAt;
    SnapshotDate updatedAt;
    // Order counts in operator==: the same events listed in another order make two records
    // unequal, so they need a steady sort.
    QList<CandidateTimelineEventSyncRecord> timelineEvents;
    bool operator==(const CandidateSyncRecord &) const = default;
};

struct TranscriptSegmentSyncRecord
{
    std::optional<QString> externalId;
    QString speakerId;
    QString text;
    QString originalText;
    QString displayText;
    std::optional<QString> sourceLanguageCode;
    std::optional<QString> displayLanguageCode;
    QString translationStatusRaw;
    // An offset in milliseconds, unlike the seconds of SnapshotDate: 1500.0 is one and a half
    // seconds.
    double startTime = 0.0; ///< milliseconds
    std::optional<double> endTime; ///< milliseconds
    std::optional<double> confidence;
    bool isEdited = false;
    // Separate from isEdited; the type itself does not tie the two together.
    std::optional<SnapshotDate> editedAt;
    bool isFinal = false;
    bool operator==(const TranscriptSegmentSyncRecord &) const = default;
};

struct InterviewSyncRecord
{
    QString syncID;
    std::optional<QString> organizationSyncID;
    std::optional<QString> candidateSyncID;
    std::optional<QString> jobPostingSyncID;
    std::optional<QString> folderSyncID;
    std::optional<QString> title;
    std::optional<QString> candidateName;
    QString statusRaw;
    std::optional<QString> resumeText;
    std::optional<QString> preferredAudioModeRaw;
    QString speakerNameSystem;
    QString speakerNameMicrophone;
    QString speakerNameUnknown;
    bool isArchived = false;
    std::optional<SnapshotDate> archivedAt;
    SnapshotDate createdAt;
    SnapshotDate updatedAt;
    std::optional<SnapshotDate> scheduledAt;
    std::optional<QString> calendarEventIdentifier;
    std::optional<SnapshotDate> calendarSyncedAt;
    std::optional<QByteArray> insightsData;
    std::optional<QByteArray> analysisData;
    std::optional<QByteArray> interviewerAnalysisData;
    std::optional<qint64> roundNumber;
    QList<TranscriptSegmentSyncRecord> segments;
    bool operator==(const InterviewSyncRecord &) const = default;
};

/// @brief The whole workspace of one account as one document: the unit of cloud sync.
struct WorkspaceSyncSnapshot
{
    /// The document layout this build writes and the newest it understands.
    static constexpr qint64 kSchemaVersion = 2;

    // Starts at the version this build writes, but is an ordinary field so that a document read in
    // can carry its own number, to be compared with kSchemaVersion.
    qint64 schemaVersion = kSchemaVersion;
    // Takes part in operator== like the other fields, so two exports of an unchanged workspace
    // made at different moments are not equal as whole snapshots.
    SnapshotDate exportedAt;
    QString sourceDeviceID;
    QString tokenIdentifier;
    UserSyncRecord user;
    QList<ConsentLogSyncRecord> consentLogs;
    // From here on, references point to records of earlier lists: taking the lists in this order
    // meets an organization before its postings, a posting before its candidates and a candidate
    // before its interviews. The prune functions are laid out the other way round, with interviews
    // first and organizations last.
    QList<OrganizationSyncRecord> organizations;
    QList<TeamMemberSyncRecord> teamMembers;
    QList<JobPostingSyncRecord> jobPostings;
    QList<InterviewFolderSyncRecord> interviewFolders;
    QList<CandidateSyncRecord> candidates;
    QList<InterviewSyncRecord> interviews;
    bool operator==(const WorkspaceSyncSnapshot &) const = default;
};
