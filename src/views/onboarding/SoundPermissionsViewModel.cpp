// SPDX-License-Identifier: MIT
#include "SoundPermissionsViewModel.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"
#include "audio/ScreenRecordingPermission.h"
#include "platform/core/MicrophoneAccess.h"
#include "platform/core/PulseRecorder.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

VELQ_LOGGING_CATEGORY(lcOnboarding, "app.onboarding")

namespace {

QString unreachableText()
{
    return localizeText(QStringLiteral("No sound server (PulseAudio or PipeWire) answered."),
                        QStringLiteral("Звуковой сервер (PulseAudio или PipeWire) не отвечает."));
}

} // namespace

SoundPermissionsViewModel::SoundPermissionsViewModel(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_sleeper(m_settings.sleeper ? m_settings.sleeper : &Sleeper::system())
    , m_probeSleeper(m_settings.probeSleeper ? m_settings.probeSleeper : &Sleeper::system())
{
}

SoundPermissionsViewModel::~SoundPermissionsViewModel()
{
    m_pollToken.cancel();
}

std::optional<SoundPermissionsViewModel::Program> SoundPermissionsViewModel::findSoundSettings(const QStringList &searchPaths)
{
    return SoundSettings::find(searchPaths);
}

QString SoundPermissionsViewModel::soundSettingsUnavailableHint(const std::optional<Program> &found)
{
    return SoundSettings::unavailableHint(found);
}

QString SoundPermissionsViewModel::statusText(int status) const
{
    switch (Status(status)) {
    case Status::Granted: return localizeText(QStringLiteral("Granted"), QStringLiteral("Выдано"));
    case Status::Denied: return localizeText(QStringLiteral("Not available"), QStringLiteral("Недоступно"));
    case Status::NotDetermined: return localizeText(QStringLiteral("Not checked yet"), QStringLiteral("Ещё не проверено"));
    case Status::Requesting: return localizeText(QStringLiteral("Requesting..."), QStringLiteral("Запрашиваем..."));
    case Status::RequiresRelaunch: return localizeText(QStringLiteral("Relaunch Needed"), QStringLiteral("Нужен перезапуск"));
    case Status::Unknown: break;
    }
    return localizeText(QStringLiteral("Checking…"), QStringLiteral("Проверяем…"));
}

void SoundPermissionsViewModel::start()
{
    refresh();
    if (m_polling)
        return;
    m_polling = true;
    m_pollToken = CancelToken();
    poll(this, m_sleeper, m_pollToken, m_settings.pollInterval);
    Q_EMIT isPollingChanged();
}

void SoundPermissionsViewModel::stop()
{
    if (!m_polling)
        return;
    m_polling = false;
    m_pollToken.cancel();
    Q_EMIT isPollingChanged();
}

void SoundPermissionsViewModel::refresh()
{
    readMicrophone(this, m_probeSleeper, m_settings.probeTimeout);
    // While a request runs its row keeps showing that it runs.
    if (!m_isRequestingSystemAudio)
        readSystemAudio(this);
}

void SoundPermissionsViewModel::requestMicrophoneAccess()
{
    readMicrophone(this, m_probeSleeper, m_settings.probeTimeout);
}

void SoundPermissionsViewModel::requestSystemAudioAccess()
{
    if (m_isRequestingSystemAudio)
        return;
    m_hasRequestedSystemAudio = true;
    m_isRequestingSystemAudio = true;
    m_systemAudio = Status::Requesting;
    Q_EMIT changed();
    requestSystemAudio(this);
}

void SoundPermissionsViewModel::openSoundSettings()
{
    const std::optional<Program> program = findSoundSettings(m_settings.searchPaths);
    if (program) {
        // Detached, with a fixed list of arguments: no shell ever reads them.
        if (QProcess::startDetached(program->path, program->arguments)) {
            qCInfo(lcOnboarding, "SetupWizardView.openSoundSettings program=%s", qUtf8Printable(program->path));
            setSettingsHint({});
            return;
        }
        qCWarning(lcOnboarding, "SetupWizardView.openSoundSettings failed program=%s", qUtf8Printable(program->path));
    }
    setSettingsHint(soundSettingsUnavailableHint(program));
}

void SoundPermissionsViewModel::relaunch()
{
    ScreenRecordingPermission::relaunchApp();
}

void SoundPermissionsViewModel::setSettingsHint(const QString &hint)
{
    if (m_settingsHint == hint)
        return;
    m_settingsHint = hint;
    Q_EMIT settingsHintChanged();
}

void SoundPermissionsViewModel::finishRead()
{
    ++m_completedReads;
    Q_EMIT changed();
    Q_EMIT readCompleted();
}

QCoro::Task<void> SoundPermissionsViewModel::readMicrophone(QPointer<SoundPermissionsViewModel> self, Sleeper *sleeper,
                                                            std::chrono::milliseconds timeout)
{
    MicrophoneAccess access = MicrophoneAccess::Unreachable;
    try {
        access = co_await probeMicrophoneAccess(sleeper, timeout);
    } catch (const std::exception &e) {
        qCWarning(lcOnboarding, "SetupWizardView.refreshPermissions microphone probe failed: %s", e.what());
    }
    if (!self)
        co_return;
    switch (access) {
    case MicrophoneAccess::Available:
        self->m_microphone = Status::Granted;
        self->m_microphoneDetail.clear();
        break;
    case MicrophoneAccess::Refused:
        self->m_microphone = Status::Denied;
        self->m_microphoneDetail = localizeText(QStringLiteral("The sound server has no default input to record."),
                                                QStringLiteral("У звукового сервера нет устройства ввода по умолчанию."));
        break;
    case MicrophoneAccess::Unreachable:
        self->m_microphone = Status::Denied;
        self->m_microphoneDetail = unreachableText();
        break;
    }
    self->finishRead();
}

QCoro::Task<void> SoundPermissionsViewModel::readSystemAudio(QPointer<SoundPermissionsViewModel> self)
{
    // The check runs outside the shared state's lock; its answer is applied under it.
    SystemAudioAccess access = SystemAudioAccess::Unreachable;
    try {
        access = co_await ScreenRecordingPermission::preflight();
    } catch (const std::exception &e) {
        qCWarning(lcOnboarding, "SetupWizardView.refreshPermissions system audio probe failed: %s", e.what());
    }
    {
        const ScreenRecordingPermission::Lock held = ScreenRecordingPermission::lock();
        ScreenRecordingPermission::noteRequestResult(access == SystemAudioAccess::Granted, held);
    }
    const ScreenRecordingAccessStatus status = ScreenRecordingPermission::currentStatus();
    // A request that started meanwhile owns the row until it ends.
    if (!self || self->m_isRequestingSystemAudio)
        co_return;
    switch (status) {
    case ScreenRecordingAccessStatus::Unknown:
        self->m_systemAudio = self->m_hasRequestedSystemAudio ? Status::Denied : Status::NotDetermined;
        break;
    case ScreenRecordingAccessStatus::Granted: self->m_systemAudio = Status::Granted; break;
    case ScreenRecordingAccessStatus::Denied: self->m_systemAudio = Status::Denied; break;
    case ScreenRecordingAccessStatus::RequiresRelaunch: self->m_systemAudio = Status::RequiresRelaunch; break;
    }
    switch (access) {
    case SystemAudioAccess::Granted: self->m_systemAudioDetail.clear(); break;
    case SystemAudioAccess::Refused:
        self->m_systemAudioDetail = localizeText(QStringLiteral("The default output has no monitor to record."),
                                                 QStringLiteral("У устройства вывода по умолчанию нет монитора для записи."));
        break;
    case SystemAudioAccess::Unreachable: self->m_systemAudioDetail = unreachableText(); break;
    }
    self->finishRead();
}

QCoro::Task<void> SoundPermissionsViewModel::requestSystemAudio(QPointer<SoundPermissionsViewModel> self)
{
    ScreenRecordingRequestOutcome outcome = ScreenRecordingRequestOutcome::Denied;
    try {
        outcome = co_await ScreenRecordingPermission::refreshStatus();
    } catch (const std::exception &e) {
        qCWarning(lcOnboarding, "SetupWizardView.requestScreenRecordingAccess failed: %s", e.what());
    }
    if (!self)
        co_return;
    self->m_isRequestingSystemAudio = false;
    switch (outcome) {
    case ScreenRecordingRequestOutcome::Granted: self->m_systemAudio = Status::Granted; break;
    case ScreenRecordingRequestOutcome::RequiresRelaunch: self->m_systemAudio = Status::RequiresRelaunch; break;
    case ScreenRecordingRequestOutcome::Denied: self->m_systemAudio = Status::Denied; break;
    }
    Q_EMIT self->changed();
    self->refresh();
}

QCoro::Task<void> SoundPermissionsViewModel::poll(QPointer<SoundPermissionsViewModel> self, Sleeper *sleeper,
                                                  CancelToken token, std::chrono::milliseconds interval)
{
    // Touches only its arguments once cancelled: the step may be gone.
    for (;;) {
        try {
            co_await sleeper->sleep(interval, token);
        } catch (const CancellationError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        self->refresh();
    }
}
