// SPDX-License-Identifier: MIT
#include "auth/Pkce.h"

#include <QSet>

#include <gtest/gtest.h>

// Checks the PKCE challenge against a published vector, then draws many verifiers to test their
// alphabet, length and freshness.
TEST(Pkce, ChallengeMatchesTheRfcVector)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(pkceCodeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(Pkce, VerifierUsesOnlyTheUnreservedAlphabet)
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~");
    EXPECT_EQ(pkceCodeVerifier(0), QString());
    QSet<QChar> seen;
    QSet<QString> verifiers;
    for (int i = 0; i < 200; ++i) {
        const QString v = pkceCodeVerifier(64);
        ASSERT_EQ(v.size(), 64);
        for (QChar c : v) {
            ASSERT_TRUE(alphabet.contains(c)) << qPrintable(v);
            seen.insert(c);
        }
        verifiers.insert(v);
        const QString challenge = pkceCodeChallenge(v);
        // SHA-256 gives 32 bytes, or 256 bits; at 6 bits a character that takes 43 base64url
        // characters once the "=" padding is dropped.
        EXPECT_EQ(challenge.size(), 43);
        EXPECT_FALSE(challenge.contains(QLatin1Char('+')) || challenge.contains(QLatin1Char('/'))
                     || challenge.contains(QLatin1Char('=')));
    }
    EXPECT_EQ(verifiers.size(), 200); // fresh every time
    // With even draws, the chance of missing a given character is (65/66)^12800, so this does not
    // fail by bad luck.
    EXPECT_EQ(seen.size(), 66);      // 12,800 draws reach every character of the alphabet
}
