// SPDX-License-Identifier: MIT
#pragma once

#include "AnimationClock.h"
#include "Motion.h"
#include "TextPicker.h"
#include "VirtualTime.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/AIInsight.h"

#include <QAbstractAnimation>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace InsightsTest {

using namespace std::chrono_literals;

/// The coordinator, with its insight list fed as its pipeline feeds it.
class Coordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::InterviewCoordinator;
    using InterviewCoordinator::appendInsight;
    using InterviewCoordinator::clearInsights;
};

/// Moves every Qt Quick animation with the virtual clock.
class VirtualAnimationDriver : public QAnimationDriver
{
public:
    explicit VirtualAnimationDriver(const TestSupport::VirtualTime &time)
        : m_time(time)
    {
    }
    qint64 elapsed() const override { return m_time.monotonicMs(); }

private:
    const TestSupport::VirtualTime &m_time;
};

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
        coordinator = std::make_unique<Coordinator>(InterviewCoordinator::Settings{.clock = &time, .sleeper = &time});
    }
    void TearDown() override
    {
        coordinator.reset();
        runOut();
        AnimationClock::setShared(nullptr);
        Motion::instance().setReduceMotion(false);
        TextPicker::instance().setLanguage(QStringLiteral("en"));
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
