// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>

/// @brief Source of the current time. Every reading of the clock in the system goes
/// through one of these, so that tests can run in virtual time.
class Clock
{
public:
    virtual ~Clock() = default;
    /// @return the current wall-clock time in UTC.
    [[nodiscard]] virtual QDateTime now() const = 0;
    /// @return milliseconds on a clock that never goes backwards, for intervals.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;

    /// The process-wide real clock.
    [[nodiscard]] static Clock &system();
};
