// SPDX-License-Identifier: MIT
#pragma once

#include "CommandPalette.h"
#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "LiveSessionViewModel.h"
#include "NewInterviewViewModel.h"
#include "ScheduledStart.h"
#include "SidebarActions.h"
#include "SidebarViewModel.h"
#include "WorkspaceNavigation.h"
#include "model/PersistentIdentifier.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AITranslationService;
class AuthService;
class JobDescriptionParser;
class Interview;
class InterviewCoordinator;
class ModelContext;
class Organization;
class ScopedRecordLists;
class UrlOpener;

/// @brief What the workspace shows: one destination, with the record it names for a role
/// or a past interview.
struct SidebarSelection
{
    enum class Kind { Home, Review, AllCandidates, AllInterviews, ActiveInterview, JobPosting, PastInterview };
    Kind kind = Kind::Home;
    PersistentIdentifier id; ///< the role or the interview; invalid for the other kinds

    friend bool operator==(const SidebarSelection &, const SidebarSelection &) = default;
};

/// @brief The signed-in user's workspace: the sidebar's selection and the way back, the
/// screen the detail column shows for it, the flags that open the workspace's sheets, and
/// the handlers through which the workspace follows the live interview and the active
/// organization.
///
/// Navigation happens in four ways. A pick in the sidebar forgets the way back; a navigation
/// from a screen remembers where it came from; a jump (Ctrl+1…4) changes only the selection;
/// back returns to the remembered selection. When an interview starts the selection becomes
/// the live interview; when its analyses end while it is still selected, the finished
/// interview (or Home) is selected. When the user chooses another organization, that
/// user's records without an organization join it.
class DashboardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the dashboard")
    Q_PROPERTY(SidebarViewModel *sidebar READ sidebar CONSTANT)
    /// What the sidebar's sections and menus do.
    Q_PROPERTY(SidebarActions *sidebarActions READ sidebarActions CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(Destination selectionKind READ selectionKind NOTIFY selectionChanged)
    /// The selected role's or interview's identifier as text; empty for the other kinds.
    Q_PROPERTY(QString selectionId READ selectionId NOTIFY selectionChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY selectionChanged)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY selectionChanged)
    Q_PROPERTY(DetailScreen detailScreen READ detailScreen NOTIFY detailChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
    /// The selected role's or interview's title; empty for the other screens.
    Q_PROPERTY(QString detailSubject READ detailSubject NOTIFY detailChanged)
    /// The QML file of the detail column's screen; empty when the column shows nothing.
    Q_PROPERTY(QString detailSource READ detailSource NOTIFY detailChanged)
    /// Where that file is (its module's folder), and what the screen is given: the
    /// dashboard's own placeholder the dashboard, every other screen the navigation.
    Q_PROPERTY(QString detailUrl READ detailUrl NOTIFY detailChanged)
    Q_PROPERTY(QVariantMap detailProperties READ detailProperties NOTIFY detailChanged)
    /// What the workspace's screens and the sidebar may ask of the workspace.
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation CONSTANT)
    /// The interview coordinator, for the live interview's screen.
    Q_PROPERTY(InterviewCoordinator *coordinator READ coordinatorPointer CONSTANT FINAL)
    /// What the live screens show of the running interview and the choices made on them.
    Q_PROPERTY(LiveSessionViewModel *liveSession READ liveSession CONSTANT FINAL)
    Q_PROPERTY(bool liveVisible READ liveVisible NOTIFY liveChanged)
    Q_PROPERTY(QString liveTitle READ liveTitle NOTIFY liveChanged)
    Q_PROPERTY(QString liveCandidate READ liveCandidate NOTIFY liveChanged)
    Q_PROPERTY(bool transcriptSearchAvailable READ transcriptSearchAvailable NOTIFY transcriptSearchChanged)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY organizationChanged)
    Q_PROPERTY(bool showNewInterview READ showNewInterview WRITE setShowNewInterview NOTIFY sheetsChanged)
    /// The new-interview sheet's model: made afresh each time the sheet opens; null before.
    Q_PROPERTY(NewInterviewViewModel *newInterview READ newInterview NOTIFY sheetsChanged)
    Q_PROPERTY(bool showCommandPalette READ showCommandPalette WRITE setShowCommandPalette NOTIFY sheetsChanged)
    /// The palette's rows: the workspace's commands, made afresh each time it opens.
    Q_PROPERTY(CommandPalette *palette READ palette CONSTANT)
    /// The workspace's other sheets (the sheet table).
    Q_PROPERTY(DashboardSheets *sheets READ sheets CONSTANT)
    Q_PROPERTY(DeleteConfirmations *confirmations READ confirmations CONSTANT)
    Q_PROPERTY(ScheduledStart *scheduledStart READ scheduledStart CONSTANT)
    Q_PROPERTY(bool showArchived READ showArchived WRITE setShowArchived NOTIFY sectionsChanged)
    Q_PROPERTY(bool showPostings READ showPostings WRITE setShowPostings NOTIFY sectionsChanged)
    Q_PROPERTY(int recentVisibleCount READ recentVisibleCount WRITE setRecentVisibleCount NOTIFY sectionsChanged)

public:
    enum class Destination {
        Home = int(SidebarSelection::Kind::Home),
        Review = int(SidebarSelection::Kind::Review),
        AllCandidates = int(SidebarSelection::Kind::AllCandidates),
        AllInterviews = int(SidebarSelection::Kind::AllInterviews),
        ActiveInterview = int(SidebarSelection::Kind::ActiveInterview),
        JobPosting = int(SidebarSelection::Kind::JobPosting),
        PastInterview = int(SidebarSelection::Kind::PastInterview),
    };
    Q_ENUM(Destination)

    /// The screens of the detail column. Each has one row in the routing table
    /// (DashboardViewModel.cpp): its title and the QML file that shows it.
    enum class DetailScreen {
        NoScreen,            ///< a selection whose record is gone or of another workspace
        HomeScreen,
        ReviewScreen,
        CandidatesScreen,
        InterviewsScreen,
        PipelineScreen,      ///< the selected role
        PastInterviewScreen, ///< the selected interview
        LiveInterviewScreen,
        AnalyzingScreen,     ///< the stopped interview's analyses are running
    };
    Q_ENUM(DetailScreen)

    DashboardViewModel(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                       const AITranslationService &translation, const JobDescriptionParser &jobDescriptions,
                       LiveSessionViewModel &liveSession, QObject *parent = nullptr);
    ~DashboardViewModel() override;

    [[nodiscard]] SidebarViewModel *sidebar() const { return m_sidebar; }
    [[nodiscard]] SidebarActions *sidebarActions() const { return m_sidebarActions; }
    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    [[nodiscard]] ScopedRecordLists &lists() const { return *m_lists; }
    /// The services the detail column's screens are made with.
    [[nodiscard]] AuthService &auth() const { return m_auth; }
    [[nodiscard]] InterviewCoordinator &coordinator() const { return m_coordinator; }
    [[nodiscard]] ModelContext *context() const { return m_context; }
    [[nodiscard]] const AITranslationService &translation() const { return m_translation; }
    [[nodiscard]] const JobDescriptionParser &jobDescriptions() const { return m_jobDescriptions; }
    [[nodiscard]] CommandPalette *palette() const { return m_palette; }
    [[nodiscard]] DashboardSheets *sheets() const { return m_sheets; }
    [[nodiscard]] DeleteConfirmations *confirmations() const { return m_confirmations; }
    [[nodiscard]] ScheduledStart *scheduledStart() const { return m_scheduledStart; }

    [[nodiscard]] std::optional<SidebarSelection> selection() const { return m_selection; }
    [[nodiscard]] std::optional<SidebarSelection> previousSelection() const { return m_previous; }
    [[nodiscard]] bool hasSelection() const { return m_selection.has_value(); }
    [[nodiscard]] Destination selectionKind() const;
    [[nodiscard]] QString selectionId() const;

    /// A pick in the sidebar: forgets the way back, then selects.
    void pick(const SidebarSelection &target);
    /// From a screen: remembers the current selection (even none), then selects.
    void navigate(const SidebarSelection &target);
    /// Selects without touching the way back (Ctrl+1…4, fixed commands).
    void jump(const SidebarSelection &target);
    /// Returns to the remembered selection and forgets it. Nothing while there is no way back.
    Q_INVOKABLE void back();

    /// The same for QML: @p id is a role's or an interview's identifier as its row gives it;
    /// an identifier outside the workspace selects nothing.
    Q_INVOKABLE void pickDestination(DashboardViewModel::Destination kind, const QString &id = {});
    Q_INVOKABLE void navigateTo(DashboardViewModel::Destination kind, const QString &id = {});
    Q_INVOKABLE void jumpTo(DashboardViewModel::Destination kind);

    /// The back button exists while a role or a past interview is selected and a way back
    /// is remembered.
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] QString backTitle() const;

    [[nodiscard]] DetailScreen detailScreen() const;
    [[nodiscard]] QString detailTitle() const;
    [[nodiscard]] QString detailSubject() const;
    [[nodiscard]] QString detailSource() const;
    [[nodiscard]] QString detailUrl() const;
    [[nodiscard]] QVariantMap detailProperties() const;
    [[nodiscard]] InterviewCoordinator *coordinatorPointer() const { return &m_coordinator; }
    [[nodiscard]] LiveSessionViewModel *liveSession() const { return &m_liveSession; }
    /// @return the title and QML file of @p screen, as the routing table gives them.
    [[nodiscard]] static QString screenTitle(DetailScreen screen);
    [[nodiscard]] static QString screenSource(DetailScreen screen);
    [[nodiscard]] static QString screenUrl(DetailScreen screen);

    [[nodiscard]] bool liveVisible() const;
    [[nodiscard]] QString liveTitle() const;
    [[nodiscard]] QString liveCandidate() const;

    [[nodiscard]] bool transcriptSearchAvailable() const;
    /// Ctrl+F: shows or hides the live transcript's search, while the transcript shows.
    Q_INVOKABLE void toggleTranscriptSearch();

    [[nodiscard]] QString organizationName() const;

    [[nodiscard]] bool showNewInterview() const { return m_showNewInterview; }
    /// Opens the new-interview sheet with a fresh model, or closes it.
    void setShowNewInterview(bool on);
    /// Opens the new-interview sheet for @p candidate (picked and fixed); null: as the sidebar opens it.
    void showNewInterviewFor(Candidate *candidate);
    [[nodiscard]] NewInterviewViewModel *newInterview() const { return m_newInterview; }
    /// Opens the profile links of the sheets (the desktop's browser in the app).
    void setLinks(UrlOpener *links) { m_links = links; }
    [[nodiscard]] bool showCommandPalette() const { return m_showCommandPalette; }
    /// Opens the palette over the workspace's commands as they are now, or closes it.
    void setShowCommandPalette(bool on);
    /// The sidebar's sections (its model holds them).
    [[nodiscard]] bool showArchived() const { return m_sidebar->showArchived(); }
    void setShowArchived(bool on) { m_sidebar->setShowArchived(on); }
    [[nodiscard]] bool showPostings() const { return m_sidebar->showPostings(); }
    void setShowPostings(bool on) { m_sidebar->setShowPostings(on); }
    [[nodiscard]] int recentVisibleCount() const { return m_sidebar->recentVisibleCount(); }
    void setRecentVisibleCount(int count) { m_sidebar->setRecentVisibleCount(count); }

Q_SIGNALS:
    void selectionChanged();
    void detailChanged();
    void liveChanged();
    void transcriptSearchChanged();
    void organizationChanged();
    void sheetsChanged();
    void sectionsChanged();

private:
    void setSelection(std::optional<SidebarSelection> selection, std::optional<SidebarSelection> previous);
    [[nodiscard]] std::optional<SidebarSelection> resolve(Destination kind, const QString &id) const;
    void coordinatorActiveChanged();
    void coordinatorAnalyzingChanged();
    void organizationSwitched();
    /// Gives @p organization the signed-in user's records (and those of no user) that have
    /// no organization.
    void adoptOrphans(Organization *organization);
    void watchLiveInterview();
    /// Carries out what a screen asked through the navigation.
    void openSheet(WorkspaceNavigation::Sheet sheet, const QString &id);
    /// Keeps the navigation's readings current.
    void updateNavigationSelection();
    void updateNavigationShown();
    void updateNavigationLive();

    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    const AITranslationService &m_translation;
    const JobDescriptionParser &m_jobDescriptions;
    LiveSessionViewModel &m_liveSession;
    QPointer<ModelContext> m_context;
    ScopedRecordLists *m_lists;
    WorkspaceNavigation *m_navigation;
    SidebarViewModel *m_sidebar;
    CommandPalette *m_palette;
    DashboardSheets *m_sheets;
    DeleteConfirmations *m_confirmations;
    ScheduledStart *m_scheduledStart;
    SidebarActions *m_sidebarActions;

    std::optional<SidebarSelection> m_selection;
    std::optional<SidebarSelection> m_previous;
    bool m_wasActive = false;
    bool m_wasAnalyzing = false;
    QPointer<Organization> m_organization;
    QPointer<Interview> m_liveInterview;
    QMetaObject::Connection m_liveInterviewConnection;

    bool m_showNewInterview = false;
    QPointer<NewInterviewViewModel> m_newInterview;
    QPointer<Candidate> m_newInterviewCandidate; ///< the candidate the new-interview sheet is for, if any
    UrlOpener *m_links = nullptr;
    bool m_showCommandPalette = false;
};
