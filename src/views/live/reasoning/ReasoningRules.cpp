// SPDX-License-Identifier: MIT
#include "ReasoningRules.h"

#include "Formatters.h"
#include "Utilities/Localization.h"
#include "model/RawEnum.h"

#include <QHash>

#include <span>

namespace ReasoningRules {

namespace {

// Supplies the timings, bilingual texts and citation looks of the reasoning display from constant
// tables and switches. A thinking phrase comes about in three stages: the step's kind selects a
// table, the hash of a text selects an entry, and pick() puts it in the interface language. The
// functions keep no state, so the same input gives the same result as long as the language and the
// hash seed stay the same. Kinds without an entry of their own fall through to a shared default
// after the switch.
struct Phrase
{
    const char *english;
    const char *russian;
};

// The table literals hold UTF-8, which the Russian texts need decoded as such. The language is
// chosen at each call, so the tables can stay constant.
QString pick(const Phrase &phrase)
{
    return localizeText(QString::fromUtf8(phrase.english), QString::fromUtf8(phrase.russian));
}

// The remainder keeps the index in range: a hash of 10 with 3 phrases picks entry 1. The list must
// not be empty, as that would divide by zero. Hashing the text rather than drawing at random keeps
// the phrase steady when a view asks again.
QString pickByHash(std::span<const Phrase> list, const QString &text)
{
    return pick(list[textHash(text) % list.size()]);
}

// The span takes its size from the array, so a phrase can be added without touching other code,
// though this changes which phrase many texts get.
constexpr Phrase kRowDetected[] = {
    {"Detecting claim…", "Выявляем утверждение…"},
    {"Scanning transcript…", "Сканируем расшифровку…"},
    {"Identifying statement…", "Определяем формулировку…"},
};
constexpr Phrase kRowCrossRef[] = {
    {"Cross-referencing…", "Сверяем источники…"},
    {"Checking sources…", "Проверяем источники…"},
    {"Verifying data…", "Верифицируем данные…"},
};
constexpr Phrase kRowAnalyzing[] = {
    {"Analyzing…", "Анализируем…"},
    {"Evaluating…", "Оцениваем…"},
    {"Reasoning…", "Разбираем логику…"},
};
constexpr Phrase kRowVerdict[] = {
    {"Forming conclusion…", "Формируем вывод…"},
    {"Weighing evidence…", "Взвешиваем факты…"},
    {"Reaching a verdict…", "Выносим вердикт…"},
};
constexpr Phrase kRowSuggestion[] = {
    {"Crafting follow-up…", "Готовим следующий вопрос…"},
    {"Formulating question…", "Формулируем вопрос…"},
    {"Considering angles…", "Рассматриваем углы…"},
};

// The inline lines have tables of their own, some longer than the row tables, so a row and an
// inline line may show different phrases for the same text.
constexpr Phrase kInlineCrossRef[] = {
    {"Cross-referencing…", "Сверяем источники…"},
    {"Checking sources…", "Проверяем источники…"},
    {"Verifying data…", "Верифицируем данные…"},
    {"Pulling up records…", "Поднимаем записи…"},
};
constexpr Phrase kInlineAnalyzing[] = {
    {"Thinking deeply…", "Думаем глубже…"},
    {"Analyzing…", "Анализируем…"},
    {"Evaluating…", "Оцениваем…"},
    {"Piecing together…", "Собираем картину…"},
    {"Weighing the evidence…", "Взвешиваем факты…"},
    {"Considering implications…", "Оцениваем последствия…"},
};
constexpr Phrase kInlineVerdict[] = {
    {"Forming conclusion…", "Формируем вывод…"},
    {"Weighing evidence…", "Взвешиваем аргументы…"},
    {"Deciding…", "Принимаем решение…"},
    {"Reaching a verdict…", "Выносим вердикт…"},
};
constexpr Phrase kInlineSuggestion[] = {
    {"Crafting follow-up…", "Готовим уточняющий вопрос…"},
    {"Formulating question…", "Формулируем вопрос…"},
    {"Considering angles…", "Рассматриваем разные углы…"},
    {"Finding the right question…", "Подбираем точный вопрос…"},
};
// Serves the kinds without an inline table: Listening and Detected.
constexpr Phrase kInlineOther[] = {
    {"Thinking…", "Думаем…"},
    {"Processing…", "Обрабатываем…"},
    {"Reasoning…", "Рассуждаем…"},
};

} // namespace

// The pause belongs to the step just added, not to the next one. Listening, Detected, Verdict has
// its last step out after 600 + 1600 + 2400 = 4600 ms; the verdict's own 2000 ms are not waited
// for, as nothing follows it.
milliseconds pauseAfter(AgentStepKind kind)
{
    switch (kind) {
    case AgentStepKind::Listening:
        return milliseconds(1600);
    case AgentStepKind::Detected:
        return milliseconds(2400);
    case AgentStepKind::CrossRef:
        return milliseconds(3200);
    case AgentStepKind::Analyzing:
        return milliseconds(2800);
    case AgentStepKind::Verdict:
        return milliseconds(2000);
    case AgentStepKind::Suggestion:
        return milliseconds(1200);
    }
    // Reached only by a value that is none of the enumerators; it gets the pause of a listening
    // step.
    return milliseconds(1600);
}

// Except for Suggestion (1800 ms against a pause of 1200), each delay is shorter than the same
// kind's pauseAfter(). Keep this in mind when changing either, or a row may still show its
// thinking phrase when the next step comes in.
milliseconds labelDelay(AgentStepKind kind)
{
    switch (kind) {
    case AgentStepKind::Listening:
        return milliseconds(0);
    case AgentStepKind::Detected:
        return milliseconds(800);
    case AgentStepKind::CrossRef:
        return milliseconds(1200);
    case AgentStepKind::Analyzing:
        return milliseconds(1500);
    case AgentStepKind::Verdict:
    case AgentStepKind::Suggestion:
        return milliseconds(1800);
    }
    return milliseconds(0);
}

// Decides both which rows the chain folds and how many steps the expand control counts, so the two
// always agree.
bool isMinor(AgentStepKind kind)
{
    return kind == AgentStepKind::Listening || kind == AgentStepKind::CrossRef;
}

bool isConclusion(AgentStepKind kind)
{
    return kind == AgentStepKind::Verdict || kind == AgentStepKind::Suggestion;
}

QString stepThinkingPhrase(AgentStepKind kind, const QString &label)
{
    switch (kind) {
    // The label delay of this kind is zero, so there is no waiting time for a phrase to fill.
    case AgentStepKind::Listening:
        return label;
    case AgentStepKind::Detected:
        return pickByHash(kRowDetected, label);
    case AgentStepKind::CrossRef:
        return pickByHash(kRowCrossRef, label);
    case AgentStepKind::Analyzing:
        return pickByHash(kRowAnalyzing, label);
    case AgentStepKind::Verdict:
        return pickByHash(kRowVerdict, label);
    case AgentStepKind::Suggestion:
        return pickByHash(kRowSuggestion, label);
    }
    return label;
}

QString inlineThinkingPhrase(AgentStepKind kind, const QString &reasoning)
{
    switch (kind) {
    case AgentStepKind::CrossRef:
        return pickByHash(kInlineCrossRef, reasoning);
    case AgentStepKind::Analyzing:
        return pickByHash(kInlineAnalyzing, reasoning);
    case AgentStepKind::Verdict:
        return pickByHash(kInlineVerdict, reasoning);
    case AgentStepKind::Suggestion:
        return pickByHash(kInlineSuggestion, reasoning);
    // Named here instead of left to a default label, so that a compiler warning about unhandled
    // enumerators can still point out a new kind.
    case AgentStepKind::Listening:
    case AgentStepKind::Detected:
        break;
    }
    return pickByHash(kInlineOther, reasoning);
}

QString inlineDoneWord(AgentStepKind kind)
{
    switch (kind) {
    case AgentStepKind::CrossRef:
        return localizeText(QStringLiteral("Cross-referenced"), QStringLiteral("Сверено"));
    case AgentStepKind::Analyzing:
        return localizeText(QStringLiteral("Analyzed"), QStringLiteral("Проанализировано"));
    case AgentStepKind::Verdict:
        return localizeText(QStringLiteral("Concluded"), QStringLiteral("Вывод сформирован"));
    case AgentStepKind::Suggestion:
        return localizeText(QStringLiteral("Formulated"), QStringLiteral("Сформулировано"));
    case AgentStepKind::Listening:
    case AgentStepKind::Detected:
        break;
    }
    return localizeText(QStringLiteral("Thought"), QStringLiteral("Обдумано"));
}

QString expandText(int hiddenSteps)
{
    const QString n = QString::number(hiddenSteps);
    // Russian needs three forms where English has two: 1 шаг, 3 шага, 5 шагов. The last one is the
    // starting value, so the Many case has nothing to do.
    QString russianNoun = QStringLiteral("шагов");
    switch (Formatters::russianPlural(hiddenSteps)) {
    case Formatters::Plural::One:
        russianNoun = QStringLiteral("шаг");
        break;
    case Formatters::Plural::Few:
        russianNoun = QStringLiteral("шага");
        break;
    case Formatters::Plural::Many:
        break;
    }
    const QString englishNoun = hiddenSteps == 1 ? QStringLiteral("step") : QStringLiteral("steps");
    return localizeText(QStringLiteral("Show %1 more %2").arg(n, englishNoun),
                        QStringLiteral("Показать ещё %1 %2").arg(n, russianNoun));
}

QString collapseText()
{
    return localizeText(QStringLiteral("Show less"), QStringLiteral("Свернуть"));
}

CitationStyle citationStyle(const QString &source)
{
    struct Rule
    {
        QLatin1StringView word;
        const char *symbol;
        CitationTint tint;
    };
    // The first rule that matches wins, so the order matters: "LinkedIn job posting" takes the
    // blue LinkedIn look, not the orange briefcase, and "Resume skills" counts as a resume.
    static constexpr Rule kRules[] = {
        {QLatin1StringView("resume"), "doc.text.fill", CitationTint::Purple},
        {QLatin1StringView("cv"), "doc.text.fill", CitationTint::Purple},
        {QLatin1StringView("transcript"), "waveform", CitationTint::Teal},
        {QLatin1StringView("linkedin"), "person.crop.rectangle.fill", CitationTint::Blue},
        {QLatin1StringView("job"), "briefcase.fill", CitationTint::Orange},
        {QLatin1StringView("posting"), "briefcase.fill", CitationTint::Orange},
        {QLatin1StringView("description"), "briefcase.fill", CitationTint::Orange},
        {QLatin1StringView("skill"), "star.fill", CitationTint::Secondary},
    };
    // The source is lowered once and the words are compared as they are, so a new rule's word must
    // be written in lower case. A match inside a longer word counts too.
    const QString lower = source.toLower();
    for (const Rule &rule : kRules) {
        if (lower.contains(rule.word))
            return {QString::fromLatin1(rule.symbol), rule.tint};
    }
    // An empty source or one without a known word gets the plain document icon.
    return {QStringLiteral("doc.fill"), CitationTint::Secondary};
}

QString tintName(CitationTint tint)
{
    switch (tint) {
    case CitationTint::Purple:
        return QStringLiteral("purple");
    case CitationTint::Teal:
        return QStringLiteral("teal");
    case CitationTint::Blue:
        return QStringLiteral("blue");
    case CitationTint::Orange:
        return QStringLiteral("orange");
    case CitationTint::Secondary:
        break;
    }
    return QStringLiteral("secondary");
}

QStringList streamWords(const QString &text)
{
    // Line breaks and tabs stay inside a word: "a  b\nc" gives "a" and "b\nc".
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString streamedText(const QString &text, qsizetype shown)
{
    const QStringList words = streamWords(text);
    // The full text keeps its own spacing, which joining the words would lose: "a  b" shows "a"
    // after one word and "a  b", with both spaces, after two. An empty text has no words and
    // returns here for a count of 0.
    if (shown >= words.size())
        return text;
    // QList::first() must not be given a negative count, so one below zero shows nothing.
    return words.first(std::max<qsizetype>(0, shown)).join(QLatin1Char(' '));
}

AgentStepKind kindFromName(const QString &name)
{
    // An unknown name thus becomes a minor step, which can fold away and shows its label without a
    // thinking phrase.
    return fromRawValue<AgentStepKind>(name).value_or(AgentStepKind::Listening);
}

quint64 textHash(const QString &text)
{
    // Qt normally picks the global seed anew for each process, so the number is not fit for
    // storing or for comparing between runs.
    return quint64(qHash(text, QHashSeed::globalSeed()));
}

} // namespace ReasoningRules
