// SPDX-License-Identifier: MIT
#include "audio/ScreenRecordingPermission.h"

#include "platform/core/Relauncher.h"

#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"
#include "audio/CaptureError.h"
#include "platform/core/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>

#include <initializer_list>

namespace {

// Tracks whether system audio may be recorded and words the guidance shown when it may not. One
// process-wide State sits behind one mutex; probes and requests are coroutines that run without
// the mutex, and their results are applied under it through noteRequestResult. refreshStatus
// probes, asks for access at most once until a reset, then probes again. The message functions
// recognise guidance by fixed phrases, so those phrases and the texts at the end depend on each
// other.
struct State
{
    // The last conclusion drawn; currentStatus() returns it without probing again.
    ScreenRecordingAccessStatus status = ScreenRecordingAccessStatus::Unknown;
    // Makes a failed probe keep the recorded outcome; a successful probe clears it.
    bool outcomePinned = false;
    // Access was given but did not take effect yet, so a failed probe means relaunch rather than
    // denial.
    bool relaunchPending = false;
    // Set before the request runs and not cleared by a grant, so refreshStatus asks only once.
    bool accessRequested = false;
    // Either callable may be empty; currentChecks() then fills in the default.
    ScreenRecordingPermission::AccessChecks checks;
};

// A function-local static is initialised once, on first use, even when threads race for it. The
// mutex is not recursive.
std::mutex &stateMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers must hold stateMutex() for as long as they use the reference.
State &state()
{
    static State s;
    return s;
}

QCoro::Task<SystemAudioAccess> probeSoundServer()
{
    co_return co_await PulseRecorder::probeSystemAudio(&Sleeper::system(), std::chrono::seconds(3));
}

QCoro::Task<bool> requestNothing()
{
    // Linux has no prompt for this access: the sound server either offers a monitor or not.
    co_return false;
}

// Returns a copy, so callers can await the checks without holding the mutex. Defaults are filled
// in only in that copy, one callable at a time, and the stored checks stay as they were set.
ScreenRecordingPermission::AccessChecks currentChecks()
{
    std::lock_guard guard(stateMutex());
    auto checks = state().checks;
    if (!checks.preflight)
        checks.preflight = probeSoundServer;
    if (!checks.request)
        checks.request = requestNothing;
    return checks;
}

bool containsAny(const std::optional<QString> &message, std::initializer_list<const char *> phrases)
{
    if (!message || message->isEmpty())
        return false;
    // Only the message is lowered, so each phrase passed in must already be lower case. Phrases
    // are read as UTF-8 because some are Cyrillic.
    const QString lower = message->toLower();
    for (const char *phrase : phrases) {
        if (lower.contains(QString::fromUtf8(phrase)))
            return true;
    }
    return false;
}

} // namespace

QString screenRecordingAccessStatusText(ScreenRecordingAccessStatus status)
{
    switch (status) {
    case ScreenRecordingAccessStatus::Unknown:
        return QStringLiteral("unknown");
    case ScreenRecordingAccessStatus::Granted:
        return QStringLiteral("granted");
    case ScreenRecordingAccessStatus::Denied:
        return QStringLiteral("denied");
    case ScreenRecordingAccessStatus::RequiresRelaunch:
        return QStringLiteral("requiresRelaunch");
    }
    return QStringLiteral("unknown");
}

void ScreenRecordingPermission::setAccessChecks(AccessChecks checks)
{
    std::lock_guard guard(stateMutex());
    state().checks = std::move(checks);
}

// Also drops injected checks and the record of having asked, so the next refresh starts from the
// defaults and may ask again.
void ScreenRecordingPermission::resetForTesting()
{
    std::lock_guard guard(stateMutex());
    state() = State{};
}

// While the returned lock lives, the same thread must not call currentStatus(), setStatus() or
// anything else that takes the mutex, or it would deadlock.
ScreenRecordingPermission::Lock ScreenRecordingPermission::lock()
{
    return Lock(stateMutex());
}

// Takes the lock as a parameter so that a caller can record a result within a larger locked
// section. Returns whether access was granted.
bool ScreenRecordingPermission::noteRequestResult(bool granted, const Lock &held)
{
    Q_ASSERT(held.owns_lock() && held.mutex() == &stateMutex());
    State &s = state();
    // A grant overrides any earlier denial or pending relaunch, but leaves accessRequested alone.
    if (granted) {
        s.status = ScreenRecordingAccessStatus::Granted;
        s.outcomePinned = false;
        s.relaunchPending = false;
        return true;
    }
    // The order decides what a failed probe means. A pending relaunch gives RequiresRelaunch, and
    // a past request gives Denied. With neither, an earlier Denied is kept and any other status,
    // even Granted, falls back to Unknown.
    if (s.outcomePinned)
        s.status = s.relaunchPending ? ScreenRecordingAccessStatus::RequiresRelaunch : ScreenRecordingAccessStatus::Denied;
    else if (s.relaunchPending)
        s.status = ScreenRecordingAccessStatus::RequiresRelaunch;
    else if (s.accessRequested)
        s.status = ScreenRecordingAccessStatus::Denied;
    else if (s.status != ScreenRecordingAccessStatus::Denied)
        s.status = ScreenRecordingAccessStatus::Unknown;
    return false;
}

ScreenRecordingAccessStatus ScreenRecordingPermission::currentStatus()
{
    std::lock_guard guard(stateMutex());
    return state().status;
}

// Marks access as already requested, so a later refreshStatus only probes. The pinned denial holds
// until a probe succeeds or setStatus replaces it.
void ScreenRecordingPermission::noteCaptureDenied()
{
    std::lock_guard guard(stateMutex());
    State &s = state();
    s.accessRequested = true;
    s.relaunchPending = false;
    s.outcomePinned = true;
    s.status = ScreenRecordingAccessStatus::Denied;
}

void ScreenRecordingPermission::setStatus(ScreenRecordingAccessStatus status)
{
    std::lock_guard guard(stateMutex());
    State &s = state();
    s.status = status;
    // Only RequiresRelaunch is pinned; any other status clears both flags, so the next probe is
    // free to change it.
    const bool relaunch = status == ScreenRecordingAccessStatus::RequiresRelaunch;
    s.outcomePinned = relaunch;
    s.relaunchPending = relaunch;
}

QCoro::Task<SystemAudioAccess> ScreenRecordingPermission::preflight()
{
    // The local copy keeps the callable alive until its coroutine has finished.
    const auto checks = currentChecks();
    co_return co_await checks.preflight();
}

QCoro::Task<ScreenRecordingAccessStatus> ScreenRecordingPermission::checkStatus()
{
    const SystemAudioAccess access = co_await preflight();
    {
        // The inner scope releases the mutex before currentStatus() locks it again.
        const Lock held = lock();
        noteRequestResult(access == SystemAudioAccess::Granted, held);
    }
    co_return currentStatus();
}

QCoro::Task<ScreenRecordingRequestOutcome> ScreenRecordingPermission::refreshStatus()
{
    const auto checks = currentChecks();
    // Takes the lock only after the awaited result has arrived, so the mutex is not held across a
    // suspension.
    auto applyPreflight = [](SystemAudioAccess access) {
        const Lock held = lock();
        return noteRequestResult(access == SystemAudioAccess::Granted, held);
    };

    if (applyPreflight(co_await checks.preflight()))
        co_return ScreenRecordingRequestOutcome::Granted;

    bool askNow = false;
    {
        // Testing and setting the flag under one lock lets just one of several overlapping
        // refreshes make the request.
        const Lock held = lock();
        if (!state().accessRequested) {
            state().accessRequested = true;
            askNow = true;
        }
    }

    if (askNow) {
        const bool given = co_await checks.request();
        // Probes again because the request may have changed the answer. With the default checks, a
        // missing monitor gives Unknown after the first probe, requestNothing returns false, and
        // the result is Denied.
        if (applyPreflight(co_await checks.preflight()))
            co_return ScreenRecordingRequestOutcome::Granted;
        // Access was given but the probe still fails, which is treated as needing a relaunch.
        if (given) {
            setStatus(ScreenRecordingAccessStatus::RequiresRelaunch);
            co_return ScreenRecordingRequestOutcome::RequiresRelaunch;
        }
        setStatus(ScreenRecordingAccessStatus::Denied);
        co_return ScreenRecordingRequestOutcome::Denied;
    }

    // Access was asked for earlier, so this path only probes once more and otherwise reports the
    // recorded outcome.
    if (applyPreflight(co_await checks.preflight()))
        co_return ScreenRecordingRequestOutcome::Granted;
    co_return currentStatus() == ScreenRecordingAccessStatus::RequiresRelaunch
        ? ScreenRecordingRequestOutcome::RequiresRelaunch
        : ScreenRecordingRequestOutcome::Denied;
}

// Has to match the guidance texts below in both languages: the English access text is found by
// "relaunch velq", the Russian one by "перезапустите velq".
bool ScreenRecordingPermission::isScreenRecordingMessage(const std::optional<QString> &message)
{
    return containsAny(message,
                       {"screen recording", "relaunch velq", "capture can start", "запись экрана", "записи экрана",
                        "перезапустите velq", "перезапустить velq"});
}

// CaptureError's microphone texts match here in both languages, through "microphone" and
// "микрофон".
bool ScreenRecordingPermission::isMicrophoneMessage(const std::optional<QString> &message)
{
    return containsAny(message, {"microphone", "system+mic", "mic mode", "privacy_microphone", "микрофон"});
}

// The English relaunch text is matched by "requires relaunching"; rewording it means checking this
// list.
bool ScreenRecordingPermission::isRelaunchRequiredMessage(const std::optional<QString> &message)
{
    return containsAny(message,
                       {"relaunch velq", "quit and reopen velq", "requires relaunching", "capture can start",
                        "перезапустите velq", "перезапустить velq", "требует перезапустить",
                        "закройте и откройте приложение снова"});
}

void ScreenRecordingPermission::relaunchApp()
{
    // The new instance waits for this process to end; when it cannot be started, this one
    // keeps running (the reason is logged).
    (void)Relauncher::relaunch();
}

QString ScreenRecordingPermission::userFacingCaptureError(const std::exception &error)
{
    // Known kinds are settled by type, so their text does not go through the phrase search below.
    // The two kinds with a detail get wording about remote capture instead of CaptureError's own.
    if (const auto *capture = dynamic_cast<const CaptureError *>(&error)) {
        switch (capture->kind()) {
        case CaptureError::Kind::CaptureStartupFailed:
            return localizeText(QStringLiteral("Could not start remote capture. ") + capture->detail(),
                                QStringLiteral("Не удалось запустить удалённый захват. ") + capture->detail());
        case CaptureError::Kind::CaptureUnavailable:
            return localizeText(QStringLiteral("Remote capture is unavailable right now. ") + capture->detail(),
                                QStringLiteral("Удалённый захват сейчас недоступен. ") + capture->detail());
        case CaptureError::Kind::NoPermission:
        case CaptureError::Kind::PermissionDenied:
            return accessRequiredMessage();
        case CaptureError::Kind::RestartRequired:
            return relaunchRequiredMessage();
        case CaptureError::Kind::NoDisplay:
        case CaptureError::Kind::MicrophonePermissionDenied:
            return capture->description();
        }
    }
    const QString description = localizedDescription(error);
    const QString lower = description.toLower();
    // For other errors the text is the only clue. A message such as "Permission denied" is
    // replaced by the access guidance, and one without a listed phrase is returned unchanged.
    for (const char *phrase : {"tcc", "screen recording", "permission", "denied", "capture access"}) {
        if (lower.contains(QLatin1String(phrase)))
            return accessRequiredMessage();
    }
    return description;
}

namespace {

// Kept in one place because relaunchRequiredMessage() and allGuidanceTexts() must give identical
// text.
const QString &relaunchEnglish()
{
    static const QString text = QStringLiteral(
        "System audio capture is now allowed, but VELQ requires relaunching before capture can start. Quit and "
        "reopen VELQ, then try again.");
    return text;
}

const QString &relaunchRussian()
{
    static const QString text = QStringLiteral(
        "Доступ к системному звуку выдан, но нужно перезапустить VELQ. Закройте и откройте приложение снова.");
    return text;
}

const QString &accessEnglish()
{
    static const QString text = QStringLiteral(
        "System audio access is required for remote interviews. Make sure the sound server (PulseAudio or PipeWire) "
        "is running and offers an output device to record, then relaunch VELQ.");
    return text;
}

const QString &accessRussian()
{
    static const QString text = QStringLiteral(
        "Для удалённых интервью нужен доступ к системному звуку. Убедитесь, что звуковой сервер (PulseAudio или "
        "PipeWire) запущен и предоставляет устройство вывода для записи, затем перезапустите VELQ.");
    return text;
}

} // namespace

QString ScreenRecordingPermission::relaunchRequiredMessage()
{
    return localizeText(relaunchEnglish(), relaunchRussian());
}

QString ScreenRecordingPermission::accessRequiredMessage()
{
    return localizeText(accessEnglish(), accessRussian());
}

// Returns both languages whatever the interface language is, so a message produced before a
// language switch can still be compared.
QStringList ScreenRecordingPermission::allGuidanceTexts()
{
    return {relaunchEnglish(), accessEnglish(), relaunchRussian(), accessRussian()};
}
