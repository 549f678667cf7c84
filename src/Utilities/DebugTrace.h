// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

/// @brief Developer trace lines of the form "Type.step key=value ...".
///
/// They are not log messages: they never reach the log or standard output. A line goes
/// to the process-wide sink when one is installed (a debugging session, a test) and
/// nowhere otherwise. Safe from any thread; the sink is called on the writing thread.
namespace DebugTrace {

using Sink = std::function<void(const QString &line)>;

/// Installs @p sink (an empty function removes it).
void setSink(Sink sink);
/// @return whether a sink is installed, so that callers can skip composing lines.
[[nodiscard]] bool enabled();
/// Hands @p line to the sink, if any.
void write(const QString &line);

} // namespace DebugTrace
