// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

/// The live pipeline's log: "com.velq.ai.LiveInsightPipeline". Only the few lines meant for
/// users' logs go here; they never carry a key, a URL, transcript text or a model payload.
Q_DECLARE_LOGGING_CATEGORY(lcLiveInsightPipeline)

/// @brief The live pipeline's debug trace: "Type.step key=value" lines that follow every
/// step of a session.
///
/// Off unless a developer turns it on with the environment variable VELQ_LIVE_TRACE=1 (read
/// once), or a test installs a sink. When on, lines go to the category
/// "com.velq.ai.LiveInsightPipeline.trace" at debug level, scrubbed of anything that looks
/// like a key or token. Lines are composed only when the trace is on.
namespace PipelineTrace {

/// @return whether trace lines are wanted at all.
[[nodiscard]] bool isEnabled();
/// Writes one line when the trace is on; @p compose is called only then.
void write(const std::function<QString()> &compose);
/// Sends every line to @p sink (a test's recorder) instead of the log; an empty function
/// restores the default.
void setSinkForTesting(std::function<void(const QString &)> sink);

} // namespace PipelineTrace
