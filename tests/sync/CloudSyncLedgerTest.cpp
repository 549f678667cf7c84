// SPDX-License-Identifier: MIT
#include "SyncDevice.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(CloudSyncLedger, CountsTheUsersSavesAndRemembersThemAcrossLaunches)
{
    SyncDevice device;
    EXPECT_EQ(CloudSyncLedger::of(device.context()), device.ledger.get());
    EXPECT_EQ(device.ledger->changeCounter(), 0);
    EXPECT_EQ(device.ledger->lastLocalChangeMs(), 0);

    User *user = device.signInFresh();
    const qint64 afterSignIn = device.ledger->changeCounter();
    EXPECT_EQ(afterSignIn, 1);
    EXPECT_EQ(device.ledger->lastLocalChangeMs(), device.time.now().toMSecsSinceEpoch());

    // A deletion leaves no date on any record; the ledger still sees it.
    device.time.advance(3min);
    auto *log = device.context().insert(new ConsentLog(ConsentLog::Fields{user, QStringLiteral("x"), true, at(0)}));
    device.context().save();
    device.time.advance(2min);
    device.context().deleteRecord(log);
    device.context().save();
    EXPECT_EQ(device.ledger->changeCounter(), afterSignIn + 2);
    EXPECT_EQ(device.ledger->lastLocalChangeMs(), device.time.now().toMSecsSinceEpoch());

    {
        CloudSyncLedger::SyncWrites quiet(*device.ledger);
        user->setCompanyName(QStringLiteral("From the cloud"));
        device.context().save();
    }
    EXPECT_EQ(device.ledger->changeCounter(), afterSignIn + 2) << "the sync's own saves are not local edits";

    device.ledger->setBase(QStringLiteral("user_01FAKE"), CloudSyncLedger::Base{42, 7});
    const qint64 counter = device.ledger->changeCounter();
    const qint64 last = device.ledger->lastLocalChangeMs();
    device.relaunch();
    EXPECT_EQ(device.ledger->changeCounter(), counter);
    EXPECT_EQ(device.ledger->lastLocalChangeMs(), last);
    EXPECT_EQ(device.ledger->base(QStringLiteral("user_01FAKE")), (CloudSyncLedger::Base{42, 7}));
    EXPECT_FALSE(device.ledger->base(QStringLiteral("someone else")).has_value());
}
