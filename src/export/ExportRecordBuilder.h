// SPDX-License-Identifier: MIT
#pragma once

#include "export/ExportRecords.h"
#include "model/InsightKinds.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class Interview;
class TranscriptSegment;
struct AIInsight;

// Filling the export records from the store, and the pieces every interview export shares:
// the transcript order, the JSON form of one interview, the minutes-and-seconds label and
// the urgency label. Everything here is for the main thread (where the records live),
// changes no record and keeps no state; all but makeExportableInterviewInSlices() is
// synchronous.
namespace InterviewExport {

/// @brief Puts @p segments in transcript order, in place: ascending start time, equal
/// start times in the order given (a stable sort; nothing else is compared). A start time
/// that is not a number goes after every other.
void sortTranscriptSegments(QList<TranscriptSegment *> &segments);
/// @return the interview's segments in transcript order.
[[nodiscard]] QList<TranscriptSegment *> transcriptInOrder(const Interview &interview);

/// @return the confidence every export writes for @p segment: the stored one when it is a
/// finite number, else none (an earlier reply may have stored one that is not).
[[nodiscard]] std::optional<double> exportedConfidence(const TranscriptSegment &segment);
/// @return the copy of one stored segment, with the speaker's display name @p speakerName.
[[nodiscard]] ExportableSegment makeExportableSegment(const TranscriptSegment &segment, const QString &speakerName);
/// @return the copy of one stored insight with its steps and citations, in stored order;
/// enumerations as their raw texts ("resumeMatch", "medium", "mismatch", "crossRef").
[[nodiscard]] ExportableInsight makeExportableInsight(const AIInsight &insight);
/// @return the record of one interview. Never fails: an empty relationship gives an absent
/// name, insights or analyses that cannot be read give an empty list or an absent value.
[[nodiscard]] ExportableInterview makeExportableInterview(const Interview &interview);
/// @return makeExportableInterview() without its segments, which the caller copies in
/// transcript order (a long transcript in parts); its transcript is not read.
[[nodiscard]] ExportableInterview makeExportableInterviewWithoutSegments(const Interview &interview);
/// @brief makeExportableInterview(), the segments copied in parts of about @p slice of
/// @p clock's time each, the event loop turning between them, so that a transcript of many
/// thousand segments never holds the window.
/// @return the record, or nothing when the interview or its store went away meanwhile (a
/// deleted interview stays readable while its store lives).
QCoro::Task<std::optional<ExportableInterview>> makeExportableInterviewInSlices(
    QPointer<Interview> interview, const Clock *clock, std::chrono::milliseconds slice = std::chrono::milliseconds(8));

/// @return the JSON file of one interview (ExportJsonWriter's form).
/// @throws ExportEncodingError when a number in it is not finite (or a date not valid).
[[nodiscard]] QByteArray encodeInterviewJSON(const Interview &interview);
/// @return encodeInterviewJSON(), or nullopt when it fails.
[[nodiscard]] std::optional<QByteArray> exportInterviewJSON(const Interview &interview);

/// @return "mm:ss" of a time in milliseconds: whole seconds cut toward zero, a negative
/// time (or one that is not a number) as 00:00, minutes not wrapping at 60 (4 503 000 ms
/// gives "75:03").
[[nodiscard]] QString formatExportTimestamp(double milliseconds);

/// @return @p value with @p decimals digits after a point, rounded to nearest (ties to even
/// on the exact binary value, as C's "%.Nf"), whatever the user's locale: "0.900", "-5000".
[[nodiscard]] QString fixedNumber(double value, int decimals);

/// @return "Low", "Medium" or "High" from the catalogue, in the interface's language.
[[nodiscard]] QString insightUrgencyLabel(InsightUrgency urgency);
/// @return "Follow-Up Question", "Contradiction", "Resume Match" or "Flag" from the catalogue.
[[nodiscard]] QString insightTypeLabel(InsightType type);
/// @return "Confirmed", "Mismatch" or "Uncertain" from the catalogue.
[[nodiscard]] QString insightVerdictLabel(InsightVerdict verdict);
/// @return "Listening", "Detected", "Cross-Reference", "Analyzing", "Verdict" or "Suggestion"
/// from the catalogue.
[[nodiscard]] QString agentStepKindLabel(AgentStepKind kind);

} // namespace InterviewExport
