// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcAIModel)

/// @brief The one way every AI feature asks a language model for a reply.
///
/// Both calls return the reply text exactly as the service produced it. They throw
/// AIModelError for their own failures, NetworkError when no HTTP reply came (including
/// the time limit), Json::JsonError when the reply is not JSON, and CancellationError when
/// @p token is cancelled. Keys travel only in headers, never in a URL, and never reach a log
/// line or an error text.
namespace AIModelClient {

/// Asks Gemini's generate-content endpoint (JSON output, no thinking budget).
QCoro::Task<QString> callGemini(QString systemInstruction, QString userPrompt, double temperature, double timeoutSeconds,
                                Sleeper *sleeper = nullptr, CancelToken token = {});
/// Asks OpenAI's chat-completions endpoint.
QCoro::Task<QString> callOpenAI(QString systemInstruction, QString userPrompt, double temperature, double timeoutSeconds,
                                Sleeper *sleeper = nullptr, CancelToken token = {});

/// @brief The provider choice every feature follows: Gemini when its key is set; when it is
/// not, or Gemini fails in any way (the failure is dropped), OpenAI when its key is set;
/// otherwise AIModelError::noAPIKeyConfigured. OpenAI's own failure is the caller's error.
QCoro::Task<QString> reply(QString systemInstruction, QString userPrompt, double temperature, double timeoutSeconds,
                           Sleeper *sleeper = nullptr, CancelToken token = {});

} // namespace AIModelClient
