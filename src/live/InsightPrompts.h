// SPDX-License-Identifier: MIT
#pragma once

#include "live/AnalysisTrigger.h"
#include "live/SessionContext.h"
#include "model/AIInsight.h"

#include <QList>
#include <QSet>
#include <QString>

/// @brief One request to the model: its instructions, the prompt, a label for the trace
/// and the sampling temperature.
struct ModelPrompt
{
    QString operation;
    QString systemInstruction;
    QString userPrompt;
    double temperature = 0;
};

/// The texts the live pipeline sends to the model, word for word. Windows over the
/// transcript count user-perceived characters.
namespace InsightPrompts {

/// Classify a candidate statement as a verifiable claim or not.
[[nodiscard]] ModelPrompt classifyClaim(const QString &recentTranscript, const QString &statement);
/// Verify a claim against the résumé and the role.
[[nodiscard]] ModelPrompt verifyClaim(const SessionContext &context, const QString &recentTranscript,
                                      const AnalysisTrigger &trigger, const QString &claimType);
/// Suggest one follow-up question.
[[nodiscard]] ModelPrompt suggestFollowUp(const SessionContext &context, const QString &recentTranscript,
                                          const QSet<QString> &topicsDiscussed,
                                          const QSet<QString> &suggestedTopics, const AnalysisTrigger &trigger);
/// The assessment of the candidate after the interview.
[[nodiscard]] ModelPrompt postInterviewAnalysis(const SessionContext &context, const QString &fullTranscript,
                                                const QList<AIInsight> &insights);
/// The assessment of the interviewer after the interview.
[[nodiscard]] ModelPrompt interviewerAnalysis(const SessionContext &context, const QString &fullTranscript,
                                              const QList<AIInsight> &insights);

/// @return what the follow-up prompt says about the moment.
[[nodiscard]] QString triggerDescription(const TriggerType &type);
/// @return the members of @p topics in a stable order joined by ", ", or "None yet".
[[nodiscard]] QString topicList(const QSet<QString> &topics);
/// @return one "[type (verdict)] title: body" line per insight.
[[nodiscard]] QString formatInsightsForPrompt(const QList<AIInsight> &insights);
/// @return how many follow-up insights have a keyword that occurs (ignoring case) in
/// @p fullTranscript.
[[nodiscard]] int countExploredFollowUps(const QList<AIInsight> &insights, const QString &fullTranscript);

} // namespace InsightPrompts
