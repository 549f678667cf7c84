// SPDX-License-Identifier: MIT
#pragma once

#include "AnimationClock.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>

#include <chrono>

/// @brief The waits of the reveal sequences.
///
/// Every sequence waits on the sleeper of the shared animation clock, which it takes when
/// it starts: tests run the sequences in virtual time, and between two of its steps a
/// sequence costs nothing (no frame, no timer but the one it waits on).
namespace RevealWait {

/// The sleeper a sequence starting now waits on.
[[nodiscard]] inline Sleeper *sleeper()
{
    return &AnimationClock::shared().sleeper();
}

/// Waits @p duration on @p sleeper. A wait cut short by cancellation counts as finished.
inline QCoro::Task<void> wait(Sleeper *sleeper, std::chrono::milliseconds duration)
{
    try {
        co_await sleeper->sleep(duration);
    } catch (const CancellationError &) {
    }
}

} // namespace RevealWait
