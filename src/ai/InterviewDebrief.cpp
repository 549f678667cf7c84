// SPDX-License-Identifier: MIT
#include "ai/InterviewDebrief.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "ai/GenerationError.h"
#include "ai/ModelReplyJson.h"
#include "ai/WordTokenizer.h"
#include "model/Interview.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringMatcher>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace InterviewDebrief {

namespace {

// Answers a question about an interview through a model or, when neither a Gemini nor an OpenAI
// key is set, by matching words in the transcript. The local path lower-cases the texts, scores
// each segment by the question's terms and related ones, and cites up to three; without a hit it
// suggests the transcript's most widespread terms. The model path puts interview details,
// transcript and any analysis into one prompt and parses the JSON reply. Both produce a
// DebriefResponse, which is translated before it is returned. Only constant word lists are shared
// between calls.
const QSet<QString> &stopWords()
{
    static const QSet<QString> words{
        QStringLiteral("the"),  QStringLiteral("and"),   QStringLiteral("with"),      QStringLiteral("from"),
        QStringLiteral("that"), QStringLiteral("this"),  QStringLiteral("were"),      QStringLiteral("what"),
        QStringLiteral("how"),  QStringLiteral("did"),   QStringLiteral("candidate"), QStringLiteral("interview"),
        QStringLiteral("about"), QStringLiteral("into"), QStringLiteral("have"),      QStringLiteral("has"),
    };
    return words;
}

/// Calls @p use with each of the lower-cased @p lower's terms once, in text order: words of
/// at least two characters that are not stop words.
template<typename Use>
void forEachTerm(QStringView lower, Use use)
{
    // Holds views into the strings of stopWords(), which live as long as the process, so pieces
    // are looked up without building a QString for each.
    static const QSet<QStringView> stops = [] {
        QSet<QStringView> views;
        for (const QString &w : stopWords())
            views.insert(w);
        return views;
    }();
    // Repeats are dropped within one call. A caller that counts terms over several texts therefore
    // counts texts, not occurrences.
    QVarLengthArray<QStringView, 32> seen;
    for (const QStringView piece : WordTokenizer::wordViews(lower)) {
        // Example: "how did the team use graphql" yields team, use and graphql; the first three
        // words are stop words.
        if (piece.size() < 2 || stops.contains(piece) || std::find(seen.cbegin(), seen.cend(), piece) != seen.cend())
            continue;
        seen.append(piece);
        use(piece);
    }
}

/// topTranscriptTerms() of texts already lower-cased.
QStringList topTermsOfLowered(const QStringList &lowered)
{
    // Terms are counted as views into the texts.
    QHash<QStringView, int> counts;
    // A term's count is the number of texts holding it: twice in one segment and once in another
    // gives 2. The keys point into the texts, so the list must stay unchanged until the terms are
    // copied out.
    for (const QString &text : lowered)
        forEachTerm(text, [&](QStringView term) { ++counts[term]; });
    std::vector<std::pair<int, QStringView>> ranked;
    ranked.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ranked.emplace_back(it.value(), it.key());
    // Terms found in more texts come first. Equal counts fall back to text order, since the
    // iteration order of a QHash is arbitrary and would make the result vary.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList terms;
    terms.reserve(qsizetype(ranked.size()));
    for (const auto &[count, term] : ranked)
        terms.append(term.toString());
    return terms;
}

// Question terms that switch on the technical expansion. They are compared as whole terms without
// stemming, which is why singular and plural are both listed.
const QStringList kTechnicalCues{QStringLiteral("technical"), QStringLiteral("skill"), QStringLiteral("skills"),
                                 QStringLiteral("technology"), QStringLiteral("technologies")};
// Words looked for in the segments in addition to the question's own. A hit on one adds 1 to the
// score, against 2 for a question term.
const QStringList kTechnicalExpansion{
    QStringLiteral("swift"),     QStringLiteral("graphql"),  QStringLiteral("ios"),         QStringLiteral("android"),
    QStringLiteral("api"),       QStringLiteral("architecture"), QStringLiteral("migration"), QStringLiteral("caching"),
    QStringLiteral("system"),    QStringLiteral("design"),   QStringLiteral("built"),       QStringLiteral("implemented"),
    QStringLiteral("designed"),  QStringLiteral("led"),      QStringLiteral("used"),
};
// Works as the technical cues do, for questions about working with people.
const QStringList kCollaborationCues{QStringLiteral("leadership"), QStringLiteral("collaboration"),
                                     QStringLiteral("team"), QStringLiteral("communication")};
const QStringList kCollaborationExpansion{QStringLiteral("led"), QStringLiteral("mentoring"),
                                          QStringLiteral("collaboration"), QStringLiteral("stakeholder"),
                                          QStringLiteral("team")};
// Wider than kTechnicalCues by "stack": a question with only that word gets no expansion but can
// still use the fallback in localAnswer().
const QStringList kTechnicalFallbackCues{QStringLiteral("technical"),  QStringLiteral("skill"),
                                         QStringLiteral("skills"),     QStringLiteral("stack"),
                                         QStringLiteral("technology"), QStringLiteral("technologies")};
// Sought as substrings of a whole text, so an entry may contain a space, as "system design" does.
// Entries must be lower case because the search is case-sensitive.
const QStringList kTechnicalPhrases{
    QStringLiteral("swift"),   QStringLiteral("graphql"),      QStringLiteral("ios"),       QStringLiteral("android"),
    QStringLiteral("python"),  QStringLiteral("react"),        QStringLiteral("api"),       QStringLiteral("architecture"),
    QStringLiteral("migration"), QStringLiteral("caching"),    QStringLiteral("system design"), QStringLiteral("backend"),
    QStringLiteral("frontend"), QStringLiteral("cloud"),       QStringLiteral("aws"),       QStringLiteral("led"),
    QStringLiteral("built"),   QStringLiteral("implemented"),  QStringLiteral("designed"),  QStringLiteral("used"),
};

// Matches whole terms exactly, unlike the substring search used on segment texts.
bool holdsAny(const QStringList &terms, const QStringList &cues)
{
    return std::any_of(cues.begin(), cues.end(), [&](const QString &cue) { return terms.contains(cue); });
}

// Sorts its own copy, so the caller's list keeps its order. The sort is stable: segments with
// equal start times stay as given.
QList<Segment> byStartTime(QList<Segment> segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment &a, const Segment &b) { return a.startTime < b.startTime; });
    return segments;
}

// A segment that qualified for the local answer. The index is valid only for the sorted list, not
// for the list the caller passed in.
struct Relevant
{
    qsizetype index; ///< in start-time order
    int score;
    QStringList matched;
};

/// @p lowered: the transcript's texts, lower-cased.
DebriefResponse notFound(const QStringList &lowered)
{
    // Up to three terms are suggested. The list is empty when the texts yield no terms, such as
    // when they hold only stop words; the generic wording then takes their place.
    const QStringList top = topTermsOfLowered(lowered).mid(0, 3);
    const QString topics = top.isEmpty()
                               ? localizeText(QStringLiteral("the transcript summary and key decision moments"),
                                              QStringLiteral("итоги расшифровки и ключевые моменты решений"))
                               : top.join(QStringLiteral(", "));
    DebriefResponse r;
    r.answer = localizeText(QStringLiteral("This topic is not explicitly covered in the transcript. Try asking about "
                                           "%1 for a stronger evidence-backed answer."),
                            QStringLiteral("Эта тема в расшифровке прямо не затрагивается. Спросите про %1 — "
                                           "на это найдётся больше подтверждений."))
                   .arg(topics);
    // The citations stay empty with this confidence.
    r.confidence = QStringLiteral("not_found");
    return r;
}

// Fractions of a second are cut off and minutes do not roll over into hours: 59999 ms gives 0:59
// and 3725000 ms gives 62:05.
QString minutesAndSeconds(double startMs)
{
    const qint64 s = qint64(std::trunc(startMs / 1000));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The values are given by position, so their order must follow the fields of Segment.
Segment Segment::of(const TranscriptSegment &segment)
{
    return {segment.speakerId(), segment.text(), segment.startTime(), segment.endTime()};
}

// Returns the terms in order of first appearance, without repeats. They are copied because the
// views point into the local lower-cased string.
QStringList debriefTerms(const QString &text)
{
    QStringList terms;
    const QString lower = text.toLower();
    forEachTerm(lower, [&](QStringView term) { terms.append(term.toString()); });
    return terms;
}

// Returns only the added words, not the question's own, so that localAnswer() can weight the two
// differently. Both groups can apply: "technical leadership" gives the 15 technical words plus
// four from the second list, as "led" is already there.
QStringList expandedDebriefTerms(const QStringList &questionTerms)
{
    QStringList expanded;
    const auto add = [&](const QStringList &terms) {
        for (const QString &t : terms)
            if (!expanded.contains(t))
                expanded.append(t);
    };
    if (holdsAny(questionTerms, kTechnicalCues))
        add(kTechnicalExpansion);
    if (holdsAny(questionTerms, kCollaborationCues))
        add(kCollaborationExpansion);
    return expanded;
}

// The text must already be lower-cased, since the comparison is case-sensitive.
bool mentionsTechnicalPhrase(const QString &lowerText)
{
    return std::any_of(kTechnicalPhrases.begin(), kTechnicalPhrases.end(),
                       [&](const QString &phrase) { return lowerText.contains(phrase); });
}

// Lower-cases the texts first, so that "API" and "api" are counted as one term.
QStringList topTranscriptTerms(const QList<Segment> &segments)
{
    QStringList lowered;
    lowered.reserve(segments.size());
    for (const Segment &s : segments)
        lowered.append(s.text.toLower());
    return topTermsOfLowered(lowered);
}

DebriefCitation makeLocalCitation(const Segment &segment, const QStringList &matchedTerms)
{
    DebriefCitation c;
    c.speakerId = segment.speakerId;
    c.quote = Graphemes::prefix(segment.text, kQuoteCharacters);
    c.startTimeMs = segment.startTime;
    c.endTimeMs = segment.endTime;
    // No matched terms means the segment came in through the technical fallback. Otherwise the
    // first three are named; question terms precede expansion words in the list, so they are shown
    // first.
    c.relevance = matchedTerms.isEmpty()
                      ? localizeText(QStringLiteral("Related context for the question"),
                                     QStringLiteral("Контекст, связанный с вопросом"))
                      : localizeText(QStringLiteral("Matches terms: %1"), QStringLiteral("Совпадающие слова: %1"))
                            .arg(matchedTerms.mid(0, 3).join(QStringLiteral(", ")));
    return c;
}

// Scores each segment, ranks the hits and builds the answer from the best three. A question term
// found counts 2, an expansion word 1 and the entire question found verbatim 3 more. Terms are
// matched as substrings, so "api" also finds "apis".
DebriefResponse localAnswer(const SpeakerNames &speakerNames, const QList<Segment> &segments, const QString &question)
{
    const QStringList q = debriefTerms(question);
    const QStringList e = expandedDebriefTerms(q);
    const QString whole = question.trimmed().toLower();
    // Questions under five characters get no bonus for appearing verbatim. Inner and trailing
    // punctuation stays part of the text searched for.
    const bool wholeCounts = Graphemes::count(whole) >= 5;
    const bool fallbackCue = holdsAny(q, kTechnicalFallbackCues);

    // Each term's search table is made once, not once per segment.
    const auto matchers = [](const QStringList &terms) {
        std::vector<QStringMatcher> out;
        out.reserve(size_t(terms.size()));
        for (const QString &term : terms)
            out.emplace_back(term);
        return out;
    };
    // Matcher k belongs to term k of its list, which is how a hit is turned back into its word
    // below.
    const std::vector<QStringMatcher> questionMatchers = matchers(q);
    const std::vector<QStringMatcher> expansionMatchers = matchers(e);

    const QList<Segment> ordered = byStartTime(segments);
    QStringList lowered;
    lowered.reserve(ordered.size());
    QList<Relevant> relevant;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // Added before any segment is skipped, because notFound() counts terms over all the texts.
        lowered.append(ordered.at(i).text.toLower());
        const QString &t = lowered.last();
        QStringList matched;
        for (size_t k = 0; k < questionMatchers.size(); ++k)
            if (questionMatchers[k].indexIn(t) >= 0)
                matched.append(q.at(qsizetype(k)));
        // Taken before expansion words join the same list; it marks where the question's own hits
        // end.
        const qsizetype fromQuestion = matched.size();
        for (size_t k = 0; k < expansionMatchers.size(); ++k)
            if (expansionMatchers[k].indexIn(t) >= 0)
                matched.append(e.at(qsizetype(k)));
        // Two question terms and one expansion word give 2 * 2 + 1 = 5.
        int score = int(2 * fromQuestion + (matched.size() - fromQuestion));
        const bool wholeFound = wholeCounts && t.contains(whole);
        if (wholeFound)
            score += 3;
        if (score == 0 && !wholeFound) {
            // Last chance for a segment without any hit. Asked "what is their stack", a segment
            // saying "we moved to python" matches no term, but it names a technical phrase and the
            // question holds a cue, so it enters with 2, the weight of one question term.
            if (!fallbackCue || !mentionsTechnicalPhrase(t))
                continue;
            score = 2;
            matched.clear();
        }
        relevant.append({i, score, matched});
    }
    // Start order is kept among equal scores, so the earlier segment wins a tie.
    std::stable_sort(relevant.begin(), relevant.end(), [](const Relevant &a, const Relevant &b) { return a.score > b.score; });
    const qsizetype n = std::min<qsizetype>(3, relevant.size());
    // Reached with no segments as well, so the code below can rely on at least one hit.
    if (n == 0)
        return notFound(lowered);

    DebriefResponse r;
    QStringList passages;
    for (qsizetype k = 0; k < n; ++k) {
        const Segment &s = ordered.at(relevant.at(k).index);
        r.citations.append(makeLocalCitation(s, relevant.at(k).matched));
        // A single hit is quoted on its own; with two or three hits the first two are quoted and a
        // third appears only as a citation.
        if (k < (n == 1 ? 1 : 2))
            passages.append(localizeText(QStringLiteral("%1 said \"%2\""), QStringLiteral("%1 сказал(а): «%2»"))
                                .arg(speakerNames(s.speakerId), Graphemes::prefix(s.text, kPassageCharacters)));
    }
    // One hit is low whatever its score. With more, the best score decides: two question terms in
    // one segment give 4 and high, one question term and one expansion word give 3 and medium.
    r.confidence = n == 1 ? QStringLiteral("low") : relevant.first().score >= 4 ? QStringLiteral("high") : QStringLiteral("medium");
    // The Russian forms are in the case required by the preposition before %1 in the sentence
    // below.
    const QString count = n == 1 ? localizeText(QStringLiteral("1 segment"), QStringLiteral("1 фрагменте"))
                                 : localizeText(QStringLiteral("%1 segments"), QStringLiteral("%1 фрагментах")).arg(n);
    // Both values go in through one arg() call, so a "%1" or "%2" inside quoted speech is left as
    // it is. Two chained calls could replace it.
    r.answer = localizeText(QStringLiteral("Local transcript analysis found relevant discussion in %1. %2."),
                            QStringLiteral("Локальный анализ расшифровки нашёл обсуждение по вопросу в %1. %2."))
                   .arg(count, passages.join(QStringLiteral("; ")));
    return r;
}

// Joins its parts with blank lines: interview details, the transcript in time order and, when
// there is one, the earlier analysis. The labels are English whatever the interface language.
QString buildContext(const Interview &interview, const QList<Segment> &segments)
{
    QStringList header;
    header.append(QStringLiteral("Interview: ") + interview.title().value_or(QStringLiteral("Untitled")));
    // Missing and empty names both leave the line out, whereas a missing title is replaced with
    // "Untitled".
    if (const auto name = interview.candidateName(); name && !name->isEmpty())
        header.append(QStringLiteral("Candidate: ") + *name);
    const QLocale locale;
    // Converted to local time before formatting, so the date can differ from the stored one near
    // midnight.
    const QDateTime created = interview.createdAt().toLocalTime();
    header.append(QStringLiteral("Date: ") + locale.toString(created.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
                  + locale.toString(created.time(), QLocale::ShortFormat));
    // Seconds become whole minutes, rounded down: 3590 gives 59 and anything under a minute gives
    // 0.
    if (const auto seconds = interview.recordedDuration())
        header.append(QStringLiteral("Duration: %1 minutes").arg(qint64(std::trunc(*seconds / 60))));
    // Gives the model the names behind the system and microphone speakers, since the transcript
    // lines carry speaker ids.
    header.append(QStringLiteral("Speakers: \"") + interview.speakerNameSystem() + QStringLiteral("\" (system), \"")
                  + interview.speakerNameMicrophone() + QStringLiteral("\" (microphone)"));

    QString transcript = QStringLiteral("Transcript:");
    for (const Segment &s : byStartTime(segments)) {
        // The time is written twice, as in [microphone @ 0:14 (14000ms)]: the first is easy to
        // read, the second can be copied straight into startTimeMs of a citation.
        transcript += QStringLiteral("\n[") + s.speakerId + QStringLiteral(" @ ") + minutesAndSeconds(s.startTime)
                      + QStringLiteral(" (") + QString::number(qint64(std::trunc(s.startTime))) + QStringLiteral("ms)]: \"")
                      + s.text + QLatin1Char('"');
    }

    QStringList blocks{header.join(QLatin1Char('\n')), transcript};
    // Empty lists of strengths or concerns leave out their line, so the block may consist of the
    // fit alone.
    if (const auto analysis = interview.analysis()) {
        QString block = QStringLiteral("Post-Interview Analysis:\n  Overall Fit: ") + analysis->fitDisplayName();
        if (!analysis->strengths.isEmpty())
            block += QStringLiteral("\n  Strengths: ") + analysis->strengths.join(QStringLiteral("; "));
        if (!analysis->concerns.isEmpty())
            block += QStringLiteral("\n  Concerns: ") + analysis->concerns.join(QStringLiteral("; "));
        blocks.append(block);
    }
    return blocks.join(QStringLiteral("\n\n"));
}

// The keys and confidence words given here form the contract with DebriefResponse::fromJson() in
// parseReply(), and localAnswer() and notFound() use the same confidence words. Change them
// together. The demand for bare JSON comes last, after the language instruction.
QString systemPrompt()
{
    return QStringLiteral(
               "You are an expert interview analyst. The user will ask a question about a completed interview transcript. "
               "Answer based ONLY on the transcript content provided.\n"
               "\n"
               "You MUST cite exact quotes from the transcript with speaker IDs and timestamps. Return your response as "
               "valid JSON matching this schema:\n"
               "\n"
               "{\n"
               "  \"answer\": \"Detailed answer referencing specific moments...\",\n"
               "  \"citations\": [\n"
               "    {\n"
               "      \"speakerId\": \"microphone\",\n"
               "      \"quote\": \"exact text from transcript\",\n"
               "      \"startTimeMs\": 14000,\n"
               "      \"endTimeMs\": 26000,\n"
               "      \"relevance\": \"Candidate discusses X\"\n"
               "    }\n"
               "  ],\n"
               "  \"confidence\": \"high\"\n"
               "}\n"
               "\n"
               "Confidence levels:\n"
               "- \"high\": Multiple relevant segments found, clear answer\n"
               "- \"medium\": Some related content but not directly addressing the question\n"
               "- \"low\": Tangentially related content only\n"
               "- \"not_found\": Topic not discussed in this interview\n"
               "\n"
               "When confidence is \"not_found\", explain that the topic was not covered and suggest what the user might "
               "ask instead based on what IS in the transcript.")
           + Constants::languageInstruction() + QStringLiteral("\n\nReturn ONLY valid JSON. No markdown, no code fences.");
}

QString userPrompt(const QString &context, const QString &question)
{
    return QStringLiteral("Interview context:\n") + context + QStringLiteral("\n\nQuestion: ") + question;
}

// Code fences are stripped even though the prompt forbids them, as a model may add them anyway.
// Malformed JSON is reported as a GenerationError, so callers need not know the JSON layer's
// exception; other exceptions pass through.
DebriefResponse parseReply(const QString &reply)
{
    try {
        return DebriefResponse::fromJson(Json::parseObject(withoutCodeFences(reply).toUtf8()));
    } catch (const Json::JsonError &) {
        throw GenerationError::parseError();
    }
}

// Segments and question are taken by value and so survive the waits. The translator and the
// interview are references, and the caller must keep both alive until the task finishes.
QCoro::Task<DebriefResponse> ask(const AITranslationService &translator, const Interview &interview,
                                 QList<Segment> segments, QString question, Sleeper *sleeper, CancelToken token)
{
    // Checked first, so an interview without a transcript costs no request.
    if (segments.isEmpty())
        throw GenerationError::noTranscript();
    DebriefResponse answer;
    // Either key is enough for the model path. The local path makes no model request for the
    // answer itself.
    if (!Constants::geminiAPIKey() && !Constants::openAIAPIKey()) {
        const Interview *names = &interview;
        answer = localAnswer([names](const QString &id) { return names->speakerDisplayName(id); }, segments, question);
    } else {
        // The prompts are named locals, which keeps them alive in the coroutine while the request
        // is out.
        const QString system = systemPrompt();
        const QString user = userPrompt(buildContext(interview, segments), question);
        const QString reply = co_await AIModelClient::reply(AIModelClient::ReplyFormat::Json,
                                                            system, user, kTemperature, kTimeoutSeconds, sleeper, token);
        answer = parseReply(reply);
    }
    // Answers from both paths pass through here, so the target language applies to local ones too.
    DebriefResponse translated =
        co_await translator.translateDebriefAnswer(std::move(answer), Constants::translationTargetLanguageCode());
    co_return translated;
}

} // namespace InterviewDebrief
