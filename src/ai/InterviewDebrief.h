// SPDX-License-Identifier: MIT
#pragma once

#include "model/DebriefResponse.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AITranslationService;
class Interview;
class Sleeper;
class TranscriptSegment;

/// @brief Answers a question about a finished interview from its transcript: by a language
/// model when a key is configured (Gemini first, then OpenAI), otherwise by a keyword
/// analysis on the device that quotes the best-matching segments. Either answer comes back
/// in the translation target language. Holds no state; calls are independent.
namespace InterviewDebrief {

inline constexpr double kTemperature = 0.3;
inline constexpr double kTimeoutSeconds = 30;
/// Graphemes of a segment kept in a citation's quote and in the answer's passages.
inline constexpr qsizetype kQuoteCharacters = 220;
inline constexpr qsizetype kPassageCharacters = 90;

/// What the answering reads of one transcript segment.
struct Segment
{
    QString speakerId;
    QString text;
    double startTime = 0; ///< milliseconds
    std::optional<double> endTime;

    [[nodiscard]] static Segment of(const TranscriptSegment &segment);
};

/// The name shown for a transcript speaker id.
using SpeakerNames = std::function<QString(const QString &speakerId)>;

/// Lower-cased words of at least two characters that are not stop words, each once, in text order.
[[nodiscard]] QStringList debriefTerms(const QString &text);
/// The extra terms a question's technical or collaboration cue words bring in, each once.
[[nodiscard]] QStringList expandedDebriefTerms(const QStringList &questionTerms);
/// True when the lower-cased @p text contains any of the technical phrases.
[[nodiscard]] bool mentionsTechnicalPhrase(const QString &lowerText);
/// The segments' terms (each counted once per segment), most frequent first, ties by text.
[[nodiscard]] QStringList topTranscriptTerms(const QList<Segment> &segments);
/// A citation of @p segment naming up to three of @p matchedTerms.
[[nodiscard]] DebriefCitation makeLocalCitation(const Segment &segment, const QStringList &matchedTerms);

/// @brief The answer of the keyword analysis; never fails, needs no network.
[[nodiscard]] DebriefResponse localAnswer(const SpeakerNames &speakerNames, const QList<Segment> &segments,
                                          const QString &question);

/// The interview's header, its whole transcript by start time and its analysis, for the model.
[[nodiscard]] QString buildContext(const Interview &interview, const QList<Segment> &segments);
[[nodiscard]] QString systemPrompt();
[[nodiscard]] QString userPrompt(const QString &context, const QString &question);
/// @brief Reads a model reply (code fences removed) as an answer, exactly as written.
/// @throws GenerationError::parseError when it is not one answer object.
[[nodiscard]] DebriefResponse parseReply(const QString &reply);

/// @brief Answers @p question. @throws GenerationError::noTranscript without segments,
/// GenerationError::parseError for an unreadable reply, or the model client's error.
QCoro::Task<DebriefResponse> ask(const AITranslationService &translator, const Interview &interview,
                                 QList<Segment> segments, QString question, Sleeper *sleeper = nullptr,
                                 CancelToken token = {});

} // namespace InterviewDebrief
