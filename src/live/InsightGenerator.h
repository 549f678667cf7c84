// SPDX-License-Identifier: MIT
#pragma once

#include "live/AnalysisTrigger.h"
#include "live/InsightPrompts.h"
#include "live/SessionContext.h"
#include "model/AIInsight.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class Sleeper;
class SessionState;

/// @brief The live pipeline's model layer: builds the prompts of a session, asks the model
/// and reads the replies.
///
/// Its calls are tuned for short live requests: JSON mode, 15 s for Gemini and 20 s for
/// OpenAI, no retries, Gemini first when its key is set and OpenAI when Gemini has no key
/// or gave nothing. A call never throws: every failure is "no result", counted in
/// ModelCallCounters. Keys are read once, at creation; they travel only in request headers,
/// through the model client's transport (AIModelClient::send), which sends nothing with a
/// key a header cannot carry, and never reach a log line, a trace line or an error text. A cancelled token aborts the
/// request in flight and no further request is started.
class InsightGenerator
{
public:
    static constexpr std::chrono::milliseconds kGeminiTimeLimit{15000};
    static constexpr std::chrono::milliseconds kOpenAITimeLimit{20000};

    InsightGenerator(SessionContext context, std::shared_ptr<SessionState> state, const Clock &clock,
                     Sleeper &sleeper);

    QCoro::Task<std::optional<ClaimClassification>> classifyClaim(QString statement, CancelToken token);
    QCoro::Task<std::optional<AIInsight>> verifyClaimInsight(AnalysisTrigger trigger, QString claimType,
                                                             CancelToken token);
    QCoro::Task<std::optional<AIInsight>> suggestFollowUp(AnalysisTrigger trigger, CancelToken token);
    QCoro::Task<std::optional<InterviewAnalysis>> postInterviewAnalysis(QList<AIInsight> insights);
    QCoro::Task<std::optional<InterviewerAnalysis>> interviewerAnalysis(QList<AIInsight> insights);

    /// Gemini, then OpenAI; the reply's JSON object or nothing.
    QCoro::Task<std::optional<QJsonObject>> modelCall(ModelPrompt prompt, CancelToken token);
    QCoro::Task<std::optional<QJsonObject>> callGemini(ModelPrompt prompt, CancelToken token);
    QCoro::Task<std::optional<QJsonObject>> callOpenAI(ModelPrompt prompt, CancelToken token);

    [[nodiscard]] const SessionContext &context() const { return m_context; }
    /// Replaces the context; prompts built from now on embed the new one.
    void setContext(SessionContext context) { m_context = std::move(context); }
    [[nodiscard]] bool hasGeminiKey() const { return !m_geminiAPIKey.isEmpty(); }
    [[nodiscard]] bool hasOpenAIKey() const { return !m_openAIAPIKey.isEmpty(); }

private:
    SessionContext m_context;
    std::shared_ptr<SessionState> m_state;
    const Clock &m_clock;
    Sleeper &m_sleeper;
    QString m_geminiAPIKey;
    QString m_openAIAPIKey;
};
