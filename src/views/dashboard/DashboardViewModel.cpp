// SPDX-License-Identifier: MIT
#include "DashboardViewModel.h"

#include "CommandPalette.h"
#include "DashboardCommands.h"
#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "ScheduledStart.h"
#include "ScopedRecordLists.h"
#include "SidebarRowModels.h"
#include "SidebarViewModel.h"
#include "TextPicker.h"
#include "WorkspaceNavigation.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/StoreError.h"
#include "model/User.h"
#include "Utilities/Localization.h"

#include <QLoggingCategory>

// Decides what the workspace's detail column shows, from the current selection and from whether an
// interview is running or being analyzed. Requests arrive through the handlers given to the
// navigation, are resolved to records in the scoped lists, and end in setSelection(), whose
// signals send the new state back to the navigation. The coordinator's signals move the selection
// too: to the live row when an interview starts, and from there to the finished interview once its
// analysis ends. The same object opens the new-interview sheet and the command palette, passes
// other sheets to the sheet table, and moves records without an organization into a newly chosen
// one.
Q_LOGGING_CATEGORY(lcDashboard, "com.velq.ai.dashboard")

namespace {

using Kind = SidebarSelection::Kind;
using Screen = DashboardViewModel::DetailScreen;

/// The detail column's routing table: each screen's title and the QML file that shows it.
/// A screen that arrives replaces its placeholder here.
struct Route
{
    Screen screen;
    const char *english;
    const char *russian;
    const char *source;
    const char *module; ///< the folder of the source's module below qrc:/VELQ/
};

constexpr const char *kPlaceholder = "DashboardDetailPlaceholder.qml";
constexpr const char *kOwn = "Dashboard";

// The NoScreen row has to stay first, because routeOf() falls back to row 0. Titles are read as
// UTF-8 and the source and module as Latin-1, so file and folder names must keep to Latin-1. An
// empty source means there is nothing to load.
constexpr Route kRoutes[] = {
    {Screen::NoScreen, "", "", "", ""},
    {Screen::HomeScreen, "Home", "Главная", "HomeScreen.qml", "Home"},
    {Screen::ReviewScreen, "Review", "Проверка", "ReviewQueueView.qml", "Review"},
    {Screen::CandidatesScreen, "Candidates", "Кандидаты", "AllCandidatesView.qml", "Candidates"},
    {Screen::InterviewsScreen, "Interviews", "Собеседования", "InterviewListView.qml", "Interviews"},
    {Screen::PipelineScreen, "Pipeline", "Воронка", "PipelineView.qml", "Pipeline"},
    {Screen::PastInterviewScreen, "Interview", "Собеседование", "PastInterviewScreen.qml", "PastInterview"},
    {Screen::LiveInterviewScreen, "Live interview", "Собеседование в эфире", "InterviewDetailView.qml", "Live"},
    {Screen::AnalyzingScreen, "Analyzing interview", "Анализ собеседования", "AnalyzingInterviewView.qml", "Live"},
};

// Returns a reference into the constant table, so callers may keep it. A screen without a row gets
// the empty NoScreen row, which gives an empty title, source and URL.
const Route &routeOf(Screen screen)
{
    for (const Route &r : kRoutes) {
        if (r.screen == screen)
            return r;
    }
    return kRoutes[0];
}

/// The back button's title: where it returns to.
QString backTitleFor(Kind kind)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a title. The return after the switch covers values outside the enumeration.
    switch (kind) {
    case Kind::Home: return localizeText(QStringLiteral("Home"), QStringLiteral("Главная"));
    case Kind::Review: return localizeText(QStringLiteral("Review"), QStringLiteral("Проверка"));
    case Kind::AllCandidates: return localizeText(QStringLiteral("Candidates"), QStringLiteral("Кандидаты"));
    case Kind::AllInterviews: return localizeText(QStringLiteral("Interviews"), QStringLiteral("Собеседования"));
    case Kind::ActiveInterview: return localizeText(QStringLiteral("Interview"), QStringLiteral("Собеседование"));
    case Kind::JobPosting: return localizeText(QStringLiteral("Pipeline"), QStringLiteral("Воронка"));
    case Kind::PastInterview: return localizeText(QStringLiteral("Back"), QStringLiteral("Назад"));
    }
    return {};
}

// A record without an owner passes even when nobody is signed in; an owned one needs a signed-in
// user. Identity is compared by persistent ID, so two objects standing for the same user match.
bool ownedByOrUnowned(const User *owner, const User *user)
{
    return !owner || (user && owner->persistentModelID() == user->persistentModelID());
}

// Destinations and kinds are converted with plain casts in both directions, so their numbers must
// agree. Three values are compared here; Review, AllCandidates, AllInterviews and JobPosting are
// not, so a change to either enumeration must keep those aligned by hand.
static_assert(int(WorkspaceNavigation::Destination::Home) == int(Kind::Home)
              && int(WorkspaceNavigation::Destination::ActiveInterview) == int(Kind::ActiveInterview)
              && int(WorkspaceNavigation::Destination::PastInterview) == int(Kind::PastInterview),
              "the navigation's destinations are the selection's kinds");

} // namespace

// The construction order matters, since later helpers take references to earlier ones.
// m_wasActive, m_wasAnalyzing and m_organization start from the present state, so the handlers
// below react to changes alone: an organization already active here does not count as a switch.
DashboardViewModel::DashboardViewModel(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                                       const AITranslationService &translation,
                                       const JobDescriptionParser &jobDescriptions, LiveSessionViewModel &liveSession,
                                       QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_translation(translation)
    , m_jobDescriptions(jobDescriptions)
    , m_liveSession(liveSession)
    , m_context(&context)
    , m_wasActive(coordinator.isActive())
    , m_wasAnalyzing(coordinator.isAnalyzing())
    , m_organization(auth.activeOrganization())
{
    // Records join a newly chosen organization before the lists are made for it.
    connect(&m_auth, &AuthService::activeOrganizationChanged, this, &DashboardViewModel::organizationSwitched);
    // Made before the navigation, sidebar, sheets, confirmations and scheduled start, which are
    // all handed a reference to it.
    m_lists = new ScopedRecordLists(context, auth, this);
    // The navigation follows the selection, the detail column and the live row before any
    // screen does.
    m_navigation = new WorkspaceNavigation(*m_lists, auth, coordinator, context, translation, this);
    // Qt calls directly connected slots in the order they were connected. A slot connected to
    // these signals later therefore finds the navigation already up to date.
    connect(this, &DashboardViewModel::selectionChanged, this, &DashboardViewModel::updateNavigationSelection);
    connect(this, &DashboardViewModel::detailChanged, this, &DashboardViewModel::updateNavigationShown);
    connect(this, &DashboardViewModel::liveChanged, this, &DashboardViewModel::updateNavigationLive);
    m_sidebar = new SidebarViewModel(*m_lists, m_navigation, this);
    connect(m_sidebar, &SidebarViewModel::sectionsChanged, this, &DashboardViewModel::sectionsChanged);
    m_palette = new CommandPalette(this);
    m_sheets = new DashboardSheets(*this, auth, context, *m_lists, this);
    m_confirmations = new DeleteConfirmations(auth, coordinator, context, *m_lists, this);
    m_scheduledStart = new ScheduledStart(auth, coordinator, context, *m_lists, this);
    connect(m_palette, &CommandPalette::dismissRequested, this, [this] { setShowCommandPalette(false); });
    m_sidebarActions = new SidebarActions(*m_sidebar, *m_navigation, *m_confirmations, auth, coordinator, context, this);
    // The actions need the sidebar in their constructor, so the sidebar can receive them only
    // afterwards.
    m_sidebar->setActions(m_sidebarActions);
    // The navigation was made before the objects these handlers use, so it gets them last. Each
    // lambda captures this and reads the member when called, not when it is set up.
    WorkspaceNavigation::Handlers handlers;
    // With remember set, the current selection becomes the place to go back to; without it, the
    // stored one is dropped. Going from Candidates to an interview with remember gives a back step
    // to Candidates.
    handlers.select = [this](WorkspaceNavigation::Destination kind, const QString &id, bool remember) {
        if (remember)
            navigateTo(static_cast<Destination>(kind), id);
        else
            pickDestination(static_cast<Destination>(kind), id);
    };
    handlers.back = [this] { back(); };
    handlers.openSheet = [this](WorkspaceNavigation::Sheet sheet, const QString &id) { openSheet(sheet, id); };
    handlers.setInterviewArchived = [this](const QString &id, bool archived) {
        return m_sidebarActions->setInterviewArchived(id, archived);
    };
    handlers.requestDeleteInterview = [this](const QString &id) { return m_sidebarActions->requestDeleteInterview(id); };
    handlers.startScheduledInterview = [this](const QString &id) { m_scheduledStart->startInterview(id); };
    handlers.requestDeleteCandidate = [this](const QString &id) { return m_confirmations->askToDeleteCandidate(id); };
    m_navigation->setHandlers(std::move(handlers));

    // detailScreen() depends on whether the selected record is still in the lists, so the detail
    // can change while the selection stays the same. An interview that has left the lists turns
    // its screen into NoScreen.
    connect(m_sidebar, &SidebarViewModel::snapshotChanged, this, &DashboardViewModel::detailChanged);
    connect(&m_coordinator, &InterviewCoordinator::isActiveChanged, this, &DashboardViewModel::coordinatorActiveChanged);
    connect(&m_coordinator, &InterviewCoordinator::isAnalyzingChanged, this,
            &DashboardViewModel::coordinatorAnalyzingChanged);
    connect(&m_coordinator, &InterviewCoordinator::currentInterviewChanged, this,
            &DashboardViewModel::watchLiveInterview);
    connect(&m_liveSession, &LiveSessionViewModel::selectedTabChanged, this,
            &DashboardViewModel::transcriptSearchChanged);
    // Titles are localized each time they are read, not stored. Announcing these changes makes
    // bindings read them again, and also sends the live title to the navigation anew.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        Q_EMIT selectionChanged();
        Q_EMIT detailChanged();
        Q_EMIT liveChanged();
        Q_EMIT organizationChanged();
    });
    // The connections above report later changes only, so the state at construction is passed on
    // by hand.
    watchLiveInterview();
    updateNavigationSelection();
    updateNavigationShown();
    updateNavigationLive();
}

DashboardViewModel::~DashboardViewModel() = default;

// --- navigation -------------------------------------------------------------------------------

void DashboardViewModel::openSheet(WorkspaceNavigation::Sheet sheet, const QString &id)
{
    // The new-interview sheet is the workspace's own, shown over any other; the rest are
    // the sheet table's.
    if (sheet != WorkspaceNavigation::Sheet::NewInterview) {
        m_sheets->open(sheet, id);
        return;
    }
    // The lookup runs in the candidate list, which is what the cast to Candidate relies on. An ID
    // that matches nothing gives null, and the sheet then opens without a candidate. With an empty
    // ID a sheet that is already open stays as it is, candidate included.
    if (!id.isEmpty())
        showNewInterviewFor(static_cast<Candidate *>(m_lists->findByText(m_lists->candidateModel(), id)));
    else
        setShowNewInterview(true);
}

void DashboardViewModel::updateNavigationSelection()
{
    // Without a selection, selectionKind() answers with the kind of a default SidebarSelection.
    // The flag is what lets the navigation tell that apart from a real choice.
    m_navigation->setSelection(hasSelection(), static_cast<WorkspaceNavigation::Destination>(selectionKind()),
                               selectionId());
}

void DashboardViewModel::updateNavigationShown()
{
    Interview *shown = nullptr;
    // PastInterviewScreen is returned only when a selection exists and its interview was found, so
    // m_selection can be dereferenced here.
    if (detailScreen() == Screen::PastInterviewScreen)
        shown = m_lists->interview(m_selection->id);
    m_navigation->setShownInterview(shown);
}

void DashboardViewModel::updateNavigationLive()
{
    m_navigation->setLive(liveVisible(), liveTitle(), liveCandidate());
}

// --- selection ------------------------------------------------------------------------------

DashboardViewModel::Destination DashboardViewModel::selectionKind() const
{
    return static_cast<Destination>(m_selection.value_or(SidebarSelection{}).kind);
}

QString DashboardViewModel::selectionId() const
{
    // Kinds that stand for no record carry an invalid ID, which becomes an empty string.
    return m_selection && m_selection->id.isValid() ? m_selection->id.toString() : QString();
}

void DashboardViewModel::setSelection(std::optional<SidebarSelection> selection,
                                      std::optional<SidebarSelection> previous)
{
    // Both values are compared because either can change alone. Picking the interview that is
    // already shown leaves the selection equal but drops the previous one, and the back button has
    // to hear of it. Both members are set before the first signal, so slots see a consistent pair.
    if (m_selection == selection && m_previous == previous)
        return;
    m_selection = selection;
    m_previous = previous;
    Q_EMIT selectionChanged();
    Q_EMIT detailChanged();
}

void DashboardViewModel::pick(const SidebarSelection &target) { setSelection(target, std::nullopt); }
// The three moves differ in what they leave to go back to: pick() leaves nothing, navigate() the
// selection being left, jump() whatever was there before. setSelection() takes copies, so
// m_selection can be passed as the previous value although it is overwritten inside.
void DashboardViewModel::navigate(const SidebarSelection &target) { setSelection(target, m_selection); }
void DashboardViewModel::jump(const SidebarSelection &target) { setSelection(target, m_previous); }

// History is one step deep. Going back clears the previous selection, so a second call does
// nothing.
void DashboardViewModel::back()
{
    if (!m_previous)
        return;
    setSelection(m_previous, std::nullopt);
}

// For a job posting or a finished interview the ID must name a record in the scoped list;
// otherwise the result is empty and callers leave the selection alone. Other kinds ignore the ID.
std::optional<SidebarSelection> DashboardViewModel::resolve(Destination kind, const QString &id) const
{
    const auto k = static_cast<Kind>(kind);
    if (k == Kind::JobPosting || k == Kind::PastInterview) {
        const LiveQueryModel *list = k == Kind::JobPosting ? m_lists->jobPostingModel() : m_lists->interviewModel();
        const PersistentModel *record = m_lists->findByText(list, id);
        if (!record)
            return std::nullopt;
        return SidebarSelection{k, record->persistentModelID()};
    }
    return SidebarSelection{k, {}};
}

void DashboardViewModel::pickDestination(Destination kind, const QString &id)
{
    if (const auto target = resolve(kind, id))
        pick(*target);
}

void DashboardViewModel::navigateTo(Destination kind, const QString &id)
{
    if (const auto target = resolve(kind, id))
        navigate(*target);
}

void DashboardViewModel::jumpTo(Destination kind)
{
    if (const auto target = resolve(kind, {}))
        jump(*target);
}

// A previous selection can exist while no back step is offered. Say an interview was opened from a
// pipeline and a live one starts: the jump to the live row keeps the pipeline as previous, but
// this answers false there. When the analysis ends and the finished interview is selected, it
// answers true again and back() returns to the pipeline.
bool DashboardViewModel::canGoBack() const
{
    return m_previous && m_selection
        && (m_selection->kind == Kind::JobPosting || m_selection->kind == Kind::PastInterview);
}

QString DashboardViewModel::backTitle() const
{
    return m_previous ? backTitleFor(m_previous->kind) : QString();
}

// --- detail column ----------------------------------------------------------------------------

DashboardViewModel::DetailScreen DashboardViewModel::detailScreen() const
{
    // The order of the checks decides. Analysis comes before the running interview, but only on
    // the live row. A running interview also fills the column when nothing is selected. Any other
    // selection keeps its own screen, so an interview can run while the user looks at Candidates.
    const bool liveSelected = m_selection && m_selection->kind == Kind::ActiveInterview;
    if (m_coordinator.isAnalyzing() && liveSelected)
        return Screen::AnalyzingScreen;
    if (m_coordinator.isActive() && (liveSelected || !m_selection))
        return Screen::LiveInterviewScreen;
    if (!m_selection)
        return Screen::HomeScreen;
    switch (m_selection->kind) {
    case Kind::Home: return Screen::HomeScreen;
    case Kind::Review: return Screen::ReviewScreen;
    case Kind::AllCandidates: return Screen::CandidatesScreen;
    case Kind::AllInterviews: return Screen::InterviewsScreen;
    // Reached when the live row is selected but nothing is running or being analyzed.
    case Kind::ActiveInterview: return Screen::NoScreen;
    // A record that has gone from the lists gives NoScreen. detailSubject() and
    // updateNavigationShown() rely on this lookup before they use the record.
    case Kind::JobPosting: return m_lists->jobPosting(m_selection->id) ? Screen::PipelineScreen : Screen::NoScreen;
    case Kind::PastInterview: return m_lists->interview(m_selection->id) ? Screen::PastInterviewScreen : Screen::NoScreen;
    }
    return Screen::NoScreen;
}

QString DashboardViewModel::screenTitle(DetailScreen screen)
{
    const Route &r = routeOf(screen);
    return localizeText(QString::fromUtf8(r.english), QString::fromUtf8(r.russian));
}

QString DashboardViewModel::screenSource(DetailScreen screen)
{
    return QString::fromLatin1(routeOf(screen).source);
}

QString DashboardViewModel::detailTitle() const { return screenTitle(detailScreen()); }

QString DashboardViewModel::detailSubject() const
{
    // The two record screens are returned only after their record was found, so the lookups below
    // are dereferenced without another check.
    const DetailScreen screen = detailScreen();
    if (screen == Screen::PipelineScreen)
        return m_lists->jobPosting(m_selection->id)->title();
    if (screen == Screen::PastInterviewScreen)
        return interviewRowTitle(m_lists->interview(m_selection->id)->title());
    return {};
}

QString DashboardViewModel::detailSource() const { return screenSource(detailScreen()); }

QString DashboardViewModel::screenUrl(DetailScreen screen)
{
    const Route &r = routeOf(screen);
    // NoScreen has no source; without this test it would yield a path with empty parts. For
    // HomeScreen, module Home and source HomeScreen.qml are joined below the VELQ prefix.
    if (!*r.source)
        return {};
    return QStringLiteral("qrc:/VELQ/%1/%2").arg(QString::fromLatin1(r.module), QString::fromLatin1(r.source));
}

QString DashboardViewModel::detailUrl() const { return screenUrl(detailScreen()); }

QVariantMap DashboardViewModel::detailProperties() const
{
    if (routeOf(detailScreen()).module == kOwn)
        return {{QStringLiteral("dashboard"), QVariant::fromValue(const_cast<DashboardViewModel *>(this))}};
    QVariantMap properties{{QStringLiteral("navigation"), QVariant::fromValue(m_navigation)}};
    // The live screens and a finished interview's transcript show the live session's choices.
    if (detailScreen() == Screen::LiveInterviewScreen || detailScreen() == Screen::PastInterviewScreen)
        properties.insert(QStringLiteral("session"), QVariant::fromValue(&m_liveSession));
    return properties;
}

// --- live interview ---------------------------------------------------------------------------

void DashboardViewModel::coordinatorActiveChanged()
{
    const bool active = m_coordinator.isActive();
    // A repeated signal with the same value stops here, so it cannot pull the user back to the
    // live row after they have moved elsewhere.
    if (active == m_wasActive)
        return;
    m_wasActive = active;
    // A stop leaves the selection on the live row, where the analysis screen can take over. A
    // start uses jump(), which keeps the stored back step.
    if (active)
        jump(SidebarSelection{Kind::ActiveInterview, {}});
    // Needed even after a jump: setSelection() emits nothing when the live row was already
    // selected with the same previous one, and on a stop nothing above has announced the change.
    Q_EMIT liveChanged();
    Q_EMIT detailChanged();
    Q_EMIT transcriptSearchChanged();
}

void DashboardViewModel::coordinatorAnalyzingChanged()
{
    const bool analyzing = m_coordinator.isAnalyzing();
    if (analyzing == m_wasAnalyzing)
        return;
    m_wasAnalyzing = analyzing;
    // The selection moves on only if the user is still on the live row and no new interview is
    // running. Someone who went to Review meanwhile stays there. Without a completed interview the
    // way leads to Home.
    if (!analyzing && !m_coordinator.isActive() && m_selection
        && m_selection->kind == Kind::ActiveInterview) {
        const Interview *finished = m_coordinator.completedInterview();
        jump(finished ? SidebarSelection{Kind::PastInterview, finished->persistentModelID()}
                      : SidebarSelection{Kind::Home, {}});
    }
    Q_EMIT detailChanged();
}

void DashboardViewModel::watchLiveInterview()
{
    // Drops the link to the former interview, whose changes would otherwise still announce the
    // live row. On the first call the handle is empty and disconnecting it has no effect.
    disconnect(m_liveInterviewConnection);
    m_liveInterview = m_coordinator.currentInterview();
    if (m_liveInterview)
        m_liveInterviewConnection = connect(m_liveInterview, &PersistentModel::changed, this, &DashboardViewModel::liveChanged);
    Q_EMIT liveChanged();
}

bool DashboardViewModel::liveVisible() const { return m_coordinator.isActive() && m_coordinator.currentInterview(); }

QString DashboardViewModel::liveTitle() const
{
    const Interview *live = m_coordinator.currentInterview();
    return live ? interviewRowTitle(live->title()) : QString();
}

QString DashboardViewModel::liveCandidate() const
{
    const Interview *live = m_coordinator.currentInterview();
    return live ? liveRowCandidate(live->candidateName()) : QString();
}

bool DashboardViewModel::transcriptSearchAvailable() const
{
    return m_coordinator.isActive() && m_liveSession.selectedTab() == int(InterviewCoordinator::DetailTab::Transcript);
}

void DashboardViewModel::toggleTranscriptSearch()
{
    // Checked again here, so a call made outside the live transcript tab changes nothing.
    if (transcriptSearchAvailable())
        m_liveSession.toggleTranscriptSearch();
}

// --- organization -----------------------------------------------------------------------------

QString DashboardViewModel::organizationName() const
{
    const Organization *org = m_auth.activeOrganization();
    // Passing no value keeps the absence of an organization distinct from an organization whose
    // name is empty.
    return organizationDisplayName(org ? std::optional<QString>(org->name()) : std::nullopt);
}

void DashboardViewModel::organizationSwitched()
{
    Organization *organization = m_auth.activeOrganization();
    if (organization == m_organization)
        return;
    // Stored before the records are moved, so a repeated signal for the same organization returns
    // above. Switching to none moves no records but is still announced.
    m_organization = organization;
    if (organization)
        adoptOrphans(organization);
    Q_EMIT organizationChanged();
}

void DashboardViewModel::adoptOrphans(Organization *organization)
{
    if (!m_context)
        return;
    // Only the signed-in user's records (and those of nobody) join: a store shared by several
    // accounts keeps each one's records out of the others' organizations.
    const User *user = m_auth.currentUser();
    // The three passes run in turn inside one try block. If reading the interviews fails, postings
    // already moved keep their new organization and the folders are not reached. Records that have
    // an organization are skipped, so a later run picks up just what is left.
    try {
        for (JobPosting *posting : m_context->fetch<JobPosting>({.sortBy = [](const JobPosting &a, const JobPosting &b) {
                 return a.createdAt() > b.createdAt();
             }})) {
            // A posting of the signed-in user or of nobody joins; one owned by another user, or
            // already in an organization, stays as it is. With nobody signed in, only ownerless
            // postings join.
            if (!posting->organization() && ownedByOrUnowned(posting->user(), user))
                posting->setOrganization(organization);
        }
        for (Interview *interview : m_context->fetch<Interview>({.sortBy = [](const Interview &a, const Interview &b) {
                 return a.createdAt() > b.createdAt();
             }})) {
            if (!interview->organization() && ownedByOrUnowned(interview->user(), user))
                interview->setOrganization(organization);
        }
        for (InterviewFolder *folder : m_context->fetch<InterviewFolder>(
                 {.sortBy = [](const InterviewFolder &a, const InterviewFolder &b) { return a.sortOrder() < b.sortOrder(); }})) {
            if (!folder->organization() && ownedByOrUnowned(folder->user(), user))
                folder->setOrganization(organization);
        }
    } catch (const StoreError &e) {
        qCWarning(lcDashboard, "Records without an organization could not be read: %s", qPrintable(e.description()));
    }
}

// --- sheets and sections ----------------------------------------------------------------------

void DashboardViewModel::setShowNewInterview(bool on)
{
    if (m_showNewInterview == on)
        return;
    m_showNewInterview = on;
    // Forgotten on closing, so that the next plain opening does not inherit the candidate of the
    // last one.
    if (!on)
        m_newInterviewCandidate = nullptr;
    if (on && m_context) {
        // Each opening starts afresh. The previous sheet's model is let go only now: the
        // closing sheet may read it until it is gone.
        if (m_newInterview)
            m_newInterview->deleteLater();
        NewInterviewSettings settings;
        settings.links = m_links;
        // The candidate is read here, once, so it must be set before the sheet is switched on.
        m_newInterview = new NewInterviewViewModel(m_auth, m_coordinator, *m_context, m_newInterviewCandidate, settings, this);
        // A started interview closes the sheet; the live interview then takes the selection.
        connect(m_newInterview, &NewInterviewViewModel::dismissRequested, this, [this] { setShowNewInterview(false); });
    }
    Q_EMIT sheetsChanged();
}

void DashboardViewModel::showNewInterviewFor(Candidate *candidate)
{
    // A sheet open for another candidate starts afresh for this one.
    if (m_showNewInterview && m_newInterviewCandidate != candidate)
        setShowNewInterview(false);
    // Must come after the close above, which clears the candidate, and before the opening below,
    // which reads it. Open for A and asked for B: the close drops A, B is stored, and a new model
    // is made for B. Asked again for A, the open sheet and its model stay.
    m_newInterviewCandidate = candidate;
    setShowNewInterview(true);
}

void DashboardViewModel::setShowCommandPalette(bool on)
{
    if (m_showCommandPalette == on)
        return;
    m_showCommandPalette = on;
    // The commands are collected at each opening, and handed over before sheetsChanged tells the
    // view to show the palette.
    if (on)
        m_palette->open(dashboardCommands(*this));
    Q_EMIT sheetsChanged();
}

