// SPDX-License-Identifier: MIT
#pragma once

#include <QSslConfiguration>

/// @brief A self-signed certificate for 127.0.0.1 and localhost, so that a fake server can
/// speak TLS on loopback and this process can trust it.
namespace LoopbackTls {

/// The server side: the certificate and its private key.
[[nodiscard]] QSslConfiguration serverConfiguration();
/// Adds the certificate to the authorities this process trusts by default (for every
/// QNetworkAccessManager request made afterwards).
void trustInThisProcess();

} // namespace LoopbackTls
