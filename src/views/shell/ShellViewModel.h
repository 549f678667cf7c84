// SPDX-License-Identifier: MIT
#pragma once

#include "ConsentViewModel.h"
#include "DashboardViewModel.h"
#include "FeatureTourViewModel.h"
#include "GateViewModel.h"
#include "InvitePrompt.h"
#include "SetupWizardViewModel.h"
#include "SettingsViewModel.h"
#include "SignInViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AITranslationService;
class AuthService;
class InboxService;
class CalendarAccess;
class InterviewCoordinator;
class JobDescriptionParser;
class ModelContainer;
class ModelContext;
class OverlayWindowController;
class Sleeper;
class UrlOpener;
class CalendarStore;

/// @brief The main window's model: the gate that picks its page, the sign-in screen, the
/// invite prompt and the menu's commands, over the services that main() makes once.
class ShellViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("main() makes the shell")
    Q_PROPERTY(GateViewModel *gate READ gate CONSTANT)
    /// The gate's page, announced once the page's model exists (the window loads by this).
    Q_PROPERTY(GateViewModel::Page page READ page NOTIFY pageChanged)
    Q_PROPERTY(SignInViewModel *signIn READ signIn CONSTANT)
    Q_PROPERTY(InvitePrompt *invite READ invite CONSTANT)
    /// The onboarding screen the gate shows, made afresh each time the gate turns to it
    /// (null while another page shows).
    Q_PROPERTY(SetupWizardViewModel *setupWizard READ setupWizard NOTIFY screensChanged)
    Q_PROPERTY(ConsentViewModel *consent READ consent NOTIFY screensChanged)
    Q_PROPERTY(FeatureTourViewModel *featureTour READ featureTour NOTIFY screensChanged)
    Q_PROPERTY(DashboardViewModel *dashboard READ dashboard NOTIFY screensChanged)
    /// What the live screens (the main window's and the floating panel's) show of the running
    /// interview, and the choices made on them; one for the whole window.
    Q_PROPERTY(LiveSessionViewModel *liveSession READ liveSession CONSTANT)
    /// The floating overlay exists, so that its menu commands can act.
    Q_PROPERTY(bool overlayAvailable READ overlayAvailable NOTIFY overlayChanged)
    /// The settings window exists, so that its menu command can open it.
    Q_PROPERTY(bool settingsAvailable READ settingsAvailable CONSTANT)
    /// The open settings window's model; null while the window is closed.
    Q_PROPERTY(SettingsViewModel *settings READ settings NOTIFY settingsChanged)
    /// What the user must hear about the store (damage found after opening); empty when nothing.
    Q_PROPERTY(QString storeNotice READ storeNotice NOTIFY storeNoticeChanged)

public:
    /// @param links opens the terms and privacy pages (the desktop's browser in the app).
    /// @param sleeper times the onboarding screens' checks and feedback.
    /// @param translation and @p jobDescriptions serve the workspace's screens; like the
    /// other services they are made once, by the caller, and outlive the shell.
    ShellViewModel(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context, UrlOpener *links,
                   Sleeper &sleeper, const AITranslationService &translation,
                   const JobDescriptionParser &jobDescriptions, QObject *parent = nullptr);
    ~ShellViewModel() override;

    [[nodiscard]] GateViewModel *gate() const { return m_gate; }
    [[nodiscard]] GateViewModel::Page page() const { return m_page; }
    [[nodiscard]] SignInViewModel *signIn() const { return m_signIn; }
    [[nodiscard]] InvitePrompt *invite() const { return m_invite; }
    [[nodiscard]] SetupWizardViewModel *setupWizard() const { return m_setupWizard; }
    [[nodiscard]] LiveSessionViewModel *liveSession() const { return m_liveSession; }
    [[nodiscard]] ConsentViewModel *consent() const { return m_consent; }
    [[nodiscard]] FeatureTourViewModel *featureTour() const { return m_featureTour; }
    [[nodiscard]] DashboardViewModel *dashboard() const { return m_dashboard; }
    /// Where the set-up wizard looks for the desktop's sound settings (empty: the PATH).
    void setSoundSettingsSearchPaths(const QStringList &paths) { m_soundSettingsSearchPaths = paths; }
    /// The mailbox connections and imports the workspace's inbox import sheet shows.
    void setInboxService(InboxService *service);
    /// The user's calendars, for the workspace's screens (a cancelled interview's event).
    void setCalendarStore(CalendarStore *store) { m_calendarStore = store; }
    [[nodiscard]] bool overlayAvailable() const { return !m_overlay.isNull(); }
    /// The floating panel that the Interview menu's commands act on.
    void setOverlay(OverlayWindowController *overlay);
    /// "Toggle Overlay": hides a shown panel, shows a hidden one.
    Q_INVOKABLE void toggleOverlay();
    /// "Toggle Overlay Size": expanded or compact, while the panel shows.
    Q_INVOKABLE void toggleOverlaySize();
    [[nodiscard]] bool settingsAvailable() const { return true; }
    [[nodiscard]] SettingsViewModel *settings() const { return m_settings; }
    /// The user's calendars and the app's question before it uses them, for the settings
    /// window (not owned; they outlive the shell). A request to show the app's calendar
    /// setting opens the window at its Audio tab.
    void setCalendar(CalendarAccess *calendar, CalendarConsentRequest *consent);
    /// "Settings…": opens the settings window, or brings the open one forward
    /// (settingsRaiseRequested()).
    Q_INVOKABLE void openSettings();
    /// The settings window closed: its model goes; the next opening starts afresh.
    Q_INVOKABLE void settingsClosed();

    /// The window's content came on screen: the coordinator gets the store context, and a
    /// saved session is restored while the sign-in state is still unknown.
    Q_INVOKABLE void contentShown();
    /// Hands a link the app was asked to open (sign-in callback, invite) to the sign-in service.
    void openUrl(const QUrl &url);

    /// Tells the user about damage that the check of @p container's pages finds (now or later).
    void watchStore(ModelContainer &container);
    [[nodiscard]] QString storeNotice() const { return m_storeNotice; }
    /// The user has read the store notice.
    Q_INVOKABLE void acknowledgeStoreNotice();

Q_SIGNALS:
    void storeNoticeChanged();
    void screensChanged();
    void pageChanged();
    void overlayChanged();
    void settingsChanged();
    /// The open settings window should come forward.
    void settingsRaiseRequested();

private:
    /// Makes the model of the page the gate turned to, and lets go of the others.
    void followGate();

    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    const AITranslationService &m_translation;
    const JobDescriptionParser &m_jobDescriptions;
    QPointer<ModelContext> m_context;
    GateViewModel *m_gate;
    SignInViewModel *m_signIn;
    InvitePrompt *m_invite;
    LiveSessionViewModel *m_liveSession;
    Sleeper &m_sleeper;
    UrlOpener *m_links;
    QStringList m_soundSettingsSearchPaths;
    QPointer<InboxService> m_inbox;
    CalendarStore *m_calendarStore = nullptr;
    QPointer<SetupWizardViewModel> m_setupWizard;
    QPointer<ConsentViewModel> m_consent;
    QPointer<FeatureTourViewModel> m_featureTour;
    QPointer<DashboardViewModel> m_dashboard;
    QPointer<OverlayWindowController> m_overlay;
    QPointer<SettingsViewModel> m_settings;
    QPointer<CalendarAccess> m_calendar;
    CalendarConsentRequest *m_calendarConsent = nullptr;
    QList<QPointer<QObject>> m_retired;
    GateViewModel::Page m_page = GateViewModel::Page::Splash;
    /// A restore was started while the sign-in state was unknown; it ends with a known state.
    bool m_restoreStarted = false;
    QString m_storeNotice;
};
