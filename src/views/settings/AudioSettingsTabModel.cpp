// SPDX-License-Identifier: MIT
#include "AudioSettingsTabModel.h"

#include "SoundSettings.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"
#include "Utilities/UserDefaults.h"
#include "audio/ScreenRecordingPermission.h"
#include "integrations/CalendarAccess.h"
#include "platform/core/MicrophoneAccess.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

VELQ_LOGGING_CATEGORY(lcAudioSettings, "settings.audio")

namespace {

QString grantedText()
{
    return localizeText(QStringLiteral("Granted"), QStringLiteral("Выдано"));
}

QString notGrantedText()
{
    return localizeText(QStringLiteral("Not Granted"), QStringLiteral("Не выдано"));
}

QString requestingText()
{
    return localizeText(QStringLiteral("Requesting..."), QStringLiteral("Запрашиваем..."));
}

QString unreachableText()
{
    return localizeText(QStringLiteral("No sound server (PulseAudio or PipeWire) answered."),
                        QStringLiteral("Звуковой сервер (PulseAudio или PipeWire) не отвечает."));
}

/// The rows of the call's audio from the shared state, as the status is read.
struct ScreenState
{
    bool granted = false;
    bool requiresRelaunch = false;
};

ScreenState screenState(ScreenRecordingAccessStatus status)
{
    switch (status) {
    case ScreenRecordingAccessStatus::Granted: return {true, false};
    case ScreenRecordingAccessStatus::RequiresRelaunch: return {false, true};
    case ScreenRecordingAccessStatus::Unknown:
    case ScreenRecordingAccessStatus::Denied: break;
    }
    return {};
}

QString systemAudioDetail(SystemAudioAccess access)
{
    switch (access) {
    case SystemAudioAccess::Granted: return {};
    case SystemAudioAccess::Refused:
        return localizeText(QStringLiteral("The default output has no monitor to record."),
                            QStringLiteral("У устройства вывода по умолчанию нет монитора для записи."));
    case SystemAudioAccess::Unreachable: break;
    }
    return unreachableText();
}

} // namespace

AudioSettingsTabModel::AudioSettingsTabModel(CalendarAccess *calendar, Settings settings, QObject *parent)
    : QObject(parent)
    , m_calendar(calendar)
    , m_settings(std::move(settings))
    , m_sleeper(m_settings.sleeper ? m_settings.sleeper : &Sleeper::system())
{
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &AudioSettingsTabModel::statesChanged);
    if (m_calendar)
        connect(m_calendar, &CalendarAccess::consentChanged, this, &AudioSettingsTabModel::refresh);
}

AudioSettingsTabModel::~AudioSettingsTabModel() = default;

std::optional<AudioSettingsTabModel::Program> AudioSettingsTabModel::findCalendarSettings(const QStringList &searchPaths)
{
    const QString calendar = QStandardPaths::findExecutable(QStringLiteral("gnome-calendar"), searchPaths);
    if (!calendar.isEmpty())
        return Program{calendar, {}};
    const QString evolution = QStandardPaths::findExecutable(QStringLiteral("evolution"), searchPaths);
    if (!evolution.isEmpty())
        return Program{evolution, {QStringLiteral("--component=calendar")}};
    return std::nullopt;
}

QString AudioSettingsTabModel::audioMode() const
{
    const QString stored = UserDefaults::open()->value(QLatin1String(kPreferredAudioModeKey)).toString();
    return stored == QLatin1String("microphone") ? stored : QStringLiteral("system");
}

void AudioSettingsTabModel::setAudioMode(const QString &mode)
{
    if (mode != QLatin1String("system") && mode != QLatin1String("microphone"))
        return;
    const auto defaults = UserDefaults::open();
    if (defaults->value(QLatin1String(kPreferredAudioModeKey)).toString() == mode)
        return;
    defaults->setValue(QLatin1String(kPreferredAudioModeKey), mode);
    defaults->sync();
    Q_EMIT audioModeChanged();
}

QString AudioSettingsTabModel::screenRecordingStatusText() const
{
    if (m_screenGranted)
        return grantedText();
    if (m_screenRequiresRelaunch)
        return localizeText(QStringLiteral("Granted (Relaunch Required)"), QStringLiteral("Выдано (требуется перезапуск)"));
    return notGrantedText();
}

QString AudioSettingsTabModel::microphoneStatusText() const
{
    return m_microphoneGranted ? grantedText() : notGrantedText();
}

QString AudioSettingsTabModel::calendarStatusText() const
{
    return m_calendarGranted ? grantedText() : notGrantedText();
}

QString AudioSettingsTabModel::screenRequestTitle() const
{
    if (m_requestingScreen)
        return requestingText();
    if (m_screenRequiresRelaunch)
        return localizeText(QStringLiteral("Relaunch VELQ to Apply"), QStringLiteral("Перезапустите VELQ, чтобы применить"));
    return localizeText(QStringLiteral("Request System Audio Access"), QStringLiteral("Запросить доступ к системному звуку"));
}

QString AudioSettingsTabModel::microphoneRequestTitle() const
{
    return m_requestingMicrophone
        ? requestingText()
        : localizeText(QStringLiteral("Request Microphone Access"), QStringLiteral("Запросить доступ к микрофону"));
}

QString AudioSettingsTabModel::calendarRequestTitle() const
{
    return m_requestingCalendar
        ? requestingText()
        : localizeText(QStringLiteral("Request Calendar Access"), QStringLiteral("Запросить доступ к календарю"));
}

bool AudioSettingsTabModel::calendarConsentGiven() const
{
    return m_calendar && m_calendar->granted();
}

void AudioSettingsTabModel::stopUsingCalendar()
{
    if (!m_calendar)
        return;
    // The consent's change reads the rows again.
    m_calendar->setConsent(CalendarConsent::Denied);
}

void AudioSettingsTabModel::refresh()
{
    readAll(this, m_sleeper, m_settings.probeTimeout, m_calendar);
}

void AudioSettingsTabModel::requestScreenRecordingAccess()
{
    if (m_requestingScreen)
        return;
    if (m_screenRequiresRelaunch) {
        if (m_settings.relaunch)
            m_settings.relaunch();
        return;
    }
    m_requestingScreen = true;
    Q_EMIT statesChanged();
    requestScreen(this);
}

void AudioSettingsTabModel::requestMicrophoneAccess()
{
    if (m_requestingMicrophone)
        return;
    m_requestingMicrophone = true;
    Q_EMIT statesChanged();
    requestMicrophone(this, m_sleeper, m_settings.probeTimeout);
}

void AudioSettingsTabModel::requestCalendarAccess()
{
    if (m_requestingCalendar)
        return;
    m_requestingCalendar = true;
    Q_EMIT statesChanged();
    requestCalendar(this, m_calendar);
}

void AudioSettingsTabModel::openScreenRecordingSettings()
{
    openSoundSettings();
}

void AudioSettingsTabModel::openMicrophoneSettings()
{
    openSoundSettings();
}

void AudioSettingsTabModel::openSoundSettings()
{
    const std::optional<SoundSettings::Program> found = SoundSettings::find(m_settings.searchPaths);
    if (found && start(Program{found->path, found->arguments}, "sound"))
        return;
    setSettingsHint(SoundSettings::unavailableHint(found));
}

void AudioSettingsTabModel::openCalendarSettings()
{
    const std::optional<Program> found = findCalendarSettings(m_settings.searchPaths);
    if (found && start(*found, "calendar"))
        return;
    if (found) {
        const QString name = QFileInfo(found->path).fileName();
        setSettingsHint(localizeText(QStringLiteral("The calendar program (%1) could not be started.").arg(name),
                                     QStringLiteral("Не удалось запустить программу календаря (%1).").arg(name)));
        return;
    }
    setSettingsHint(localizeText(
        QStringLiteral("No calendar program was found. Install GNOME Calendar (the package \"gnome-calendar\") or "
                       "Evolution (\"evolution\") to add and choose the calendars VELQ uses."),
        QStringLiteral("Программа календаря не найдена. Установите «Календарь» GNOME (пакет «gnome-calendar») или "
                       "Evolution («evolution»), чтобы добавить и выбрать календари, которые использует VELQ.")));
}

bool AudioSettingsTabModel::start(const Program &program, const char *what)
{
    // Detached, with a fixed list of arguments: no shell ever reads them.
    if (QProcess::startDetached(program.path, program.arguments)) {
        qCInfo(lcAudioSettings, "SettingsView.openSystemSettings kind=%s program=%s", what, qUtf8Printable(program.path));
        setSettingsHint({});
        return true;
    }
    qCWarning(lcAudioSettings, "SettingsView.openSystemSettings failed kind=%s program=%s", what,
              qUtf8Printable(program.path));
    return false;
}

void AudioSettingsTabModel::setSettingsHint(const QString &hint)
{
    if (hint == m_settingsHint)
        return;
    m_settingsHint = hint;
    Q_EMIT settingsHintChanged();
}

QCoro::Task<std::pair<bool, QString>> AudioSettingsTabModel::probeMicrophone(Sleeper *sleeper,
                                                                             std::chrono::milliseconds timeout)
{
    MicrophoneAccess access = MicrophoneAccess::Unreachable;
    try {
        access = co_await probeMicrophoneAccess(sleeper, timeout);
    } catch (const std::exception &e) {
        qCWarning(lcAudioSettings, "SettingsView.refreshPermissionStatus microphone probe failed: %s", e.what());
    }
    std::pair<bool, QString> out{false, QString()};
    switch (access) {
    case MicrophoneAccess::Available: out.first = true; break;
    case MicrophoneAccess::Refused:
        out.second = localizeText(QStringLiteral("The sound server has no default input to record."),
                                  QStringLiteral("У звукового сервера нет устройства ввода по умолчанию."));
        break;
    case MicrophoneAccess::Unreachable: out.second = unreachableText(); break;
    }
    co_return out;
}

QCoro::Task<std::pair<bool, QString>> AudioSettingsTabModel::probeCalendar(QPointer<CalendarAccess> calendar)
{
    std::pair<bool, QString> out{false, QString()};
    if (!calendar || !calendar->granted())
        co_return out;
    // The consent alone is not enough: the desktop's calendar service must answer too.
    CalendarStore &store = calendar->store();
    // Any range will do: only whether the service answers counts.
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    try {
        (void)co_await store.occurrences(from, from.addSecs(60));
        out.first = true;
    } catch (const CalendarStoreError &error) {
        // An event too hostile to read still came from a service that answers.
        if (error.kind() == CalendarStoreError::Kind::Incomplete) {
            out.first = true;
            co_return out;
        }
        qCWarning(lcAudioSettings) << "SettingsView.refreshCalendarStatus service failed:" << error.description();
        out.second = localizeText(QStringLiteral("The desktop's calendar service (Evolution Data Server) did not answer."),
                                  QStringLiteral("Календарная служба рабочего стола (Evolution Data Server) не отвечает."));
    }
    co_return out;
}

QCoro::Task<void> AudioSettingsTabModel::readAll(QPointer<AudioSettingsTabModel> self, Sleeper *sleeper,
                                                 std::chrono::milliseconds timeout, QPointer<CalendarAccess> calendar)
{
    // The check runs outside the shared state's lock; its answer is applied under it, and
    // the status read in a second locked section.
    SystemAudioAccess access = SystemAudioAccess::Unreachable;
    try {
        access = co_await ScreenRecordingPermission::preflight();
    } catch (const std::exception &e) {
        qCWarning(lcAudioSettings, "SettingsView.loadScreenRecordingStatus probe failed: %s", e.what());
    }
    {
        const ScreenRecordingPermission::Lock held = ScreenRecordingPermission::lock();
        ScreenRecordingPermission::noteRequestResult(access == SystemAudioAccess::Granted, held);
    }
    const ScreenState screen = screenState(ScreenRecordingPermission::currentStatus());
    if (self && !self->m_requestingScreen) {
        self->m_screenGranted = screen.granted;
        self->m_screenRequiresRelaunch = screen.requiresRelaunch;
        self->m_screenDetail = screen.granted || screen.requiresRelaunch ? QString() : systemAudioDetail(access);
        Q_EMIT self->statesChanged();
    }

    const std::pair<bool, QString> microphone = co_await probeMicrophone(sleeper, timeout);
    if (self) {
        self->m_microphoneGranted = microphone.first;
        self->m_microphoneDetail = microphone.second;
        Q_EMIT self->statesChanged();
    }

    const std::pair<bool, QString> calendarState = co_await probeCalendar(calendar);
    if (!self)
        co_return;
    if (!self->m_requestingCalendar) {
        self->m_calendarGranted = calendarState.first;
        self->m_calendarDetail = calendarState.second;
    }
    ++self->m_completedRefreshes;
    Q_EMIT self->statesChanged();
    Q_EMIT self->refreshCompleted();
}

QCoro::Task<void> AudioSettingsTabModel::requestScreen(QPointer<AudioSettingsTabModel> self)
{
    ScreenRecordingRequestOutcome outcome = ScreenRecordingRequestOutcome::Denied;
    try {
        outcome = co_await ScreenRecordingPermission::refreshStatus();
    } catch (const std::exception &e) {
        qCWarning(lcAudioSettings, "SettingsView.requestScreenRecordingAccess failed: %s", e.what());
    }
    if (!self)
        co_return;
    self->m_requestingScreen = false;
    self->m_screenGranted = outcome == ScreenRecordingRequestOutcome::Granted;
    self->m_screenRequiresRelaunch = outcome == ScreenRecordingRequestOutcome::RequiresRelaunch;
    Q_EMIT self->statesChanged();
    if (outcome == ScreenRecordingRequestOutcome::Denied)
        self->openSoundSettings();
    // Reads the details (why it is missing) along with the other rows.
    self->refresh();
}

QCoro::Task<void> AudioSettingsTabModel::requestMicrophone(QPointer<AudioSettingsTabModel> self, Sleeper *sleeper,
                                                           std::chrono::milliseconds timeout)
{
    const std::pair<bool, QString> microphone = co_await probeMicrophone(sleeper, timeout);
    if (!self)
        co_return;
    self->m_requestingMicrophone = false;
    self->m_microphoneGranted = microphone.first;
    self->m_microphoneDetail = microphone.second;
    Q_EMIT self->statesChanged();
}

QCoro::Task<void> AudioSettingsTabModel::requestCalendar(QPointer<AudioSettingsTabModel> self,
                                                         QPointer<CalendarAccess> calendar)
{
    if (calendar) {
        // Never throws: a refusal or a closed dialog is a no.
        (void)co_await calendar->requestCalendarAccess();
    }
    const std::pair<bool, QString> state = co_await probeCalendar(calendar);
    if (!self)
        co_return;
    self->m_requestingCalendar = false;
    self->m_calendarGranted = state.first;
    self->m_calendarDetail = state.second;
    Q_EMIT self->statesChanged();
}
