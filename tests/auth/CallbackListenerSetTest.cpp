// SPDX-License-Identifier: MIT
#include "RawHttpClient.h"
#include "VirtualTime.h"
#include "auth/AuthError.h"
#include "auth/CallbackListenerSet.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace CallbackListenerSet;
using TestSupport::RawHttpClient;

namespace {

/// Holds a loopback port for the whole test, as another program would. Every port the
/// tests use comes from the system (port 0), so parallel runs never collide.
struct TakenPort
{
    TakenPort() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }
    [[nodiscard]] quint16 port() const { return server.serverPort(); }
    // Closing happens when the struct is destroyed, so an instance has to stay in scope for as
    // long as its port must be refused to others.
    QTcpServer server;
};

// Inserts the host as given, so an IPv6 address must be passed with its brackets, as "[::1]".
QString uri(const char *host, quint16 port, const char *path = "/callback")
{
    return QStringLiteral("http://%1:%2%3").arg(QString::fromLatin1(host)).arg(port).arg(QString::fromLatin1(path));
}

// Leaves the alternates and fallback ports at their defaults for the tests to set. With port 0 the
// primary URI also says port 0; the real port is known only from the binding that start() returns.
CallbackListenerConfig config(const char *host, quint16 port, const char *path = "/callback")
{
    CallbackListenerConfig c;
    c.host = QString::fromLatin1(host);
    c.port = port;
    c.path = QString::fromLatin1(path);
    c.primaryRedirectURI = makeLoopbackRedirectURI(c.host, port, c.path);
    return c;
}

// Flattens targets to "host:port/path" strings, so that a failed comparison prints readable lists
// and shows the order.
QStringList keys(const QList<LoopbackRedirectTarget> &targets)
{
    QStringList out;
    for (const auto &t : targets)
        out.append(QStringLiteral("%1:%2%3").arg(t.host).arg(t.port).arg(t.path));
    return out;
}

class CallbackListenerSetTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended a test early. It reaches only listeners stored in the
    // fixture; a test that keeps bindings in a local variable has to stop them itself.
    void TearDown() override
    {
        for (const auto &b : bindings)
            b.callbackServer->stop();
    }
    // Declared before the bindings so that it is destroyed after them: the listeners are started
    // with this clock.
    TestSupport::VirtualTime time;
    std::vector<CallbackBinding> bindings;
};

} // namespace

TEST(CallbackListenerUris, MakeAndParse)
{
    // An empty path and one without a leading slash both become "/callback", and an IPv6 host gets
    // its brackets here.
    EXPECT_EQ(makeLoopbackRedirectURI(QStringLiteral("127.0.0.1"), 11437, {}), QStringLiteral("http://127.0.0.1:11437/callback"));
    EXPECT_EQ(makeLoopbackRedirectURI(QStringLiteral("localhost"), 1420, QStringLiteral("/auth/done")),
              QStringLiteral("http://localhost:1420/auth/done"));
    EXPECT_EQ(makeLoopbackRedirectURI(QStringLiteral("::1"), 5000, QStringLiteral("/callback")),
              QStringLiteral("http://[::1]:5000/callback"));
    EXPECT_EQ(makeLoopbackRedirectURI(QStringLiteral("127.0.0.1"), 9, QStringLiteral("no-slash")),
              QStringLiteral("http://127.0.0.1:9/callback"));

    // The scheme matches in either case, a missing path becomes "/callback", and the brackets
    // around an IPv6 host are removed, which reverses what the builder adds.
    EXPECT_EQ(parseLoopbackRedirect(QStringLiteral("HTTP://127.0.0.1:1420")),
              (LoopbackRedirectTarget{QStringLiteral("127.0.0.1"), 1420, QStringLiteral("/callback")}));
    EXPECT_EQ(parseLoopbackRedirect(QStringLiteral("http://[::1]:8080/cb")),
              (LoopbackRedirectTarget{QStringLiteral("::1"), 8080, QStringLiteral("/cb")}));
    // Refused in turn: https, a missing port, a custom scheme, a port above 65535, text that is no
    // URL, and an empty string.
    for (const char *bad : {"https://127.0.0.1:1420/callback", "http://127.0.0.1/callback", "velqai://callback",
                            "http://127.0.0.1:70000/callback", "not a url", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseLoopbackRedirect(QString::fromLatin1(bad)).has_value());
    }
}

TEST(CallbackListenerUris, FallbackCandidates)
{
    const auto table = registeredFallbackCallbackPorts();
    EXPECT_EQ(table, (QList<quint16>{1420, 11437, 3000}));

    // The primary's port 11437 is left out. Each remaining port is offered first with the
    // primary's own host, then with the other loopback name.
    EXPECT_EQ(keys(registeredFallbackRedirects(11437, QStringLiteral("127.0.0.1"), QStringLiteral("/callback"), {}, table)),
              (QStringList{"127.0.0.1:1420/callback", "localhost:1420/callback", "127.0.0.1:3000/callback",
                           "localhost:3000/callback"}));
    // With localhost as primary host the pairs turn round, and an empty path counts as
    // "/callback", so the table still applies.
    EXPECT_EQ(keys(registeredFallbackRedirects(1420, QStringLiteral("localhost"), {}, {}, table)),
              (QStringList{"localhost:11437/callback", "127.0.0.1:11437/callback", "localhost:3000/callback",
                           "127.0.0.1:3000/callback"}));
    // Alternates first (only ".../callback" ones on another port); repeats skipped.
    const QStringList alternates{uri("localhost", 5173), uri("127.0.0.1", 4000, "/oauth/callback"),
                                 uri("127.0.0.1", 11437), QStringLiteral("https://127.0.0.1:4443/callback"),
                                 uri("127.0.0.1", 3000)};
    EXPECT_EQ(keys(registeredFallbackRedirects(11437, QStringLiteral("127.0.0.1"), QStringLiteral("/callback"), alternates,
                                               table)),
              (QStringList{"localhost:5173/callback", "127.0.0.1:3000/callback", "127.0.0.1:1420/callback",
                           "localhost:1420/callback", "localhost:3000/callback"}));
    // Another primary path: only the alternates can stand in.
    EXPECT_EQ(keys(registeredFallbackRedirects(11437, QStringLiteral("127.0.0.1"), QStringLiteral("/auth/done"),
                                               alternates, table)),
              (QStringList{"localhost:5173/callback", "127.0.0.1:3000/callback"}));
}

TEST_F(CallbackListenerSetTest, FreePrimaryGivesOneBindingThatReceivesTheCallback)
{
    bindings = start(config("127.0.0.1", 0), time, QStringLiteral("st"));
    // Stops the test before front() is called on an empty vector, which would be undefined
    // behaviour.
    ASSERT_EQ(bindings.size(), 1u);
    const quint16 port = bindings.front().callbackServer->port();
    // The binding's URI must carry the port actually bound, not the 0 that was asked for, or the
    // browser would be sent to an address nobody serves.
    EXPECT_EQ(bindings.front().redirectURI, uri("127.0.0.1", port));
    EXPECT_TRUE(RawHttpClient::get(port, "/callback?code=c&state=st").contains("Sign-in successful!"));
}

TEST_F(CallbackListenerSetTest, TakenPrimaryPortFallsBackInOrder)
{
    TakenPort primary, firstFallback;
    CallbackListenerConfig c = config("127.0.0.1", primary.port());
    // The registered ports here: one taken, then "any free port" standing in for a free one.
    c.fallbackPorts = {primary.port(), firstFallback.port(), 0};
    // Walks the whole chain: the primary is taken, its repeat in the table is no help, the first
    // fallback is taken, and only the 0 entry can bind.
    bindings = start(c, time, std::nullopt);
    ASSERT_EQ(bindings.size(), 1u);
    const quint16 bound = bindings.front().callbackServer->port();
    EXPECT_NE(bound, primary.port());
    EXPECT_NE(bound, firstFallback.port());
    EXPECT_EQ(bindings.front().redirectURI, uri("127.0.0.1", bound));

    // A free alternate comes before the table.
    TakenPort again;
    CallbackListenerConfig withAlternate = config("127.0.0.1", again.port());
    withAlternate.alternates = {uri("localhost", 0)};
    withAlternate.fallbackPorts = {0};
    auto second = start(withAlternate, time, std::nullopt);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().redirectURI, uri("localhost", second.front().callbackServer->port()));
    // This vector is local, so TearDown() does not stop its listeners.
    stopAll(second);
}

TEST_F(CallbackListenerSetTest, NothingBindsGivesPortInUse)
{
    TakenPort primary, fallback;
    struct Case
    {
        const char *name;
        CallbackListenerConfig config;
    };
    // Port 0 in the table could always bind, so an error here shows that the table was not used
    // for "/auth/done".
    CallbackListenerConfig otherPath = config("127.0.0.1", primary.port(), "/auth/done");
    otherPath.fallbackPorts = {0}; // never tried for another path
    CallbackListenerConfig allTaken = config("127.0.0.1", primary.port());
    allTaken.fallbackPorts = {fallback.port()};
    // The host "callback" is no loopback address, so there is nothing to bind for the primary, and
    // the 0 in the table does not rescue it either.
    CallbackListenerConfig customScheme = config("callback", 11437);
    customScheme.primaryRedirectURI = QStringLiteral("velqai://callback");
    customScheme.fallbackPorts = {0};
    for (const Case &c : {Case{"other path", otherPath}, Case{"all taken", allTaken}, Case{"not an address", customScheme}}) {
        SCOPED_TRACE(c.name);
        try {
            bindings = start(c.config, time, std::nullopt);
            // Reached only if start() returned instead of throwing; FAIL() then leaves the test.
            FAIL() << "started on " << bindings.front().redirectURI.toStdString();
        } catch (const AuthError &e) {
            EXPECT_EQ(e.kind(), AuthError::Kind::callbackPortInUse);
            // The message names the configured port and URI, not the last fallback tried, since
            // those are the settings a user can change.
            EXPECT_EQ(e.errorDescription(),
                      QStringLiteral("Couldn’t start local callback server on port %1. Close any app using that port or "
                                     "update WORKOS_NATIVE_REDIRECT_URI/WORKOS_REDIRECT_URI (current: %2).")
                          .arg(c.config.port)
                          .arg(c.config.primaryRedirectURI));
        }
    }

    // A host that is no address can still fall back to a configured loopback alternate.
    customScheme.alternates = {uri("127.0.0.1", 0)};
    bindings = start(customScheme, time, std::nullopt);
    EXPECT_EQ(bindings.front().redirectURI, uri("127.0.0.1", bindings.front().callbackServer->port()));
}

TEST_F(CallbackListenerSetTest, CompatibilityListeners)
{
    TakenPort taken;
    CallbackListenerConfig c = config("127.0.0.1", 0);
    // Starts once on a free port, notes the URI and stops again, so that the port is free for the
    // real start below.
    const QString primaryUri = [&] {
        // Learn the primary's URI first so that an alternate can repeat it.
        auto probe = start(c, time, std::nullopt);
        const QString u = probe.front().redirectURI;
        stopAll(probe);
        return u;
    }();
    c = config("127.0.0.1", QUrl(primaryUri).port());
    c.alternates = {primaryUri,
                    uri("127.0.0.1", 0),                      // gets a listener on a free port
                    uri("127.0.0.1", 0, "/oauth/callback"),  // wrong path: none
                    QStringLiteral("https://127.0.0.1:0/callback"), // not http: none
                    uri("127.0.0.1", taken.port())};           // taken: logged, left out
    bindings = start(c, time, QStringLiteral("s"));
    // Two means the primary and the one usable alternate. The repeated primary URI gets no second
    // listener, and the taken port does not make the start fail.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings.at(0).redirectURI, primaryUri);
    const quint16 compatPort = bindings.at(1).callbackServer->port();
    EXPECT_EQ(bindings.at(1).redirectURI, uri("127.0.0.1", compatPort));
    // Every listener filters on the attempt's state.
    EXPECT_TRUE(RawHttpClient::get(compatPort, "/callback?code=c&state=other").contains("does not belong"));
    // The refused callback just before must not use up the listener: the right state still
    // succeeds on the same port.
    EXPECT_TRUE(RawHttpClient::get(compatPort, "/callback?code=c&state=s").contains("Sign-in successful!"));
}

TEST_F(CallbackListenerSetTest, LoopbackHostsKeepTheirForm)
{
    bindings = start(config("localhost", 0), time, std::nullopt);
    const quint16 port = bindings.front().callbackServer->port();
    EXPECT_EQ(bindings.front().redirectURI, uri("localhost", port));
    // The URI keeps the name localhost, because a registered redirect has to match as text, while
    // the first socket is bound to 127.0.0.1.
    EXPECT_EQ(bindings.front().callbackServer->listeningAddresses().first(), QHostAddress(QHostAddress::LocalHost));

    // Tries to bind ::1 to learn whether this machine has IPv6 loopback; without it the rest of
    // the test is skipped, not failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
        GTEST_SKIP() << "no ::1 on this machine";
    auto v6 = start(config("::1", 0), time, std::nullopt);
    EXPECT_EQ(v6.front().redirectURI, uri("[::1]", v6.front().callbackServer->port()));
    // Comparing the whole list shows that a ::1 listener does not open an IPv4 socket as well.
    EXPECT_EQ(v6.front().callbackServer->listeningAddresses(), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHostIPv6)});
    stopAll(v6);
}
