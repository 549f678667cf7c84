// SPDX-License-Identifier: MIT
#include "Utilities/ServiceEndpoints.h"

#include <gtest/gtest.h>

namespace {

// Covers how a service's base address is chosen, how request URLs are joined from it, and which
// URLs count as fit for carrying secrets. A VELQ_TEST_… environment variable can redirect a
// service, but a value outside the accepted loopback forms leaves the built-in https address in
// force. The address is looked up anew at each call, so a test can set a variable, ask, and unset
// it again. The environment belongs to the whole process, which is why each test that sets a
// variable also clears it.
struct OverrideCase
{
    const char *value;
    const char *expected; // base address that results
};

class ServiceOverride : public ::testing::TestWithParam<OverrideCase>
{
protected:
    // Runs after a failed expectation too, so one row's address cannot leak into the next row or
    // into the default checks below.
    void TearDown() override { qunsetenv("VELQ_TEST_OPENAI_BASE_URL"); }
};

} // namespace

TEST_P(ServiceOverride, OnlyLoopbackAddressesAreHonoured)
{
    qputenv("VELQ_TEST_OPENAI_BASE_URL", GetParam().value);
    // Compared as text, so the form counts: a lone trailing slash is dropped, while the path
    // "/base" after [::1] stays.
    EXPECT_EQ(ServiceEndpoints::baseUrl(CloudService::OpenAI).toString(), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceOverride,
    ::testing::Values(OverrideCase{"http://127.0.0.1:4321", "http://127.0.0.1:4321"},
                      OverrideCase{"http://127.0.0.1:4321/", "http://127.0.0.1:4321"},
                      OverrideCase{"http://[::1]:4321/base", "http://[::1]:4321/base"},
                      OverrideCase{"http://localhost:4321", "https://api.openai.com"},
                      OverrideCase{"http://127.0.0.2:4321", "https://api.openai.com"},
                      OverrideCase{"http://127.0.0.1.evil.example:80", "https://api.openai.com"},
                      OverrideCase{"https://api.example.com", "https://api.openai.com"},
                      OverrideCase{"http://user:pw@127.0.0.1:1", "https://api.openai.com"},
                      OverrideCase{"ftp://127.0.0.1:21", "https://api.openai.com"},
                      OverrideCase{"", "https://api.openai.com"}),
    [](const ::testing::TestParamInfo<OverrideCase> &info) { return "case" + std::to_string(info.index); });

TEST(ServiceEndpoints, DefaultsAreHttpsAndOverridesShareNames)
{
    for (auto s : {CloudService::OpenAI, CloudService::Gemini, CloudService::WorkOS, CloudService::GoogleOAuth,
                   CloudService::GoogleOAuthToken, CloudService::Gmail, CloudService::MicrosoftIdentity,
                   CloudService::MicrosoftGraph}) {
        const QUrl base = ServiceEndpoints::baseUrl(s);
        EXPECT_EQ(base.scheme(), QStringLiteral("https")) << qPrintable(base.toString());
        EXPECT_TRUE(ServiceEndpoints::isSecureTransport(base));
    }
    qputenv("VELQ_TEST_GOOGLE_OAUTH_BASE_URL", "http://127.0.0.1:9");
    // One variable serves both Google OAuth services, so port 9 must show up in each.
    EXPECT_EQ(ServiceEndpoints::baseUrl(CloudService::GoogleOAuthToken).port(), 9);
    EXPECT_EQ(ServiceEndpoints::baseUrl(CloudService::GoogleOAuth).port(), 9);
    qunsetenv("VELQ_TEST_GOOGLE_OAUTH_BASE_URL");
}

TEST(ServiceEndpoints, UrlJoinsPathAndQuery)
{
    qputenv("VELQ_TEST_GEMINI_BASE_URL", "http://127.0.0.1:5000/prefix/");
    // The base ends in a slash and the path begins with one, yet a single slash joins them, and
    // "?alt=json" stays a query.
    const QUrl url = ServiceEndpoints::url(CloudService::Gemini, QStringLiteral("/v1beta/models/m:generateContent?alt=json"));
    EXPECT_EQ(url.toString(), QStringLiteral("http://127.0.0.1:5000/prefix/v1beta/models/m:generateContent?alt=json"));
    qunsetenv("VELQ_TEST_GEMINI_BASE_URL");
    EXPECT_EQ(ServiceEndpoints::url(CloudService::OpenAI, QStringLiteral("/v1/chat/completions")).toString(),
              QStringLiteral("https://api.openai.com/v1/chat/completions"));
}

TEST(ServiceEndpoints, SecretsTravelOnlyOverHttpsOrLoopback)
{
    EXPECT_TRUE(ServiceEndpoints::isSecureTransport(QUrl(QStringLiteral("https://example.com/x"))));
    EXPECT_TRUE(ServiceEndpoints::isSecureTransport(QUrl(QStringLiteral("http://127.0.0.1:80/x"))));
    EXPECT_TRUE(ServiceEndpoints::isSecureTransport(QUrl(QStringLiteral("http://[::1]:80/x"))));
    EXPECT_FALSE(ServiceEndpoints::isSecureTransport(QUrl(QStringLiteral("http://example.com/x"))));
    // An address on the private network is still remote: plain http passes for loopback only.
    EXPECT_FALSE(ServiceEndpoints::isSecureTransport(QUrl(QStringLiteral("http://192.168.1.2/x"))));
    EXPECT_FALSE(ServiceEndpoints::isSecureTransport(QUrl(QStringLiteral("https:///nohost"))));
}
