// SPDX-License-Identifier: MIT
#include "Utilities/RedirectSettings.h"

#include "ScopedConfiguration.h"

#include <gtest/gtest.h>

using namespace Constants;

namespace {

std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

TEST(RedirectNormalisers, LoopbackRedirects)
{
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        {"http://LOCALHOST:8123", "http://localhost:8123/callback"},
        {" http://127.0.0.1:9000/cb?x=1#f ", "http://127.0.0.1:9000/cb"},
        {"http://[::1]:7000", "http://[::1]:7000/callback"},
        {"HTTP://[::1]:7000/done", "http://[::1]:7000/done"},
        {"https://localhost:8123", nullptr},       // loopback listeners speak plain HTTP
        {"http://example.com:8123", nullptr},      // not a loopback host
        {"http://127.0.0.2:8123", nullptr},
        {"http://localhost/callback", nullptr},    // no explicit port
        {"http://localhost:70000/callback", nullptr}, // port out of range
        {"http://localhost:-1/callback", nullptr},
        {"velqai://callback", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizedLoopbackRedirect(opt(c.input)), opt(c.expected)) << (c.input ? c.input : "(none)");

    EXPECT_EQ(normalizedLoopbackCallbackRedirect(opt("http://localhost:1")), opt("http://localhost:1/callback"));
    EXPECT_FALSE(normalizedLoopbackCallbackRedirect(opt("http://localhost:1/other")));
}

TEST(RedirectNormalisers, CustomScheme)
{
    EXPECT_EQ(normalizedCustomSchemeRedirect(opt("  VelqAI://callback ")), opt("VelqAI://callback"));
    EXPECT_FALSE(normalizedCustomSchemeRedirect(opt("https://callback")));
    EXPECT_FALSE(normalizedCustomSchemeRedirect(opt(" ")));
}

TEST(RedirectResolution, NothingConfigured)
{
    const RedirectResolution r = resolveRedirectURIs(std::nullopt, std::nullopt, std::nullopt, {});
    EXPECT_EQ(r.primary, QStringLiteral("velqai://callback"));
    EXPECT_FALSE(r.configured);
    EXPECT_TRUE(r.alternates.isEmpty());

    const LoopbackListener listener = signInListenerFor(r.primary);
    EXPECT_EQ(listener.port, 11437);
    EXPECT_EQ(listener.path, QStringLiteral("/callback"));
    // The custom scheme's "host" is no address to listen on.
    EXPECT_EQ(listener.host, QStringLiteral("127.0.0.1"));
}

TEST(RedirectResolution, NativeLoopbackBecomesPrimaryAndSetsTheListener)
{
    const RedirectResolution r = resolveRedirectURIs(opt("http://LOCALHOST:8123"), std::nullopt, std::nullopt, {});
    EXPECT_EQ(r.primary, QStringLiteral("http://localhost:8123/callback"));
    EXPECT_TRUE(r.configured);
    const LoopbackListener listener = signInListenerFor(r.primary);
    EXPECT_EQ(listener.host, QStringLiteral("localhost"));
    EXPECT_EQ(listener.port, 8123);

    const LoopbackListener v6 = signInListenerFor(QStringLiteral("http://[::1]:9999/auth"));
    EXPECT_EQ(v6.host, QStringLiteral("::1"));
    EXPECT_EQ(v6.port, 9999);
    EXPECT_EQ(v6.path, QStringLiteral("/auth"));

    for (const char *rejected : {"https://localhost:8123", "http://example.com:8123"}) {
        const RedirectResolution bad = resolveRedirectURIs(opt(rejected), std::nullopt, std::nullopt, {});
        EXPECT_EQ(bad.primary, QStringLiteral("velqai://callback")) << rejected;
        EXPECT_FALSE(bad.configured) << rejected;
    }
}

TEST(RedirectResolution, AlternatesInOrderWithoutDuplicates)
{
    const QStringList compat = parseCompatRedirectURIs(
        opt("http://127.0.0.1:5000/callback, ,http://example.com:1/x,http://127.0.0.1:5000/callback,,http://[::1]:5001"));
    EXPECT_EQ(compat, (QStringList{QStringLiteral("http://127.0.0.1:5000/callback"),
                                   QStringLiteral("http://127.0.0.1:5000/callback"),
                                   QStringLiteral("http://[::1]:5001/callback")}));

    // WORKOS_REDIRECT_URI must end in /callback; the VITE_ one need not.
    const RedirectResolution r = resolveRedirectURIs(opt("velqai://callback"), opt("http://localhost:4000/other"),
                                                     opt("http://localhost:4000/other"), compat);
    EXPECT_EQ(r.alternates, (QStringList{QStringLiteral("http://localhost:4000/other"),
                                         QStringLiteral("http://127.0.0.1:5000/callback"),
                                         QStringLiteral("http://[::1]:5001/callback")}));
    EXPECT_TRUE(r.configured);

    const RedirectResolution same = resolveRedirectURIs(opt("http://localhost:4000"), opt("http://localhost:4000"),
                                                        std::nullopt, {});
    EXPECT_TRUE(same.alternates.isEmpty()); // the primary is not repeated
    const RedirectResolution plain =
        resolveRedirectURIs(std::nullopt, opt("http://127.0.0.1:4000/callback"), std::nullopt, {});
    EXPECT_EQ(plain.alternates, QStringList{QStringLiteral("http://127.0.0.1:4000/callback")});
}

TEST(MailRedirects, ConfiguredOrDefault)
{
    const QString path = QStringLiteral("/inbox/google/callback");
    const struct
    {
        const char *configured;
        const char *expected;
    } cases[] = {
        {nullptr, "http://127.0.0.1:11438/inbox/google/callback"},
        {"http://127.0.0.1:9100", "http://127.0.0.1:9100/inbox/google/callback"},
        {"http://127.0.0.1/inbox", "http://127.0.0.1:11438/inbox/google/callback"}, // no explicit port
        {"http://myhost.local:9100/cb", "http://myhost.local:9100/cb"},
        // The host as written, capitals and all; user information is no part of it.
        {"http://MyHost.Local:9100/cb", "http://MyHost.Local:9100/cb"},
        {"HTTP://LOCALHOST:9100", "http://LOCALHOST:9100/inbox/google/callback"},
        {"http://ada@Mail.Example:9100/cb?x=1", "http://Mail.Example:9100/cb"},
        {"http://[::1]:9100", "http://[::1]:9100/inbox/google/callback"},
        {"http://[::1]:9100/cb", "http://[::1]:9100/cb"},
        {"https://127.0.0.1:9100/cb", "http://127.0.0.1:11438/inbox/google/callback"},
        {"http://127.0.0.1:99999/cb", "http://127.0.0.1:11438/inbox/google/callback"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(loopbackRedirectURL(opt(c.configured), 11438, path), QString::fromUtf8(c.expected))
            << (c.configured ? c.configured : "(none)");

    EXPECT_EQ(hostOrDefault(QStringLiteral("http://[::1]:9100/cb"), QStringLiteral("127.0.0.1")), QStringLiteral("::1"));
    EXPECT_EQ(hostOrDefault(QStringLiteral("not a url"), QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    // The listener's host reads as the redirect shows it; the listener itself compares hosts
    // without regard to case.
    EXPECT_EQ(hostOrDefault(QStringLiteral("http://MyHost.Local:9100/cb"), QStringLiteral("127.0.0.1")),
              QStringLiteral("MyHost.Local"));
    EXPECT_EQ(hostOrDefault(QStringLiteral("http://ada@LocalHost:9100/cb"), QStringLiteral("127.0.0.1")),
              QStringLiteral("LocalHost"));
    EXPECT_EQ(portOrDefault(QStringLiteral("http://[::1]:9100/cb"), 11438), 9100);
    EXPECT_EQ(portOrDefault(QStringLiteral("http://[::1]/cb"), 11438), 11438);
}

TEST(RedirectSettings, ProcessValuesComeFromConfiguration)
{
    TestSupport::ScopedConfiguration config({
        {QStringLiteral("WORKOS_NATIVE_REDIRECT_URI"), QStringLiteral("http://[::1]:8200")},
        {QStringLiteral("WORKOS_COMPAT_REDIRECT_URIS"), QStringLiteral("http://127.0.0.1:8201/callback")},
        {QStringLiteral("VITE_OUTLOOK_OAUTH_REDIRECT_URI"), QStringLiteral("http://127.0.0.1:8202")},
        {QStringLiteral("GMAIL_OAUTH_REDIRECT_URI"), QStringLiteral("http://LocalHost:8203")},
    });
    EXPECT_EQ(workOSPrimaryRedirectURI(), QStringLiteral("http://[::1]:8200/callback"));
    EXPECT_TRUE(hasConfiguredWorkOSRedirect());
    EXPECT_EQ(workOSAlternateRedirectURIs(), QStringList{QStringLiteral("http://127.0.0.1:8201/callback")});
    EXPECT_EQ(workOSLoopbackHost(), QStringLiteral("::1"));
    EXPECT_EQ(workOSLoopbackPort(), 8200);
    EXPECT_EQ(workOSCallbackPath(), QStringLiteral("/callback"));
    EXPECT_EQ(gmailRedirectURI(), QStringLiteral("http://LocalHost:8203/inbox/google/callback"));
    EXPECT_EQ(gmailCallbackPort(), 8203);
    EXPECT_EQ(gmailCallbackHost(), QStringLiteral("LocalHost"));
    EXPECT_EQ(outlookRedirectURI(), QStringLiteral("http://127.0.0.1:8202/inbox/outlook/callback"));
    EXPECT_EQ(outlookCallbackPort(), 8202);
    EXPECT_EQ(outlookCallbackHost(), QStringLiteral("127.0.0.1"));
}

} // namespace
