// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

// Checks that cancelling a CancelToken ends what depends on it: a coroutine's sleep, a QTimer or a
// network reply. Two coroutines turn the outcome into something a test can compare: one writes 1
// for a finished sleep or 2 for a CancellationError into a shared int, the other returns the
// reply's error. awaitTask runs them to their end, while the cancel comes from a timer, from the
// fake server's signal or before the task starts.
QCoro::Task<void> sleepThenMark(std::chrono::milliseconds d, CancelToken token, std::shared_ptr<int> state)
{
    try {
        co_await Sleeper::system().sleep(d, token);
        *state = 1;
    } catch (const CancellationError &) {
        *state = 2;
    }
}

QCoro::Task<QNetworkReply::NetworkError> fetch(QNetworkAccessManager *nam, QUrl url, CancelToken token)
{
    // The coroutine frame owns the reply, so it outlives the suspension and is deleted after its
    // error has been read.
    std::unique_ptr<QNetworkReply> reply(nam->get(QNetworkRequest(url)));
    // Bound before the wait begins, since a cancel during the wait needs a reply to abort.
    token.bind(reply.get());
    co_await qCoro(reply.get()).waitForFinished();
    co_return reply->error();
}

} // namespace

TEST(CancelToken, CopiesShareOneState)
{
    CancelToken a;
    const CancelToken b = a;
    EXPECT_FALSE(b.isCancelled());
    EXPECT_NO_THROW(b.throwIfCancelled());
    a.cancel();
    a.cancel(); // a second cancel is harmless
    EXPECT_TRUE(b.isCancelled());
    EXPECT_THROW(b.throwIfCancelled(), CancellationError);
    // A newly made token has a state of its own, which cancelling a does not touch.
    EXPECT_FALSE(CancelToken().isCancelled());
}

TEST(CancelToken, CancelWakesASleepAtOnce)
{
    CancelToken token;
    auto state = std::make_shared<int>(0);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer::singleShot(20, [token] { token.cancel(); });
    awaitTask(sleepThenMark(60s, token, state));
    EXPECT_EQ(*state, 2);          // woke by cancellation, not by its timer
    // The limit is loose on purpose of scale: far above the 20 ms trigger, so a slow machine
    // passes, yet half the 60 s sleep.
    EXPECT_LT(elapsed.elapsed(), 30000); // and long before its minute was up
}

TEST(CancelToken, SleepOnCancelledTokenThrowsWithoutWaiting)
{
    CancelToken token;
    token.cancel();
    auto state = std::make_shared<int>(0);
    awaitTask(sleepThenMark(60s, token, state));
    EXPECT_EQ(*state, 2);
}

TEST(CancelToken, UncancelledSleepEndsNormally)
{
    auto state = std::make_shared<int>(0);
    awaitTask(sleepThenMark(1ms, CancelToken(), state));
    EXPECT_EQ(*state, 1);
}

TEST(CancelToken, StopsBoundTimer)
{
    CancelToken token;
    QTimer timer;
    timer.start(10s);
    token.bind(&timer);
    token.cancel();
    EXPECT_FALSE(timer.isActive());

    // Binding to an already cancelled token acts at once.
    QTimer late;
    late.start(10s);
    token.bind(&late);
    EXPECT_FALSE(late.isActive());
}

TEST(CancelToken, AbortsBoundNetworkReply)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/slow"), FakeReply::hang());
    QNetworkAccessManager nam;
    CancelToken token;
    // Cancelling when the server reports the request means the abort hits a reply in flight, not
    // one still unsent.
    QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [token] { token.cancel(); });
    QUrl url = server.baseUrl();
    url.setPath(QStringLiteral("/slow"));
    EXPECT_EQ(awaitTask(fetch(&nam, url, token)), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(server.requestCount(QStringLiteral("/slow")), 1);
}
