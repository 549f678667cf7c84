// SPDX-License-Identifier: MIT
#pragma once

#include "AccountSettingsTabModel.h"
#include "AudioSettingsTabModel.h"
#include "CalendarConsentRequest.h"
#include "DataSettingsTabModel.h"
#include "PreferencesTabModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthService;
class CalendarAccess;
class Clock;
class InterviewCoordinator;
class ModelContext;
class Sleeper;

/// @brief The settings window: its tabs, the interface language with the restart it asks
/// for, and the one restart every tab uses.
///
/// Made afresh each time the window opens, so that closing and reopening it starts from the
/// defaults; the preferences themselves live in the user defaults and on the user record.
/// A language chosen here is written at once ("AppLanguage", and the catalogue's language
/// for the next start); the texts follow at once, the catalogue after "Restart Now".
class SettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the settings window's model")
    /// The tab shown: Account, Preferences, Audio, Data.
    Q_PROPERTY(Tab currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged FINAL)
    Q_PROPERTY(AccountSettingsTabModel *account READ account CONSTANT FINAL)
    Q_PROPERTY(PreferencesTabModel *preferences READ preferences CONSTANT FINAL)
    Q_PROPERTY(AudioSettingsTabModel *audio READ audio CONSTANT FINAL)
    Q_PROPERTY(DataSettingsTabModel *data READ data CONSTANT FINAL)
    /// The stored interface language code: "en", "ru", or another code taken from the system.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged FINAL)
    /// The language row chosen: 0 English, 1 Русский, -1 neither (another stored code).
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY languageChanged FINAL)
    /// The "Restart Required" alert is up.
    Q_PROPERTY(bool showRestartAlert READ showRestartAlert NOTIFY showRestartAlertChanged FINAL)
    /// The app's calendar question, shown in this window while a request of the Audio tab
    /// asks it; null when the app has no calendar.
    Q_PROPERTY(CalendarConsentRequest *calendarConsent READ calendarConsent CONSTANT FINAL)
    /// Why the last restart did not happen; empty otherwise.
    Q_PROPERTY(QString restartError READ restartError NOTIFY restartErrorChanged FINAL)

public:
    enum class Tab { Account, Preferences, Audio, Data };
    Q_ENUM(Tab)

    /// The languages the Preferences tab offers, in its order.
    static const QStringList &languageCodes();

    struct Settings
    {
        /// The system's preferred languages in order (QLocale::system().uiLanguages() when null).
        std::function<QStringList()> systemLanguages;
        /// Starts the app again; returns why it could not (the relauncher when null).
        std::function<QString()> relaunch;
        const Clock *clock = nullptr;     ///< the context's clock when null
        Sleeper *sleeper = nullptr;       ///< the system sleeper when null
        /// Folders searched for the desktop's sound and calendar settings; empty: the PATH.
        QStringList searchPaths;
        /// Where the backup's save panel opens; the user's documents (or home) when empty.
        QString saveFolder;
        /// The calendar's consent question that this window shows (not owned).
        CalendarConsentRequest *calendarConsent = nullptr;
        /// Opens the Account tab's pages in the browser (the desktop's opener when null).
        std::function<void(const QUrl &)> openUrl;
    };

    SettingsViewModel(AuthService &auth, ModelContext &context, InterviewCoordinator *coordinator,
                      CalendarAccess *calendar, Settings settings, QObject *parent = nullptr);
    ~SettingsViewModel() override;

    [[nodiscard]] Tab currentTab() const { return m_currentTab; }
    void setCurrentTab(Tab tab);
    [[nodiscard]] AccountSettingsTabModel *account() const { return m_account; }
    [[nodiscard]] PreferencesTabModel *preferences() const { return m_preferences; }
    [[nodiscard]] AudioSettingsTabModel *audio() const { return m_audio; }
    [[nodiscard]] DataSettingsTabModel *data() const { return m_data; }
    [[nodiscard]] QString language() const;
    [[nodiscard]] int languageIndex() const;
    [[nodiscard]] bool showRestartAlert() const { return m_showRestartAlert; }
    [[nodiscard]] QString restartError() const { return m_restartError; }
    [[nodiscard]] CalendarConsentRequest *calendarConsent() const { return m_settings.calendarConsent; }

    /// @return the code a first opening stores: the first preferred language cut at its
    /// first "-"; "en" when there is none ("C" and "POSIX" name none).
    [[nodiscard]] static QString firstLanguage(const QStringList &systemLanguages);

    /// The window's content came on screen: a language is stored when none is yet.
    Q_INVOKABLE void shown();
    /// The language picker's choice (a code of languageCodes()). The stored language again
    /// changes nothing; another is stored at once and the restart alert comes up.
    Q_INVOKABLE void chooseLanguage(const QString &code);
    /// "Restart Now": the app starts again (the alert closes; a failure is shown).
    Q_INVOKABLE void restartNow();
    /// "Later": the alert closes, the language stays stored.
    Q_INVOKABLE void later();

Q_SIGNALS:
    void currentTabChanged();
    void languageChanged();
    void showRestartAlertChanged();
    void restartErrorChanged();

private:
    void setShowRestartAlert(bool on);
    void setRestartError(const QString &text);

    Settings m_settings;
    Tab m_currentTab = Tab::Preferences;
    AccountSettingsTabModel *m_account;
    PreferencesTabModel *m_preferences;
    AudioSettingsTabModel *m_audio;
    DataSettingsTabModel *m_data;
    bool m_showRestartAlert = false;
    QString m_restartError;
};
