// SPDX-License-Identifier: MIT
#include "auth/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";
// Subtracting 1 leaves out the terminating NUL, so an index of word % 66 runs from 0 to 65 and
// stays on a real character.
constexpr quint64 kAlphabetSize = sizeof(kAlphabet) - 1; // 66
} // namespace

QString pkceCodeVerifier(int length)
{
    QString out;
    out.reserve(qMax(0, length));
    // Rejection sampling: drop the top sliver of 64-bit words that would bias the modulo.
    constexpr quint64 limit = std::numeric_limits<quint64>::max() - (std::numeric_limits<quint64>::max() % kAlphabetSize);
    auto *rng = QRandomGenerator::system();
    for (int i = 0; i < length; ++i) {
        quint64 word = 0;
        // The limit is a multiple of 66, namely 2^64 - 16, so just 16 of the 2^64 possible words
        // are drawn again and each character stays equally likely.
        do {
            word = rng->generate64();
        } while (word >= limit);
        out.append(QLatin1Char(kAlphabet[word % kAlphabetSize]));
    }
    return out;
}

QString pkceCodeChallenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    // The 32 digest bytes encode to 44 characters ending in one "=", which is dropped.
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
