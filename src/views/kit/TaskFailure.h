// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

/// @brief What becomes of a failure in a task the interface starts and does not await.
///
/// An exception in a QCoro task that nobody awaits is lost: the screen that started it
/// keeps waiting for ever. Every such task ends in a catch-all that turns whatever was
/// thrown into the text the user reads, through text() here, so that no failure of any
/// kind (network, JSON, store, model, an unknown one) leaves a screen busy.
namespace TaskFailure {

/// @brief The text a screen shows for @p error: the error's own description in the
/// interface's language where it has one. Never empty.
[[nodiscard]] QString text(const std::exception &error);
/// @brief text() of the exception being handled; call it inside a catch block. An exception
/// of no standard type gets a general text.
[[nodiscard]] QString textOfCurrent();

/// Called with the text of a failure of a task run by runDetached().
using FailureHandler = std::function<void(const QString &text)>;

/// @brief Lets @p task run to its end unawaited. Whatever it throws, apart from a
/// cancellation, is logged and handed to @p failed as its text (a handler that throws
/// itself is logged too). Use it for every coroutine a screen starts and does not hold.
void runDetached(QCoro::Task<void> task, FailureHandler failed = {});

} // namespace TaskFailure
