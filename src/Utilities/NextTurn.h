// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>

/// @brief Resumes a coroutine on the next turn of the calling thread's event loop, for long
/// work on the main thread done in slices: `co_await NextTurn::wait();` lets the window
/// draw and answer between two slices.
class NextTurn : public QObject
{
    Q_OBJECT
public:
    NextTurn();
    /// Resumes the caller once the event loop has turned.
    static QCoro::Task<void> wait();

Q_SIGNALS:
    void came();
};
