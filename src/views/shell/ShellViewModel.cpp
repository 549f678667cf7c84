// SPDX-License-Identifier: MIT
#include "ShellViewModel.h"

#include "DashboardSheets.h"
#include "integrations/InboxService.h"
#include "ScheduledStart.h"

#include "GateViewModel.h"
#include "InvitePrompt.h"
#include "TaskFailure.h"
#include "WorkspaceNavigation.h"
#include "SignInViewModel.h"
#include "OverlayWindowController.h"
#include "auth/AuthService.h"
#include "integrations/CalendarAccess.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "Utilities/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcContent)

ShellViewModel::ShellViewModel(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                               UrlOpener *links, Sleeper &sleeper, const AITranslationService &translation,
                               const JobDescriptionParser &jobDescriptions, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_translation(translation)
    , m_jobDescriptions(jobDescriptions)
    , m_context(&context)
    , m_gate(new GateViewModel(auth, context, this))
    , m_signIn(new SignInViewModel(auth, context, links, this))
    , m_invite(new InvitePrompt(auth, context, this))
    , m_liveSession(new LiveSessionViewModel(this))
    , m_sleeper(sleeper)
    , m_links(links)
{
    m_liveSession->setCoordinator(&coordinator);
    connect(&m_auth, &AuthService::authStateChanged, this, [this] { m_restoreStarted = false; });
    connect(m_gate, &GateViewModel::pageChanged, this, &ShellViewModel::followGate);
    m_page = m_gate->page();
    followGate();
}

ShellViewModel::~ShellViewModel() = default;

void ShellViewModel::followGate()
{
    // Models the window let go of at an earlier page change: their pages are gone by now.
    for (const QPointer<QObject> &old : std::as_const(m_retired)) {
        if (old)
            old->deleteLater();
    }
    m_retired.clear();
    const GateViewModel::Page page = m_gate->page();
    auto replace = [this](auto &slot, bool wanted, auto make) {
        if (slot && !wanted) {
            // The page that shows it may still bind to it until the window loads the next one.
            m_retired.append(slot.data());
            slot.clear();
        } else if (!slot && wanted && m_context) {
            slot = make();
        }
    };
    replace(m_setupWizard, page == GateViewModel::Page::SetupWizard, [this] {
        SoundPermissionsViewModel::Settings settings;
        settings.sleeper = &m_sleeper;
        settings.searchPaths = m_soundSettingsSearchPaths;
        return new SetupWizardViewModel(m_auth, *m_context, settings, this);
    });
    replace(m_consent, page == GateViewModel::Page::Consent,
            [this] { return new ConsentViewModel(m_auth, *m_context, m_sleeper, this); });
    replace(m_featureTour, page == GateViewModel::Page::FeatureTour,
            [this] { return new FeatureTourViewModel(m_auth, *m_context, this); });
    replace(m_dashboard, page == GateViewModel::Page::Dashboard,
            [this] {
                auto *dashboard = new DashboardViewModel(m_auth, m_coordinator, *m_context, m_translation,
                                                        m_jobDescriptions, *m_liveSession, this);
                dashboard->setLinks(m_links);
                dashboard->scheduledStart()->setSettings({.soundSettingsSearchPaths = m_soundSettingsSearchPaths});
                dashboard->sheets()->setInboxService(m_inbox);
                dashboard->navigation()->setCalendarStore(m_calendarStore);
                return dashboard;
            });
    Q_EMIT screensChanged();
    if (m_page != page) {
        m_page = page;
        Q_EMIT pageChanged();
    }
}

void ShellViewModel::contentShown()
{
    qCInfo(lcContent, "ContentView.onAppear: checking existing session");
    if (!m_context)
        return;
    m_coordinator.configure(m_context.data());
    if (m_auth.authState() == AuthService::AuthState::unknown && !m_restoreStarted) {
        m_restoreStarted = true;
        // The outcome is the sign-in state; anything thrown on the way is at least logged.
        TaskFailure::runDetached(m_auth.restoreSession(m_context.data()));
    }
}

void ShellViewModel::openUrl(const QUrl &url)
{
    if (m_context)
        m_auth.handleIncomingURL(url, m_context.data());
}

void ShellViewModel::watchStore(ModelContainer &container)
{
    const auto take = [this](const StoreIntegrity &result) {
        if (!result.isDamaged() || m_storeNotice == result.userMessage())
            return;
        m_storeNotice = result.userMessage();
        Q_EMIT storeNoticeChanged();
    };
    connect(&container, &ModelContainer::integrityChecked, this, take);
    take(container.integrity());
}

void ShellViewModel::acknowledgeStoreNotice()
{
    if (m_storeNotice.isEmpty())
        return;
    m_storeNotice.clear();
    Q_EMIT storeNoticeChanged();
}

void ShellViewModel::setCalendar(CalendarAccess *calendar, CalendarConsentRequest *consent)
{
    if (m_calendar)
        disconnect(m_calendar, nullptr, this, nullptr);
    m_calendar = calendar;
    m_calendarConsent = consent;
    if (m_calendar) {
        connect(m_calendar, &CalendarAccess::calendarSettingsRequested, this, [this] {
            openSettings();
            if (m_settings)
                m_settings->setCurrentTab(SettingsViewModel::Tab::Audio);
        });
    }
}

void ShellViewModel::openSettings()
{
    if (m_settings) {
        Q_EMIT settingsRaiseRequested();
        return;
    }
    if (!m_context)
        return;
    SettingsViewModel::Settings settings;
    settings.sleeper = &m_sleeper;
    settings.searchPaths = m_soundSettingsSearchPaths;
    settings.calendarConsent = m_calendarConsent;
    m_settings = new SettingsViewModel(m_auth, *m_context, &m_coordinator, m_calendar, std::move(settings), this);
    Q_EMIT settingsChanged();
}

void ShellViewModel::settingsClosed()
{
    if (!m_settings)
        return;
    // The window that binds to it goes with this change; the model a turn later.
    SettingsViewModel *closed = m_settings;
    m_settings.clear();
    Q_EMIT settingsChanged();
    closed->deleteLater();
}

void ShellViewModel::setOverlay(OverlayWindowController *overlay)
{
    if (m_overlay == overlay)
        return;
    m_overlay = overlay;
    Q_EMIT overlayChanged();
}

void ShellViewModel::setInboxService(InboxService *service)
{
    m_inbox = service;
    if (m_dashboard)
        m_dashboard->sheets()->setInboxService(service);
}

void ShellViewModel::toggleOverlay()
{
    if (m_overlay)
        m_overlay->toggle();
}

void ShellViewModel::toggleOverlaySize()
{
    if (m_overlay)
        m_overlay->toggleExpanded();
}
