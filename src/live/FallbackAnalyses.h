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

/// The candidate analysis; @p candidateName names the candidate in the summary ("Candidate"
/// when there is none).
[[nodiscard]] InterviewAnalysis postInterviewAnalysis(const std::optional<QString> &candidateName,
                                                      const QList<AIInsight> &insights);
[[nodiscard]] InterviewAnalysis postInterviewAnalysis(const Interview &interview, const QList<AIInsight> &insights);
/// The assessment of the interviewer.
[[nodiscard]] InterviewerAnalysis interviewerAnalysis(const QList<AIInsight> &insights);

} // namespace FallbackAnalyses
