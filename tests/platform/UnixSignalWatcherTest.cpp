// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "platform/core/UnixSignalWatcher.h"

#include <csignal>

#include <gtest/gtest.h>

TEST(UnixSignalWatcher, DeliversSignalsOnTheEventLoop)
{
    UnixSignalWatcher watcher({SIGHUP, SIGUSR1});
    QList<int> seen;
    QObject::connect(&watcher, &UnixSignalWatcher::unixSignal, [&](int s) { seen.append(s); });
    ::raise(SIGUSR1);
    ::raise(SIGHUP);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QList<int>{SIGUSR1, SIGHUP}));
}
