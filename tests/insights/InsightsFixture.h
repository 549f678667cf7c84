// SPDX-License-Identifier: MIT
#pragma once

#include "../live/RunningInterview.h"
#include "AnimationClock.h"
#include "Motion.h"
#include "TextPicker.h"
#include "VirtualAnimationDriver.h"
#include "VirtualTime.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/AIInsight.h"

#include <QAbstractAnimation>
#include <QTemporaryDir>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace InsightsTest {

using namespace std::chrono_literals;

/// The coordinator, with its insight list fed by hand as its pipeline feeds it. The cards
/// these tests show are made to order (claim checks with their reasoning steps, citations
/// and verdicts, résumé matches, follow-ups, a given number of them at given moments);
/// the pipeline makes a card only from a claim it detected, classified and had verified by
/// the model, paced and capped by its own rules, and only a stop empties the list.
class Coordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::InterviewCoordinator;
    using InterviewCoordinator::appendInsight;
    using InterviewCoordinator::clearInsights;
};

using TestSupport::VirtualAnimationDriver;

/// Every wait, tick and animation of a test on one virtual clock, with an English interface
/// and motion on; a real coordinator on the same clock.
class VirtualClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Motion::instance().setReduceMotion(false);
        TextPicker::instance().setLanguage(QStringLiteral("en"));
        AnimationClock::setShared(&clock);
        coordinator = std::make_unique<Coordinator>(LiveTest::RunningInterview::settings(time));
    }
    void TearDown() override
    {
        if (coordinator && (coordinator->isActive() || coordinator->isStopping()))
            stopLive();
        coordinator.reset();
        sessions.reset();
        store.reset();
        runOut();
        AnimationClock::setShared(nullptr);
        Motion::instance().setReduceMotion(false);
        TextPicker::instance().setLanguage(QStringLiteral("en"));
    }
    /// Starts an interview for real in @p mode (see LiveTest::RunningInterview), its record
    /// in a store of the test's own. @return the record.
    Interview *startLive(AudioMode mode)
    {
        if (!sessions) {
            EXPECT_TRUE(storeDir.isValid());
            ModelContainer::Options options;
            options.clock = &time;
            options.sleeper = &time;
            store = ModelContainer::open(storeDir.filePath(QStringLiteral("VELQ.store")), options);
            sessions = std::make_unique<LiveTest::RunningInterview>();
        }
        return LiveTest::RunningInterview::startNew(*coordinator, store->mainContext(), nullptr,
                                                    QStringLiteral("Grace Hopper"), mode);
    }
    /// Stops the running interview and waits for the end of its stop.
    void stopLive()
    {
        if (coordinator->isActive())
            coordinator->requestStop();
        LiveTest::RunningInterview::finishStop(*coordinator, &time);
    }
    /// Wakes every pending wait in order until none is left (a bounded number of them).
    void runOut()
    {
        for (int k = 0; k < 2000 && time.advanceToNext(); ++k) {
        }
    }
    /// Moves virtual time on by @p duration in frames of 16 ms, letting events run.
    void play(std::chrono::milliseconds duration, VirtualAnimationDriver *driver = nullptr)
    {
        for (auto left = duration; left > 0ms; left -= 16ms) {
            time.advance(std::min(left, std::chrono::milliseconds(16)));
            if (driver)
                driver->advance();
            QCoreApplication::processEvents();
        }
    }

    TestSupport::VirtualTime time{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    AnimationClock clock{time, time};
    QTemporaryDir storeDir;
    std::unique_ptr<ModelContainer> store;
    std::unique_ptr<LiveTest::RunningInterview> sessions;
    std::unique_ptr<Coordinator> coordinator;
};

/// An insight of @p type stamped @p at, without reasoning steps unless given.
inline AIInsight insight(InsightType type, const QString &title, const QDateTime &at, const QString &body = QString())
{
    AIInsight i;
    i.type = type;
    i.title = title;
    i.body = body;
    i.timestamp = at;
    return i;
}

} // namespace InsightsTest
