// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Proof Key for Code Exchange (RFC 7636, method S256) for the browser sign-in and the
/// mail-provider connections.

/// @return @p length characters drawn uniformly from the 66 unreserved characters, using
/// the system's cryptographically secure generator.
[[nodiscard]] QString pkceCodeVerifier(int length = 64);

/// @return base64url (no padding) of SHA-256 of the verifier's UTF-8 bytes: 43 characters.
[[nodiscard]] QString pkceCodeChallenge(const QString &verifier);
