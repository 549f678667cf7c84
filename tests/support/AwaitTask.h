// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace TestSupport {

/// Thrown by awaitTask when a task did not finish within its guard time.
class TaskTimedOut : public std::runtime_error
{
public:
    TaskTimedOut()
        : std::runtime_error("task did not finish")
    {
    }
};

namespace detail {

template<typename T>
struct Outcome
{
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

template<typename T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

/// The longest sleep of a waiting loop before it looks again: 10 ms, less when @p deadline is nearer.
inline int sleepWithin(const QDeadlineTimer &deadline)
{
    return deadline.isForever() ? 10 : static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 10));
}

} // namespace detail

/// @brief Handles the events that are due, or sleeps until one comes, for at most @p maxMs.
///
/// QCoreApplication::processEvents(flags, ms) drops WaitForMoreEvents and returns at once when
/// nothing is pending: a loop around it that waits on another process, a thread or the
/// network spins a processor core for as long as it waits. Here a timer bounds the sleep, so
/// that a condition that changes without an event of this thread is still seen soon.
inline void processEventsOrSleep(int maxMs = 10)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

/// @brief Runs the event loop until @p task finishes and returns its value, or rethrows
/// what it threw. @p guardMs only stops a hung test; it is not a timing assertion, and the
/// default leaves room for a loaded two-core machine.
template<typename T>
T awaitTask(QCoro::Task<T> task, int guardMs = 120000)
{
    auto out = std::make_shared<detail::Outcome<T>>();
    auto runner = detail::runInto<T>(std::move(task), out);
    QDeadlineTimer deadline(guardMs);
    while (!out->done && !deadline.hasExpired())
        processEventsOrSleep(detail::sleepWithin(deadline));
    if (!out->done) {
        ADD_FAILURE() << "awaitTask: the task did not finish within " << guardMs << " ms";
        throw TaskTimedOut();
    }
    if (out->error)
        std::rethrow_exception(out->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out->value);
}

/// @brief Runs the event loop until @p condition holds; @return whether it did before @p guardMs.
/// The default guard leaves room for a loaded two-core machine; a check that something does
/// NOT happen names its own, short one.
template<typename Condition>
bool waitUntil(Condition condition, int guardMs = 60000)
{
    QDeadlineTimer deadline(guardMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        processEventsOrSleep(detail::sleepWithin(deadline));
    }
    return true;
}

} // namespace TestSupport
