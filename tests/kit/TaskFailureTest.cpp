// SPDX-License-Identifier: MIT
// Tasks a screen starts and does not await: whatever they throw, now or after a wait,
// reaches the screen as a text in the interface's language; a cancellation says nothing.
#include "AwaitTask.h"
#include "VirtualTime.h"

#include "TaskFailure.h"
#include "TextPicker.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Json.h"
#include "ai/AIModelError.h"
#include "model/StoreError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

// It does not derive from std::exception, so a handler for that type alone would miss it. The last
// table row throws it and still expects the generic text.
struct NotAStandardError
{
};

/// Throws @p failure, after a wait on @p sleeper when one is given.
QCoro::Task<void> failing(std::function<void()> failure, TestSupport::VirtualTime *sleeper)
{
    // QCoro tasks start running when called, so without a sleeper the throw happens inside the
    // call to failing() and the finished task already holds the exception. With a sleeper it is
    // thrown on resumption, after runDetached() has the task.
    if (sleeper)
        co_await sleeper->sleep(1s);
    failure();
}

TEST(TaskFailure, WhateverATaskThrowsReachesTheScreenAsText)
{
    const struct
    {
        const char *what;
        std::function<void()> failure;
        QString english;
        QString russian; ///< empty: the same in both languages
    } cases[] = {
        {"JSON error", [] { throw Json::JsonError(QStringLiteral("The reply is not JSON.")); },
         QStringLiteral("The reply is not JSON."), {}},
        {"model error", [] { throw AIModelError::replyTooLarge(); },
         QStringLiteral("The AI response was longer than VELQ accepts, so it was not used."),
         QStringLiteral("Ответ ИИ оказался длиннее, чем VELQ может принять, поэтому он не использован.")},
        // The store's own words in English, its reason in Russian: never SQLite's English there.
        {"store error", [] { throw StoreError(StoreError::Kind::Busy, QStringLiteral("database is locked"), 5); },
         QStringLiteral("database is locked"), QStringLiteral("хранилище занято другой программой")},
        {"error without words", [] { throw std::runtime_error(""); },
         QStringLiteral("Something went wrong. Please try again."), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз.")},
        {"not a standard error", [] { throw NotAStandardError(); },
         QStringLiteral("Something went wrong. Please try again."), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз.")},
    };
    // Five failures, two languages, with and without a wait: 20 combinations.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        TextPicker::instance().setLanguage(language);
        for (const auto &c : cases) {
            for (const bool afterAWait : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + " " + language.toStdString() + (afterAWait ? " after a wait" : ""));
                TestSupport::VirtualTime time;
                std::optional<QString> shown;
                TaskFailure::runDetached(failing(c.failure, afterAWait ? &time : nullptr),
                                         [&shown](const QString &text) { shown = text; });
                if (afterAWait) {
                    // The task is still parked in its one-second virtual sleep, so a text at this
                    // point could not have come from the failure.
                    EXPECT_FALSE(shown.has_value());
                    time.advance(1s);
                }
                ASSERT_TRUE(TestSupport::waitUntil([&] { return shown.has_value(); }));
                // A row without Russian text expects its English text in both languages, as the
                // JSON error does.
                EXPECT_EQ(*shown, language == QLatin1String("ru") && !c.russian.isEmpty() ? c.russian : c.english);
            }
        }
    }
    // The picker is one shared instance, so English is put back for tests that run later in the
    // same process.
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST(TaskFailure, ACancelledOrSuccessfulTaskSaysNothing)
{
    TestSupport::VirtualTime time;
    int calls = 0;
    CancelToken token;
    TaskFailure::runDetached(time.sleep(1s, token), [&calls](const QString &) { ++calls; });
    TaskFailure::runDetached(time.sleep(1s), [&calls](const QString &) { ++calls; });
    // Cancelling before the clock moves makes the first sleep end by cancellation, while the
    // second reaches its deadline and succeeds.
    token.cancel();
    time.advance(1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return time.pendingSleeps() == 0; }));
    // The sleeps may be gone before their tasks have finished, so one more pass of the event loop
    // gives a wrongly sent text the chance to be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace
