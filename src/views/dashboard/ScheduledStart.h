// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthService;
class Interview;
class InterviewCoordinator;
class ModelContext;
class ScopedRecordLists;

/// @brief Starts a scheduled interview of the workspace and, when that fails, holds the
/// alert that says why, with the recovery buttons that fit its text: the desktop's sound
/// settings (for the call's audio or the microphone) and a relaunch of the app.
///
/// Only one start at a time: asking while this start, or any start or stop of the
/// coordinator, is under way starts nothing and says so in the alert.
class ScheduledStart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its scheduled start")
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged)
    Q_PROPERTY(bool alertVisible READ alertVisible NOTIFY errorChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY errorChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY errorChanged)
    Q_PROPERTY(bool showsPrivacySettingsButton READ showsPrivacySettingsButton NOTIFY errorChanged)
    Q_PROPERTY(bool showsMicrophoneSettingsButton READ showsMicrophoneSettingsButton NOTIFY errorChanged)
    Q_PROPERTY(bool showsRelaunchButton READ showsRelaunchButton NOTIFY errorChanged)

public:
    struct Settings
    {
        /// Folders searched for the desktop's sound settings; empty: the PATH.
        QStringList soundSettingsSearchPaths;
        /// Starts the app again; by default a relaunch that waits for this process to end.
        std::function<void()> relaunch;
    };

    ScheduledStart(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context, ScopedRecordLists &lists,
                   QObject *parent = nullptr);
    void setSettings(Settings settings) { m_settings = std::move(settings); }

    /// The home screen's start of a scheduled interview, by its identifier as its row gives it.
    Q_INVOKABLE void startInterview(const QString &id);
    /// The start as a task: ends when it has started, failed or been refused.
    QCoro::Task<void> start(Interview *interview);
    [[nodiscard]] bool isStarting() const { return m_isStarting; }

    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    /// Shows the alert with @p text; none closes it.
    void setError(std::optional<QString> text);
    [[nodiscard]] bool alertVisible() const { return m_error.has_value(); }
    [[nodiscard]] QString alertTitle() const;
    [[nodiscard]] QString alertMessage() const;
    [[nodiscard]] bool showsPrivacySettingsButton() const;
    [[nodiscard]] bool showsMicrophoneSettingsButton() const;
    [[nodiscard]] bool showsRelaunchButton() const;

    /// The alert's buttons; each closes it.
    Q_INVOKABLE void openPrivacySettings();
    Q_INVOKABLE void openMicrophoneSettings();
    Q_INVOKABLE void relaunch();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void isStartingChanged();
    void errorChanged();

private:
    void setIsStarting(bool starting);
    void openSoundSettings();

    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    QPointer<ModelContext> m_context;
    ScopedRecordLists &m_lists;
    Settings m_settings;
    bool m_isStarting = false;
    std::optional<QString> m_error;
};
