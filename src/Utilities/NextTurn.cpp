// SPDX-License-Identifier: MIT
#include "Utilities/NextTurn.h"

#include <QCoroSignal>

// Yields a coroutine by awaiting a signal that the constructor queues, since a direct emission
// would come before anyone listens.
NextTurn::NextTurn()
{
    QMetaObject::invokeMethod(this, &NextTurn::came, Qt::QueuedConnection);
}

QCoro::Task<void> NextTurn::wait()
{
    NextTurn turn;
    co_await qCoro(&turn, &NextTurn::came);
}
