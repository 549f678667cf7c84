// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"

#include <QList>
#include <QString>

#include <optional>

class Interview;

/// @brief The two post-interview analyses built locally from the session's insights, for
/// when no model is available or the model gave nothing. Simple counts over the insights'
/// type, urgency and verdict; they cannot fail and always give a complete result.
namespace FallbackAnalyses {

/// How the interview came to its end.
enum class Ending {
    Stopped,           ///< the interviewer stopped it
    EndedUnexpectedly, ///< the app closed during it: the live insights it had not stored were lost
};

/// The candidate analysis; @p candidateName names the candidate in the summary ("Candidate"
/// when there is none). Without words of the candidate (@p candidateSpoke false), or after
/// an unexpected end that left no insights, there is nothing to judge: the analysis says
/// so, with no fit and no recommendation to proceed.
[[nodiscard]] InterviewAnalysis postInterviewAnalysis(const std::optional<QString> &candidateName,
                                                      const QList<AIInsight> &insights, bool candidateSpoke = true,
                                                      Ending ending = Ending::Stopped);
/// The candidate analysis of @p interview, judged only when its transcript holds words of
/// the candidate.
[[nodiscard]] InterviewAnalysis postInterviewAnalysis(const Interview &interview, const QList<AIInsight> &insights,
                                                      Ending ending = Ending::Stopped);
/// @return whether a stored segment of @p interview holds words on the candidate's side.
[[nodiscard]] bool candidateSpoke(const Interview &interview);
/// The assessment of the interviewer.
[[nodiscard]] InterviewerAnalysis interviewerAnalysis(const QList<AIInsight> &insights);

} // namespace FallbackAnalyses
