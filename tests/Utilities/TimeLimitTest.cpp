// SPDX-License-Identifier: MIT
// The race between an operation and its time limit, in virtual time.
#include "Utilities/TimeLimit.h"

#include "AwaitTask.h"
#include "VirtualTime.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Races a sleeping operation against TimeLimit::withTimeout, both on one hand-driven clock, so no
// test waits for real seconds. Race::run starts the race and records its outcome as a value or an
// error text, while Probe records what became of the operation itself. Each test starts the race
// first, then advances the clock, then lets waitUntil see the coroutine to its end.
struct Probe
{
    bool finished = false;
    bool cancelled = false;
};

/// Sleeps @p duration on @p time, then answers @p value; notes how it ended.
QCoro::Task<int> slowAnswer(TestSupport::VirtualTime *time, std::chrono::milliseconds duration, int value,
                            std::shared_ptr<Probe> probe, CancelToken token)
{
    try {
        co_await time->sleep(duration, token);
    } catch (const CancellationError &) {
        probe->cancelled = true;
        // Rethrown so that the cancelled operation ends as cancelled and never reaches the line
        // that marks it finished.
        throw;
    }
    probe->finished = true;
    co_return value;
}

struct Race
{
    // The timeout text is localised and the tests compare it with English, so the language is
    // pinned for the life of the race.
    Race() { UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en")); }
    ~Race() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    TestSupport::VirtualTime time;
    // Shared with the operation's coroutine, which may still hold it after the race has been
    // decided.
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    bool done = false;
    std::optional<int> value;
    QString error;

    QCoro::Task<void> run(std::chrono::milliseconds limit, std::chrono::milliseconds work)
    {
        try {
            // Captures this, so the Race has to outlive the operation it starts.
            std::function<QCoro::Task<int>(CancelToken)> op = [this, work](CancelToken t) {
                return slowAnswer(&time, work, 42, probe, std::move(t));
            };
            value = co_await TimeLimit::withTimeout<int>(limit, QStringLiteral("CV analysis"), &time, std::move(op));
        } catch (const AsyncTimeoutError &e) {
            error = e.description();
        }
        // Reached after a value or a timeout; any other exception skips it, and the test's
        // waitUntil then fails.
        done = true;
    }
};

} // namespace

TEST(TimeLimit, TheOperationThatEndsFirstGivesItsValueAndTheLimitStops)
{
    Race race;
    race.run(25s, 3s);
    race.time.advance(3s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return race.done; }));
    EXPECT_EQ(race.value, 42);
    EXPECT_TRUE(race.error.isEmpty());
    EXPECT_EQ(race.time.pendingSleeps(), 0) << "the limit's sleep is woken and gone";
}

TEST(TimeLimit, ALimitThatPassesFirstFailsWithItsLabelAndCancelsTheOperation)
{
    Race race;
    race.run(25s, 60s);
    // One millisecond short of 25 s: 24999 + 1 = 25000, so the next step lands exactly on the
    // limit.
    race.time.advance(24999ms);
    EXPECT_FALSE(race.done);
    race.time.advance(1ms);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return race.done; }));
    EXPECT_EQ(race.value, std::nullopt);
    EXPECT_EQ(race.error, QStringLiteral("CV analysis timed out. Please try again."));
    EXPECT_TRUE(race.probe->cancelled) << "the operation was told to stop";
    EXPECT_FALSE(race.probe->finished);
}

TEST(TimeLimit, ALimitUnderOneSecondWaitsAFullSecond)
{
    Race race;
    race.run(200ms, 60s);
    // With the 200 ms taken literally, the race would already be over here.
    race.time.advance(999ms);
    EXPECT_FALSE(race.done) << "a limit of 0.2 s still waits one second";
    race.time.advance(1ms);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return race.done; }));
    EXPECT_EQ(race.error, QStringLiteral("CV analysis timed out. Please try again."));
}
