// SPDX-License-Identifier: MIT
#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace Background {

/// @brief Runs @p work on the global thread pool. Awaiting the future (co_await with
/// QCoroFuture) resumes the caller on its own thread with the result, or rethrows what
/// @p work threw. @p work must touch no store record: it works on copies.
template<typename T>
QFuture<T> run(std::function<T()> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace Background
