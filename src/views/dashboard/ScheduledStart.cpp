// SPDX-License-Identifier: MIT
#include "ScheduledStart.h"

#include "ScopedRecordLists.h"
#include "SoundSettings.h"
#include "TaskFailure.h"
#include "TextPicker.h"
#include "audio/ScreenRecordingPermission.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/AudioMode.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/User.h"
#include "Utilities/Localization.h"

#include <QLoggingCategory>
#include <QProcess>

// Starts an interview that was scheduled earlier and keeps what the alert shows when that fails.
// startInterview() finds the record and runs the start() coroutine detached; start() refuses to
// overlap another interview, awaits the coordinator and turns an exception into m_error. The
// alert's texts and the choice of its buttons are derived from m_error, and the button handlers
// clear or replace it.
Q_LOGGING_CATEGORY(lcScheduledStart, "com.velq.ai.dashboard.scheduled")

ScheduledStart::ScheduledStart(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                               ScopedRecordLists &lists, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_context(&context)
    , m_lists(lists)
{
    // The title and the fallback message are localized at each call, so they change with the
    // language. A text already stored in m_error keeps the language it was made in.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &ScheduledStart::errorChanged);
}

void ScheduledStart::startInterview(const QString &id)
{
    if (auto *interview = static_cast<Interview *>(m_lists.findByText(m_lists.interviewModel(), id))) {
        // Whatever the start throws ends in the alert, never in a start that seems to run for ever.
        TaskFailure::runDetached(start(interview), [self = QPointer<ScheduledStart>(this)](const QString &text) {
            if (!self)
                return;
            self->setIsStarting(false);
            self->setError(text);
        });
    }
}

QCoro::Task<void> ScheduledStart::start(Interview *interview)
{
    // These guarded pointers live in the coroutine's frame and stay usable after the co_await,
    // when this object may already be destroyed.
    const QPointer<ScheduledStart> self(this);
    const QPointer<Interview> record(interview);
    User *user = m_auth.currentUser();
    // A missing or deleted record, a signed-out user or a lost context ends the start silently,
    // without an alert.
    if (!record || record->isDeleted() || !user || !m_context)
        co_return;
    // One start at a time: a second one would take over the first one's capture and record.
    if (m_isStarting || m_coordinator.isConnecting() || m_coordinator.isActive() || m_coordinator.isStopping()
        || m_coordinator.isAnalyzing()) {
        qCInfo(lcScheduledStart, "A scheduled start was asked for while another start or stop was under way");
        setError(localizeText(
            QStringLiteral("Another interview is starting, running or being analysed. Try again once it has finished."),
            QStringLiteral("Другое собеседование запускается, идёт или анализируется. Попробуйте снова, когда оно "
                           "завершится.")));
        co_return;
    }
    // Only the exact text "microphone" selects the microphone; an empty or unknown value falls
    // back to System.
    const AudioMode mode = record->preferredAudioModeRaw() == QLatin1String("microphone") ? AudioMode::Microphone
                                                                                          : AudioMode::System;
    setIsStarting(true);
    // Kept in a local so that the handler touches no member: the exception may arrive after this
    // object is gone, and self is tested only below.
    std::optional<QString> failure;
    try {
        co_await m_coordinator.startScheduledInterview(record.data(), user, mode, m_context.data());
    } catch (const std::exception &e) {
        failure = ScreenRecordingPermission::userFacingCaptureError(e);
    }
    // Without this test the lines below would write to a destroyed object.
    if (!self)
        co_return;
    setIsStarting(false);
    if (failure)
        setError(*failure);
}

void ScheduledStart::setIsStarting(bool starting)
{
    if (m_isStarting == starting)
        return;
    m_isStarting = starting;
    Q_EMIT isStartingChanged();
}

// An empty optional means no alert. Setting the same text again emits nothing, so an alert already
// showing that text is not announced twice.
void ScheduledStart::setError(std::optional<QString> text)
{
    if (m_error == text)
        return;
    m_error = std::move(text);
    Q_EMIT errorChanged();
}

QString ScheduledStart::alertTitle() const
{
    return localizeText(QStringLiteral("Couldn’t start interview"), QStringLiteral("Не удалось начать собеседование"));
}

QString ScheduledStart::alertMessage() const
{
    return m_error ? *m_error : localizeText(QStringLiteral("Unknown error"), QStringLiteral("Неизвестная ошибка"));
}

// This and the two methods below recognise the problem from the message text itself, so m_error
// has to hold the text as ScreenRecordingPermission worded it for the matching button to appear.
bool ScheduledStart::showsPrivacySettingsButton() const
{
    return ScreenRecordingPermission::isScreenRecordingMessage(m_error);
}

bool ScheduledStart::showsMicrophoneSettingsButton() const
{
    return ScreenRecordingPermission::isMicrophoneMessage(m_error);
}

bool ScheduledStart::showsRelaunchButton() const
{
    return ScreenRecordingPermission::isRelaunchRequiredMessage(m_error);
}

void ScheduledStart::openSoundSettings()
{
    // Both the call's audio and the microphone are set in the desktop's sound settings.
    const auto program = SoundSettings::find(m_settings.soundSettingsSearchPaths);
    // Success means that the program was launched, not that the user changed anything; the alert
    // closes and the interview has to be started again by hand.
    if (program && QProcess::startDetached(program->path, program->arguments)) {
        setError(std::nullopt);
        return;
    }
    // Nothing could be opened: the alert stays, saying what to check by hand.
    setError(localizeText(
        QStringLiteral("No sound settings could be opened. Check that PulseAudio or PipeWire is running, that a microphone "
                       "is the default input, and that the default output offers a monitor (pactl info lists both)."),
        QStringLiteral("Не удалось открыть настройки звука. Проверьте, что PulseAudio или PipeWire запущен, микрофон выбран "
                       "устройством ввода по умолчанию, а у устройства вывода по умолчанию есть монитор (pactl info "
                       "покажет оба).")));
}

void ScheduledStart::openPrivacySettings() { openSoundSettings(); }
void ScheduledStart::openMicrophoneSettings() { openSoundSettings(); }

void ScheduledStart::relaunch()
{
    // Cleared first, so the alert is gone before the relaunch, which may end this process.
    setError(std::nullopt);
    // A relaunch function in m_settings takes the place of the real one, so the step can be run
    // without restarting the application.
    if (m_settings.relaunch)
        m_settings.relaunch();
    else
        ScreenRecordingPermission::relaunchApp();
}

void ScheduledStart::dismiss() { setError(std::nullopt); }
