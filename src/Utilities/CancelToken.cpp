// SPDX-License-Identifier: MIT
#include "Utilities/CancelToken.h"

#include <QNetworkReply>
#include <QTimer>

CancellationError::CancellationError()
    : std::runtime_error("cancelled")
{
}

CancelToken::CancelToken()
    : m_state(std::make_shared<detail::CancelState>())
{
}

void CancelToken::cancel() const
{
    if (m_state->cancelled.exchange(true))
        return;
    Q_EMIT m_state->cancelRequested();
}

bool CancelToken::isCancelled() const
{
    return m_state->cancelled.load();
}

void CancelToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

void CancelToken::bind(QNetworkReply *reply) const
{
    onCancel(reply, [reply] { reply->abort(); });
}

void CancelToken::bind(QTimer *timer) const
{
    onCancel(timer, [timer] { timer->stop(); });
}

QMetaObject::Connection CancelToken::onCancel(QObject *context, std::function<void()> action) const
{
    auto connection = QObject::connect(m_state.get(), &detail::CancelState::cancelRequested, context, action);
    // A cancel that raced with the connect has already emitted; run the action here.
    if (isCancelled()) {
        QObject::disconnect(connection);
        action();
        return {};
    }
    return connection;
}
