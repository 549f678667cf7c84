// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"

#include <QCoroTask>

#include <chrono>

/// @brief Waits. Every pause, back-off and time limit of the system goes through one
/// of these, so that tests can run in virtual time.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    /// Resumes after @p duration on the event loop of the calling thread.
    /// @throws CancellationError when @p token is or becomes cancelled; the sleep
    /// then ends at once.
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken token = {}) = 0;

    /// The process-wide sleeper over real timers.
    [[nodiscard]] static Sleeper &system();
};
