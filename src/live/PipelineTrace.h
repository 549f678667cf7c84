// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

/// The live pipeline's log: "com.velq.ai.LiveInsightPipeline". Only the few lines meant for
/// users' logs go here; they never carry a key, a URL, transcript text or a model payload.
Q_DECLARE_LOGGING_CATEGORY(lcLiveInsightPipeline)

/// @brief The live pipeline's "LiveInsightPipeline.step key=value" lines on the developer
/// trace (DebugTrace), which goes nowhere unless a debugging session or a test installs a
/// sink. Lines are composed only then, and are scrubbed of anything that looks like a key
/// or token.
namespace PipelineTrace {

/// Writes one line when the trace is on; @p compose is called only then.
void write(const std::function<QString()> &compose);

} // namespace PipelineTrace
