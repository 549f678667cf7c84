// SPDX-License-Identifier: MIT
// The sync undoes a failed apply with ModelContext::rollback(); these are the cases it relies on.
#include "SyncDevice.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ContextRollback, InsertsUpdatesDeletesAndMovesAllGoBack)
{
    SyncDevice device;
    User *user = device.signInFresh();
    SeededWorkspace w = seedWorkspace(device.context(), user);
    ModelContext &context = device.context();
    const QList<TranscriptSegment *> segmentsBefore = w.interview->segments();

    // Every kind of pending change, cascades included.
    user->setCompanyName(QStringLiteral("Changed"));
    w.grace->setJobPosting(nullptr);
    w.grace->setAssignedTo(nullptr);
    context.deleteRecord(w.second);       // cascades to its member
    context.deleteRecord(w.interview);    // cascades to its transcript
    auto *added = context.insert(new Candidate(Candidate::Fields{QStringLiteral("C-NEW"), w.posting,
                                                                 QStringLiteral("New"), std::nullopt, std::nullopt,
                                                                 PipelineStatus::New, at(0)}));
    ASSERT_TRUE(context.hasChanges());

    context.rollback();
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(user->companyName(), QStringLiteral("Analytical"));
    EXPECT_EQ(w.grace->jobPosting(), w.posting);
    EXPECT_EQ(w.grace->assignedTo(), w.member);
    EXPECT_TRUE(w.posting->candidates().contains(w.grace));
    EXPECT_FALSE(w.second->isDeleted());
    EXPECT_EQ(w.second->teamMembers().size(), 1);
    EXPECT_FALSE(w.interview->isDeleted());
    EXPECT_EQ(w.interview->segments().size(), segmentsBefore.size());
    EXPECT_TRUE(added->isDeleted());
    EXPECT_FALSE(w.posting->candidates().contains(added));
    EXPECT_EQ(context.fetch<Candidate>().size(), 2);

    // Nothing is left for a later save, and the records still work.
    w.grace->setNotes(QStringLiteral("after"));
    context.save();
    device.relaunch();
    EXPECT_EQ(device.context().fetch<Candidate>().size(), 2);
    EXPECT_EQ(device.context().fetch<Organization>().size(), 3);
    EXPECT_EQ(device.context().fetch<TranscriptSegment>().size(), 2);
    EXPECT_EQ(device.user()->companyName(), QStringLiteral("Analytical"));
}
