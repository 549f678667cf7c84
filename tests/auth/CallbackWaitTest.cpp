// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "RawHttpClient.h"
#include "VirtualTime.h"
#include "auth/AuthError.h"
#include "auth/CallbackWait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::RawHttpClient;

namespace {

/// Runs a wait in the background and keeps what it ended with.
struct Pending
{
    struct State
    {
        bool done = false;
        std::optional<CallbackResult> result;
        std::exception_ptr error;
    };
    // Shared with the coroutine, which may still be running when this object is destroyed and then
    // needs somewhere valid to write.
    std::shared_ptr<State> state = std::make_shared<State>();

    // Static, with its arguments by value, so the coroutine frame owns all it uses and never
    // touches the Pending object.
    static QCoro::Task<void> run(QCoro::Task<CallbackResult> task, std::shared_ptr<State> s)
    {
        try {
            s->result = co_await std::move(task);
        } catch (...) {
            s->error = std::current_exception();
        }
        // Set last and on both paths, so whoever sees it true can rely on the result or the error
        // being in place.
        s->done = true;
    }
    // QCoro tasks start at once, so the wait has run to its first suspension when the constructor
    // returns. Dropping the task handle does not stop the coroutine.
    explicit Pending(QCoro::Task<CallbackResult> task) { auto t = run(std::move(task), state); }

    bool finish() { return TestSupport::waitUntil([this] { return state->done; }); }
    /// The AuthError kind it failed with, or nullopt for another outcome.
    std::optional<AuthError::Kind> authError() const
    {
        // An exception_ptr can be inspected only by rethrowing it. With no error stored, or one of
        // another type, control falls through to nullopt.
        try {
            if (state->error)
                std::rethrow_exception(state->error);
        } catch (const AuthError &e) {
            return e.kind();
        } catch (...) {
        }
        return std::nullopt;
    }
    // Kept apart from authError() because cancellation arrives as a CancellationError, which has
    // no AuthError kind.
    bool cancelled() const
    {
        try {
            if (state->error)
                std::rethrow_exception(state->error);
        } catch (const CancellationError &) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

// Builds a successful callback; the two fields left empty include the provider's error, which the
// tests fill in by hand.
LoopbackCallbackPayload payload(const char *code, const char *state)
{
    return LoopbackCallbackPayload{QString::fromLatin1(code), QString::fromLatin1(state), {}, {}};
}

// Port 0 lets the system choose, so tests can run side by side; only the path varies, because the
// timeout verdict depends on it.
CallbackListenerConfig listeners(const char *path = "/callback")
{
    CallbackListenerConfig c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = 0;
    c.path = QString::fromLatin1(path);
    c.primaryRedirectURI = CallbackListenerSet::makeLoopbackRedirectURI(c.host, 0, c.path);
    return c;
}

// A stopped server has no listening addresses, so this tells running from stopped without a
// connection.
bool listening(const CallbackBinding &b)
{
    return !b.callbackServer->listeningAddresses().isEmpty();
}

} // namespace

TEST(UrlSchemeCallbackWait, CallbackOfThisAttemptResumesItOnce)
{
    TestSupport::VirtualTime time;
    UrlSchemeCallbackWait slot(time);
    EXPECT_FALSE(slot.deliver(payload("early", "s1"))); // nobody waits yet

    Pending pending(slot.wait(180s, QStringLiteral("s1")));
    EXPECT_TRUE(slot.isWaiting());
    EXPECT_FALSE(slot.deliver(payload("stray", "other")));  // another attempt's state
    // An error without a state cannot be tied to this attempt, so it must not end the wait.
    EXPECT_FALSE(slot.deliver(LoopbackCallbackPayload{{}, {}, QStringLiteral("access_denied"), {}}));
    // Gives a wrongly resumed coroutine the chance to finish; without this pass, the check that it
    // is not done would prove little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pending.state->done);

    EXPECT_TRUE(slot.deliver(payload("c", "s1")));
    // The first delivery uses up the wait at once, even before the coroutine has been seen to
    // finish, so a repeat finds nobody waiting.
    EXPECT_FALSE(slot.deliver(payload("c", "s1"))); // the same link again
    ASSERT_TRUE(pending.finish());
    ASSERT_TRUE(pending.state->result);
    EXPECT_EQ(pending.state->result->payload.code, QStringLiteral("c"));
    EXPECT_EQ(pending.state->result->redirectURI, QStringLiteral("velqai://callback"));
    // The 180 s timer must be cancelled when the callback wins; otherwise its sleep would still be
    // counted here.
    EXPECT_EQ(time.pendingSleeps(), 0);
}

TEST(UrlSchemeCallbackWait, TimeLimitAndCancel)
{
    TestSupport::VirtualTime time;
    UrlSchemeCallbackWait slot(time);
    Pending timed(slot.wait(180s, QStringLiteral("s")));
    // Stops one second short of the limit; the further second below reaches exactly 180 s and must
    // end the wait.
    time.advance(179s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(timed.state->done);
    time.advance(1s);
    ASSERT_TRUE(timed.finish());
    EXPECT_EQ(timed.authError(), AuthError::Kind::loginTimedOut);
    EXPECT_FALSE(slot.isWaiting());
    EXPECT_FALSE(slot.deliver(payload("late", "s"))); // after the time limit

    // The same slot takes a new wait after a timeout, so an expired attempt must leave nothing
    // behind.
    Pending cancelled(slot.wait(180s, QStringLiteral("s")));
    slot.cancel();
    ASSERT_TRUE(cancelled.finish());
    EXPECT_TRUE(cancelled.cancelled());
    slot.cancel(); // nothing waits: nothing happens
    EXPECT_EQ(time.pendingSleeps(), 0);
}

TEST(CallbackRace, FirstListenerWinsAndTheOthersStopAtOnce)
{
    TestSupport::VirtualTime time;
    CallbackListenerConfig c = listeners();
    c.alternates = {QStringLiteral("http://127.0.0.1:0/callback")};
    auto bindings = CallbackListenerSet::start(c, time, QStringLiteral("st"));
    ASSERT_EQ(bindings.size(), 2u);
    // Noted before the race, which stops this listener; the port is needed afterwards to show that
    // nobody answers there.
    const quint16 loser = bindings.at(0).callbackServer->port();
    Pending race(CallbackRace::waitForAuthorizationCallback(bindings, 180s, &time));

    // The second listener gets the callback, so a race that simply reported the first binding
    // would fail.
    EXPECT_TRUE(RawHttpClient::get(bindings.at(1).callbackServer->port(), "/callback?code=w&state=st")
                    .contains("Sign-in successful!"));
    ASSERT_TRUE(race.finish());
    ASSERT_TRUE(race.state->result);
    EXPECT_EQ(race.state->result->redirectURI, bindings.at(1).redirectURI);
    EXPECT_EQ(race.state->result->payload.code, QStringLiteral("w"));
    EXPECT_FALSE(listening(bindings.at(0)));
    EXPECT_TRUE(RawHttpClient::get(loser, "/callback?code=late&state=st").isEmpty()); // no server there
    EXPECT_TRUE(listening(bindings.at(1))); // the attempt stops the winner itself
    CallbackListenerSet::stopAll(bindings);
    EXPECT_EQ(time.pendingSleeps(), 0);
}

TEST(CallbackRace, TimeoutVerdict)
{
    TestSupport::VirtualTime time;
    {
        // With no listeners the race does not end early: it still waits out the time limit and
        // then reports a timeout.
        Pending none(CallbackRace::waitForAuthorizationCallback({}, 180s, &time));
        time.advance(180s);
        ASSERT_TRUE(none.finish());
        EXPECT_EQ(none.authError(), AuthError::Kind::loginTimedOut);
    }
    struct Case
    {
        const char *path;
        AuthError::Kind expected;
    };
    // Both cases send the same request and both listeners record it. Only where the listener's own
    // path is the backend path does the timeout turn into a denial; with "/callback" it stays a
    // plain timeout.
    for (const Case &c : {Case{"/api/v1/auth/callback", AuthError::Kind::providerDeniedAuthorization},
                          Case{"/callback", AuthError::Kind::loginTimedOut}}) {
        SCOPED_TRACE(c.path);
        auto bindings = CallbackListenerSet::start(listeners(c.path), time, QStringLiteral("st"));
        Pending race(CallbackRace::waitForAuthorizationCallback(bindings, 180s, &time));
        // The provider sent the browser to the backend's path, without code or state.
        RawHttpClient::get(bindings.front().callbackServer->port(), "/API/V1/AUTH/CALLBACK");
        EXPECT_TRUE(bindings.front().callbackServer->didObserveBackendCallbackWithoutOAuth());
        time.advance(180s);
        ASSERT_TRUE(race.finish());
        EXPECT_EQ(race.authError(), c.expected);
        EXPECT_FALSE(listening(bindings.front()));
        if (c.expected == AuthError::Kind::providerDeniedAuthorization) {
            try {
                // Rethrown to read the text, since authError() returns only the kind.
                // isRetryableLoginError() goes by wording, so a change to this message can affect
                // retries.
                std::rethrow_exception(race.state->error);
            } catch (const AuthError &e) {
                EXPECT_EQ(e.errorDescription(),
                          QStringLiteral("Sign in failed: WorkOS/AuthKit redirected to backend callback without "
                                         "code/state. Update redirect settings to use localhost loopback callback URIs."));
            }
        }
    }
}

TEST(CallbackRace, CancellingTheLoginStopsEveryListener)
{
    TestSupport::VirtualTime time;
    CallbackListenerConfig c = listeners();
    c.alternates = {QStringLiteral("http://localhost:0/callback")};
    auto bindings = CallbackListenerSet::start(c, time, QStringLiteral("st"));
    CancelToken login;
    // The race is already suspended on both listeners when the token is cancelled, so this covers
    // ending a running wait, not refusing to start one.
    Pending race(CallbackRace::waitForAuthorizationCallback(bindings, 180s, &time, login));
    login.cancel();
    ASSERT_TRUE(race.finish());
    EXPECT_TRUE(race.cancelled());
    for (const auto &b : bindings)
        EXPECT_FALSE(listening(b));
    // Cancelling must end the time limit's sleep too, not just close the sockets.
    EXPECT_EQ(time.pendingSleeps(), 0);
}

namespace {

/// A wait or sleep that ended by cancellation finishes on the next pass of the event loop;
/// give it that pass after every test of this program, so that no coroutine is left
/// suspended when the program ends.
class FinishCancelledWaits : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Handling one event can post another, so a coroutine resumed in one pass may need a
        // further one to reach its end.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// The initialiser runs before main(), so the listener is in place before the first test. Append()
// passes ownership to GoogleTest, which deletes it. It acts on every test in the program, not only
// those here.
const bool kFinishCancelledWaits = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FinishCancelledWaits);
    return true;
}();

} // namespace
