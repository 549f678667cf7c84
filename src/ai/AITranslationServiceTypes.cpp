// SPDX-License-Identifier: MIT
// The typed translators of AITranslationService: each flattens the texts of one value into
// a single batch and writes the answers back by position.
#include "ai/AITranslationService.h"

#include "Utilities/Localization.h"

namespace {

/// Takes the next @p count texts from @p t at @p position.
QStringList takeRun(const QStringList &t, qsizetype &position, qsizetype count)
{
    // mid() returns fewer texts when the list runs out, but the position still moves by the full
    // count. The translators therefore make sure the list has the expected size before reading it.
    QStringList run = t.mid(position, count);
    position += count;
    return run;
}

// Returns the text at the position and then advances by one. value() gives an empty string past
// the end where at() would assert.
QString takeOne(const QStringList &t, qsizetype &position)
{
    return t.value(position++);
}

} // namespace

QList<AgentStep> AITranslationService::localizeStepLabels(const QList<AgentStep> &steps)
{
    // A prefix test, so "ru" and "ru-RU" both count as Russian.
    if (!Constants::appLanguageCode().toLower().startsWith(QLatin1String("ru")))
        return steps;
    const QHash<QString, QString> &table = statusPhraseTable();
    QList<AgentStep> out;
    out.reserve(steps.size());
    for (const AgentStep &step : steps) {
        // The label is brought to the form of the table's keys: " Analyzing... " is looked up as
        // "analyzing...". A miss gives an empty string, and the step is then kept with its own
        // identifier.
        const QString russian = table.value(step.label.trimmed().toLower());
        if (russian.isEmpty()) {
            out.append(step);
            continue;
        }
        // Copying the step keeps its detail, reasoning and citations; only the identifier and the
        // label change.
        AgentStep localized = step;
        localized.id = QUuid::createUuid();
        localized.label = russian;
        out.append(localized);
    }
    return out;
}

// Reads texts in exactly the order in which translateInsight() flattens a step: label, detail,
// reasoning, then quote and detail of each citation. A step with a label, a detail and one quoted
// citation takes three texts, moving the position from 5 to 8. Changing the order in one place
// without the other puts texts in the wrong fields.
AgentStep AITranslationService::rebuildAgentStep(const AgentStep &step, const QStringList &t, qsizetype &position)
{
    AgentStep rebuilt;
    rebuilt.id = QUuid::createUuid();
    // Kind and keywords are not sent for translation, so they are carried over and take no
    // position.
    rebuilt.kind = step.kind;
    rebuilt.keywords = step.keywords;
    rebuilt.label = takeOne(t, position);
    // The source step decides whether a text is taken: an absent field was never sent, while a
    // present but empty one does hold a position.
    if (step.detail)
        rebuilt.detail = takeOne(t, position);
    if (step.reasoning)
        rebuilt.reasoning = takeOne(t, position);
    for (const StepCitation &citation : step.citations) {
        StepCitation c;
        c.id = QUuid::createUuid();
        c.source = citation.source;
        if (citation.quote)
            c.quote = takeOne(t, position);
        if (citation.detail)
            c.detail = takeOne(t, position);
        rebuilt.citations.append(c);
    }
    return rebuilt;
}

QCoro::Task<AIInsight> AITranslationService::translateInsight(AIInsight insight, QString target) const
{
    if (AITranslationService::isNoTranslationTarget(target))
        co_return insight;
    // Only the title, body and reasoning decide whether to translate; the quote, references and
    // steps are sent along but have no say in it.
    const QString detectionText =
        insight.title + QLatin1Char('\n') + insight.body + QLatin1Char('\n') + insight.reasoning.value_or(QString());
    const std::optional<QString> source = detectLanguage(detectionText);

    if (!shouldTranslate(detectionText, target)) {
        // Known step labels are still put into Russian here, since that depends on the interface
        // language and needs no request.
        insight.agentSteps = localizeStepLabels(insight.agentSteps);
        insight.sourceLanguageCode = source;
        insight.displayLanguageCode = target;
        insight.translationStatus = QStringLiteral("none");
        co_return insight;
    }

    // Fixes the order that the read-back below must follow. With no reasoning, a quote and two
    // references, the title is 0, the body 1, the quote 2, the references 3 and 4, and the first
    // step starts at 5.
    QStringList flat{insight.title, insight.body};
    if (insight.reasoning)
        flat.append(*insight.reasoning);
    if (insight.highlightedQuote)
        flat.append(*insight.highlightedQuote);
    flat.append(insight.references);
    for (const AgentStep &step : std::as_const(insight.agentSteps)) {
        flat.append(step.label);
        if (step.detail)
            flat.append(*step.detail);
        if (step.reasoning)
            flat.append(*step.reasoning);
        for (const StepCitation &citation : step.citations) {
            if (citation.quote)
                flat.append(*citation.quote);
            if (citation.detail)
                flat.append(*citation.detail);
        }
    }

    const BatchTranslation batch = co_await translateBatchReporting(flat, target);
    // Checked before any field is overwritten, so a failed run leaves the texts and originals as
    // they were. displayLanguageCode is not touched either.
    if (!batch.replied || batch.texts.size() != flat.size()) {
        // Nothing came back: the texts stay untranslated and say so.
        insight.agentSteps = localizeStepLabels(insight.agentSteps);
        insight.sourceLanguageCode = source;
        insight.translationStatus = QStringLiteral("failed");
        co_return insight;
    }
    const QStringList t = batch.texts;

    // Must run before the fields are overwritten below. An original that is already set is kept,
    // so translating a second time does not replace the first source text with a translation.
    if (!insight.originalTitle)
        insight.originalTitle = insight.title;
    if (!insight.originalBody)
        insight.originalBody = insight.body;
    if (!insight.originalReasoning)
        insight.originalReasoning = insight.reasoning;

    qsizetype position = 0;
    insight.title = takeOne(t, position);
    insight.body = takeOne(t, position);
    if (insight.reasoning)
        insight.reasoning = takeOne(t, position);
    if (insight.highlightedQuote)
        insight.highlightedQuote = takeOne(t, position);
    // The size is read before the assignment replaces the list, so the run is as long as the list
    // that was sent.
    insight.references = takeRun(t, position, insight.references.size());
    QList<AgentStep> steps;
    // All steps share one position, each starting where the previous one stopped.
    for (const AgentStep &step : std::as_const(insight.agentSteps))
        steps.append(rebuildAgentStep(step, t, position));
    // Runs after the translation, so a known English label that the model left as it was still
    // gets its Russian form, while a label it did translate misses the table and stays.
    insight.agentSteps = localizeStepLabels(steps);
    insight.sourceLanguageCode = source;
    insight.displayLanguageCode = target;
    insight.translationStatus = QStringLiteral("translated");
    co_return insight;
}

QCoro::Task<InterviewAnalysis> AITranslationService::translateInterviewAnalysis(InterviewAnalysis analysis,
                                                                                QString target) const
{
    if (AITranslationService::isNoTranslationTarget(target))
        co_return analysis;
    // All the texts are joined for detection, so the decision rests on the whole value and not on
    // a summary that may be too short to detect.
    const QString detectionText = QStringList{analysis.summary, analysis.recommendation,
                                              analysis.strengths.join(QLatin1Char('\n')),
                                              analysis.concerns.join(QLatin1Char('\n'))}
                                      .join(QLatin1Char('\n'));
    if (!shouldTranslate(detectionText, target))
        co_return analysis;

    // With two strengths and one concern the positions are 0 for the summary, 1 for the
    // recommendation, 2 and 3 for the strengths and 4 for the concern.
    QStringList flat{analysis.summary, analysis.recommendation};
    flat.append(analysis.strengths);
    flat.append(analysis.concerns);
    QStringList t = co_await translateBatch(flat, target);
    // Falling back to the sent texts lets the code below write the same values back without a
    // separate failure path.
    if (t.size() != flat.size())
        t = flat;

    qsizetype position = 0;
    analysis.summary = takeOne(t, position);
    analysis.recommendation = takeOne(t, position);
    analysis.strengths = takeRun(t, position, analysis.strengths.size());
    analysis.concerns = takeRun(t, position, analysis.concerns.size());
    co_return analysis;
}

QCoro::Task<InterviewerAnalysis> AITranslationService::translateInterviewerAnalysis(InterviewerAnalysis analysis,
                                                                                    QString target) const
{
    if (AITranslationService::isNoTranslationTarget(target))
        co_return analysis;
    const QString detectionText =
        QStringList{analysis.summary, analysis.strengths.join(QLatin1Char('\n')),
                    analysis.improvements.join(QLatin1Char('\n')), analysis.tips.join(QLatin1Char('\n'))}
            .join(QLatin1Char('\n'));
    if (!shouldTranslate(detectionText, target))
        co_return analysis;

    // The order summary, strengths, improvements, tips is repeated in the read-back. An empty list
    // adds nothing and later takes a run of zero, so the lists after it stay aligned.
    QStringList flat{analysis.summary};
    flat.append(analysis.strengths);
    flat.append(analysis.improvements);
    flat.append(analysis.tips);
    QStringList t = co_await translateBatch(flat, target);
    if (t.size() != flat.size())
        t = flat;

    qsizetype position = 0;
    analysis.summary = takeOne(t, position);
    analysis.strengths = takeRun(t, position, analysis.strengths.size());
    analysis.improvements = takeRun(t, position, analysis.improvements.size());
    analysis.tips = takeRun(t, position, analysis.tips.size());
    co_return analysis;
}

QCoro::Task<MatchResult> AITranslationService::translateMatchResult(MatchResult result, QString target) const
{
    // No detection step: a match result is sent whenever the target is another language.
    if (AITranslationService::isNoTranslationTarget(target))
        co_return result;
    // Lists come first and skill matches last, because a match takes one or two positions
    // depending on whether it has evidence.
    QStringList flat{result.summary};
    flat.append(result.standoutFactors);
    flat.append(result.skillGaps);
    for (const SkillMatch &match : std::as_const(result.skillMatches)) {
        flat.append(match.skill);
        if (match.evidence)
            flat.append(*match.evidence);
    }
    QStringList t = co_await translateBatch(flat, target);
    if (t.size() != flat.size())
        t = flat;

    qsizetype position = 0;
    result.summary = takeOne(t, position);
    result.standoutFactors = takeRun(t, position, result.standoutFactors.size());
    result.skillGaps = takeRun(t, position, result.skillGaps.size());
    // Matches are changed in place, so the fields that were not sent keep their values. The
    // evidence test mirrors the one used when flattening.
    for (SkillMatch &match : result.skillMatches) {
        match.skill = takeOne(t, position);
        if (match.evidence)
            match.evidence = takeOne(t, position);
    }
    co_return result;
}

QCoro::Task<DebriefResponse> AITranslationService::translateDebriefAnswer(DebriefResponse answer, QString target) const
{
    if (AITranslationService::isNoTranslationTarget(target))
        co_return answer;
    // Only the answer and the relevance texts take part in detection; quotes in another language
    // do not influence it.
    QStringList detection{answer.answer};
    for (const DebriefCitation &citation : std::as_const(answer.citations))
        detection.append(citation.relevance);
    if (!shouldTranslate(detection.join(QLatin1Char('\n')), target))
        co_return answer;

    QStringList flat{answer.answer};
    for (const DebriefCitation &citation : std::as_const(answer.citations))
        flat.append(citation.relevance);
    QStringList t = co_await translateBatch(flat, target);
    if (t.size() != flat.size())
        t = flat;

    // The answer is at 0 and the citation with index i at i + 1, since every citation sends
    // exactly one text.
    qsizetype position = 0;
    answer.answer = takeOne(t, position);
    for (DebriefCitation &citation : answer.citations)
        citation.relevance = takeOne(t, position);
    co_return answer;
}
