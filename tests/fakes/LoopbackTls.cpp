// SPDX-License-Identifier: MIT
#include "LoopbackTls.h"

#include <QSslCertificate>
#include <QSslKey>

namespace {

// Made once with (one command):
//   openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 36500
//     -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost"
//     -addext "basicConstraints=critical,CA:TRUE" -keyout key.pem -out cert.pem
// It guards nothing: it only lets a loopback fake speak TLS.
constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBmjCCAUGgAwIBAgIURgUL2BkLo38TpkIgBxxVoHBwU5EwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMzIzMjI0MVoYDzIxMjYxMTE5
MjMyMjQxWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQTvD4s39k+QXvtyMx3KnL+yX3V+GcbxCFvAJp+74c8pyU/v78k1vLy
SnSqPS8DqaifOVV/fBFRaWQEIwVvu8mDo28wbTAdBgNVHQ4EFgQUwyu+ZQVpHUcY
9qUiNymMXwADYp8wHwYDVR0jBBgwFoAUwyu+ZQVpHUcY9qUiNymMXwADYp8wGgYD
VR0RBBMwEYcEfwAAAYIJbG9jYWxob3N0MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZI
zj0EAwIDRwAwRAIgczAWK6eJxPCwtCml9B6V45Zkzl1gN9+w14yNDmTWtOMCID1i
PulcHNUtcPzW8X/EbCCVnMm0tP9UNhbVXoNIfbqt
-----END CERTIFICATE-----
)";
constexpr char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgE4180t21ZGK0w6oO
AZQbFM0yfKhwxZXXrJtZZxY0uaGhRANCAAQTvD4s39k+QXvtyMx3KnL+yX3V+Gcb
xCFvAJp+74c8pyU/v78k1vLySnSqPS8DqaifOVV/fBFRaWQEIwVvu8mD
-----END PRIVATE KEY-----
)";

QSslCertificate certificate()
{
    return QSslCertificate(QByteArray(kCertificate), QSsl::Pem);
}

} // namespace

namespace LoopbackTls {

QSslConfiguration serverConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate());
    config.setPrivateKey(QSslKey(QByteArray(kPrivateKey), QSsl::Ec, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

void trustInThisProcess()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QSslCertificate cert = certificate();
    if (config.caCertificates().contains(cert))
        return;
    config.addCaCertificate(cert);
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace LoopbackTls
