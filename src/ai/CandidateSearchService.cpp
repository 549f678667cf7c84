// SPDX-License-Identifier: MIT
#include "ai/CandidateSearchService.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "ai/CandidateProfileIndex.h"
#include "ai/ModelReplyJson.h"
#include "ai/WordTokenizer.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/TranscriptSegment.h"
#include "Utilities/BackgroundWork.h"
#include "Utilities/Blanks.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"

#include <QByteArrayMatcher>
#include <QCoroFuture>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <vector>
#include <limits>
#include <cmath>

namespace {

// Ranks candidates against a free-text query, through a language model when an API key is set and
// by keywords otherwise. Both ways start from a profile document of tagged lines that
// DocumentBuilder assembles, and both end in localizeResults(). The model way sends numbered
// documents and maps the indexes in the reply back to entries, so the order of the entries must
// not change in between. The keyword way looks for the query's terms and the whole query in
// lower-cased UTF-8 text, and names the tagged sections that hold them. search() chooses between
// the two and decides what runs on the calling thread.
QString describe(CandidateSearchError::Kind kind, const QString &message)
{
    using K = CandidateSearchError::Kind;
    switch (kind) {
    case K::apiError: return message;
    case K::noApiKey:
        return catalogueText(QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    case K::parseError: return catalogueText(QStringLiteral("Something went wrong reading the AI response. Try again?"));
    case K::noSearchableContent:
        return catalogueText(QStringLiteral("Nothing to search yet — add some candidates first."));
    }
    return message;
}

/// The texts of the final segments of the candidate's latest interview, joined by blanks.
QString interviewText(const Candidate &candidate)
{
    // No interview gives an empty text, which makes DocumentBuilder leave the line out.
    const Interview *interview = candidate.latestInterview();
    if (!interview)
        return {};
    QStringList texts;
    for (const TranscriptSegment *segment : interview->segments())
        if (segment->isFinal())
            texts.append(segment->text());
    return texts.join(QLatin1Char(' '));
}

// The words are in lower case because queryTerms() compares them with words of a query already
// lowered. An entry with a capital letter would match nothing.
const QSet<QString> &stopWords()
{
    static const QSet<QString> words{
        QStringLiteral("and"),        QStringLiteral("the"),        QStringLiteral("with"),       QStringLiteral("for"),
        QStringLiteral("from"),       QStringLiteral("about"),      QStringLiteral("that"),       QStringLiteral("this"),
        QStringLiteral("have"),       QStringLiteral("has"),        QStringLiteral("candidate"),  QStringLiteral("candidates"),
        QStringLiteral("experience"), QStringLiteral("years"),      QStringLiteral("year"),       QStringLiteral("looking"),
        QStringLiteral("needs"),
    };
    return words;
}

/// CandidateSearchService::sectionSources() with whether the whole query counts given.
QStringList sourcesOf(const QString &document, const QStringList &matchedTerms, const QString &lowerQuery,
                      bool phraseCounts, const QString &lowerDocument)
{
    // The lower-case document lines up with the document when lower case changed no length
    // (nearly always): its lines are then read in place instead of lowered again.
    const bool aligned = lowerDocument.size() == document.size();
    QStringList sources;
    // Only a line that starts with a tag counts: each "[" at the start of a line is found
    // at once, and only such a line is read to its end.
    const QStringView text(document);
    // Returns the position of the next line break, or the size of the text on the last line.
    const auto lineEnd = [&](qsizetype from) {
        while (from < text.size() && !Blanks::isLineBreak(text.at(from)))
            ++from;
        return from;
    };
    // Each round resumes the search at end, which is always past the bracket just handled, so the
    // loop moves forward and stops when no bracket is left.
    for (qsizetype open = text.indexOf(QLatin1Char('[')), end = 0; open >= 0; open = text.indexOf(QLatin1Char('['), end)) {
        // A bracket in the middle of a line is text, not a tag: only that one character is
        // skipped, since a later line may still start with a tag.
        if (open > 0 && !Blanks::isLineBreak(text.at(open - 1))) {
            end = open + 1;
            continue;
        }
        const qsizetype lineStart = open;
        end = lineEnd(lineStart);
        const QStringView line = text.mid(lineStart, end - lineStart);
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        // An opening bracket without a closing one on the same line is no tag; the search goes on
        // after that line.
        if (close < 0)
            continue;
        // In "[Skills] Qt" the closing bracket is at 7, so the content starts 8 characters into
        // the line and is the 3 characters " Qt".
        const qsizetype contentStart = lineStart + close + 1;
        // This string must outlive the view made from it below, so it is a named variable and not
        // a temporary.
        const QString lowered = aligned ? QString() : line.mid(close + 1).toString().toLower();
        const QStringView content =
            aligned ? QStringView(lowerDocument).mid(contentStart, line.size() - close - 1) : QStringView(lowered);
        // One matched term is enough to name the section. The whole query is tried only when it is
        // long enough to count.
        const bool supports =
            std::any_of(matchedTerms.cbegin(), matchedTerms.cend(), [&](const QString &t) { return content.contains(t); })
            || (phraseCounts && content.contains(lowerQuery));
        if (!supports)
            continue;
        // Several tags can share one label, such as summary and notes, so a label is added only
        // the first time.
        const QString label = CandidateSearchService::sourceLabel(line.mid(1, close - 1).toString());
        if (!sources.contains(label))
            sources.append(label);
    }
    // Reached when no tagged line holds the match, for instance when the term stands on a later
    // line of a résumé, which has no tag of its own. The result still names a source this way.
    if (sources.isEmpty())
        sources.append(QStringLiteral("Profile"));
    return sources;
}

/// Scores one lower-case document against the query's terms and phrase (each with its UTF-8
/// bytes, in which a text holds a word exactly where its characters do); nothing when
/// neither is in it.
std::optional<CandidateSearchResult> scoreKeywordMatch(const CandidateSearchService::KeywordEntry &entry,
                                                       const QStringList &terms, const std::vector<QByteArrayMatcher> &termBytes,
                                                       const QString &lowerQuery, const QByteArrayMatcher &queryBytes,
                                                       bool phraseEligible, bool phraseCounts)
{
    const QByteArrayView document(entry.lowerDocument);
    QStringList matched;
    // This looks for the bytes anywhere in the text, not for whole words, so "java" is also found
    // inside "javascript". The matchers stand in the same order as the terms.
    for (qsizetype i = 0; i < terms.size(); ++i)
        if (termBytes[std::size_t(i)].indexIn(document) >= 0)
            matched.append(terms.at(i));
    const bool phrase = phraseEligible && queryBytes.indexIn(document) >= 0;
    if (matched.isEmpty() && !phrase)
        return std::nullopt;

    // A query made only of stop words has no terms, so it counts as fully covered when the whole
    // phrase was found. The test also keeps the division away from zero.
    const double coverage = terms.isEmpty() ? (phrase ? 1.0 : 0.0) : double(matched.size()) / double(terms.size());
    // Two of three terms give 0.667 × 72 = 48, or 68 with the phrase. Three of three with the
    // phrase give 72 + 20 + 8 = 100, the top of the range.
    qint64 score = qint64(std::round(coverage * 72)); // halves away from zero
    if (phrase)
        score += 20;
    if (matched.size() >= 3)
        score += 8;
    // One term of ten gives only 7 points; a score below kMinimumScore is lifted to it, so any
    // document that matched at all stays in the list.
    score = std::clamp<qint64>(score, CandidateSearchService::kMinimumScore, 100);

    // Decoded back to characters only for a document that matched; the others are dismissed on
    // their bytes alone.
    const QString lowered = QString::fromUtf8(entry.lowerDocument);
    // An entry kept without its original document passes the lowered text for both. The tags are
    // then in lower case too, which sourceLabel() accepts.
    const QStringList sources =
        sourcesOf(entry.document.isEmpty() ? lowered : entry.document, matched, lowerQuery, phraseCounts, lowered);
    const QString across = sources.join(QStringLiteral(", "));
    // At most three terms are named. Without the phrase there is at least one, because a document
    // with neither has already returned.
    const QString reason =
        phrase ? QString(QStringLiteral("Strong textual match for your query, with supporting evidence across ") + across
                         + QLatin1Char('.'))
               : QString(QStringLiteral("Matched keywords (") + matched.mid(0, 3).join(QStringLiteral(", "))
                         + QStringLiteral(") in ") + across + QLatin1Char('.'));
    return CandidateSearchResult{entry.id, entry.name, score, reason, sources};
}

} // namespace

// The base class is initialised before the members, so describe() reads the message before it is
// moved into m_message.
CandidateSearchError::CandidateSearchError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

// The text is worded again at each call from the kind and the message, not taken from what().
QString CandidateSearchError::errorDescription() const
{
    return describe(m_kind, m_message);
}

// The profiles may be null: a keyword search then builds and lowers every document afresh.
CandidateSearchService::CandidateSearchService(ModelContext &context, const AITranslationService &translator,
                                               Sleeper *sleeper, CandidateProfileIndex *profiles)
    : m_context(context)
    , m_translator(translator)
    , m_sleeper(sleeper)
    , m_profiles(profiles)
{
}

// --- documents --------------------------------------------------------------------------------

namespace {

/// Builds a profile document line by line. With a budget it stops reading sections once
/// the document surely holds that many characters (the caller cuts it exactly), so that
/// a request that sends 200 characters of each of 2,000 candidates reads no more.
class DocumentBuilder
{
public:
    // A negative budget means no limit; the whole document is then built and no characters are
    // counted.
    explicit DocumentBuilder(qsizetype budget)
        : m_budget(budget)
    {
    }

    /// Adds a line made by @p content(room) unless it is empty (or @p evenEmpty); the
    /// content needs no more than `room` characters.
    template<class Content>
    void add(QLatin1StringView tag, Content content, bool evenEmpty = false)
    {
        // This check comes before content is called, so a section that is no longer needed is not
        // even read from the store.
        if (!wantsMore())
            return;
        // With a budget of 200 and a 7-character tag on an empty document, 200 + 16 - 0 - 7 - 1
        // leaves 208. The floor of 1 lets a line still show that it has content after the budget
        // is spent.
        const qsizetype room = m_budget < 0 ? std::numeric_limits<qsizetype>::max()
                                            : std::max<qsizetype>(1, m_budget + kJoinMargin - m_used - tag.size() - 1);
        QString text = content(room);
        // Empty sections leave no tag behind, so the count of lines tells whether there is
        // anything beyond the name.
        if (text.isEmpty() && !evenEmpty)
            return;
        if (m_budget >= 0) {
            text = Graphemes::prefix(text, room);
            // The 1 stands for the line feed. Characters are counted as graphemes, the same unit
            // in which document() makes the final cut.
            m_used += tag.size() + 1 + Graphemes::count(text);
        }
        // The index stays in range because wantsMore() refuses a line once the array is full.
        m_lines[m_count++] = {tag, std::move(text)};
    }

    /// Whether another line may still count. Once the budget is met, later lines only
    /// need to show that the name is not alone.
    [[nodiscard]] bool wantsMore() const
    {
        if (m_count == qsizetype(m_lines.size()))
            return false;
        const bool full = m_budget >= 0 && m_used >= m_budget + kJoinMargin;
        // Even a full document takes lines until there are two: a very long name could otherwise
        // use up the budget and make the candidate look as if it had nothing else.
        return !full || m_count <= 1;
    }

    /// Whether the document holds anything besides the name.
    [[nodiscard]] bool hasMoreThanName() const
    {
        // The name line is always added first, so a single line is the name. A name that itself
        // runs over several lines counts as more.
        return m_count > 1 || (m_count == 1 && m_lines[0].content.contains(QLatin1Char('\n')));
    }

    [[nodiscard]] QString document() const
    {
        // The exact size is summed up first so that the text is put together in one allocation.
        qsizetype size = m_count - 1; // the line feeds between lines
        for (qsizetype i = 0; i < m_count; ++i)
            size += m_lines[i].tag.size() + m_lines[i].content.size();
        QString document;
        document.reserve(size);
        for (qsizetype i = 0; i < m_count; ++i) {
            if (i)
                document += QLatin1Char('\n');
            document += m_lines[i].tag;
            document += m_lines[i].content;
        }
        // The lines hold up to kJoinMargin more than the budget; this is where the document gets
        // its exact length.
        return m_budget >= 0 ? Graphemes::prefix(document, m_budget) : document;
    }

private:
    // A line's first character may join the blank before it into one character: each line
    // reads a little more than the budget so that the cut document is never short.
    static constexpr qsizetype kJoinMargin = 16;
    // The tag is only a view of its characters, so it must come from a string literal or something
    // else that outlives the builder.
    struct Line
    {
        QLatin1StringView tag;
        QString content;
    };
    // Room for the nine sections buildDocument() can add. Another section needs a larger array, or
    // the last line is silently refused.
    std::array<Line, 9> m_lines;
    qsizetype m_count = 0;
    qsizetype m_budget;
    // Counted only with a budget: tags, line feeds and content of the lines added so far.
    qsizetype m_used = 0;
};

/// The profile document of @p candidate, cut to @p budget characters unless it is negative.
DocumentBuilder buildDocument(const Candidate &candidate, qsizetype budget)
{
    using S = CandidateSearchService;
    // The long sections have a limit of their own, which holds even when the document as a whole
    // has none.
    const auto section = [](qsizetype room) { return std::min(room, S::kSectionCharacters); };
    DocumentBuilder b(budget);
    // Added even when empty, so that the first line is always the name; hasMoreThanName() relies
    // on it.
    b.add(QLatin1StringView("[Name] "), [&](qsizetype) { return candidate.name(); }, true);
    b.add(QLatin1StringView("[Role] "), [&](qsizetype) { return candidate.extractedRole().value_or(QString()); });
    b.add(QLatin1StringView("[Summary] "), [&](qsizetype) { return candidate.extractedSummary().value_or(QString()); });
    b.add(QLatin1StringView("[Skills] "), [&](qsizetype) { return candidate.extractedSkills().join(QStringLiteral(", ")); });
    b.add(QLatin1StringView("[Resume] "), [&](qsizetype room) {
        // The text is cut here because of the section limit; add() would cut it to the room alone,
        // and only with a budget.
        return Graphemes::prefix(candidate.resumeText().value_or(QString()), section(room));
    });
    b.add(QLatin1StringView("[Notes] "), [&](qsizetype) { return candidate.notes().value_or(QString()); });
    // Reading the match means decoding its JSON: only when its lines may still be used.
    if (b.wantsMore()) {
        // Both lines use the one decoded match. The summary line is added even when empty, so a
        // candidate with a match is searchable by that fact alone.
        if (const std::optional<MatchResult> match = candidate.matchDetails()) {
            b.add(QLatin1StringView("[Match Summary] "), [&](qsizetype) { return match->summary; }, true);
            b.add(QLatin1StringView("[Standout] "),
                  [&](qsizetype) { return match->standoutFactors.join(QStringLiteral("; ")); });
        }
    }
    // The interview and its segments are loaded inside the lambda, so nothing of them is read when
    // add() turns the line down.
    b.add(QLatin1StringView("[Interview] "),
          [&](qsizetype room) { return Graphemes::prefix(interviewText(candidate), section(room)); });
    return b;
}

} // namespace

QString CandidateSearchService::profileDocument(const Candidate &candidate)
{
    return buildDocument(candidate, -1).document();
}

QList<CandidateSearchService::Entry> CandidateSearchService::searchableEntries(const QList<Candidate *> &candidates,
                                                                              qsizetype characters)
{
    QList<Entry> entries;
    for (const Candidate *candidate : candidates) {
        if (!candidate || candidate->isDeleted())
            continue;
        const DocumentBuilder built = buildDocument(*candidate, characters);
        // A candidate with only a name is left out. The result can therefore be shorter than the
        // list passed in, and positions in the two do not correspond.
        if (built.hasMoreThanName())
            entries.append({candidate->persistentModelID(), candidate->name(), built.document()});
    }
    return entries;
}

QList<CandidateSearchService::Entry> CandidateSearchService::requestEntries(const QList<Candidate *> &candidates)
{
    // Each document's share depends on how many are searchable: read at the share of the
    // whole list first, which is the final one unless some candidates had nothing to search.
    const qsizetype first = documentCharacters(candidates.size());
    // This first reading both counts the searchable candidates and yields their documents.
    QList<Entry> entries = searchableEntries(candidates, first);
    const qsizetype share = documentCharacters(entries.size());
    // When 5 of 10 candidates sharing the budget are searchable, each gets about twice the
    // characters, and the documents are too short and read again. A share that is no larger needs
    // no second reading.
    if (share > first)
        entries = searchableEntries(candidates, share);
    return entries;
}

qsizetype CandidateSearchService::documentCharacters(qsizetype count)
{
    // Also keeps the division below away from zero.
    if (count <= 0)
        return kRequestCharacters;
    // The division rounds down, so the documents together stay within kRequestCharacters. Above
    // kSharedBudgetCandidates each gets the same flat length, and the total grows with the count.
    return count <= kSharedBudgetCandidates ? kRequestCharacters / count : kFlatDocumentCharacters;
}

// --- the model ranking ----------------------------------------------------------------------

QString CandidateSearchService::systemInstruction()
{
    // The four keys asked for here are the ones decodeReply() reads, so the two must change
    // together. The lower limit is only a request to the model; resultsFor() applies kMinimumScore
    // itself.
    return QStringLiteral(
               "You are an expert HR search engine. Given a hiring manager's natural-language query and a list of "
               "candidate profiles, rank candidates by relevance.\n"
               "\n"
               "Return ONLY a JSON array. Each element:\n"
               "{\"index\": <int>, \"relevanceScore\": <0-100>, \"reason\": \"<1-2 sentences>\", \"sources\": "
               "[\"Resume\", \"Skills\", \"Interview\", etc.]}\n"
               "\n"
               "Rules:\n"
               "- Only include candidates with relevanceScore >= 30.\n"
               "- Sort by relevanceScore descending.\n"
               "- \"sources\" should list which sections ([Resume], [Skills], [Interview], etc.) contributed most.\n"
               "- Return ONLY the JSON array, no markdown fences, no extra text.")
           + Constants::languageInstruction();
}

QString CandidateSearchService::userPrompt(const QString &query, const QList<Entry> &entries)
{
    // The same share requestEntries() reads at, worked out again from the number of entries, so
    // longer documents from another caller are cut as well.
    const qsizetype cap = documentCharacters(entries.size());
    QStringList blocks;
    blocks.reserve(entries.size());
    // The number shown to the model is the position in the list, counted from 0. resultsFor() uses
    // the index in the reply as that position.
    for (qsizetype i = 0; i < entries.size(); ++i)
        blocks.append(QStringLiteral("--- Candidate ") + QString::number(i) + QStringLiteral(" ---\n")
                      + Graphemes::prefix(entries.at(i).document, cap));
    return QStringLiteral("Query: ") + query + QStringLiteral("\n\n") + blocks.join(QStringLiteral("\n\n"));
}

QList<CandidateSearchService::RawResult> CandidateSearchService::decodeReply(const QString &reply)
{
    // A model may wrap its answer in a code fence although the instruction forbids it, so the
    // fence is taken off before parsing.
    const QString cleaned = withoutLeadingCodeFence(reply);
    QStringEncoder utf8(QStringEncoder::Utf8);
    const QByteArray bytes = utf8.encode(cleaned);
    // The encoder reports text that is not valid UTF-16, such as half of a surrogate pair; such a
    // reply counts as unreadable.
    if (utf8.hasError())
        throw CandidateSearchError::parseError();
    const QJsonArray array = Json::parseArray(bytes);
    QList<RawResult> raw;
    raw.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject o = Json::toObject(array.at(i), QStringLiteral("element %1").arg(i));
        raw.append({Json::readInt(o, QStringLiteral("index")), Json::readInt(o, QStringLiteral("relevanceScore")),
                    Json::readString(o, QStringLiteral("reason")), Json::readStringArray(o, QStringLiteral("sources"))});
    }
    return raw;
}

QList<CandidateSearchResult> CandidateSearchService::resultsFor(const QList<RawResult> &raw, const QList<Entry> &entries)
{
    QList<CandidateSearchResult> results;
    QHash<PersistentIdentifier, qsizetype> rowOf;
    for (const RawResult &r : raw) {
        // The model may name an index that was never sent. Such an element is skipped and the
        // others still count.
        if (r.index < 0 || r.index >= entries.size())
            continue;
        // Scores outside the range are pulled in before they are compared: 120 becomes 100 and -5
        // becomes 0.
        const qint64 score = std::clamp<qint64>(r.relevanceScore, 0, 100);
        if (score < kMinimumScore)
            continue;
        const Entry &entry = entries.at(r.index);
        CandidateSearchResult result{entry.id, entry.name, score, r.reason, r.sources};
        // A candidate named twice is one result: the place of its first mention, its higher score.
        if (const auto it = rowOf.constFind(entry.id); it != rowOf.constEnd()) {
            // For A 60, B 70, A 80 the first row becomes A with 80 and the reason and sources of
            // the second mention. With equal scores the first mention stays.
            if (score > results.at(*it).relevanceScore)
                results[*it] = std::move(result);
            continue;
        }
        // The size before the append is the row the result is about to take.
        rowOf.insert(entry.id, results.size());
        results.append(std::move(result));
    }
    // Sorting has to wait until the loop is done, because rowOf holds row numbers that a sort
    // would make wrong.
    sortResults(results);
    return results;
}

// Works on entries with identifiers instead of candidate pointers, since a record can vanish while
// the reply is awaited.
QCoro::Task<QList<CandidateSearchResult>> CandidateSearchService::modelRanking(QString query, QList<Entry> entries,
                                                                                CancelToken token) const
{
    // Thrown before any request is made.
    if (entries.isEmpty())
        throw CandidateSearchError::noSearchableContent();
    const QString system = systemInstruction();
    const QString user = userPrompt(query, entries);
    const QString reply = co_await AIModelClient::reply(AIModelClient::ReplyFormat::Json,
                                                        system, user, kTemperature, kTimeoutSeconds, m_sleeper, token);
    const QList<RawResult> raw = decodeReply(reply);

    // Records may have changed or gone while the model was away: find each one again.
    QList<Entry> current;
    current.reserve(entries.size());
    for (Entry &entry : entries) {
        // The cast relies on the identifiers coming from candidates, as those of
        // searchableEntries() do.
        const auto *candidate = static_cast<const Candidate *>(m_context.model(entry.id));
        if (candidate && !candidate->isDeleted())
            entry.name = candidate->name();
        else
            entry.id = {}; // gone: its results are dropped below
        // A vanished candidate keeps its place with an empty identifier. Leaving it out would
        // shift the later entries, and the indexes in the reply would point at the wrong people.
        current.append(std::move(entry));
    }
    QList<CandidateSearchResult> results = resultsFor(raw, current);
    // Only now, with the indexes resolved, can the results of vanished candidates be dropped.
    results.removeIf([](const CandidateSearchResult &r) { return !r.id.isValid(); });
    co_return results;
}

// --- the keyword ranking --------------------------------------------------------------------

QStringList CandidateSearchService::queryTerms(const QString &query)
{
    // The list keeps the order of the query, which decides the words named in a result's reason;
    // the set beside it only finds repeats.
    QStringList terms;
    QSet<QString> seen;
    for (const QString &word : WordTokenizer::tokenizeWords(query.toLower())) {
        // "Senior Qt developer with Qt experience" leaves senior, qt and developer: two words are
        // stop words and the second "qt" is a repeat. A single letter is dropped, as it would be
        // found inside nearly every document.
        if (Graphemes::count(word) < 2 || stopWords().contains(word) || seen.contains(word))
            continue;
        seen.insert(word);
        terms.append(word);
    }
    return terms;
}

QString CandidateSearchService::sourceLabel(const QString &tag)
{
    // Lowered first, because the tags arrive in lower case when only the lowered document was
    // kept.
    const QString key = tag.toLower();
    if (key == QLatin1String("resume"))
        return catalogueText(QStringLiteral("Resume"));
    if (key == QLatin1String("skills"))
        return catalogueText(QStringLiteral("Skills"));
    if (key == QLatin1String("interview"))
        return catalogueText(QStringLiteral("Interview"));
    if (key == QLatin1String("match summary") || key == QLatin1String("standout"))
        return catalogueText(QStringLiteral("Match Analysis"));
    if (key == QLatin1String("summary") || key == QLatin1String("notes") || key == QLatin1String("role")
        || key == QLatin1String("name"))
        return catalogueText(QStringLiteral("Profile"));
    // An unknown tag comes back as written, for instance when a line of the notes happens to start
    // with a word in brackets.
    return tag;
}

QStringList CandidateSearchService::sectionSources(const QString &document, const QStringList &matchedTerms,
                                                   const QString &lowerQuery, const QString &lowerDocument)
{
    return sourcesOf(document, matchedTerms, lowerQuery, Graphemes::count(lowerQuery) >= 5, lowerDocument);
}

QList<CandidateSearchResult> CandidateSearchService::keywordResults(const QString &query, const QList<Entry> &entries)
{
    if (query.trimmed().isEmpty())
        return {};
    QList<KeywordEntry> lowered;
    lowered.reserve(entries.size());
    // The original document is kept here, so source tags are read from it in their own spelling.
    for (const Entry &entry : entries)
        lowered.append(keywordEntry(entry, true));
    return keywordRanking(query, lowered);
}

QList<CandidateSearchResult> CandidateSearchService::keywordRanking(const QString &query, const QList<KeywordEntry> &entries)
{
    const QString trimmed = query.trimmed();
    // Tested before the list of entries, so a blank query gives an empty result even when there is
    // nothing to search.
    if (trimmed.isEmpty())
        return {};
    if (entries.isEmpty())
        throw CandidateSearchError::noSearchableContent();
    // May be empty, as for the query "experience". Then only the whole query can match, and a hit
    // scores 72 + 20 = 92.
    const QStringList terms = queryTerms(trimmed);
    // Each word's search table made once for all the documents.
    std::vector<QByteArrayMatcher> termBytes;
    termBytes.reserve(std::size_t(terms.size()));
    // One matcher per term in the same order; scoreKeywordMatch() uses one index for both lists.
    for (const QString &term : terms)
        termBytes.emplace_back(term.toUtf8());
    // The whole query is searched for as typed apart from case and outer blanks, stop words and
    // inner spacing included.
    const QString lowerQuery = trimmed.toLower();
    const QByteArrayMatcher queryBytes(lowerQuery.toUtf8());
    // Only a query of more than four characters is looked for as a whole, and names a
    // section that holds it from five on.
    const qsizetype queryCharacters = Graphemes::count(lowerQuery);
    QList<CandidateSearchResult> results;
    for (const KeywordEntry &entry : entries)
        if (std::optional<CandidateSearchResult> result = scoreKeywordMatch(entry, terms, termBytes, lowerQuery, queryBytes,
                                                                            queryCharacters > 4, queryCharacters >= 5))
            results.append(std::move(*result));
    sortResults(results);
    return results;
}

CandidateSearchService::KeywordEntry CandidateSearchService::keywordEntry(const Entry &entry, bool keepDocument)
{
    // Lower case comes before UTF-8, so the bytes compare directly with those of the lowered query
    // terms. Without keepDocument the entry holds just the lowered bytes and saves the second
    // copy.
    return {entry.id, entry.name, entry.document.toLower().toUtf8(), keepDocument ? entry.document : QString()};
}

void CandidateSearchService::sortResults(QList<CandidateSearchResult> &results)
{
    // Highest score first. Equal scores keep the order they had, which for the keyword ranking is
    // the order of the candidates.
    std::stable_sort(results.begin(), results.end(), [](const CandidateSearchResult &a, const CandidateSearchResult &b) {
        return a.relevanceScore > b.relevanceScore;
    });
}

// --- both -----------------------------------------------------------------------------------

QCoro::Task<QList<CandidateSearchResult>> CandidateSearchService::localizeResults(QList<CandidateSearchResult> results,
                                                                                   CancelToken token) const
{
    const QString target = Constants::translationTargetLanguageCode();
    // Returns the results untouched, source labels included, and asks the translator for nothing
    // when there is nothing to translate.
    if (AITranslationService::isNoTranslationTarget(target) || results.isEmpty())
        co_return results;
    QStringList reasons;
    reasons.reserve(results.size());
    // One reason per result in the same order, so that each translation finds its way back by
    // position.
    for (const CandidateSearchResult &r : std::as_const(results))
        reasons.append(r.matchReason);
    const QStringList translated = co_await m_translator.translateBatch(reasons, target, token);
    for (qsizetype i = 0; i < results.size(); ++i) {
        CandidateSearchResult &r = results[i];
        // If fewer translations come back than reasons were sent, the remaining results keep their
        // original reason.
        if (i < translated.size())
            r.matchReason = translated.at(i);
        // Labels are translated term by term without awaiting anything, and also for results whose
        // reason stayed as it was.
        for (QString &label : r.matchedSources)
            label = AITranslationService::localizedTerm(label);
    }
    co_return results;
}

QCoro::Task<QList<CandidateSearchResult>> CandidateSearchService::search(QString query, QList<Candidate *> candidates,
                                                                          CancelToken token) const
{
    // A key of either service selects the model ranking; the keyword ranking is used only when
    // there is none.
    const bool anyKey = Constants::geminiAPIKey().has_value() || Constants::openAIAPIKey().has_value();
    if (!anyKey) {
        // A blank query reads no candidate at all.
        QList<CandidateSearchResult> results;
        if (!query.trimmed().isEmpty() && m_profiles) {
            // The kept profiles are brought up to date here, in slices; the ranking reads
            // copies of them on a worker, so that a large workspace never holds the window.
            std::optional<QList<KeywordEntry>> entries =
                co_await CandidateProfileIndex::entriesInSlices(m_profiles, candidates, token);
            // No list means the index or its store went away during a pause, so the search ends as
            // cancelled and does not report an empty result.
            if (!entries)
                throw CancellationError();
            // The function owns a copy of the query and the entries themselves, so the worker
            // touches neither the store nor this object.
            std::function<QList<CandidateSearchResult>()> rank = [query, kept = std::move(*entries)] {
                return keywordRanking(query, kept);
            };
            QFuture<QList<CandidateSearchResult>> ranked = Background::run(std::move(rank));
            results = co_await ranked;
        } else if (!query.trimmed().isEmpty()) {
            // Without an index everything happens on the calling thread, from reading the records
            // to ranking them.
            results = keywordResults(query, searchableEntries(candidates));
        }
        QList<CandidateSearchResult> localized = co_await localizeResults(std::move(results), token);
        co_return localized;
    }
    // The documents are read here, before the first suspension.
    QList<CandidateSearchResult> ranked = co_await modelRanking(query, requestEntries(candidates), token);
    // The token is passed on here as well, so a search can still be cancelled while the reasons
    // are being translated.
    QList<CandidateSearchResult> localized = co_await localizeResults(std::move(ranked), token);
    co_return localized;
}
