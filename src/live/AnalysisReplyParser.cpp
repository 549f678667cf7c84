// SPDX-License-Identifier: MIT
#include "live/AnalysisReplyParser.h"

#include "live/InsightReplyParser.h"
#include "live/PipelineTrace.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace AnalysisReplyParser {

namespace {

using InsightReplyParser::readTrimmedString;

// Tries the keys in the given order and stops at the first one whose value readTrimmedString
// accepts, so the order ranks the aliases: with "summary" and "overallSummary" both filled,
// "summary" wins.
std::optional<QString> firstText(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (auto text = readTrimmedString(json.value(QLatin1String(key))))
            return text;
    }
    return std::nullopt;
}

// Compares whole titles, case included, and keeps the order of first appearance, so several
// insights with one title yield one entry.
void appendUnique(QStringList &list, const QString &title)
{
    if (!list.contains(title))
        list << title;
}

// The raw value is tried before the word table. The table is compared with the lowered text, so
// its words must be in lower case or they can never match. The whole text has to equal a word:
// "Strong Fit" becomes "strong fit" and matches, while a longer sentence containing it does not.
// Callers name E explicitly because nested braces give the compiler nothing to deduce it from.
template<typename E>
std::optional<E> normalized(const QJsonValue &value, std::initializer_list<std::pair<E, std::initializer_list<const char *>>> words)
{
    const auto text = readTrimmedString(value);
    if (!text)
        return std::nullopt;
    if (const auto exact = fromRawValue<E>(*text))
        return exact;
    const QString lowered = text->toLower();
    for (const auto &[result, accepted] : words) {
        for (const char *word : accepted) {
            if (lowered == QLatin1String(word))
                return result;
        }
    }
    return std::nullopt;
}

void traceParseFailure(const char *operation, const QJsonObject &json)
{
    // The text is built inside the callback, which refers to the caller's json and operation and
    // so must not outlive this call.
    PipelineTrace::write([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.") + QString::fromLatin1(operation)
            + QStringLiteral(" parseFailed keys=") + InsightReplyParser::sortedKeysText(json);
    });
}

} // namespace

std::optional<FitLevel> normalizeFit(const QJsonValue &value)
{
    // Bare answers count too: "yes" and "hire" mean StrongFit, "no" and "reject" mean NotAFit.
    return normalized<FitLevel>(value, {
        {FitLevel::StrongFit, {"strong", "strongfit", "strong fit", "excellent", "hire", "yes"}},
        {FitLevel::GoodFit, {"good", "goodfit", "good fit"}},
        {FitLevel::PartialFit, {"partial", "partialfit", "partial fit", "mixed", "borderline"}},
        {FitLevel::NotAFit, {"no", "notafit", "not a fit", "not_fit", "reject"}},
    });
}

std::optional<InterviewerRating> normalizeRating(const QJsonValue &value)
{
    // "fair" and "average" rank below Good here, as NeedsImprovement.
    return normalized<InterviewerRating>(value, {
        {InterviewerRating::Excellent, {"great", "excellent", "strong"}},
        {InterviewerRating::Good, {"good", "solid"}},
        {InterviewerRating::NeedsImprovement, {"fair", "needsimprovement", "needs improvement", "needs_improvement", "average"}},
        {InterviewerRating::Poor, {"poor", "weak"}},
    });
}

// Array elements are kept whole; only a single string is split. For example, a line "- SQL"
// followed by a line "• Go • C++" gives SQL, Go, C++. A value that is neither array nor string
// gives an empty list, which makes the callers turn to their fallbacks.
QStringList readList(const QJsonValue &value)
{
    QStringList out;
    if (value.isArray()) {
        for (const QJsonValue &e : value.toArray()) {
            if (auto text = readTrimmedString(e))
                out << *text;
        }
        return out;
    }
    if (!value.isString())
        return out;
    // The \r\n alternative comes first so that a Windows line ending counts as one break. Being
    // static, the expression is compiled once.
    static const QRegularExpression lineBreaks(QStringLiteral(R"(\r\n|\r|\n|\x{2028}|\x{2029})"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &line : value.toString().split(lineBreaks)) {
        for (const QString &piece : line.split(QChar(0x2022))) {
            QString part = piece.trimmed();
            // One leading hyphen is removed and hyphens inside the text stay, so "- follow-up"
            // becomes "follow-up".
            if (part.startsWith(QLatin1Char('-')))
                part = part.mid(1).trimmed();
            if (!part.isEmpty())
                out << part;
        }
    }
    return out;
}

// The summary is checked before anything else is filled in, as it is the one field without a
// fallback.
std::optional<InterviewAnalysis> parsePostInterviewAnalysis(const QJsonObject &json, const QList<AIInsight> &insights)
{
    const auto summary = firstText(json, {"summary", "overallSummary", "candidateSummary"});
    if (!summary) {
        traceParseFailure("postInterviewAnalysis", json);
        return std::nullopt;
    }
    InterviewAnalysis analysis;
    // A missing or unrecognised fit becomes GoodFit, and the result does not show that it was
    // defaulted.
    analysis.overallFit = normalizeFit(json.value(QLatin1String("overallFit"))).value_or(FitLevel::GoodFit);
    analysis.summary = *summary;

    analysis.strengths = readList(json.value(QLatin1String("strengths")));
    // Insights are consulted only when the reply gave no strengths, so its own entries are never
    // mixed with insight titles.
    if (analysis.strengths.isEmpty()) {
        for (const AIInsight &i : insights) {
            if (i.verdict == InsightVerdict::Confirmed || i.urgency == InsightUrgency::Low)
                appendUnique(analysis.strengths, i.title);
        }
    }
    // This runs after the insight fallback, so strengths always end up with an entry. Concerns get
    // no such sentence and may stay empty.
    if (analysis.strengths.isEmpty())
        analysis.strengths << QStringLiteral("Candidate presented relevant experience across the discussion.");

    analysis.concerns = readList(json.value(QLatin1String("concerns")));
    if (analysis.concerns.isEmpty()) {
        for (const AIInsight &i : insights) {
            // The test overlaps the one for strengths: a Confirmed insight whose urgency is not
            // Low qualifies for both lists, while a Confirmed one of Low urgency that is no
            // Contradiction qualifies only as a strength.
            if (i.verdict == InsightVerdict::Mismatch || i.urgency != InsightUrgency::Low
                || i.type == InsightType::Contradiction)
                appendUnique(analysis.concerns, i.title);
        }
    }
    analysis.recommendation = firstText(json, {"recommendation", "nextStep", "decision"})
                                  .value_or(QStringLiteral("Schedule a focused follow-up interview to resolve remaining questions."));
    return analysis;
}

std::optional<InterviewerAnalysis> parseInterviewerAnalysis(const QJsonObject &json)
{
    const auto summary = firstText(json, {"summary", "overallSummary", "assessment"});
    if (!summary) {
        traceParseFailure("interviewerAnalysis", json);
        return std::nullopt;
    }
    // Takes the first key that yields a non-empty list and otherwise a one-item list with the
    // fallback, so none of the three lists below can be empty.
    const auto listOr = [&](std::initializer_list<const char *> keys, const char *fallback) {
        for (const char *key : keys) {
            QStringList list = readList(json.value(QLatin1String(key)));
            if (!list.isEmpty())
                return list;
        }
        return QStringList{QString::fromUtf8(fallback)};
    };
    InterviewerAnalysis analysis;
    analysis.rating = normalizeRating(json.value(QLatin1String("rating"))).value_or(InterviewerRating::Good);
    analysis.summary = *summary;
    analysis.strengths = listOr({"strengths"}, "Maintained interview flow and captured enough context.");
    analysis.improvements = listOr({"improvements", "areasToImprove"}, "Probe major claims with at least one deeper follow-up.");
    analysis.tips = listOr({"tips", "recommendations"}, "Ask one evidence-based follow-up after each major claim.");
    return analysis;
}

} // namespace AnalysisReplyParser
