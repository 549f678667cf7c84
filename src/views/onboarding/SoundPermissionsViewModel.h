// SPDX-License-Identifier: MIT
#pragma once

#include "SoundSettings.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class Sleeper;

/// @brief The permissions step of the set-up wizard: what the sound server lets the app
/// record as the microphone (its default input) and as the call's system audio (the
/// monitor of its default output), kept current while the step is shown.
///
/// Linux asks the user for nothing: "granted" means the server answered and offers the
/// device, and a request only checks again. The system-audio state is the process-wide one
/// of ScreenRecordingPermission, so that the capture and this step agree.
class SoundPermissionsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The set-up wizard makes its permissions step")
    Q_PROPERTY(Status microphone READ microphone NOTIFY changed)
    Q_PROPERTY(Status systemAudio READ systemAudio NOTIFY changed)
    /// Why the microphone is not available, in the interface language; empty otherwise.
    Q_PROPERTY(QString microphoneDetail READ microphoneDetail NOTIFY changed)
    /// Why system audio is not available; empty otherwise.
    Q_PROPERTY(QString systemAudioDetail READ systemAudioDetail NOTIFY changed)
    Q_PROPERTY(bool allGranted READ allGranted NOTIFY changed)
    /// What to check by hand when no sound settings could be opened; empty otherwise.
    Q_PROPERTY(QString settingsHint READ settingsHint NOTIFY settingsHintChanged)
    /// The states are re-read every pollInterval (the step is shown).
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)

public:
    /// The state of one permission as the step shows it.
    enum class Status {
        Unknown,          ///< not read yet
        Granted,          ///< the device can be recorded
        Denied,           ///< the server has no such device, refused the app, or did not answer
        NotDetermined,    ///< not checked on request yet (system audio before any request)
        Requesting,       ///< a request runs
        RequiresRelaunch, ///< given, but effective only after the app is started again
    };
    Q_ENUM(Status)

    struct Settings
    {
        /// Times the re-reading; the system sleeper when null.
        Sleeper *sleeper = nullptr;
        /// Times each probe of the sound server. A probe may outlive the step, so this one
        /// must live as long as the process: the system sleeper when null.
        Sleeper *probeSleeper = nullptr;
        std::chrono::milliseconds pollInterval{2000};
        std::chrono::milliseconds probeTimeout{3000};
        /// Folders searched for the desktop's sound settings; empty: the PATH.
        QStringList searchPaths;
    };

    /// The sound settings program found and how it is started.
    using Program = SoundSettings::Program;

    explicit SoundPermissionsViewModel(Settings settings, QObject *parent = nullptr);
    ~SoundPermissionsViewModel() override;

    /// The desktop's sound settings: GNOME's sound panel when installed, else the
    /// PulseAudio volume control; nullopt when neither is.
    [[nodiscard]] static std::optional<Program> findSoundSettings(const QStringList &searchPaths);
    /// @return what to say when the sound settings did not open: which programs to install
    /// when @p found is nullopt, else that @p found could not be started.
    [[nodiscard]] static QString soundSettingsUnavailableHint(const std::optional<Program> &found);

    [[nodiscard]] Status microphone() const { return m_microphone; }
    [[nodiscard]] Status systemAudio() const { return m_systemAudio; }
    [[nodiscard]] QString microphoneDetail() const { return m_microphoneDetail; }
    [[nodiscard]] QString systemAudioDetail() const { return m_systemAudioDetail; }
    [[nodiscard]] bool allGranted() const { return m_microphone == Status::Granted && m_systemAudio == Status::Granted; }
    [[nodiscard]] QString settingsHint() const { return m_settingsHint; }
    [[nodiscard]] bool isPolling() const { return m_polling; }
    /// Reads of the states that have ended since this object was made.
    [[nodiscard]] int completedReads() const { return m_completedReads; }

    /// The word a screen reader says for @p status, in the interface language.
    Q_INVOKABLE [[nodiscard]] QString statusText(int status) const;

    /// The step came on screen: read the states now and every pollInterval after.
    Q_INVOKABLE void start();
    /// The step left the screen: no more reads (those running still report).
    Q_INVOKABLE void stop();
    /// Reads both states again; system audio is left alone while its request runs.
    Q_INVOKABLE void refresh();
    /// Nothing to ask on Linux: checks the microphone again.
    Q_INVOKABLE void requestMicrophoneAccess();
    /// Checks system audio on request (a second press while one runs does nothing).
    Q_INVOKABLE void requestSystemAudioAccess();
    /// Opens the desktop's sound settings, or says what to check when there are none.
    Q_INVOKABLE void openSoundSettings();
    /// Starts the app again once this process has ended.
    Q_INVOKABLE void relaunch();

Q_SIGNALS:
    void changed();
    void settingsHintChanged();
    void isPollingChanged();
    /// A read of the states ended (for tests and the step's progress).
    void readCompleted();

private:
    static QCoro::Task<void> readMicrophone(QPointer<SoundPermissionsViewModel> self, Sleeper *sleeper,
                                            std::chrono::milliseconds timeout);
    static QCoro::Task<void> readSystemAudio(QPointer<SoundPermissionsViewModel> self);
    static QCoro::Task<void> requestSystemAudio(QPointer<SoundPermissionsViewModel> self);
    static QCoro::Task<void> poll(QPointer<SoundPermissionsViewModel> self, Sleeper *sleeper, CancelToken token,
                                  std::chrono::milliseconds interval);
    void setSettingsHint(const QString &hint);
    void finishRead();

    Settings m_settings;
    Sleeper *m_sleeper;
    Sleeper *m_probeSleeper;
    Status m_microphone = Status::Unknown;
    Status m_systemAudio = Status::Unknown;
    QString m_microphoneDetail;
    QString m_systemAudioDetail;
    QString m_settingsHint;
    bool m_polling = false;
    bool m_hasRequestedSystemAudio = false;
    bool m_isRequestingSystemAudio = false;
    int m_completedReads = 0;
    CancelToken m_pollToken;
};
