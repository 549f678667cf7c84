// SPDX-License-Identifier: MIT
#pragma once

#include "model/PipelineStatus.h"
#include "SkillBadgeStatus.h"
#include "model/SkillMatch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Candidate;

/// @brief What the candidate card shows of one candidate: the score (or none), the name,
/// the role read from the résumé, the candidate's own role in the workspace, the first three
/// skill matches with a "+N" for the rest, and the pipeline status with its colour.
///
/// Read afresh from the record whenever the card's row changes; the card itself only draws
/// these values (CandidateCardView.qml, given toVariantMap()).
struct CandidateCardContent
{
    /// How many skill badges the card draws before it counts the rest.
    static constexpr int kVisibleSkills = 3;

    struct Badge
    {
        QString skill;
        SkillBadgeStatus::Status status = SkillBadgeStatus::Missing;
        friend bool operator==(const Badge &, const Badge &) = default;
    };

    QString name;
    QString role;              ///< from the résumé; empty when absent or empty
    bool hasPosting = false;
    QString postingTitle;
    std::optional<qint64> score;
    QList<Badge> badges;       ///< at most kVisibleSkills, in stored order
    QString moreSkillsText;    ///< "+N" for the matches beyond the badges; empty when none
    QString statusRaw;         ///< as stored
    QString statusName;        ///< in the interface language
    QString statusTone;        ///< the status colour's name in Theme ("teal", …)

    [[nodiscard]] static CandidateCardContent of(const Candidate &candidate);
    /// The colour of @p status by its name in Theme: new teal, screening orange, interviewed
    /// purple, offered green, rejected red; gray for a status text this version does not know.
    [[nodiscard]] static QString toneOf(std::optional<PipelineStatus> status);
    /// For QML: every field by its name; "score" is -1 and "hasScore" false when unscored;
    /// "badges" is a list of {skill, status} maps (status: a SkillBadgeStatus value).
    [[nodiscard]] QVariantMap toVariantMap() const;

    friend bool operator==(const CandidateCardContent &, const CandidateCardContent &) = default;
};

/// @brief The pipeline status colours for QML: `Theme[StatusTones.of(statusRaw)]` is a status's
/// colour (the list's cards, the comparison, the detail sheet's chips, the funnel); the funnel's
/// second colour is the same at 70 % opacity.
class StatusTones : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StatusTones(QObject *parent = nullptr);
    /// The Theme colour name of the status stored as @p statusRaw.
    Q_INVOKABLE [[nodiscard]] static QString of(const QString &statusRaw);
};
