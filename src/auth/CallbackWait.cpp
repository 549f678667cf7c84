// SPDX-License-Identifier: MIT
#include "auth/CallbackWait.h"

#include "auth/AuthError.h"
#include "Utilities/Logging.h"

#include <QCoroSignal>
#include <QPointer>
#include <QUrl>

VELQ_LOGGING_CATEGORY(lcAuthCallback, "auth")

namespace {

/// Wakes the waiting side once its outcome is set.
class Outcome : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    std::optional<CallbackResult> result;
    std::exception_ptr error;
    bool timedOut = false;

    void settleWith(CallbackResult r)
    {
        if (done)
            return;
        result = std::move(r);
        finish();
    }
    void settleWith(std::exception_ptr e)
    {
        if (done)
            return;
        error = std::move(e);
        finish();
    }
    void settleTimedOut()
    {
        if (done)
            return;
        timedOut = true;
        finish();
    }

Q_SIGNALS:
    void settled();

private:
    void finish()
    {
        done = true;
        Q_EMIT settled();
    }
};

} // namespace

// --- custom scheme ------------------------------------------------------------------------

struct UrlSchemeCallbackWait::Slot
{
    QString expectedState;
    QString redirectURI;
    Outcome outcome;
};

UrlSchemeCallbackWait::UrlSchemeCallbackWait(Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_sleeper(sleeper)
{
}

UrlSchemeCallbackWait::~UrlSchemeCallbackWait()
{
    cancel();
}

QCoro::Task<CallbackResult> UrlSchemeCallbackWait::wait(std::chrono::seconds timeLimit, QString expectedState,
                                                        QString redirectURI)
{
    cancel(); // a login ends an earlier wait before it starts its own
    auto slot = std::make_shared<Slot>();
    slot->expectedState = std::move(expectedState);
    slot->redirectURI = std::move(redirectURI);
    m_current = slot;
    CancelToken done;
    auto timer = expire(&m_sleeper, timeLimit, slot, done);
    Q_UNUSED(timer)

    QPointer<UrlSchemeCallbackWait> self(this);
    while (!slot->outcome.done)
        co_await qCoro(&slot->outcome, &Outcome::settled);
    done.cancel();
    if (self && self->m_current == slot)
        self->m_current.reset();
    if (slot->outcome.error)
        std::rethrow_exception(slot->outcome.error);
    if (slot->outcome.timedOut)
        throw AuthError::loginTimedOut();
    co_return *slot->outcome.result;
}

QCoro::Task<void> UrlSchemeCallbackWait::expire(Sleeper *sleeper, std::chrono::seconds timeLimit,
                                                std::shared_ptr<Slot> slot, CancelToken done)
{
    try {
        co_await sleeper->sleep(timeLimit, done);
    } catch (const CancellationError &) {
        co_return;
    }
    slot->outcome.settleTimedOut();
}

bool UrlSchemeCallbackWait::isWaitingAt(const QUrl &url) const
{
    if (!m_current || !url.isValid())
        return false;
    const QUrl redirect(m_current->redirectURI);
    return url.scheme().compare(redirect.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(redirect.host(), Qt::CaseInsensitive) == 0 && url.port() == redirect.port()
        && url.path() == redirect.path();
}

bool UrlSchemeCallbackWait::deliver(const LoopbackCallbackPayload &payload)
{
    if (!m_current) {
        qCInfo(lcAuthCallback, "Ignored a sign-in callback while no sign-in waits for one");
        return false;
    }
    // A link opened by anyone else can neither end nor complete this sign-in.
    if (payload.state != m_current->expectedState) {
        qCWarning(lcAuthCallback, "Ignored a sign-in callback whose state does not match this sign-in");
        return false;
    }
    const auto slot = std::exchange(m_current, nullptr);
    slot->outcome.settleWith(CallbackResult{payload, slot->redirectURI});
    return true;
}

void UrlSchemeCallbackWait::cancel()
{
    if (const auto slot = std::exchange(m_current, nullptr))
        slot->outcome.settleWith(std::make_exception_ptr(CancellationError()));
}

// --- loopback race -------------------------------------------------------------------------

namespace CallbackRace {

namespace {

QCoro::Task<void> watch(CallbackBinding binding, std::shared_ptr<Outcome> outcome)
{
    try {
        LoopbackCallbackPayload payload = co_await binding.callbackServer->waitForCallback();
        outcome->settleWith(CallbackResult{std::move(payload), binding.redirectURI});
    } catch (...) {
        outcome->settleWith(std::current_exception());
    }
}

QCoro::Task<void> timeLimit(Sleeper *sleeper, std::chrono::seconds limit, std::shared_ptr<Outcome> outcome,
                            CancelToken raceOver, CancelToken cancel)
{
    try {
        co_await sleeper->sleep(limit, raceOver);
    } catch (const CancellationError &) {
        if (cancel.isCancelled())
            outcome->settleWith(std::make_exception_ptr(CancellationError()));
        co_return;
    }
    outcome->settleTimedOut();
}

} // namespace

QString backendCallbackMessage()
{
    return QStringLiteral("WorkOS/AuthKit redirected to backend callback without code/state. Update redirect settings "
                          "to use localhost loopback callback URIs.");
}

QCoro::Task<CallbackResult> waitForAuthorizationCallback(std::vector<CallbackBinding> bindings,
                                                          std::chrono::seconds limit, Sleeper *sleeper,
                                                          CancelToken cancel)
{
    if (!sleeper)
        sleeper = &Sleeper::system();
    auto outcome = std::make_shared<Outcome>();
    CancelToken raceOver;
    const QMetaObject::Connection link = cancel.onCancel(outcome.get(), [raceOver] { raceOver.cancel(); });
    for (const CallbackBinding &binding : bindings) {
        auto watcher = watch(binding, outcome);
        Q_UNUSED(watcher)
    }
    auto timer = timeLimit(sleeper, limit, outcome, raceOver, cancel);
    Q_UNUSED(timer)

    while (!outcome->done)
        co_await qCoro(outcome.get(), &Outcome::settled);
    QObject::disconnect(link);
    raceOver.cancel();

    if (outcome->result) {
        for (const CallbackBinding &binding : bindings) {
            if (binding.redirectURI != outcome->result->redirectURI)
                binding.callbackServer->stop();
        }
        co_return *outcome->result;
    }

    bool backendMisroute = false;
    if (outcome->timedOut) {
        for (const CallbackBinding &binding : bindings) {
            if (binding.callbackServer->didObserveBackendCallbackWithoutOAuth()
                && QUrl(binding.redirectURI).path().toLower() == QLatin1String(LoopbackRequest::kBackendCallbackPath)) {
                backendMisroute = true;
                break;
            }
        }
    }
    CallbackListenerSet::stopAll(bindings);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if (backendMisroute)
        throw AuthError::providerDeniedAuthorization(backendCallbackMessage());
    throw AuthError::loginTimedOut();
}

} // namespace CallbackRace

#include "CallbackWait.moc"
