// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "VirtualTime.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::VirtualTime;

namespace {

QCoro::Task<void> ticker(VirtualTime *time, std::shared_ptr<QList<qint64>> log, CancelToken token)
{
    try {
        for (;;) {
            co_await time->sleep(1000ms, token);
            log->append(time->monotonicMs());
        }
    } catch (const CancellationError &) {
        log->append(-1);
    }
}

QCoro::Task<void> oneSleep(VirtualTime *time, std::chrono::milliseconds d, QString name, std::shared_ptr<QStringList> log)
{
    co_await time->sleep(d);
    log->append(name + QLatin1Char('@') + QString::number(time->monotonicMs()));
}

} // namespace

TEST(VirtualTime, OnlyMovesWhenAdvanced)
{
    VirtualTime time;
    auto log = std::make_shared<QList<qint64>>();
    CancelToken token;
    auto task = ticker(&time, log, token);
    EXPECT_TRUE(log->isEmpty());
    EXPECT_EQ(time.pendingSleeps(), 1);

    time.advance(999ms);
    EXPECT_TRUE(log->isEmpty());
    time.advance(1ms);
    EXPECT_EQ(*log, (QList<qint64>{1000}));
    // Sleeps begun by woken code inside the step are honoured in the same advance.
    time.advance(3500ms);
    EXPECT_EQ(*log, (QList<qint64>{1000, 2000, 3000, 4000}));
    EXPECT_EQ(time.now(), QDateTime(QDate(2026, 1, 5), QTime(9, 0, 4, 500), Qt::UTC));

    token.cancel();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return log->constLast() == -1; }));
    EXPECT_EQ(time.pendingSleeps(), 0);
}

TEST(VirtualTime, WakesInDeadlineOrderThenStartOrder)
{
    VirtualTime time;
    auto log = std::make_shared<QStringList>();
    auto a = oneSleep(&time, 300ms, QStringLiteral("a"), log);
    auto b = oneSleep(&time, 100ms, QStringLiteral("b"), log);
    auto c = oneSleep(&time, 300ms, QStringLiteral("c"), log);
    EXPECT_TRUE(time.advanceToNext());
    EXPECT_EQ(*log, QStringList{QStringLiteral("b@100")});
    time.advance(1s);
    EXPECT_EQ(*log, (QStringList{QStringLiteral("b@100"), QStringLiteral("a@300"), QStringLiteral("c@300")}));
    EXPECT_FALSE(time.advanceToNext());
}
