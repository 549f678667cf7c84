// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"
#include "model/RawEnum.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Candidate;

/// @brief One dated entry of a candidate's history.
class CandidateTimelineEvent : public PersistentModel
{
    Q_OBJECT
public:
    enum class Kind {
        Added, ResumeAnalyzed, StatusChanged, InterviewCompleted, NoteAdded, Reassigned, HandedOff, ReportGenerated,
        PrepGenerated,
    };

    enum Attribute { KindRaw, Title, AiSummary, Metadata, OccurredAt };
    enum ToOne { CandidateRef };

    struct Fields
    {
        Candidate *candidate = nullptr;
        Kind kind = Kind::Added;
        QString title;
        std::optional<QString> aiSummary;
        std::optional<QString> metadata;
        QDateTime occurredAt;
    };

    explicit CandidateTimelineEvent(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] Candidate *candidate() const;
    void setCandidate(Candidate *candidate);
    /// The stored kind text, kept as received even when it names no kind.
    [[nodiscard]] QString kindRaw() const { return text(KindRaw); }
    void setKindRaw(const QString &v) { setValue(KindRaw, v); }
    /// @return the kind named by `kindRaw`; any other text reads as `added`.
    [[nodiscard]] Kind kind() const;
    [[nodiscard]] QString title() const { return text(Title); }
    void setTitle(const QString &v) { setValue(Title, v); }
    [[nodiscard]] std::optional<QString> aiSummary() const { return optionalText(AiSummary); }
    void setAiSummary(const std::optional<QString> &v) { setValue(AiSummary, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> metadata() const { return optionalText(Metadata); }
    void setMetadata(const std::optional<QString> &v) { setValue(Metadata, optionalVariant(v)); }
    [[nodiscard]] QDateTime occurredAt() const { return date(OccurredAt); }
    void setOccurredAt(const QDateTime &v) { setValue(OccurredAt, v); }

    /// @return the symbol name every timeline view draws for @p kind.
    [[nodiscard]] static QString symbolName(Kind kind);
    /// @return the hue (0 to 1) of @p kind's colour, drawn at saturation 0.6, brightness 0.75.
    [[nodiscard]] static double hue(Kind kind);

private:
    struct Materialized
    {
    };
    explicit CandidateTimelineEvent(Materialized);
};

template<>
struct EnumTraits<CandidateTimelineEvent::Kind>
{
    using K = CandidateTimelineEvent::Kind;
    static constexpr std::array<EnumCase<K>, 9> cases{{
        {K::Added, "added"},
        {K::ResumeAnalyzed, "resumeAnalyzed"},
        {K::StatusChanged, "statusChanged"},
        {K::InterviewCompleted, "interviewCompleted"},
        {K::NoteAdded, "noteAdded"},
        {K::Reassigned, "reassigned"},
        {K::HandedOff, "handedOff"},
        {K::ReportGenerated, "reportGenerated"},
        {K::PrepGenerated, "prepGenerated"},
    }};
};
