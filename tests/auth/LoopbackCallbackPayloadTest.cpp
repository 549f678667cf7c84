// SPDX-License-Identifier: MIT
#include "auth/LoopbackCallbackPayload.h"

#include <gtest/gtest.h>

namespace {

// Checks the callback parsing as plain text-in, values-out functions, with no socket involved. Raw
// requests built by get() go through extractPayload, and separate tests cover splitting
// parameters, reading the body length, spotting the bare backend path and reading a custom-scheme
// URL. Expected values are optionals, so a parameter that is missing and one that is present but
// empty stay distinct. The two parsers follow different rules: in a request the later duplicate
// wins and "+" becomes a space, while a custom-scheme URL keeps the first duplicate and leaves "+"
// alone.
QString get(const char *target)
{
    return QStringLiteral("GET %1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").arg(QString::fromUtf8(target));
}

// Wraps a value that must be present. s("") is a present, empty string and does not compare equal
// to {}, which the "key without equals" case depends on.
std::optional<QString> s(const char *text)
{
    return QString::fromUtf8(text);
}

struct PayloadCase
{
    const char *name;
    QString request;
    // nullopt means extractPayload must return nothing at all, which differs from a payload whose
    // four fields are unset.
    std::optional<LoopbackCallbackPayload> expected;
};

} // namespace

TEST(LoopbackRequest, PayloadComesFromQueryThenFragmentThenBody)
{
    // Each expected payload lists code, state, error and errorDescription in that order. In the
    // POST case the body "code=abc&state=xyz" is 8 + 1 + 9 = 18 bytes, matching its
    // Content-Length; a new body needs its length counted again.
    const PayloadCase cases[] = {
        {"query", get("/callback?code=abc&state=xyz"), LoopbackCallbackPayload{s("abc"), s("xyz"), {}, {}}},
        {"error with form-encoded description", get("/callback?error=access_denied&error_description=User+cancelled%21"),
         LoopbackCallbackPayload{{}, {}, s("access_denied"), s("User cancelled!")}},
        {"camel-case description as fallback", get("/callback?error=x&errorDescription=Nope"),
         LoopbackCallbackPayload{{}, {}, s("x"), s("Nope")}},
        {"snake-case description wins", get("/callback?error=x&errorDescription=B&error_description=A"),
         LoopbackCallbackPayload{{}, {}, s("x"), s("A")}},
        {"state alone", get("/callback?state=xyz"), LoopbackCallbackPayload{{}, s("xyz"), {}, {}}},
        {"fragment when the query is empty", get("/callback#code=f&state=g"), LoopbackCallbackPayload{s("f"), s("g"), {}, {}}},
        {"absolute target", get("http://localhost:1420/callback?code=1"), LoopbackCallbackPayload{s("1"), {}, {}, {}}},
        {"form body of a POST",
         QStringLiteral("POST /callback HTTP/1.1\r\nContent-Length: 18\r\n\r\ncode=abc&state=xyz"),
         LoopbackCallbackPayload{s("abc"), s("xyz"), {}, {}}},
        {"later key wins", get("/callback?code=1&code=2"), LoopbackCallbackPayload{s("2"), {}, {}, {}}},
        {"empty pieces skipped", get("/callback?&&code=1&&"), LoopbackCallbackPayload{s("1"), {}, {}, {}}},
        {"key without equals has an empty value", get("/callback?code&state=s"), LoopbackCallbackPayload{s(""), s("s"), {}, {}}},
        {"UTF-8 escapes", get("/callback?error=e&error_description=%D0%9E%D1%88%D0%B8%D0%B1%D0%BA%D0%B0"),
         LoopbackCallbackPayload{{}, {}, s("e"), s("Ошибка")}},
        // A query without the four keys stops the search: the fragment and body are not read.
        {"unrelated query", get("/callback?foo=bar#code=1"), std::nullopt},
        {"favicon", get("/favicon.ico"), std::nullopt},
        {"no request line", QStringLiteral("\r\n\r\n"), std::nullopt},
        {"one word", QStringLiteral("GET\r\n\r\n"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto payload = LoopbackRequest::extractPayload(c.request);
        // Has to be an ASSERT: it ends the test on a mismatch, so the block below can dereference
        // c.expected whenever payload has a value.
        ASSERT_EQ(payload.has_value(), c.expected.has_value());
        if (payload) {
            EXPECT_EQ(payload->code, c.expected->code);
            EXPECT_EQ(payload->state, c.expected->state);
            EXPECT_EQ(payload->error, c.expected->error);
            EXPECT_EQ(payload->errorDescription, c.expected->errorDescription);
        }
    }
}

TEST(LoopbackRequest, ParameterParsingKeepsWhatItCannotDecode)
{
    // The leading "?" is dropped and each pair splits at its first "=", so "b=b=c" gives "b=c".
    // "%ZZ" is not a hex escape and stays as written.
    const auto p = LoopbackRequest::parseParameters(QStringLiteral("?a=%ZZ&b=b=c&c=x+y&d=%FF&Code=1"));
    EXPECT_EQ(p.value(QStringLiteral("a")), QStringLiteral("%ZZ"));
    EXPECT_EQ(p.value(QStringLiteral("b")), QStringLiteral("b=c"));
    EXPECT_EQ(p.value(QStringLiteral("c")), QStringLiteral("x y"));
    EXPECT_EQ(p.value(QStringLiteral("d")), QStringLiteral("%FF")); // not UTF-8 once decoded
    EXPECT_FALSE(p.contains(QStringLiteral("code")));              // keys are case-sensitive
    // Blank text and a lone separator give an empty map, not a map with one empty key.
    EXPECT_TRUE(LoopbackRequest::parseParameters(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(LoopbackRequest::parseParameters(QStringLiteral("#")).isEmpty());
}

TEST(LoopbackRequest, ContentLength)
{
    // The header name matches in any case, and the spaces around the number are ignored.
    EXPECT_EQ(LoopbackRequest::contentLength("POST / HTTP/1.1\r\ncontent-LENGTH:  18 \r\n\r\n"), 18);
    EXPECT_EQ(LoopbackRequest::contentLength("POST / HTTP/1.1\r\nContent-Length: +7\r\n\r\n"), 7);
    // A negative, unreadable or missing length counts as 0, so callers never get a negative body
    // size.
    EXPECT_EQ(LoopbackRequest::contentLength("POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n"), 0);
    EXPECT_EQ(LoopbackRequest::contentLength("POST / HTTP/1.1\r\nContent-Length: lots\r\n\r\n"), 0);
    EXPECT_EQ(LoopbackRequest::contentLength("GET / HTTP/1.1\r\nHost: x\r\n\r\n"), 0);
    // One byte that is not UTF-8 anywhere in the head makes the length 0, even though a valid
    // "Content-Length: 3" follows it.
    EXPECT_EQ(LoopbackRequest::contentLength("POST / HTTP/1.1\r\nX: \xff\r\nContent-Length: 3\r\n\r\n"), 0);
}

TEST(LoopbackRequest, BackendCallbackWithoutOAuth)
{
    // The path is compared without regard to case, and an absolute target is reduced to its path
    // first.
    EXPECT_TRUE(LoopbackRequest::isBackendCallbackWithoutOAuth(get("/api/v1/auth/callback")));
    EXPECT_TRUE(LoopbackRequest::isBackendCallbackWithoutOAuth(get("/API/V1/AUTH/CALLBACK")));
    EXPECT_TRUE(LoopbackRequest::isBackendCallbackWithoutOAuth(get("http://localhost:3000/api/v1/auth/callback")));
    // Anything carried along makes the answer false, even a key that has nothing to do with OAuth:
    // a query, a fragment or, in the last case, a 3-byte body.
    EXPECT_FALSE(LoopbackRequest::isBackendCallbackWithoutOAuth(get("/api/v1/auth/callback?x=1")));
    EXPECT_FALSE(LoopbackRequest::isBackendCallbackWithoutOAuth(get("/api/v1/auth/callback#x")));
    EXPECT_FALSE(LoopbackRequest::isBackendCallbackWithoutOAuth(get("/callback")));
    EXPECT_FALSE(LoopbackRequest::isBackendCallbackWithoutOAuth(
        QStringLiteral("POST /api/v1/auth/callback HTTP/1.1\r\nContent-Length: 3\r\n\r\nx=1")));
}

TEST(LoopbackCallbackPayload, CustomSchemeCallbackUrl)
{
    // QUrl lowercases the scheme and host while parsing, so the upper-case spelling names the same
    // callback. The state shows both plus forms: "%2B" decodes to "+" and the literal "+" is kept,
    // so "a%2Bb+c" becomes "a+b+c".
    const auto p = LoopbackCallbackPayload::fromCallbackURL(
        QUrl(QStringLiteral("VELQAI://CALLBACK?code=first&code=second&state=a%2Bb+c&error&error_description=x#state=frag")));
    // The first of two equal keys is taken here, whereas "code=1&code=2" in a request line gives
    // "2".
    EXPECT_EQ(p.code, QStringLiteral("first"));
    EXPECT_EQ(p.state, QStringLiteral("a+b+c")); // "+" stays as it is in a URL query
    EXPECT_EQ(p.error, std::nullopt);           // no "=": absent
    EXPECT_EQ(p.errorDescription, QStringLiteral("x"));
    // Values only in the fragment are not seen.
    EXPECT_TRUE(LoopbackCallbackPayload::fromCallbackURL(QUrl(QStringLiteral("velqai://callback#code=1&state=2"))).isEmpty());
}
