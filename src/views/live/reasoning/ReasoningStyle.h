// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief What the reasoning display's QML asks of its rules: icons, palettes and
/// phrases of steps and citations. Functions taking a language only carry the binding's
/// dependency on the interface language.
class ReasoningStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ReasoningStyle *create(QQmlEngine *, QJSEngine *);

    /// The symbol of a citation, from the wording of its source.
    Q_INVOKABLE static QString citationSymbol(const QString &source);
    /// "purple", "teal", "blue", "orange" or "secondary".
    Q_INVOKABLE static QString citationTint(const QString &source);
    /// The icon of a step of @p kind in an insight of @p verdict ("" for none) while the
    /// step is in @p stepState.
    Q_INVOKABLE static QString stepSymbol(const QString &kind, const QString &verdict, const QString &stepState);
    /// The palette of a gradient icon of a verdict or suggestion step.
    Q_INVOKABLE static QString iconPalette(const QString &kind, const QString &verdict);
    /// The palette of verdict-coloured gradient texts: "confirmed", "mismatch" or ""
    /// (the text's own default).
    Q_INVOKABLE static QString verdictPalette(const QString &verdict);
    /// Whether a step of @p kind is a verdict or a suggestion.
    Q_INVOKABLE static bool isConclusion(const QString &kind);
    /// Whether @p text has words to stream (anything but spaces).
    Q_INVOKABLE static bool hasWords(const QString &text);
    /// The phrase shown in place of a step's label until it is revealed.
    Q_INVOKABLE static QString thinkingPhraseFor(const QString &language, const QString &kind, const QString &label);

private:
    ReasoningStyle() = default;
};
