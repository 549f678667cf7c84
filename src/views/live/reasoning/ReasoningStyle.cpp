// SPDX-License-Identifier: MIT
#include "ReasoningStyle.h"

#include "ReasoningRules.h"

#include <QQmlEngine>

using namespace ReasoningRules;

ReasoningStyle *ReasoningStyle::create(QQmlEngine *, QJSEngine *)
{
    static ReasoningStyle *style = [] {
        auto *s = new ReasoningStyle();
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return style;
}

QString ReasoningStyle::citationSymbol(const QString &source)
{
    return citationStyle(source).symbol;
}

QString ReasoningStyle::citationTint(const QString &source)
{
    return tintName(citationStyle(source).tint);
}

QString ReasoningStyle::stepSymbol(const QString &kind, const QString &verdict, const QString &stepState)
{
    switch (kindFromName(kind)) {
    case AgentStepKind::Listening:
        return QStringLiteral("wand.and.sparkles");
    case AgentStepKind::Detected:
        return QStringLiteral("quote.opening");
    case AgentStepKind::CrossRef:
        return QStringLiteral("doc.text.magnifyingglass");
    case AgentStepKind::Analyzing:
        return QStringLiteral("brain");
    case AgentStepKind::Verdict:
        if (verdict == QLatin1String("mismatch"))
            return QStringLiteral("xmark.seal.fill");
        if (verdict == QLatin1String("uncertain"))
            return QStringLiteral("questionmark.diamond.fill");
        return QStringLiteral("checkmark.seal.fill");
    case AgentStepKind::Suggestion:
        return stepState == QLatin1String("active") ? QStringLiteral("lightbulb.max.fill") : QStringLiteral("lightbulb.max");
    }
    return QStringLiteral("wand.and.sparkles");
}

QString ReasoningStyle::iconPalette(const QString &kind, const QString &verdict)
{
    if (kindFromName(kind) == AgentStepKind::Suggestion)
        return QStringLiteral("suggestionIcon");
    if (verdict == QLatin1String("confirmed") || verdict == QLatin1String("mismatch"))
        return verdict;
    return QStringLiteral("neutralIcon");
}

QString ReasoningStyle::verdictPalette(const QString &verdict)
{
    if (verdict == QLatin1String("confirmed") || verdict == QLatin1String("mismatch"))
        return verdict;
    return {};
}

bool ReasoningStyle::isConclusion(const QString &kind)
{
    return ReasoningRules::isConclusion(kindFromName(kind));
}

bool ReasoningStyle::hasWords(const QString &text)
{
    return !streamWords(text).isEmpty();
}

QString ReasoningStyle::thinkingPhraseFor(const QString &, const QString &kind, const QString &label)
{
    return stepThinkingPhrase(kindFromName(kind), label);
}
