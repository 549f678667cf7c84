// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// @brief The skills of a comparison lined up across its candidates: which of a candidate's
/// match entries answers for each compared skill, and who leads in each.
///
/// Built once from the role's two skill lists and each candidate's entries (decoded once by
/// the caller); every question after that is answered from tables. A skill's key is its text
/// trimmed and lower-cased; where a list drops repeated skills the first text met keeps its
/// place and written form. An entry answers for a skill when their keys are equal, else
/// (first such entry in stored order) when one text contains the other, ignoring case. Every
/// entry takes part whether it was found or not; a candidate whose match details could not
/// be read has no entries.
///
/// Confidences are bounded to 0…1 when read (a value that is not a number counts as 0), so
/// a damaged value draws a sane bar and percentage and cannot win every lead.
class ComparisonMatrix
{
public:
    struct Entry
    {
        QString skill;
        double confidence = 0;
    };
    /// The rows of one posting list or of the other skills.
    enum class Section { MustHave, NiceToHave, Other };

    ComparisonMatrix() = default;
    ComparisonMatrix(const QStringList &mustHave, const QStringList &niceToHave, const QList<QList<Entry>> &entries);

    [[nodiscard]] int candidateCount() const { return int(m_entries.size()); }
    /// Every compared skill: the posting's must-have, then nice-to-have skills, then each
    /// candidate's entries in column order, repeats dropped.
    [[nodiscard]] const QStringList &allSkills() const { return m_allSkills; }
    /// The compared skills of one section, as indexes into allSkills(), in its order. A skill
    /// in both posting lists is in both posting sections.
    [[nodiscard]] const QList<int> &skills(Section section) const;
    [[nodiscard]] QStringList skillTexts(Section section) const;
    /// The entry of @p candidate that answers for compared skill @p skill, or none.
    [[nodiscard]] std::optional<Entry> entry(int skill, int candidate) const;
    /// The highest confidence of any candidate's entry for @p skill; 0 when nobody has one.
    [[nodiscard]] double bestConfidence(int skill) const { return m_best.value(skill); }
    /// Whether @p candidate leads in @p skill: it has an entry with the best confidence and
    /// at least two candidates have an entry. Ties all lead.
    [[nodiscard]] bool isBest(int candidate, int skill) const;
    /// The skills of @p section with an entry for @p candidate (for Other: the only rows).
    [[nodiscard]] QList<int> matchedSkills(Section section, int candidate) const;
    /// The skills in which @p candidate leads, over must-have, nice-to-have and other skills:
    /// a skill in both posting lists counts twice.
    [[nodiscard]] int leadCount(int candidate) const { return m_leads.value(candidate); }

    /// The skill key: trimmed, lower-cased.
    [[nodiscard]] static QString skillKey(const QString &skill);
    /// @p confidence bounded to 0…1; not a number gives 0.
    [[nodiscard]] static double boundedConfidence(double confidence);
    /// The percentage shown for a confidence: bounded, times 100, cut towards zero (0.29 gives 29).
    [[nodiscard]] static int percent(double confidence);

private:
    /// One candidate's entries with their keys worked out once.
    struct Lookup
    {
        QStringList keys;            ///< per entry
        QHash<QString, int> firstOf; ///< key → first entry with it
    };
    [[nodiscard]] static Lookup lookupOf(const QList<Entry> &entries);
    [[nodiscard]] static int answeringEntry(const QList<Entry> &entries, const Lookup &lookup, const QString &skill,
                                           const QString &key);

    QList<QList<Entry>> m_entries;
    QStringList m_allSkills;
    QList<int> m_mustHave;
    QList<int> m_niceToHave;
    QList<int> m_other;
    /// Per compared skill, per candidate: the index of the answering entry, or -1.
    QList<QList<int>> m_answers;
    QList<double> m_best;
    QList<int> m_holders; ///< per compared skill: how many candidates have an entry
    QList<int> m_leads;
};
