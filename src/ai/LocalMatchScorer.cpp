// SPDX-License-Identifier: MIT
#include "ai/LocalMatchScorer.h"

#include "ai/WordTokenizer.h"
#include "Utilities/Blanks.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace LocalMatchScorer {

namespace {

// The two weights add up to 100, which keeps the blended base score within 0 to 100 as long as
// both shares are percentages.
constexpr int kMustHaveWeight = 78; // percent of the must-have share in the base score
constexpr int kNiceToHaveWeight = 22;
// Shorter words of the description, such as "go" or "qa", do not count towards keyword coverage.
constexpr qsizetype kMinimumKeywordLength = 3;

// Entries must be lower case, because roleKeywords() looks up words of an already lower-cased
// description. The set is built once, on the first call, and only read afterwards.
const QSet<QString> &stopWords()
{
    static const QSet<QString> words{
        QStringLiteral("and"),  QStringLiteral("with"),    QStringLiteral("for"),   QStringLiteral("the"),
        QStringLiteral("you"),  QStringLiteral("your"),    QStringLiteral("this"),  QStringLiteral("that"),
        QStringLiteral("from"), QStringLiteral("lead"),    QStringLiteral("leading"), QStringLiteral("build"),
        QStringLiteral("building"), QStringLiteral("senior"), QStringLiteral("junior"),
    };
    return words;
}

/// Rounds a non-negative ratio num/den (in percent) to the nearest integer, halves up.
int roundedPercent(qsizetype num, qsizetype den)
{
    // Adding half the divisor before an integer division rounds without floating point: 2 of 3
    // gives 403 / 6 = 67, and 1 of 8 gives 208 / 16 = 13, up from 12.5. An empty group counts as 0
    // and avoids the division by zero.
    return den == 0 ? 0 : int((num * 200 + den) / (2 * den));
}

// The character alone decides, whatever surrounds it, so the dot in "3.5 years" ends a piece as
// well.
bool isSentenceEnd(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

/// The résumé's sentences, lines first and pieces within a line second, each with its
/// lower-cased form; empty pieces are left out.
struct Sentences
{
    // Both lists grow together, so an index means the same piece in each: the search runs on the
    // lower-cased form and the quote comes from the original.
    QStringList pieces;
    QStringList lowerPieces;

    explicit Sentences(const QString &resume)
    {
        qsizetype start = 0;
        // The loop runs one step past the last character so that a final piece without a closing
        // mark is stored too. For "Qt. C" it stores "Qt" at index 2 and " C" at index 5, the end
        // of the text.
        for (qsizetype i = 0; i <= resume.size(); ++i) {
            if (i < resume.size() && !Blanks::isLineBreak(resume.at(i)) && !isSentenceEnd(resume.at(i)))
                continue;
            // Neighbouring marks, as in "?!" or a Windows line end, leave nothing between them and
            // add no piece.
            if (i > start) {
                pieces.append(resume.mid(start, i - start));
                lowerPieces.append(pieces.constLast().toLower());
            }
            start = i + 1;
        }
    }

    // The skill must already be lower-cased, since it is compared with the lower-cased pieces. The
    // first piece that contains it settles the result, and later ones are not tried.
    [[nodiscard]] std::optional<QString> evidenceFor(const QString &lowerSkill) const
    {
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!lowerPieces.at(i).contains(lowerSkill))
                continue;
            const QString trimmed = pieces.at(i).trimmed();
            // Only a blank skill can match a piece that is all whitespace. The skills score()
            // passes are never blank, but evidenceSnippet() takes its argument as given.
            if (trimmed.isEmpty())
                return std::nullopt;
            return Graphemes::prefix(trimmed, kEvidenceLength);
        }
        return std::nullopt;
    }
};

// No stated years and fewer than three years both add nothing, so a résumé that is silent about
// years is not marked down against one that says "2 years".
int yearsBonus(std::optional<int> years)
{
    if (!years)
        return 0;
    if (*years >= 10)
        return 6;
    if (*years >= 7)
        return 5;
    if (*years >= 5)
        return 4;
    if (*years >= 3)
        return 2;
    return 0;
}

// Each threshold belongs to the higher step: a coverage of 44 adds 1 point and 45 adds 3.
int coverageBonus(int coverage)
{
    if (coverage >= 70)
        return 5;
    if (coverage >= 45)
        return 3;
    if (coverage >= 25)
        return 1;
    return 0;
}

// Scores are whole numbers, so "above 84" means 85 and up. The bands are the ones
// MatchScoringService::systemInstruction() gives the model; change both together to keep local and
// model results comparable.
MatchResult::Recommendation recommendationFor(int rawScore)
{
    using R = MatchResult::Recommendation;
    if (rawScore > 84)
        return R::StrongMatch;
    if (rawScore >= 65)
        return R::GoodMatch;
    if (rawScore >= 40)
        return R::PartialMatch;
    return R::WeakMatch;
}

// Reads the recommendation, score, matches and gaps from the result, so score() has to fill those
// in before calling it.
QString summaryOf(const MatchResult &result, const QString &roleDescription)
{
    const auto found = std::count_if(result.skillMatches.cbegin(), result.skillMatches.cend(),
                                     [](const SkillMatch &m) { return m.found; });
    // The total is shown as at least 1, so a role without skills reads "0/1" rather than "0/0".
    QString summary = QStringLiteral("Local scoring indicates a ") + displayName(result.recommendation).toLower()
                      + QStringLiteral(" (") + QString::number(result.overallScore) + QStringLiteral("%): ")
                      + QString::number(found) + QLatin1Char('/')
                      + QString::number(std::max<qsizetype>(result.skillMatches.size(), 1));
    if (!result.skillGaps.isEmpty()) {
        // Only the first two gaps are named. Gaps are in scoring order, so missing must-have
        // skills come before nice-to-have ones.
        summary += QStringLiteral(" target skills were found. Key gaps to validate: ")
                   + result.skillGaps.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(". Role context: ");
    } else {
        summary += QStringLiteral(" target skills are supported by resume evidence. Role context: ");
    }
    return summary + roleContext(roleDescription) + QLatin1Char('.');
}

} // namespace

// The lower-cased form serves only as the key for spotting repeats; the output keeps the trimmed
// spelling. For example " Qt ", "qt" and "" give just "Qt".
QStringList normalizedSkills(const QStringList &skills)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &skill : skills) {
        const QString trimmed = skill.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString key = trimmed.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(trimmed);
    }
    return out;
}

bool skillFound(const QString &skill, const QString &lowerResume)
{
    const QString lowerSkill = skill.toLower();
    if (lowerResume.contains(lowerSkill))
        return true;
    // Stays false when the skill has no word longer than one character. Without it, a skill such
    // as "C" that failed the substring test would count as found because no word was left to
    // refute it.
    bool anyWord = false;
    for (const QString &word : WordTokenizer::tokenizeWords(lowerSkill)) {
        if (Graphemes::count(word) <= 1)
            continue;
        // One missing word is enough to reject the skill: "REST API design" is found in a résumé
        // that mentions "design", "api" and "rest" far apart, but not if one of them is absent.
        if (!lowerResume.contains(word))
            return false;
        anyWord = true;
    }
    return anyWord;
}

// Splits the whole résumé on each call. score() does not use it and keeps one Sentences for all
// its skills instead.
std::optional<QString> evidenceSnippet(const QString &skill, const QString &resume)
{
    return Sentences(resume).evidenceFor(skill.toLower());
}

int foundPercentage(const QList<SkillMatch> &matches)
{
    const auto found = std::count_if(matches.cbegin(), matches.cend(), [](const SkillMatch &m) { return m.found; });
    return roundedPercent(found, matches.size());
}

QStringList roleKeywords(const QString &roleDescription)
{
    QStringList keywords;
    QSet<QString> seen;
    // Lower-casing before the split makes the stop-word and repeat checks independent of letter
    // case, and gives keywords that can be compared with a lower-cased résumé.
    for (const QString &word : WordTokenizer::tokenizeWords(roleDescription.toLower())) {
        if (Graphemes::count(word) < kMinimumKeywordLength || stopWords().contains(word) || seen.contains(word))
            continue;
        seen.insert(word);
        keywords.append(word);
    }
    return keywords;
}

// A description without keywords gives 0, and so no coverage bonus.
int roleKeywordCoverage(const QString &roleDescription, const QString &lowerResume)
{
    const QStringList keywords = roleKeywords(roleDescription);
    const auto covered = std::count_if(keywords.cbegin(), keywords.cend(),
                                       [&](const QString &k) { return lowerResume.contains(k); });
    return roundedPercent(covered, keywords.size());
}

std::optional<int> yearsOfExperience(const QString &lowerResume)
{
    // One per thread: a pattern object is not meant to be matched from two threads at once.
    thread_local const QRegularExpression pattern(
        QStringLiteral("(\\d{1,2})\\s*\\+?\\s*(years|yrs)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Only the first phrase counts: "2 years of Qt, 8 years of C++" gives 2.
    const QRegularExpressionMatch match = pattern.match(lowerResume);
    if (!match.hasMatch())
        return std::nullopt;
    // \d also matches other scripts' digits; only ASCII digits make a number here.
    const QString digits = match.captured(1);
    // The pattern captures at most two digits, so the value stays within 0 to 99 and cannot
    // overflow.
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString roleContext(const QString &roleDescription)
{
    // Trimming comes first; otherwise a description that starts with an empty line would give an
    // empty context.
    const QString trimmed = roleDescription.trimmed();
    // The first line, whatever ends it: a pasted description often has Windows line ends,
    // and the summary is one line.
    qsizetype end = 0;
    while (end < trimmed.size() && !Blanks::isLineBreak(trimmed.at(end)))
        ++end;
    return Graphemes::prefix(trimmed.left(end), kRoleContextLength);
}

MatchResult score(const QString &resumeText, const QStringList &mustHaveSkills, const QStringList &niceToHaveSkills,
                  const QString &roleDescription)
{
    const QString lowerResume = resumeText.toLower();
    const QStringList must = normalizedSkills(mustHaveSkills);
    const QStringList nice = normalizedSkills(niceToHaveSkills);
    // Filled when the first skill is found and then reused, so the résumé is split at most once,
    // and not at all when no skill is found.
    std::optional<Sentences> sentences;

    MatchResult result;
    QList<SkillMatch> mustMatches;
    QList<SkillMatch> niceMatches;
    for (const QString &skill : must + nice) {
        // The lookup is by exact spelling, so a skill present in both lists gets the must-have
        // confidence at both of its visits, while "Qt" and "qt" in different lists are scored
        // separately.
        const bool isMust = must.contains(skill);
        SkillMatch match;
        match.skill = skill;
        match.found = skillFound(skill, lowerResume);
        match.confidence = isMust ? (match.found ? kMustHaveFoundConfidence : kMustHaveMissingConfidence)
                                  : (match.found ? kNiceToHaveFoundConfidence : kNiceToHaveMissingConfidence);
        if (match.found) {
            if (!sentences)
                sentences.emplace(resumeText);
            // May stay empty for a found skill, because its words can be spread over several
            // sentences while a quote needs the whole skill in one.
            match.evidence = sentences->evidenceFor(skill.toLower());
        } else {
            result.skillGaps.append(skill);
        }
        // A skill spelled the same in both lists belongs to both groups.
        if (isMust)
            mustMatches.append(match);
        if (nice.contains(skill))
            niceMatches.append(match);
        result.skillMatches.append(match);
    }

    const int m = foundPercentage(mustMatches);
    const int n = foundPercentage(niceMatches);
    // With both lists present, shares of 67 and 50 give (5226 + 1100 + 50) / 100 = 63. With one
    // list, its share is the whole base; with none, the base is 0.
    int base = 0;
    if (!must.isEmpty() && !nice.isEmpty())
        base = (m * kMustHaveWeight + n * kNiceToHaveWeight + 50) / 100; // exact, halves up
    else if (!must.isEmpty())
        base = m;
    else
        base = n;
    base = std::clamp(base, 0, 100);

    const std::optional<int> years = yearsOfExperience(lowerResume);
    const int mustBonus = (!must.isEmpty() && m >= 50) ? 2 : 0;
    // A base of 63 with 5 years (4), coverage of 45 (3) and a must-have share of 67 (2) gives 72,
    // a good match. The bonuses reach 13 at most, so the sum can pass 100 and is capped for
    // display below.
    const int raw = base + yearsBonus(years) + coverageBonus(roleKeywordCoverage(roleDescription, lowerResume)) + mustBonus;
    result.recommendation = recommendationFor(raw);
    result.overallScore = std::min(raw, 100);

    QList<SkillMatch> found;
    for (const SkillMatch &match : std::as_const(result.skillMatches)) {
        if (match.found)
            found.append(match);
    }
    // Equal confidences keep their list order, so found must-have skills lead and, within each
    // group, those the role lists first are picked first.
    std::stable_sort(found.begin(), found.end(),
                     [](const SkillMatch &a, const SkillMatch &b) { return a.confidence > b.confidence; });
    for (const SkillMatch &match : found.mid(0, 3))
        result.standoutFactors.append(QStringLiteral("Demonstrates ") + match.skill
                                      + QStringLiteral(" with resume-backed evidence"));
    if (years)
        result.standoutFactors.append(QStringLiteral("Shows approximately ") + QString::number(*years)
                                      + QStringLiteral("+ years of relevant experience"));
    // Reached only when no skill was found and no years were read, so the list is never empty.
    if (result.standoutFactors.isEmpty())
        result.standoutFactors.append(QCoreApplication::translate(
            "LocalMatchScorer", "Resume provides baseline signal but limited role-specific evidence"));

    result.summary = summaryOf(result, roleDescription);
    return result;
}

} // namespace LocalMatchScorer
