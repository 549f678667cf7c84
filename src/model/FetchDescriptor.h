// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

/// @brief Which records of class @p T a fetch or a live query yields, and in which order.
template<typename T>
struct FetchDescriptor
{
    /// Keeps a record when it returns true; none keeps every record.
    std::function<bool(const T &)> predicate;
    /// Strict "comes before"; records it does not order come in insertion order.
    std::function<bool(const T &, const T &)> sortBy;
    /// At most this many records; negative for no limit.
    int fetchLimit = -1;
};
