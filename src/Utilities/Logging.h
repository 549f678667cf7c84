// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>
#include <QString>

/// Defines a logging category of the app's log, named "com.velq.ai.<category>".
#define VELQ_LOGGING_CATEGORY(symbol, category) Q_LOGGING_CATEGORY(symbol, "com.velq.ai." category)

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)

namespace Logging {

/// @brief Removes secrets from a log line: bearer tokens, API keys and credential
/// values written as key=value or "key": "value".
[[nodiscard]] QString scrubbed(const QString &line);

/// @brief Installs the process-wide message handler that scrubs every line
/// before it reaches standard error.
void installMessageHandler();

} // namespace Logging
