// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"

#include <QList>
#include <QString>

#include <optional>

class Candidate;
class JobPosting;

/// @brief Who else in the workspace holds a skill, and which roles ask for it: the lists
/// of a skill row's connections.
namespace SkillConnections {

/// The confidence from which another candidate's found skill makes them a strong candidate.
inline constexpr double kStrongConfidence = 0.6;
/// How many strong candidates are listed and compared.
inline constexpr int kShownCandidates = 5;

/// One other candidate holding the skill.
struct Entry
{
    Candidate *candidate = nullptr;
    PersistentIdentifier id;
    QString name;
    std::optional<QString> role;
    double confidence = 0;
};

/// A role that asks for the skill: as a must-have, or else as a nice-to-have.
struct RequiringPosting
{
    PersistentIdentifier id;
    QString title;
    bool mustHave = false;
};

/// Whether two skill names are the same skill: equal when letter case is set aside (" Go"
/// and "go" differ).
[[nodiscard]] bool sameSkill(const QString &a, const QString &b);

/// The candidates of @p candidates (in their order), other than @p current, whose first
/// match of @p skill was found with a confidence of 0.6 or more, the most confident first
/// (equal confidences keep the list's order). A candidate without readable match details
/// is left out. Uncapped: a view shows the first kShownCandidates.
[[nodiscard]] QList<Entry> strongCandidates(const QString &skill, const QList<Candidate *> &candidates,
                                            const std::optional<PersistentIdentifier> &current);

/// The postings of @p postings (in their order) that list @p skill: must-have when either
/// list's must-have part holds it (a skill in both lists counts as must-have), else
/// nice-to-have; the others are left out.
[[nodiscard]] QList<RequiringPosting> requiringPostings(const QString &skill, const QList<JobPosting *> &postings);

/// A confidence as a whole percentage, the fraction dropped ("99%" for 0.999); held to
/// 0…100.
[[nodiscard]] QString percentText(double confidence);

} // namespace SkillConnections
