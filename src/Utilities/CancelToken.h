// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class QNetworkReply;
class QTimer;

/// @brief Thrown by an operation that stopped because it was cancelled.
class CancellationError : public std::runtime_error
{
public:
    CancellationError();
};

namespace detail {
class CancelState : public QObject
{
    Q_OBJECT
public:
    std::atomic_bool cancelled{false};
Q_SIGNALS:
    void cancelRequested();
};
} // namespace detail

/// @brief A shared cancellation flag.
///
/// Copies share one state. Cancelling aborts every bound network reply, stops every
/// bound timer and wakes every sleep waiting on the token; a token cancelled before
/// something is bound acts on it at once. A replacing request should make a new token
/// and cancel the old one.
class CancelToken
{
public:
    CancelToken();

    void cancel() const;
    [[nodiscard]] bool isCancelled() const;
    /// @throws CancellationError when the token has been cancelled.
    void throwIfCancelled() const;

    /// Aborts @p reply when the token is cancelled.
    void bind(QNetworkReply *reply) const;
    /// Stops @p timer when the token is cancelled.
    void bind(QTimer *timer) const;
    /// Calls @p action in @p context's thread when the token is cancelled (at once when it
    /// already is). The connection ends with @p context.
    QMetaObject::Connection onCancel(QObject *context, std::function<void()> action) const;

    /// The object that announces cancellation; for awaiting it alongside other signals.
    [[nodiscard]] QObject *notifier() const { return m_state.get(); }

private:
    std::shared_ptr<detail::CancelState> m_state;
};
