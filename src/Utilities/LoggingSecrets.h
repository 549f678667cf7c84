// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// @brief The secret values Logging::scrubbed() removes besides the shapes it knows.
///
/// scrubbed() first removes the value of every configured secret, wherever it appears and
/// whatever its shape (also percent-encoded): the keys below, read afresh from the
/// environment and as last loaded from the configuration files, and every session secret
/// registered here. It is the one redaction used by the log handler and by error texts
/// built from service replies. Everything here is safe from any thread.
namespace Logging {

/// @p text without the value of any configured or session secret (each replaced by
/// "<redacted>"), and nothing else changed: for texts shown to the user, where the shapes
/// scrubbed() also removes from log lines ("access_token": …) are ordinary words.
[[nodiscard]] QString withoutKnownSecrets(const QString &text);

/// The configuration keys whose values are secrets: API keys and OAuth client secrets,
/// each with its "VITE_" twin.
[[nodiscard]] const QStringList &secretKeys();

/// @brief Tells scrubbed() the secret values the configuration files hold (the environment
/// it reads itself). Configuration calls it whenever it loads its sources.
void setConfiguredSecrets(const QStringList &values);

/// @brief Adds a secret of the running session (an access or refresh token) to the values
/// scrubbed() removes, until it is removed again.
void addSessionSecret(const QString &value);
void removeSessionSecret(const QString &value);
void clearSessionSecrets();

} // namespace Logging
