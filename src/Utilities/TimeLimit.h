// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

/// @brief An operation that did not finish within its time limit.
class AsyncTimeoutError : public std::runtime_error
{
public:
    /// @param label what was waited for, in the interface language ("CV analysis").
    explicit AsyncTimeoutError(const QString &label);
    [[nodiscard]] QString label() const { return m_label; }
    /// "<label> timed out. Please try again." in the interface language.
    [[nodiscard]] QString description() const;

private:
    QString m_label;
};

namespace TimeLimit {

/// The shortest limit a race is given: anything shorter waits this long.
inline constexpr std::chrono::milliseconds kShortestLimit{1000};

namespace detail {
/// Announces the end of a race to the one waiting for it.
class Finish : public QObject
{
    Q_OBJECT
public:
    bool done = false;
Q_SIGNALS:
    void finished();
};

template<typename T>
struct Race
{
    Finish finish;
    std::optional<T> value;
    std::exception_ptr error;
    CancelToken operationToken;
    CancelToken timerToken;

    void end()
    {
        finish.done = true;
        Q_EMIT finish.finished();
    }
};

template<typename T>
QCoro::Task<void> runOperation(std::shared_ptr<Race<T>> race, std::function<QCoro::Task<T>(CancelToken)> operation)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value = co_await operation(race->operationToken);
    } catch (...) {
        error = std::current_exception();
    }
    // The limit may have won meanwhile: then this result is nobody's.
    if (race->finish.done)
        co_return;
    race->value = std::move(value);
    race->error = error;
    race->end();
}

template<typename T>
QCoro::Task<void> runTimer(std::shared_ptr<Race<T>> race, Sleeper *sleeper, std::chrono::milliseconds limit,
                           QString label)
{
    try {
        co_await sleeper->sleep(limit, race->timerToken);
    } catch (...) {
        // Woken because the operation won: nothing to report.
        co_return;
    }
    if (race->finish.done)
        co_return;
    race->error = std::make_exception_ptr(AsyncTimeoutError(label));
    race->end();
}
} // namespace detail

/// @brief Races @p operation against a limit of @p limit (at least kShortestLimit).
///
/// Whichever ends first decides: the operation's value or error, or AsyncTimeoutError with
/// @p label when the limit passes first. The loser is cancelled: the operation through the
/// token it was given (its late result, if any, is dropped), the timer at once.
/// @throws AsyncTimeoutError, or what the operation throws.
template<typename T>
QCoro::Task<T> withTimeout(std::chrono::milliseconds limit, QString label, Sleeper *sleeper,
                           std::function<QCoro::Task<T>(CancelToken)> operation)
{
    if (!sleeper)
        sleeper = &Sleeper::system();
    const std::chrono::milliseconds effective = std::max(limit, kShortestLimit);
    auto race = std::make_shared<detail::Race<T>>();
    // Both are started before anything is awaited; each holds the race until it ends.
    detail::runOperation<T>(race, std::move(operation));
    detail::runTimer<T>(race, sleeper, effective, label);
    if (!race->finish.done)
        co_await qCoro(&race->finish, &detail::Finish::finished);
    race->timerToken.cancel();
    if (race->error) {
        race->operationToken.cancel();
        std::rethrow_exception(race->error);
    }
    T value = std::move(*race->value);
    co_return value;
}

} // namespace TimeLimit
