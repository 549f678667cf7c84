// SPDX-License-Identifier: MIT
#pragma once

#include "audio/LiveSegment.h"
#include "live/AnalysisTrigger.h"
#include "live/SessionContext.h"
#include "model/AudioMode.h"

#include <QList>

/// @brief Decides, locally and without a model, whether a transcript segment should start
/// model work: a claim trigger when the candidate's side makes a checkable statement, a
/// turn-end trigger when the interviewer's side speaks.
class TranscriptMonitor
{
public:
    TranscriptMonitor(SessionContext context, AudioMode audioMode);

    /// @return zero, one or two triggers for @p segment, the claim trigger first.
    [[nodiscard]] QList<AnalysisTrigger> detectTriggers(const LiveSegment &segment) const
    {
        return detectTriggers(segment.speakerId, segment.text, segment.startTime);
    }
    [[nodiscard]] QList<AnalysisTrigger> detectTriggers(const QString &speakerId, const QString &text,
                                                        double startTimeMs) const;

    /// "candidate"; or any speaker but "interviewer" in microphone mode; or "system".
    [[nodiscard]] static bool isCandidateSide(const QString &speakerId, AudioMode mode);
    /// "interviewer" or "microphone".
    [[nodiscard]] static bool isInterviewerSide(const QString &speakerId);

    /// @brief The local classification used when the model gives none.
    [[nodiscard]] static ClaimClassification heuristicClassification(const AnalysisTrigger &trigger);

    [[nodiscard]] const SessionContext &context() const { return m_context; }
    [[nodiscard]] AudioMode audioMode() const { return m_audioMode; }

private:
    SessionContext m_context;
    AudioMode m_audioMode;
};
