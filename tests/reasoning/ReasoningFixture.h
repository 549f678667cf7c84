// SPDX-License-Identifier: MIT
#pragma once

#include "AnimationClock.h"
#include "Motion.h"
#include "TextPicker.h"
#include "VirtualTime.h"
#include "model/AgentStep.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ReasoningTest {

using namespace std::chrono_literals;

/// Puts every reveal, entrance and stream of a test on a clock in virtual time, with
/// motion on and the interface in English; lets every sequence run out at the end, so
/// that nothing is left waiting on a clock that is gone.
class VirtualClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Motion::instance().setReduceMotion(false);
        TextPicker::instance().setLanguage(QStringLiteral("en"));
        AnimationClock::setShared(&clock);
    }
    void TearDown() override
    {
        runOut();
        AnimationClock::setShared(nullptr);
        Motion::instance().setReduceMotion(false);
        TextPicker::instance().setLanguage(QStringLiteral("en"));
    }
    /// Virtual seconds since the test began.
    [[nodiscard]] double now() const { return double(time.monotonicMs()) / 1000.0; }
    /// Wakes every pending wait in order until none is left (a bounded number of them).
    void runOut()
    {
        for (int k = 0; k < 10000 && time.advanceToNext(); ++k) {
        }
    }

    TestSupport::VirtualTime time{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};
    AnimationClock clock{time, time};
};

/// A step of @p kind with a label, and optionally a detail and citations.
inline AgentStep step(AgentStepKind kind, const QString &label, std::optional<QString> detail = std::nullopt,
                      int citations = 0)
{
    AgentStep s;
    s.kind = kind;
    s.label = label;
    s.detail = std::move(detail);
    for (int k = 0; k < citations; ++k) {
        StepCitation c;
        c.source = QStringLiteral("Transcript %1").arg(k + 1);
        c.quote = QStringLiteral("I led the migration.");
        s.citations.append(c);
    }
    return s;
}

} // namespace ReasoningTest
