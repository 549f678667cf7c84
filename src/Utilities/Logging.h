// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>
#include <QString>

/// Defines a logging category of the app's log, named "com.velq.ai.<category>".
#define VELQ_LOGGING_CATEGORY(symbol, category) Q_LOGGING_CATEGORY(symbol, "com.velq.ai." category)

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)

namespace Logging {

/// @brief Removes secrets from a log line or an error text: first the value of every
/// configured secret (Constants::secretKeys(), from any configuration source) and every
/// session secret, wherever it appears and whatever its shape (also percent-encoded); then
/// bearer tokens, provider key shapes and credential values written as key=value or
/// "key": "value". Safe from any thread; it never reads configuration files.
[[nodiscard]] QString scrubbed(const QString &line);

/// @brief Tells scrubbed() the secret values that the configuration files hold (the
/// environment it reads itself). Configuration calls it whenever it loads its sources.
void setConfiguredSecrets(const QStringList &values);

/// @brief Adds a secret of the running session (an access or refresh token) to the values
/// scrubbed() removes, until removeSessionSecret() or clearSessionSecrets().
void addSessionSecret(const QString &value);
void removeSessionSecret(const QString &value);
void clearSessionSecrets();

/// @brief Installs the process-wide message handler that scrubs every line
/// before it reaches standard error.
void installMessageHandler();

} // namespace Logging
