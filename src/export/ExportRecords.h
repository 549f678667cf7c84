// SPDX-License-Identifier: MIT
#pragma once

#include "export/ExportJson.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records of one interview as an export file holds it: plain values copied from the
// store (ExportRecordBuilder.h) to be written as JSON. They read back from their JSON too:
// a missing required key or a value of another type fails, a missing or null optional key
// is absent, unknown keys are ignored. Every field's JSON key is its
// name; an absent optional value leaves its key out (never null); an empty array is
// written as []. The writer sorts the keys.

/// @brief One source cited by a reasoning step.
struct ExportableStepCitation
{
    QString source;
    std::optional<QString> quote;
    std::optional<QString> detail;

    [[nodiscard]] ExportJsonValue toJson() const;
    /// Reads the record back from its JSON. @throws Json::JsonError.
    [[nodiscard]] static ExportableStepCitation fromJson(const QJsonObject &o);
};

/// @brief One reasoning step of an insight.
struct ExportableAgentStep
{
    /// "listening", "detected", "crossRef", "analyzing", "verdict" or "suggestion".
    QString kind;
    QString label;
    std::optional<QString> detail;
    QStringList keywords;
    std::optional<QString> reasoning;
    QList<ExportableStepCitation> citations;

    [[nodiscard]] ExportJsonValue toJson() const;
    /// Reads the record back from its JSON. @throws Json::JsonError.
    [[nodiscard]] static ExportableAgentStep fromJson(const QJsonObject &o);
};

/// @brief One live insight.
struct ExportableInsight
{
    /// "followUp", "contradiction", "resumeMatch" or "flag".
    QString type;
    QString title;
    QString body;
    /// "low", "medium" or "high".
    QString urgency;
    /// "confirmed", "mismatch" or "uncertain"; absent when the insight has no verdict.
    std::optional<QString> verdict;
    QDateTime timestamp;
    QStringList keywords;
    std::optional<QString> highlightedQuote;
    std::optional<QString> reasoning;
    std::optional<QString> citation;
    QStringList references;
    QList<ExportableAgentStep> agentSteps;

    [[nodiscard]] ExportJsonValue toJson() const;
    /// Reads the record back from its JSON. @throws Json::JsonError.
    [[nodiscard]] static ExportableInsight fromJson(const QJsonObject &o);
};

/// @brief One transcript utterance; times in milliseconds as stored.
struct ExportableSegment
{
    std::optional<QString> externalId;
    QString speakerId;
    QString speakerName;
    QString text;
    QString originalText;
    QString displayText;
    std::optional<QString> sourceLanguageCode;
    std::optional<QString> displayLanguageCode;
    QString translationStatus;
    double startTime = 0;
    std::optional<double> endTime;
    std::optional<double> confidence;
    bool isFinal = true;
    bool isEdited = false;
    std::optional<QDateTime> editedAt;

    [[nodiscard]] ExportJsonValue toJson() const;
    /// Reads the record back from its JSON. @throws Json::JsonError.
    [[nodiscard]] static ExportableSegment fromJson(const QJsonObject &o);
};

/// @brief The interview's labels of its three speaker sides.
struct ExportableSpeakerNames
{
    QString system;
    QString microphone;
    QString unknown;

    [[nodiscard]] ExportJsonValue toJson() const;
    /// Reads the record back from its JSON. @throws Json::JsonError.
    [[nodiscard]] static ExportableSpeakerNames fromJson(const QJsonObject &o);
};

/// @brief One interview: the root of a single-interview export file, and one element of a
/// workspace backup's "interviews".
struct ExportableInterview
{
    std::optional<QString> syncID;
    std::optional<QString> title;
    std::optional<QString> candidateName;
    std::optional<QString> organizationName;
    std::optional<QString> postingTitle;
    std::optional<QString> folderName;
    /// The stored status text ("pending", "in_progress", "completed", "no_show", "cancelled").
    QString status;
    bool isArchived = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> scheduledAt;
    std::optional<qint64> roundNumber;
    ExportableSpeakerNames speakerNames;
    std::optional<QString> resumeText;
    /// In transcript order (sortTranscriptSegments()).
    QList<ExportableSegment> segments;
    /// In stored order.
    QList<ExportableInsight> insights;
    std::optional<InterviewAnalysis> analysis;
    std::optional<InterviewerAnalysis> interviewerAnalysis;

    [[nodiscard]] ExportJsonValue toJson() const;
    /// Reads the record back from its JSON. @throws Json::JsonError.
    [[nodiscard]] static ExportableInterview fromJson(const QJsonObject &o);
};
