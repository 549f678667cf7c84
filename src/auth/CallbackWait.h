// SPDX-License-Identifier: MIT
#pragma once

#include "auth/CallbackListenerSet.h"
#include "auth/LoopbackCallbackPayload.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

/// The callback that ended a wait.
struct CallbackResult
{
    LoopbackCallbackPayload payload;
    /// The custom-scheme redirect URI the attempt sent ("velqai://callback" unless another
    /// one is configured), else the winning listener's redirect URI.
    QString redirectURI;
};

/// @brief The one-shot wait of a sign-in attempt for its custom-scheme callback.
///
/// At most one attempt waits. It is resumed exactly once: by a callback carrying its
/// state, by its time limit (AuthError::loginTimedOut) or by cancel() (CancellationError).
class UrlSchemeCallbackWait : public QObject
{
    Q_OBJECT
public:
    explicit UrlSchemeCallbackWait(Sleeper &sleeper, QObject *parent = nullptr);
    ~UrlSchemeCallbackWait() override;

    /// Waits up to @p timeLimit for a callback whose state is @p expectedState.
    /// @throws AuthError::loginTimedOut, CancellationError
    QCoro::Task<CallbackResult> wait(std::chrono::seconds timeLimit, QString expectedState,
                                     QString redirectURI = QStringLiteral("velqai://callback"));
    [[nodiscard]] bool isWaiting() const { return m_current != nullptr; }
    /// Whether an attempt waits and @p url is at its redirect URI: the same scheme and host
    /// in any letter case, the same port and path; the query is the callback's own.
    [[nodiscard]] bool isWaitingAt(const QUrl &url) const;
    /// Resumes the waiting attempt with @p payload. A callback while nobody waits, or one
    /// whose state is not the attempt's, changes nothing. @return whether it was taken.
    bool deliver(const LoopbackCallbackPayload &payload);
    /// Ends a waiting attempt with CancellationError; nothing happens when none waits.
    void cancel();

private:
    struct Slot;
    static QCoro::Task<void> expire(Sleeper *sleeper, std::chrono::seconds timeLimit, std::shared_ptr<Slot> slot,
                                    CancelToken done);
    void settle(const std::shared_ptr<Slot> &slot);

    Sleeper &m_sleeper;
    std::shared_ptr<Slot> m_current;
};

/// @brief The race of an attempt's loopback listeners against its time limit.
namespace CallbackRace {

/// The first callback of any listener in @p bindings. The other listeners are stopped
/// at once; the winner keeps running for the caller to stop. On a failure, a timeout or
/// cancellation of @p cancel every listener is stopped.
/// @throws AuthError::loginTimedOut; AuthError::providerDeniedAuthorization when a
/// listener on the backend callback path saw a request without OAuth values;
/// CancellationError; a listener's own error.
QCoro::Task<CallbackResult> waitForAuthorizationCallback(std::vector<CallbackBinding> bindings,
                                                          std::chrono::seconds timeLimit, Sleeper *sleeper,
                                                          CancelToken cancel = {});

/// What the browser was sent to when the provider used the backend's redirect.
[[nodiscard]] QString backendCallbackMessage();

} // namespace CallbackRace
