// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>

#include <functional>
#include <limits>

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
    /// The same order as one number per record, smallest first, when the order has one (set
    /// both through sortByKey()): a large query then reads each record once for its place
    /// instead of at every comparison.
    std::function<qint64(const T &)> sortKey;

    /// Orders by @p key, smallest first (a date's milliseconds negated for newest first).
    void sortByKey(std::function<qint64(const T &)> key)
    {
        sortBy = [key](const T &a, const T &b) { return key(a) < key(b); };
        sortKey = std::move(key);
    }
};

/// A sort key that puts later dates first and dates never set last.
[[nodiscard]] inline qint64 newestFirst(const QDateTime &date)
{
    return date.isValid() ? -date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
}
