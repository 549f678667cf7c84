// SPDX-License-Identifier: MIT
#pragma once

#include "model/InsightKinds.h"

#include <QString>
#include <QStringList>

#include <chrono>

/// @brief The fixed rules of the live reasoning display: how long each phase of a reveal
/// lasts, which phrase stands for a step while it is being worked on, how the fold
/// control reads, how a citation's source chooses its icon and tint, and how a text is
/// cut into words for streaming.
namespace ReasoningRules {

using std::chrono::milliseconds;

/// The chain waits this long before its first step.
inline constexpr milliseconds kLeadIn{600};
/// The verdict is released this long after the first verdict or suggestion step.
inline constexpr milliseconds kVerdictRelease{1800};
/// The detail of a step starts this long after its label.
inline constexpr milliseconds kDetailAfterLabel{200};
/// The citation pills fade in this long after the detail finished streaming.
inline constexpr milliseconds kCitationsAfterDetail{200};
/// A bursting gradient icon pops back to its size after this long…
inline constexpr milliseconds kIconPopBack{150};
/// …and stops moving and glowing after this long.
inline constexpr milliseconds kIconBurst{3000};
/// An inline reasoning line closes by itself this long after its step finished.
inline constexpr milliseconds kInlineAutoClose{800};
/// Time between two streamed words of a step's label, and of its detail.
inline constexpr milliseconds kLabelWordInterval{60};
inline constexpr milliseconds kDetailWordInterval{50};

/// The pause of a chain after a step of @p kind has been added.
[[nodiscard]] milliseconds pauseAfter(AgentStepKind kind);
/// How long a new step row of @p kind shows its thinking phrase before its label
/// (zero: the label at once).
[[nodiscard]] milliseconds labelDelay(AgentStepKind kind);
/// Listening and cross-referencing steps fold away once the chain is out.
[[nodiscard]] bool isMinor(AgentStepKind kind);
/// Verdict and suggestion steps carry gradient icons and labels and release the verdict.
[[nodiscard]] bool isConclusion(AgentStepKind kind);

/// The phrase a step row shows in place of its label, chosen by the label's hash;
/// a listening step shows its own label.
[[nodiscard]] QString stepThinkingPhrase(AgentStepKind kind, const QString &label);
/// The shimmering phrase of an inline reasoning line, chosen by the reasoning's hash.
[[nodiscard]] QString inlineThinkingPhrase(AgentStepKind kind, const QString &reasoning);
/// The word an inline reasoning line shows once its step is done.
[[nodiscard]] QString inlineDoneWord(AgentStepKind kind);

/// "Show 3 more steps" / "Показать ещё 3 шага".
[[nodiscard]] QString expandText(int hiddenSteps);
/// "Show less" / "Свернуть".
[[nodiscard]] QString collapseText();

/// The icon and tint a citation takes from the wording of its source.
enum class CitationTint { Purple, Teal, Blue, Orange, Secondary };
struct CitationStyle
{
    QString symbol;
    CitationTint tint;
};
[[nodiscard]] CitationStyle citationStyle(const QString &source);
/// "purple", "teal", "blue", "orange" or "secondary".
[[nodiscard]] QString tintName(CitationTint tint);

/// The words of a streamed text: cut at every space (U+0020) and nowhere else, empty
/// pieces dropped.
[[nodiscard]] QStringList streamWords(const QString &text);
/// What a stream shows with @p shown of the words of @p text out: those words joined by
/// single spaces, or the whole text as it is once every word is out.
[[nodiscard]] QString streamedText(const QString &text, qsizetype shown);

/// A step kind from its stored name; listening for a name that is not one.
[[nodiscard]] AgentStepKind kindFromName(const QString &name);

/// A stable, non-negative number for @p text within this run of the program.
[[nodiscard]] quint64 textHash(const QString &text);

} // namespace ReasoningRules
