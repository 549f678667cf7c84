// SPDX-License-Identifier: MIT
#pragma once

/// How a pending interview's start relates to now, from furthest ahead to longest past.
enum class ScheduleTiming {
    Later,       ///< more than an hour ahead
    WithinHour,  ///< more than 15 minutes and at most an hour ahead
    StartingNow, ///< at most 15 minutes ahead
    Overdue,     ///< started, at most two hours ago
    Missed,      ///< two hours or more ago
};
