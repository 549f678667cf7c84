// SPDX-License-Identifier: MIT
#pragma once

#include "export/ExportJson.h"
#include "export/ExportRecords.h"
#include "model/CalibrationProfile.h"
#include "model/InterviewPrepGuide.h"
#include "model/MatchResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records of a workspace backup beside its interviews (ExportRecords.h): plain values
// copied from the store (WorkspaceRecordBuilder.h) only to be written as JSON. As in every
// export record, each field's JSON key is its name, an absent optional value leaves its key
// out, an empty array is written as [] and the writer sorts the keys. Records never refer
// to each other by sync id: a link is written as the other record's name or title.

/// @brief The signed-in account.
struct ExportableUser
{
    QString tokenIdentifier;
    QString email;
    std::optional<QString> name;
    std::optional<QString> companyName;
    std::optional<QString> role;
    std::optional<QString> interviewFrequency;
    std::optional<QString> timezone;
    std::optional<QString> teamSize;
    std::optional<QString> primaryUseCase;
    bool setupCompleted = false;
    QDateTime createdAt;
    /// The creation time when the user has no update time.
    QDateTime updatedAt;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One of the user's organizations.
struct ExportableOrganization
{
    std::optional<QString> syncID;
    QString name;
    QString iconName;
    double colorHue = 0;
    qint64 sortOrder = 0;
    QDateTime createdAt;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One member of an organization.
struct ExportableTeamMember
{
    std::optional<QString> syncID;
    std::optional<QString> organizationName;
    QString name;
    QString email;
    /// The stored role text, whatever it holds ("recruiter", "interviewer", "hiring_manager").
    QString role;
    QString avatarInitials;
    double colorHue = 0;
    QDateTime createdAt;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One role.
struct ExportableJobPosting
{
    std::optional<QString> syncID;
    std::optional<QString> organizationName;
    QString title;
    std::optional<QString> department;
    QString roleDescription;
    QStringList mustHaveSkills;
    QStringList niceToHaveSkills;
    std::optional<CalibrationProfile> calibrationProfile;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One folder of interviews.
struct ExportableInterviewFolder
{
    std::optional<QString> syncID;
    std::optional<QString> organizationName;
    QString name;
    QString iconName;
    double colorHue = 0;
    qint64 sortOrder = 0;
    QDateTime createdAt;
    /// The creation time when the folder has no update time.
    QDateTime updatedAt;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One recorded consent acknowledgement.
struct ExportableConsentLog
{
    QString consentType;
    bool acknowledged = false;
    QDateTime timestamp;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One entry of a candidate's history.
struct ExportableTimelineEvent
{
    /// The stored kind text ("added", "statusChanged", …), whatever it holds.
    QString kind;
    QString title;
    std::optional<QString> aiSummary;
    std::optional<QString> metadata;
    QDateTime occurredAt;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @brief One candidate with its history.
struct ExportableCandidate
{
    std::optional<QString> syncID;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> linkedInURL;
    std::optional<QString> portfolioURL;
    std::optional<QString> source;
    std::optional<QString> timezone;
    /// The stored pipeline status text ("new", "screening", …).
    QString status;
    std::optional<qint64> matchScore;
    std::optional<MatchResult> matchDetails;
    std::optional<QString> extractedRole;
    std::optional<QString> extractedExperience;
    std::optional<QString> extractedSummary;
    QStringList extractedSkills;
    /// The title of the candidate's role.
    std::optional<QString> posting;
    /// The name of the member the candidate is assigned to.
    std::optional<QString> assignedTo;
    std::optional<QString> resumeText;
    std::optional<QString> resumeFileName;
    std::optional<QString> resumeURL;
    std::optional<QString> notes;
    std::optional<QString> smartReportText;
    std::optional<InterviewPrepGuide> prepGuide;
    QDateTime addedAt;
    QDateTime updatedAt;
    /// Oldest first.
    QList<ExportableTimelineEvent> timelineEvents;

    [[nodiscard]] ExportJsonValue toJson() const;
};

/// @return @p profile as a backup writes it: its own keys, its time as a date like every
/// other date of the document.
[[nodiscard]] ExportJsonValue calibrationProfileJson(const CalibrationProfile &profile);
