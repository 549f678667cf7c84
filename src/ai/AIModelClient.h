// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/HttpClient.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcAIModel)

/// @brief The one way every AI feature asks a language model for a reply.
///
/// Both calls return the reply text exactly as the service produced it. They throw
/// AIModelError for their own failures, NetworkError when no HTTP reply came (including
/// the time limit), Json::JsonError when the reply is not JSON, and CancellationError when
/// @p token is cancelled. Keys travel only in headers, never in a URL, and never reach a log
/// line or an error text.
namespace AIModelClient {

/// The model providers a request can go to.
enum class Provider { Gemini, OpenAI };

/// @brief What a reply is asked to be. Gemini writes what it is asked for: JSON for a caller
/// that parses the reply, plain text for one that shows it (a mail draft asked for JSON comes
/// back as a JSON object). OpenAI is asked for neither and answers as the prompt says.
enum class ReplyFormat { Json, Text };

/// @brief The request every call to @p provider starts from: its address, JSON, the reply
/// size bound (ModelReplyLimits) and @p key in the provider's header.
/// @throws AIModelError::invalidURL when the address is not a secure one or @p key holds a
/// character no header may carry (a blank, a line break, a control character): such a key
/// could end the header and start another, so no request is formed.
[[nodiscard]] QNetworkRequest providerRequest(Provider provider, const QString &key);

/// @brief The transport of every model call: sends @p body to @p provider through
/// providerRequest() and hands back the reply as it came, whatever its status, for the
/// caller to read. Nothing is sent when providerRequest() refuses.
/// @throws AIModelError::invalidURL as providerRequest() does; CancellationError when
/// @p token is cancelled.
QCoro::Task<HttpResponse> send(Provider provider, QString key, QByteArray body, std::chrono::milliseconds timeLimit,
                               Sleeper *sleeper = nullptr, CancelToken token = {});

/// Asks Gemini's generate-content endpoint for a reply in @p format (no thinking budget).
QCoro::Task<QString> callGemini(ReplyFormat format, QString systemInstruction, QString userPrompt, double temperature,
                                double timeoutSeconds, Sleeper *sleeper = nullptr, CancelToken token = {});
/// Asks OpenAI's chat-completions endpoint.
QCoro::Task<QString> callOpenAI(QString systemInstruction, QString userPrompt, double temperature, double timeoutSeconds,
                                Sleeper *sleeper = nullptr, CancelToken token = {});

/// Receives the reply text so far each time a streamed reply grows.
using TextProgress = std::function<void(const QString &textSoFar)>;

/// @brief Asks OpenAI's chat-completions endpoint for a streamed reply (server-sent events),
/// handing the text so far to @p progress as it grows. The reply counts only when the stream
/// ends with its "[DONE]" event: one that ends early, is cut off or breaks inside an event
/// throws IncompleteStreamError, never a partial text as the answer. A cancelled @p token
/// stops reading at once.
QCoro::Task<QString> streamOpenAI(QString systemInstruction, QString userPrompt, double temperature,
                                  double timeoutSeconds, TextProgress progress, Sleeper *sleeper = nullptr,
                                  CancelToken token = {});

/// @brief The provider choice every feature follows: Gemini when its key is set; when it is
/// not, or Gemini fails in any way (the failure is dropped), OpenAI when its key is set;
/// otherwise AIModelError::noAPIKeyConfigured. OpenAI's own failure is the caller's error.
/// Gemini is asked for @p format.
QCoro::Task<QString> reply(ReplyFormat format, QString systemInstruction, QString userPrompt, double temperature,
                           double timeoutSeconds, Sleeper *sleeper = nullptr, CancelToken token = {});
/// @brief reply() with OpenAI's answer streamed (streamOpenAI). Gemini's reply arrives whole
/// and reaches @p progress once.
QCoro::Task<QString> streamedReply(ReplyFormat format, QString systemInstruction, QString userPrompt,
                                   double temperature, double timeoutSeconds, TextProgress progress,
                                   Sleeper *sleeper = nullptr, CancelToken token = {});

} // namespace AIModelClient
