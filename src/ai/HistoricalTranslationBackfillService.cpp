// SPDX-License-Identifier: MIT
#include "ai/HistoricalTranslationBackfillService.h"

#include "ai/AITranslationService.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Constants.h"
#include "Utilities/Logging.h"

#include <QPointer>
#include <QSet>

// Brings the stored texts of one interview into the target language in three passes: insights, the
// two analyses, then transcript segments. The passes get the store and an identifier instead of a
// record, because a record can be deleted while a request is out, so the pointer is looked up
// again after a wait. Insights and analyses are written back only if they still equal what was
// sent. The entry point admits one run per interview through a process-wide key set and saves once
// at the end, even after a pass has thrown.
VELQ_LOGGING_CATEGORY(lcBackfill, "translation-backfill")

namespace {

/// Keys of the interviews whose run has started and not finished (main thread only).
QSet<QString> &inFlightInterviewIDs()
{
    static QSet<QString> keys;
    return keys;
}

// Built on first need and alive until the process ends, so the pointer taken from it in backfill()
// stays valid across every wait.
const AITranslationService &sharedTranslation()
{
    static const AITranslationService service;
    return service;
}

/// The live, undeleted record @p id of @p context, or nullptr.
template<typename T>
T *find(const QPointer<ModelContext> &context, const PersistentIdentifier &id)
{
    // The QPointer turns null when the store is destroyed, so a run that resumes afterwards finds
    // nothing and ends.
    if (!context)
        return nullptr;
    // The cast is unchecked: T must be the type the identifier was taken from.
    auto *record = static_cast<T *>(context->model(id));
    return record && !record->isDeleted() ? record : nullptr;
}

// Answers two questions: whether a translation changed anything, and whether a stored insight is
// still what was sent. The status counts too, so a result with the same words but a new status is
// still written.
bool sameTexts(const AIInsight &a, const AIInsight &b)
{
    return a.title == b.title && a.body == b.body && a.reasoning == b.reasoning
        && a.translationStatus == b.translationStatus;
}

// Works on a snapshot, translates it insight by insight, then merges the results by id into the
// current list with one write at the end.
QCoro::Task<void> translateInsights(QPointer<ModelContext> context, PersistentIdentifier id,
                                    const AITranslationService *translation)
{
    Interview *interview = find<Interview>(context, id);
    if (!interview)
        co_return;
    // Kept across the waits as both the source of the requests and the reference for spotting
    // later edits.
    const QList<AIInsight> stored = interview->insights();
    if (stored.isEmpty())
        co_return;

    QHash<QUuid, AIInsight> translated;
    for (const AIInsight &insight : stored) {
        const AIInsight out = co_await translation->translateInsight(insight, Constants::translationTargetLanguageCode());
        // Unchanged results are left out, so an interview with nothing to translate is never
        // written to.
        if (!sameTexts(out, insight))
            translated.insert(insight.id, out);
    }
    // The earlier pointer may be dangling after the waits and must not be used before this lookup.
    interview = find<Interview>(context, id);
    if (!interview || translated.isEmpty())
        co_return;

    // Written into the list as it is now: an insight added or changed while the requests
    // were out is kept as it is.
    QList<AIInsight> current = interview->insights();
    bool changed = false;
    // Example: A and B were sent, and meanwhile B was edited and C added. A still equals its
    // snapshot and is replaced; B differs from its snapshot and C has no translation, so both
    // stay.
    for (AIInsight &insight : current) {
        const auto it = translated.constFind(insight.id);
        const auto before = std::find_if(stored.cbegin(), stored.cend(), [&](const AIInsight &s) { return s.id == insight.id; });
        if (it != translated.constEnd() && before != stored.cend() && sameTexts(insight, *before)) {
            insight = *it;
            changed = true;
        }
    }
    if (changed)
        interview->setInsights(current);
}

// The two analyses go one after the other, each with its own wait, lookup and comparison. An
// absent analysis skips its block; an interview deleted during either wait ends the pass.
QCoro::Task<void> translateAnalyses(QPointer<ModelContext> context, PersistentIdentifier id,
                                    const AITranslationService *translation)
{
    Interview *interview = find<Interview>(context, id);
    if (!interview)
        co_return;
    if (const std::optional<InterviewAnalysis> analysis = interview->analysis()) {
        const InterviewAnalysis out =
            co_await translation->translateInterviewAnalysis(*analysis, Constants::translationTargetLanguageCode());
        interview = find<Interview>(context, id);
        if (!interview)
            co_return;
        const std::optional<InterviewAnalysis> now = interview->analysis();
        // The whole value is compared through its JSON, so any edit made during the request wins
        // and the translation is dropped.
        if (now && now->toJson() == analysis->toJson())
            interview->setAnalysis(out);
    }
    if (const std::optional<InterviewerAnalysis> analysis = interview->interviewerAnalysis()) {
        const InterviewerAnalysis out =
            co_await translation->translateInterviewerAnalysis(*analysis, Constants::translationTargetLanguageCode());
        interview = find<Interview>(context, id);
        if (!interview)
            co_return;
        const std::optional<InterviewerAnalysis> now = interview->interviewerAnalysis();
        if (now && now->toJson() == analysis->toJson())
            interview->setInterviewerAnalysis(out);
    }
}

// The first loop runs without waiting: it settles segments that need no request and queues the
// rest. The second sends the queue in slices and writes the replies.
QCoro::Task<void> backfillSegments(QPointer<ModelContext> context, PersistentIdentifier id,
                                   const AITranslationService *translation)
{
    Interview *interview = find<Interview>(context, id);
    if (!interview)
        co_return;
    QList<TranscriptSegment *> segments;
    try {
        segments = interview->segments();
    } catch (const std::exception &) {
        co_return; // the transcript could not be read: the other steps still count
    }
    // Requests then carry speech in time order; segments with equal start times keep their stored
    // order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const TranscriptSegment *a, const TranscriptSegment *b) { return a->startTime() < b->startTime(); });
    const QString target = Constants::translationTargetLanguageCode();
    const QString translatedRaw = rawValue(TranscriptTranslationStatus::Translated);

    // Filled together, so an index into one is the same index into the other.
    QList<PersistentIdentifier> waiting;
    QStringList texts;
    for (TranscriptSegment *segment : std::as_const(segments)) {
        if (segment->isDeleted())
            continue;
        const QString original = segment->resolvedOriginalText();
        if (original.trimmed().isEmpty())
            continue;
        if (segment->originalText().trimmed().isEmpty())
            segment->setOriginalText(segment->text());
        if (translation->shouldTranslate(original, target)) {
            // All three conditions are needed to skip a segment. One translated into "ru" is
            // queued again when the target becomes "de".
            if (segment->translationStatusRaw() == translatedRaw && segment->displayLanguageCode() == target
                && !segment->displayText().trimmed().isEmpty())
                continue;
            // If no reply arrives the segment stays Pending, and a later run does not skip it,
            // because skipping needs Translated.
            segment->setTranslationStatus(TranscriptTranslationStatus::Pending);
            waiting.append(segment->persistentModelID());
            texts.append(original);
        } else {
            // No request is needed here: the original itself becomes the display text under the
            // target language's code.
            segment->setDisplayText(original);
            segment->setDisplayLanguageCode(target);
            segment->setTranslationStatus(TranscriptTranslationStatus::None);
            segment->setSourceLanguageCode(translation->detectLanguage(original));
        }
    }

    // With 95 texts the slices start at 0, 40 and 80 and hold 40, 40 and 15.
    for (qsizetype start = 0; start < texts.size(); start += HistoricalTranslationBackfillService::kMaxSegmentsPerRequest) {
        const qsizetype count = std::min(HistoricalTranslationBackfillService::kMaxSegmentsPerRequest, texts.size() - start);
        const QStringList result = co_await translation->translateBatch(texts.mid(start, count), target);
        // A reply shorter than its slice leaves the remaining segments Pending; surplus entries
        // are ignored.
        for (qsizetype k = 0; k < std::min(count, result.size()); ++k) {
            auto *segment = find<TranscriptSegment>(context, waiting.at(start + k));
            if (!segment)
                continue; // deleted while the request was out
            const QString original = segment->resolvedOriginalText();
            segment->setDisplayText(result.at(k));
            segment->setDisplayLanguageCode(target);
            segment->setSourceLanguageCode(translation->detectLanguage(original));
            // A reply identical to the original is recorded as None, so it does not pass for a
            // finished translation on the next run.
            segment->setTranslationStatus(result.at(k) == original ? TranscriptTranslationStatus::None
                                                                   : TranscriptTranslationStatus::Translated);
        }
    }
}

/// Releases the interview's key however the run ends.
struct InFlightKey
{
    // Must not be copied: the destructor of a copy would release the key while the run is still
    // going.
    QString key;
    ~InFlightKey() { inFlightInterviewIDs().remove(key); }
};

} // namespace

bool HistoricalTranslationBackfillService::isRunning(const PersistentIdentifier &id)
{
    return inFlightInterviewIDs().contains(id.toString());
}

QCoro::Task<void> HistoricalTranslationBackfillService::backfill(Interview *interview, ModelContext *context,
                                                                 const AITranslationService *translation)
{
    if (!interview || !context)
        co_return;
    const QString target = Constants::translationTargetLanguageCode();
    if (AITranslationService::isNoTranslationTarget(target) || !Constants::openAIAPIKey())
        co_return;
    const PersistentIdentifier id = interview->persistentModelID();
    const QString key = id.toString();
    // No wait stands between this check and the insert, so two calls on the main thread cannot
    // both get through.
    if (inFlightInterviewIDs().contains(key))
        co_return;
    inFlightInterviewIDs().insert(key);
    // Created only after the insert. Placed before the check, it would let a refused call release
    // the key of the run in progress.
    const InFlightKey release{key};
    if (!translation)
        translation = &sharedTranslation();
    const QPointer<ModelContext> store(context);

    // An exception in one pass skips those after it but still reaches the save, so finished work
    // is kept.
    try {
        co_await translateInsights(store, id, translation);
        co_await translateAnalyses(store, id, translation);
        co_await backfillSegments(store, id, translation);
    } catch (const std::exception &e) {
        // Translation never throws; a store that fails under the run must not end it unsaved.
        qCWarning(lcBackfill, "HistoricalTranslationBackfillService.backfill error=%s", e.what());
    }
    // The key is held until the function ends, so isRunning() stays true during the save.
    if (!store)
        co_return;
    try {
        store->save();
    } catch (const std::exception &e) {
        // Left pending: the store saves again on its own.
        qCWarning(lcBackfill, "HistoricalTranslationBackfillService.save failed error=%s", e.what());
    }
}
