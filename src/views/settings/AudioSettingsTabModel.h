// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class CalendarAccess;
class Sleeper;

/// @brief The Audio tab: the audio mode new interviews start with, and the three accesses
/// the app depends on, each with its state, a request and the desktop's settings for it.
///
/// Linux asks for no permission: "screen recording" is what the sound server offers for the
/// call's audio (a monitor of its default output), the microphone its default input, both
/// read through the permission layer's typed states; the calendar is the user's consent in
/// the app's own dialog together with an answer from the desktop's calendar service. The
/// states are read when the tab appears and whenever the app becomes active again; a request
/// reads again. Refreshes are neither cancelled nor merged: the last to end wins.
class AudioSettingsTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its tabs")
    /// "system" (the call's audio and the microphone) or "microphone"; stored at once.
    Q_PROPERTY(QString audioMode READ audioMode WRITE setAudioMode NOTIFY audioModeChanged FINAL)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY statesChanged FINAL)
    Q_PROPERTY(bool screenRecordingRequiresRelaunch READ screenRecordingRequiresRelaunch NOTIFY statesChanged FINAL)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY statesChanged FINAL)
    Q_PROPERTY(bool calendarGranted READ calendarGranted NOTIFY statesChanged FINAL)
    Q_PROPERTY(bool isRequestingScreenPermission READ isRequestingScreenPermission NOTIFY statesChanged FINAL)
    Q_PROPERTY(bool isRequestingMicrophonePermission READ isRequestingMicrophonePermission NOTIFY statesChanged FINAL)
    Q_PROPERTY(bool isRequestingCalendarPermission READ isRequestingCalendarPermission NOTIFY statesChanged FINAL)
    /// The rows' values and the request buttons' titles, in the interface language.
    Q_PROPERTY(QString screenRecordingStatusText READ screenRecordingStatusText NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString microphoneStatusText READ microphoneStatusText NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString calendarStatusText READ calendarStatusText NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString screenRequestTitle READ screenRequestTitle NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString microphoneRequestTitle READ microphoneRequestTitle NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString calendarRequestTitle READ calendarRequestTitle NOTIFY statesChanged FINAL)
    /// Why each access is missing, from what the sound server or calendar service said; empty
    /// when granted or not known.
    Q_PROPERTY(QString screenRecordingDetail READ screenRecordingDetail NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString microphoneDetail READ microphoneDetail NOTIFY statesChanged FINAL)
    Q_PROPERTY(QString calendarDetail READ calendarDetail NOTIFY statesChanged FINAL)
    /// The user has allowed the app to use their calendars (the app's own setting).
    Q_PROPERTY(bool calendarConsentGiven READ calendarConsentGiven NOTIFY statesChanged FINAL)
    /// What to do by hand when no settings program could be opened; empty otherwise.
    Q_PROPERTY(QString settingsHint READ settingsHint NOTIFY settingsHintChanged FINAL)

public:
    /// The user-defaults key of the audio mode new interviews start with.
    static constexpr auto kPreferredAudioModeKey = "preferred_audio_mode";

    struct Settings
    {
        /// Times each probe of the sound server; must live as long as the process (the
        /// system sleeper when null): a probe may outlive the tab.
        Sleeper *sleeper = nullptr;
        std::chrono::milliseconds probeTimeout{3000};
        /// Folders searched for the desktop's sound and calendar programs; empty: the PATH.
        QStringList searchPaths;
        /// Restarts the app (for access that takes effect only in a new process).
        std::function<void()> relaunch;
    };

    /// A program that shows some of the desktop's settings, and how it is started.
    struct Program
    {
        QString path;
        QStringList arguments;
    };

    /// @param calendar the app's calendar access; none: the calendar row stays "Not Granted".
    AudioSettingsTabModel(CalendarAccess *calendar, Settings settings, QObject *parent = nullptr);
    ~AudioSettingsTabModel() override;

    /// The desktop's calendar program, where calendars are added and chosen: GNOME Calendar
    /// when installed, else Evolution's calendar; nullopt when neither is.
    [[nodiscard]] static std::optional<Program> findCalendarSettings(const QStringList &searchPaths);

    [[nodiscard]] QString audioMode() const;
    void setAudioMode(const QString &mode);
    [[nodiscard]] bool screenRecordingGranted() const { return m_screenGranted; }
    [[nodiscard]] bool screenRecordingRequiresRelaunch() const { return m_screenRequiresRelaunch; }
    [[nodiscard]] bool microphoneGranted() const { return m_microphoneGranted; }
    [[nodiscard]] bool calendarGranted() const { return m_calendarGranted; }
    [[nodiscard]] bool isRequestingScreenPermission() const { return m_requestingScreen; }
    [[nodiscard]] bool isRequestingMicrophonePermission() const { return m_requestingMicrophone; }
    [[nodiscard]] bool isRequestingCalendarPermission() const { return m_requestingCalendar; }
    [[nodiscard]] QString screenRecordingStatusText() const;
    [[nodiscard]] QString microphoneStatusText() const;
    [[nodiscard]] QString calendarStatusText() const;
    [[nodiscard]] QString screenRequestTitle() const;
    [[nodiscard]] QString microphoneRequestTitle() const;
    [[nodiscard]] QString calendarRequestTitle() const;
    [[nodiscard]] QString screenRecordingDetail() const { return m_screenDetail; }
    [[nodiscard]] QString microphoneDetail() const { return m_microphoneDetail; }
    [[nodiscard]] QString calendarDetail() const { return m_calendarDetail; }
    [[nodiscard]] QString settingsHint() const { return m_settingsHint; }
    [[nodiscard]] bool calendarConsentGiven() const;
    /// Reads of all three states that have ended since this object was made.
    [[nodiscard]] int completedRefreshes() const { return m_completedRefreshes; }

    /// Reads the three states again (the tab appeared, the app became active).
    Q_INVOKABLE void refresh();
    /// Checks the call's audio on request; while a relaunch is required, restarts instead.
    /// Not available afterwards: the desktop's sound settings open.
    Q_INVOKABLE void requestScreenRecordingAccess();
    /// Checks the microphone again.
    Q_INVOKABLE void requestMicrophoneAccess();
    /// Asks for the user's consent in the app's dialog (at once when already given), then
    /// reads the calendar's state.
    Q_INVOKABLE void requestCalendarAccess();
    /// The desktop's sound settings: GNOME's sound panel, else the PulseAudio volume control,
    /// else a hint.
    Q_INVOKABLE void openScreenRecordingSettings();
    Q_INVOKABLE void openMicrophoneSettings();
    /// The desktop's calendar program, else a hint.
    Q_INVOKABLE void openCalendarSettings();
    /// Withdraws the user's consent: the app stops using their calendars until asked again.
    Q_INVOKABLE void stopUsingCalendar();

Q_SIGNALS:
    void audioModeChanged();
    void statesChanged();
    void settingsHintChanged();
    /// A refresh() ended (all three states read).
    void refreshCompleted();

private:
    static QCoro::Task<void> readAll(QPointer<AudioSettingsTabModel> self, Sleeper *sleeper,
                                     std::chrono::milliseconds timeout, QPointer<CalendarAccess> calendar);
    static QCoro::Task<void> requestScreen(QPointer<AudioSettingsTabModel> self);
    static QCoro::Task<void> requestMicrophone(QPointer<AudioSettingsTabModel> self, Sleeper *sleeper,
                                               std::chrono::milliseconds timeout);
    static QCoro::Task<void> requestCalendar(QPointer<AudioSettingsTabModel> self, QPointer<CalendarAccess> calendar);
    /// The microphone's state and detail from a probe.
    static QCoro::Task<std::pair<bool, QString>> probeMicrophone(Sleeper *sleeper, std::chrono::milliseconds timeout);
    /// The calendar's state and detail: the consent, then the calendar service's answer.
    static QCoro::Task<std::pair<bool, QString>> probeCalendar(QPointer<CalendarAccess> calendar);
    bool start(const Program &program, const char *what);
    void openSoundSettings();
    void setSettingsHint(const QString &hint);

    QPointer<CalendarAccess> m_calendar;
    Settings m_settings;
    Sleeper *m_sleeper;
    bool m_screenGranted = false;
    bool m_screenRequiresRelaunch = false;
    bool m_microphoneGranted = false;
    bool m_calendarGranted = false;
    bool m_requestingScreen = false;
    bool m_requestingMicrophone = false;
    bool m_requestingCalendar = false;
    QString m_screenDetail;
    QString m_microphoneDetail;
    QString m_calendarDetail;
    QString m_settingsHint;
    int m_completedRefreshes = 0;
};
