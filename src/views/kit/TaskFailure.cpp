// SPDX-License-Identifier: MIT
#include "TaskFailure.h"

#include "Utilities/CancelToken.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/TimeLimit.h"
#include "ai/AIModelError.h"
#include "ai/GenerationError.h"
#include "ai/MatchScoringError.h"
#include "ai/ServerSentEvents.h"
#include "audio/CaptureError.h"
#include "auth/AuthError.h"
#include "model/StoreError.h"
#include "platform/core/NetworkError.h"
#include "resume/CVExtractionError.h"
#include "sync/CloudSyncError.h"

// Turns exceptions into text for the user and looks after tasks that nobody awaits. runDetached()
// gives a task to watch(), which awaits it and ends silently on success or cancellation. For other
// exceptions, textOfCurrent() rethrows the current one to learn its type, text() gets the wording
// from describe(), and the result goes to the caller's handler.
VELQ_LOGGING_CATEGORY(lcTaskFailure, "app.tasks")

namespace TaskFailure {

namespace {

QString generalText()
{
    return localizeText(QStringLiteral("Something went wrong. Please try again."),
                        QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
}

// The first matching type wins, so a class derived from another one listed here must be tested
// before its base. The pointer form of dynamic_cast gives null on a mismatch, which lets the chain
// go on.
QString describe(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const GenerationError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const AIModelError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const IncompleteStreamError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const NetworkError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const Json::JsonError *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const StoreError *>(&error))
        return e->reason();
    if (const auto *e = dynamic_cast<const AsyncTimeoutError *>(&error))
        return e->description();
    if (const auto *e = dynamic_cast<const CVExtractionError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const MatchScoringError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const JobDescriptionParsingError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const AuthError *>(&error))
        return e->errorDescription();
    if (const auto *e = dynamic_cast<const CloudSyncError *>(&error))
        return e->errorDescription();
    // watch() drops cancellations before asking for text, so this wording serves direct callers of
    // text() and textOfCurrent().
    if (dynamic_cast<const CancellationError *>(&error))
        return localizeText(QStringLiteral("The operation was cancelled."), QStringLiteral("Операция отменена."));
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return localizeText(QStringLiteral("There was not enough memory to finish. Please try again."),
                            QStringLiteral("Не хватило памяти, чтобы завершить действие. Попробуйте ещё раз."));
    // The sound server's and capture's errors, else the error's own words.
    return localizedDescription(error);
}

// Both parameters are taken by value so that they live in the coroutine frame: runDetached() may
// have returned long before the task finishes.
QCoro::Task<void> watch(QCoro::Task<void> task, FailureHandler failed)
{
    QString failure;
    try {
        co_await task;
        co_return;
    } catch (const CancellationError &) {
        co_return;
    } catch (...) {
        // The text must be taken here, while the exception is still current; the handler is called
        // only after this block has ended.
        failure = textOfCurrent();
    }
    qCWarning(lcTaskFailure, "A task started by a screen failed");
    // Without a handler, the log line above is the only trace of the failure.
    if (!failed)
        co_return;
    try {
        failed(failure);
    } catch (...) {
        qCWarning(lcTaskFailure, "Showing the failure of a task failed as well");
    }
}

} // namespace

QString text(const std::exception &error)
{
    // A description of nothing but whitespace counts as empty and gives the general sentence.
    const QString described = describe(error).trimmed();
    return described.isEmpty() ? generalText() : described;
}

QString textOfCurrent()
{
    try {
        // Call this only while an exception is being handled: a bare throw with none current ends
        // the program through std::terminate.
        throw;
    } catch (const std::exception &e) {
        return text(e);
    } catch (...) {
        return generalText();
    }
}

// QCoro tasks start at once, so a task that has already failed can reach the handler before this
// call returns.
void runDetached(QCoro::Task<void> task, FailureHandler failed)
{
    // The watcher itself never throws, so nothing is lost by not awaiting it.
    watch(std::move(task), std::move(failed));
}

} // namespace TaskFailure
