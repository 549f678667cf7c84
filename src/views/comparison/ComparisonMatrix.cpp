// SPDX-License-Identifier: MIT
#include "ComparisonMatrix.h"

#include <QSet>

#include <cmath>

ComparisonMatrix::ComparisonMatrix(const QStringList &mustHave, const QStringList &niceToHave,
                                   const QList<QList<Entry>> &entries)
{
    m_entries.reserve(entries.size());
    for (const QList<Entry> &list : entries) {
        QList<Entry> bounded = list;
        for (Entry &e : bounded)
            e.confidence = boundedConfidence(e.confidence);
        m_entries.append(bounded);
    }

    // Every compared skill, first written form of each key.
    QSet<QString> seen;
    QList<QString> keys;
    auto add = [&](const QString &skill) {
        const QString key = skillKey(skill);
        if (seen.contains(key))
            return;
        seen.insert(key);
        keys.append(key);
        m_allSkills.append(skill);
    };
    for (const QString &s : mustHave)
        add(s);
    for (const QString &s : niceToHave)
        add(s);
    for (const QList<Entry> &list : std::as_const(m_entries)) {
        for (const Entry &e : list)
            add(e.skill);
    }

    QSet<QString> mustKeys;
    for (const QString &s : mustHave)
        mustKeys.insert(skillKey(s));
    QSet<QString> niceKeys;
    for (const QString &s : niceToHave)
        niceKeys.insert(skillKey(s));
    for (int i = 0; i < int(keys.size()); ++i) {
        const bool must = mustKeys.contains(keys.at(i));
        const bool nice = niceKeys.contains(keys.at(i));
        if (must)
            m_mustHave.append(i);
        if (nice)
            m_niceToHave.append(i);
        if (!must && !nice)
            m_other.append(i);
    }

    // Who answers for what, once.
    const int candidates = candidateCount();
    QList<Lookup> lookups;
    lookups.reserve(candidates);
    for (const QList<Entry> &list : std::as_const(m_entries))
        lookups.append(lookupOf(list));
    m_answers.reserve(m_allSkills.size());
    for (int s = 0; s < int(m_allSkills.size()); ++s) {
        const QString &skill = m_allSkills.at(s);
        QList<int> row;
        row.reserve(candidates);
        double best = 0;
        int holders = 0;
        for (int c = 0; c < candidates; ++c) {
            const int e = answeringEntry(m_entries.at(c), lookups.at(c), skill, keys.at(s));
            row.append(e);
            if (e >= 0) {
                ++holders;
                best = std::max(best, m_entries.at(c).at(e).confidence);
            }
        }
        m_answers.append(row);
        m_best.append(best);
        m_holders.append(holders);
    }

    m_leads.fill(0, candidates);
    for (Section section : {Section::MustHave, Section::NiceToHave, Section::Other}) {
        for (int skill : skills(section)) {
            for (int c = 0; c < candidates; ++c) {
                if (isBest(c, skill))
                    ++m_leads[c];
            }
        }
    }
}

const QList<int> &ComparisonMatrix::skills(Section section) const
{
    switch (section) {
    case Section::MustHave:
        return m_mustHave;
    case Section::NiceToHave:
        return m_niceToHave;
    case Section::Other:
        break;
    }
    return m_other;
}

QStringList ComparisonMatrix::skillTexts(Section section) const
{
    QStringList out;
    for (int i : skills(section))
        out.append(m_allSkills.at(i));
    return out;
}

std::optional<ComparisonMatrix::Entry> ComparisonMatrix::entry(int skill, int candidate) const
{
    if (skill < 0 || skill >= int(m_answers.size()) || candidate < 0 || candidate >= candidateCount())
        return std::nullopt;
    const int e = m_answers.at(skill).at(candidate);
    if (e < 0)
        return std::nullopt;
    return m_entries.at(candidate).at(e);
}

bool ComparisonMatrix::isBest(int candidate, int skill) const
{
    const std::optional<Entry> e = entry(skill, candidate);
    return e && m_holders.at(skill) >= 2 && e->confidence == m_best.at(skill);
}

QList<int> ComparisonMatrix::matchedSkills(Section section, int candidate) const
{
    QList<int> out;
    for (int skill : skills(section)) {
        if (entry(skill, candidate))
            out.append(skill);
    }
    return out;
}

QString ComparisonMatrix::skillKey(const QString &skill)
{
    return skill.trimmed().toLower();
}

double ComparisonMatrix::boundedConfidence(double confidence)
{
    if (!(confidence > 0))
        return 0; // also not a number
    return std::min(confidence, 1.0);
}

int ComparisonMatrix::percent(double confidence)
{
    // 0.29 × 100 is 28.999…96 in binary: a hair of slack keeps it at 29.
    return int(std::trunc(boundedConfidence(confidence) * 100.0 + 1e-9));
}

ComparisonMatrix::Lookup ComparisonMatrix::lookupOf(const QList<Entry> &entries)
{
    Lookup lookup;
    lookup.keys.reserve(entries.size());
    lookup.firstOf.reserve(entries.size());
    for (int i = 0; i < int(entries.size()); ++i) {
        QString key = skillKey(entries.at(i).skill);
        // The first entry of a key answers for it.
        if (!lookup.firstOf.contains(key))
            lookup.firstOf.insert(key, i);
        lookup.keys.append(std::move(key));
    }
    return lookup;
}

int ComparisonMatrix::answeringEntry(const QList<Entry> &entries, const Lookup &lookup, const QString &skill,
                                     const QString &key)
{
    const auto exact = lookup.firstOf.constFind(key);
    if (exact != lookup.firstOf.cend())
        return *exact;
    // A blank text is contained in every other: it answers only for itself (above).
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < int(entries.size()); ++i) {
        const QString &text = entries.at(i).skill;
        if (lookup.keys.at(i).isEmpty())
            continue;
        if (text.contains(skill, Qt::CaseInsensitive) || skill.contains(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
