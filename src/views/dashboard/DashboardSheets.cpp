// SPDX-License-Identifier: MIT
#include "DashboardSheets.h"

#include "export/ExportError.h"
#include "export/ExportRecordBuilder.h"
#include "export/pdf/PdfReport.h"
#include "export/pdf/PdfReportError.h"

#include "CommunicationServices.h"
#include "DashboardViewModel.h"
#include "FolderSheetViewModel.h"
#include "InboxImportViewModel.h"
#include "integrations/InboxService.h"
#include "model/JobPosting.h"
#include "ScopedRecordLists.h"
#include "TextPicker.h"
#include "ai/JobDescriptionParser.h"
#include "auth/AuthService.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"

namespace {

using Sheet = DashboardSheets::Sheet;

/// The sheet table: each sheet's title and the QML file that shows it. A sheet that arrives
/// replaces its placeholder here.
struct SheetRoute
{
    Sheet sheet;
    const char *english;
    const char *russian;
    const char *source;
    const char *module; ///< the folder of the source's module below qrc:/VELQ/
};

constexpr SheetRoute kSheets[] = {
    {Sheet::NoSheet, "", "", "", ""},
    {Sheet::NewJobPosting, "New Role", "Новая роль", "NewJobPostingSheet.qml", "Roles"},
    {Sheet::NewFolder, "New Folder", "Новая папка", "FolderSheet.qml", "Workspace"},
    {Sheet::RenameFolder, "Rename Folder", "Переименовать папку", "FolderSheet.qml", "Workspace"},
    {Sheet::NewOrganization, "New Organization", "Новая организация", "OrganizationSheet.qml", "Organization"},
    {Sheet::EditOrganization, "Edit Organization", "Изменить организацию", "OrganizationSheet.qml", "Organization"},
    {Sheet::ExportInterview, "Export Interview", "Экспорт собеседования", "InterviewExportSheet.qml", "Export"},
    {Sheet::InboxImport, "Import Candidates", "Импорт кандидатов", "InboxImportSheet.qml", "Inbox"},
    {Sheet::ComposeEmail, "Compose Email", "Составить письмо", "EmailComposerSheet.qml", "Communication"},
    {Sheet::HandOffCandidate, "Handoff Summary", "Сводка для передачи", "HandoffSummarySheet.qml", "Communication"},
    {Sheet::AddCandidate, "Add Candidate", "Добавить кандидата", "AddCandidateSheetView.qml", "AddCandidate"},
    {Sheet::CandidateComparison, "Candidate Comparison", "Сравнение кандидатов", "CandidateComparison.qml", "Comparison"},
    {Sheet::CandidateDetail, "Candidate", "Кандидат", "CandidateDetailSheet.qml", "CandidateDetail"},
    {Sheet::PrepGuide, "Interview Prep", "Подготовка к собеседованию", "DashboardPrepGuideSheet.qml", "Dashboard"},
    {Sheet::CandidateReport, "Candidate Report", "Отчёт о кандидате", "DashboardCandidateReportSheet.qml", "Dashboard"},
    {Sheet::RescheduleInterview, "Reschedule Interview", "Перенести собеседование", "RescheduleSheet.qml", "Reschedule"},
};

const SheetRoute &sheetRouteOf(Sheet sheet)
{
    for (const SheetRoute &r : kSheets) {
        if (r.sheet == sheet)
            return r;
    }
    return kSheets[0];
}

} // namespace

DashboardSheets::DashboardSheets(DashboardViewModel &dashboard, AuthService &auth, ModelContext &context,
                                 ScopedRecordLists &lists, QObject *parent)
    : QObject(parent)
    , m_dashboard(dashboard)
    , m_auth(auth)
    , m_context(&context)
    , m_lists(lists)
{
    connect(&m_dashboard, &DashboardViewModel::sheetsChanged, this, &DashboardSheets::update);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &DashboardSheets::titleChanged);
}

DashboardSheets::~DashboardSheets() = default;

namespace {

/// The candidate whose identifier reads @p id, or null.
Candidate *candidateWithId(ModelContext *context, const QString &id)
{
    if (!context || id.isEmpty())
        return nullptr;
    for (Candidate *c : context->fetch<Candidate>()) {
        if (!c->isDeleted() && c->persistentModelID().toString() == id)
            return c;
    }
    return nullptr;
}

} // namespace

void DashboardSheets::setEmailToCompose(Candidate *candidate, std::optional<EmailIntent> intent)
{
    m_showComposer = true;
    m_emailCandidate = candidate;
    m_emailIntent = candidate ? intent : std::nullopt;
    // Each request opens a fresh composer.
    m_shown = Sheet::NoSheet;
    update();
}

void DashboardSheets::composeEmail(const QString &candidateId, EmailIntent intent)
{
    Candidate *candidate = candidateWithId(m_context, candidateId);
    setEmailToCompose(candidate, candidate ? std::optional(intent) : std::nullopt);
}

void DashboardSheets::setCandidateToHandOff(Candidate *candidate)
{
    // Only a candidate whose role belongs to an organization can be handed to its team.
    const JobPosting *posting = candidate ? candidate->jobPosting() : nullptr;
    if (candidate && (!posting || !posting->organization()))
        return;
    if (m_candidateToHandOff == candidate)
        return;
    m_candidateToHandOff = candidate;
    update();
}

void DashboardSheets::handOffCandidate(const QString &candidateId)
{
    if (Candidate *candidate = candidateWithId(m_context, candidateId))
        setCandidateToHandOff(candidate);
}


namespace {

/// The PDF report of an interview: its record is taken on the main thread, the pages are
/// drawn on a worker.
InterviewExportSheetModel::PdfRendering pdfReportRendering()
{
    return [](const Interview &interview) -> std::function<QByteArray()> {
        ExportableInterview record = InterviewExport::makeExportableInterview(interview);
        return [record = std::move(record)] {
            try {
                return PdfReport::render(record, Clock::system());
            } catch (const PdfReportError &error) {
                throw ExportError(ExportError::Kind::RenderFailed, error.message());
            }
        };
    };
}

} // namespace

void DashboardSheets::setShowNewFolder(bool on)
{
    if (m_showNewFolder == on)
        return;
    m_showNewFolder = on;
    update();
}

void DashboardSheets::setShowNewOrganization(bool on)
{
    if (m_showNewOrganization == on)
        return;
    m_showNewOrganization = on;
    update();
}

void DashboardSheets::setShowAddCandidate(bool on)
{
    if (m_showAddCandidate == on)
        return;
    m_showAddCandidate = on;
    if (!on)
        m_addCandidateRole = nullptr;
    update();
}

void DashboardSheets::addCandidateFor(const QString &postingId)
{
    m_addCandidateRole = static_cast<JobPosting *>(m_lists.findByText(m_lists.jobPostingModel(), postingId));
    m_showAddCandidate = true;
    update();
}

void DashboardSheets::setFolderToRename(InterviewFolder *folder)
{
    if (m_folderToRename == folder)
        return;
    m_folderToRename = folder;
    update();
}

void DashboardSheets::setOrganizationToEdit(Organization *organization)
{
    if (m_organizationToEdit == organization)
        return;
    m_organizationToEdit = organization;
    update();
}

void DashboardSheets::setInterviewToExport(Interview *interview)
{
    if (m_interviewToExport == interview)
        return;
    m_interviewToExport = interview;
    update();
}

void DashboardSheets::setShowInboxImport(bool on)
{
    on = on && m_inbox;
    if (m_showInboxImport == on)
        return;
    m_showInboxImport = on;
    update();
}

void DashboardSheets::setInboxService(InboxService *service)
{
    if (m_inbox == service)
        return;
    m_inbox = service;
    if (!service)
        m_showInboxImport = false;
    update();
    Q_EMIT sheetChanged();
}

void DashboardSheets::renameFolder(const QString &id)
{
    if (auto *folder = static_cast<InterviewFolder *>(m_lists.findByText(m_lists.folderModel(), id)))
        setFolderToRename(folder);
}

void DashboardSheets::editOrganization(const QString &id)
{
    const User *user = m_auth.currentUser();
    if (!user)
        return;
    for (Organization *organization : user->organizations()) {
        if (!organization->isDeleted() && organization->persistentModelID().toString() == id) {
            setOrganizationToEdit(organization);
            return;
        }
    }
}

void DashboardSheets::exportInterview(const QString &id)
{
    if (auto *interview = static_cast<Interview *>(m_lists.findByText(m_lists.interviewModel(), id)))
        setInterviewToExport(interview);
}

void DashboardSheets::showCandidate(const QString &id)
{
    if (auto *candidate = static_cast<Candidate *>(m_lists.findByText(m_lists.candidateModel(), id)))
        setCandidateToShow(candidate);
}

void DashboardSheets::setCandidateToShow(Candidate *candidate)
{
    if (m_candidateToShow == candidate)
        return;
    m_candidateToShow = candidate;
    update();
}

void DashboardSheets::compareCandidates(const QString &postingId, const QStringList &candidateIds)
{
    auto *posting = static_cast<JobPosting *>(m_lists.findByText(m_lists.jobPostingModel(), postingId));
    // A list that names no role (the candidate list's selection) is compared against the
    // first candidate's role.
    QStringList ids = candidateIds;
    if (!posting && !postingId.isEmpty())
        ids.prepend(postingId);
    QList<QPointer<Candidate>> candidates;
    for (const QString &id : ids) {
        if (auto *candidate = static_cast<Candidate *>(m_lists.findByText(m_lists.candidateModel(), id)))
            candidates.append(candidate);
    }
    if (!posting && !candidates.isEmpty())
        posting = candidates.constFirst()->jobPosting();
    if (!posting && candidates.isEmpty())
        return;
    // When the first candidate has no role to compare against, the comparison still opens,
    // empty, and says why: a press that shows nothing looks broken.
    m_comparisonPosting = posting;
    m_comparisonWithoutRole = !posting;
    m_comparedCandidates = posting ? candidates : QList<QPointer<Candidate>>();
    m_showComparison = true;
    // A comparison asked for again starts afresh.
    m_shown = Sheet::NoSheet;
    update();
}

void DashboardSheets::prepareCandidate(const QString &id)
{
    if (auto *candidate = static_cast<Candidate *>(m_lists.findByText(m_lists.candidateModel(), id)))
        setCandidateToPrepare(candidate);
}

void DashboardSheets::setCandidateToPrepare(Candidate *candidate)
{
    // A prep guide is written for a role: a candidate without one has nothing to prepare for.
    if (candidate && !candidate->jobPosting())
        return;
    if (m_candidateToPrepare == candidate)
        return;
    m_candidateToPrepare = candidate;
    update();
}

void DashboardSheets::reportOnCandidate(const QString &id)
{
    if (auto *candidate = static_cast<Candidate *>(m_lists.findByText(m_lists.candidateModel(), id)))
        setCandidateToReport(candidate);
}

void DashboardSheets::setCandidateToReport(Candidate *candidate)
{
    if (m_candidateToReport == candidate)
        return;
    m_candidateToReport = candidate;
    update();
}

void DashboardSheets::rescheduleInterview(const QString &id)
{
    auto *interview = static_cast<Interview *>(m_lists.findByText(m_lists.interviewModel(), id));
    if (!interview || interview->isArchived() || m_interviewToReschedule == interview)
        return;
    m_interviewToReschedule = interview;
    update();
}

Sheet DashboardSheets::sheet() const { return m_shown; }
QString DashboardSheets::source() const { return sheetSource(m_shown); }

QString DashboardSheets::url() const { return sheetUrl(m_shown); }

QString DashboardSheets::sheetUrl(Sheet sheet)
{
    const SheetRoute &r = sheetRouteOf(sheet);
    if (!*r.source)
        return {};
    return QStringLiteral("qrc:/VELQ/%1/%2").arg(QString::fromLatin1(r.module), QString::fromLatin1(r.source));
}

QString DashboardSheets::title() const { return sheetTitle(m_shown); }

QString DashboardSheets::sheetSource(Sheet sheet) { return QString::fromLatin1(sheetRouteOf(sheet).source); }

QString DashboardSheets::sheetTitle(Sheet sheet)
{
    const SheetRoute &r = sheetRouteOf(sheet);
    return localizeText(QString::fromUtf8(r.english), QString::fromUtf8(r.russian));
}

QObject *DashboardSheets::sheetModel()
{
    if (m_shown == Sheet::NewFolder || m_shown == Sheet::RenameFolder)
        return m_folderSheet;
    if (m_shown == Sheet::NewJobPosting)
        return m_roleSheet;
    if (m_shown == Sheet::NewOrganization || m_shown == Sheet::EditOrganization)
        return m_organizationSheet;
    if (m_shown == Sheet::ExportInterview)
        return m_exportSheet;
    if (m_shown == Sheet::InboxImport)
        return m_inboxSheet;
    if (m_shown == Sheet::ComposeEmail)
        return m_composerSheet;
    if (m_shown == Sheet::HandOffCandidate)
        return m_handoffSheet;
    if (m_shown == Sheet::AddCandidate)
        return m_addCandidateSheet;
    if (m_shown == Sheet::CandidateDetail)
        return m_candidateSheet;
    if (m_shown == Sheet::CandidateComparison)
        return m_comparisonSheet;
    if (m_shown == Sheet::PrepGuide)
        return m_prepGuideSheet;
    if (m_shown == Sheet::CandidateReport)
        return m_reportSheet;
    if (m_shown == Sheet::RescheduleInterview)
        return m_rescheduleSheet;
    return m_shown == Sheet::NoSheet ? nullptr : this;
}

void DashboardSheets::update()
{
    Sheet next = Sheet::NoSheet;
    QObject *record = nullptr;
    if (m_dashboard.showNewJobPosting()) {
        next = Sheet::NewJobPosting;
    } else if (m_showNewFolder) {
        next = Sheet::NewFolder;
    } else if (m_folderToRename) {
        next = Sheet::RenameFolder;
        record = m_folderToRename;
    } else if (m_showNewOrganization) {
        next = Sheet::NewOrganization;
    } else if (m_organizationToEdit) {
        next = Sheet::EditOrganization;
        record = m_organizationToEdit;
    } else if (m_interviewToExport) {
        next = Sheet::ExportInterview;
        record = m_interviewToExport;
    } else if (m_showInboxImport) {
        next = Sheet::InboxImport;
    } else if (m_interviewToReschedule && !m_interviewToReschedule->isDeleted()) {
        next = Sheet::RescheduleInterview;
        record = m_interviewToReschedule;
    } else if (m_showComposer) {
        next = Sheet::ComposeEmail;
        record = m_emailCandidate;
    } else if (m_candidateToHandOff) {
        next = Sheet::HandOffCandidate;
        record = m_candidateToHandOff;
    } else if (m_candidateToPrepare && !m_candidateToPrepare->isDeleted()) {
        next = Sheet::PrepGuide;
        record = m_candidateToPrepare;
    } else if (m_candidateToReport && !m_candidateToReport->isDeleted()) {
        next = Sheet::CandidateReport;
        record = m_candidateToReport;
    } else if (m_showAddCandidate) {
        next = Sheet::AddCandidate;
        record = m_addCandidateRole;
    } else if (m_showComparison && (m_comparisonPosting || m_comparisonWithoutRole)) {
        next = Sheet::CandidateComparison;
        record = m_comparisonPosting;
    } else if (m_candidateToShow && !m_candidateToShow->isDeleted()) {
        next = Sheet::CandidateDetail;
        record = m_candidateToShow;
    }
    if (next == m_shown && record == m_shownRecord)
        return;
    m_shown = next;
    m_shownRecord = record;
    // Each sheet starts afresh; the previous model goes only now, the closing sheet may
    // still read it.
    if (m_folderSheet)
        m_folderSheet->deleteLater();
    m_folderSheet = nullptr;
    if (m_roleSheet)
        m_roleSheet->deleteLater();
    m_roleSheet = nullptr;
    if (m_organizationSheet)
        m_organizationSheet->deleteLater();
    m_organizationSheet = nullptr;
    if (m_exportSheet)
        m_exportSheet->deleteLater();
    m_exportSheet = nullptr;
    if (m_inboxSheet)
        m_inboxSheet->deleteLater();
    m_inboxSheet = nullptr;
    if (m_composerSheet)
        m_composerSheet->deleteLater();
    m_composerSheet = nullptr;
    if (m_handoffSheet)
        m_handoffSheet->deleteLater();
    m_handoffSheet = nullptr;
    if (m_rescheduleSheet)
        m_rescheduleSheet->deleteLater();
    m_rescheduleSheet = nullptr;
    if (next == Sheet::RescheduleInterview && m_context) {
        const CommunicationServices *installed = CommunicationServices::installed();
        RescheduleSheetViewModel::Services services{*m_context, m_lists, m_auth, Clock::system(),
                                                    installed ? installed->calendar : nullptr,
                                                    installed ? installed->calendarConsent : nullptr, std::nullopt};
        Interview *interview = m_interviewToReschedule;
        m_rescheduleSheet = new RescheduleSheetViewModel(
            services, interview, interview->scheduledAt().value_or(Clock::system().now()), this);
        connect(m_rescheduleSheet, &RescheduleSheetViewModel::dismissRequested, this, &DashboardSheets::close);
        // Telling the candidate is the composer's work, with the reschedule intent drafted.
        connect(m_rescheduleSheet, &RescheduleSheetViewModel::notifyRequested, this,
                [this](const QString &candidateId) { composeEmail(candidateId, EmailIntent::Reschedule); });
    }
    if (next == Sheet::ComposeEmail && m_context) {
        const CommunicationServices *installed = CommunicationServices::installed();
        EmailComposerViewModel::Services services;
        services.context = m_context;
        services.scope = m_lists.scope();
        services.translator = &m_dashboard.translation();
        services.mail = installed ? installed->mail : nullptr;
        services.calendar = installed ? installed->calendar : nullptr;
        services.clock = &Clock::system();
        services.sleeper = &Sleeper::system();
        const User *user = m_auth.currentUser();
        EmailComposerViewModel::Sender sender{user ? user->name() : std::nullopt,
                                              user ? user->companyName() : std::nullopt};
        m_composerSheet = new EmailComposerViewModel(services, std::move(sender), m_emailCandidate, m_emailIntent, this);
        connect(m_composerSheet, &EmailComposerViewModel::dismissRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::HandOffCandidate && m_candidateToHandOff && m_candidateToHandOff->jobPosting()) {
        m_handoffSheet = new HandoffSheetViewModel(m_candidateToHandOff, m_candidateToHandOff->jobPosting()->organization(),
                                                   Clock::system(), this);
        connect(m_handoffSheet, &HandoffSheetViewModel::dismissRequested, this, &DashboardSheets::close);
    }
    // The detail sheet outlives the sheets it opens over itself: coming back from a hand-off,
    // a prep guide or a report finds it as it was left (an expanded timeline, open notes, every
    // skill shown). Another candidate, or none, ends it.
    if (m_candidateSheet && (!m_candidateToShow || m_candidateToShow->isDeleted()
                             || m_candidateSheet->candidate() != m_candidateToShow)) {
        m_candidateSheet->deleteLater();
        m_candidateSheet = nullptr;
    }
    if (m_prepGuideSheet)
        m_prepGuideSheet->deleteLater();
    m_prepGuideSheet = nullptr;
    if (m_reportSheet)
        m_reportSheet->deleteLater();
    m_reportSheet = nullptr;
    if (m_comparisonSheet)
        m_comparisonSheet->deleteLater();
    m_comparisonSheet = nullptr;
    if ((next == Sheet::NewFolder || next == Sheet::RenameFolder) && m_context) {
        InterviewFolder *existing = next == Sheet::RenameFolder ? m_folderToRename.data() : nullptr;
        m_folderSheet = new FolderSheetViewModel(m_auth, *m_context, existing, nullptr, this);
        connect(m_folderSheet, &FolderSheetViewModel::dismissRequested, this, &DashboardSheets::close);
    }
    if ((next == Sheet::NewOrganization || next == Sheet::EditOrganization) && m_context) {
        Organization *existing = next == Sheet::EditOrganization ? m_organizationToEdit.data() : nullptr;
        const CommunicationServices *installed = CommunicationServices::installed();
        m_organizationSheet = new OrganizationSheetViewModel(m_auth, *m_context, existing,
                                                             installed ? installed->mail : nullptr, this);
        connect(m_organizationSheet, &OrganizationSheetViewModel::dismissRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::ExportInterview) {
        m_exportSheet = new InterviewExportSheetModel(m_interviewToExport, Clock::system(), pdfReportRendering(),
                                                      QString(), this);
        connect(m_exportSheet, &InterviewExportSheetModel::dismissRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::InboxImport && m_context && m_inbox) {
        // The workspace's active roles, in the sidebar's order, receive the imports.
        QList<JobPosting *> postings;
        for (JobPosting *posting : m_lists.jobPostings()) {
            if (posting->isActive())
                postings.append(posting);
        }
        m_inboxSheet = new InboxImportViewModel(*m_inbox, *m_context, postings, m_lists.scope(), this);
        connect(m_inboxSheet, &InboxImportViewModel::dismissRequested, this, &DashboardSheets::close);
    }
    // The add-candidate sheet outlives a new-role sheet shown over it: what it holds stays.
    const bool otherRole = m_addCandidateSheet && m_addCandidateSheet->preselectedPosting() != m_addCandidateRole;
    if (m_addCandidateSheet && (!m_showAddCandidate || otherRole)) {
        m_addCandidateSheet->cancelWork();
        m_addCandidateSheet->deleteLater();
        m_addCandidateSheet = nullptr;
    }
    if (next == Sheet::AddCandidate && !m_addCandidateSheet && m_context) {
        m_addCandidateSheet =
            new AddCandidateSheet(*m_context, m_auth, m_dashboard.translation(), m_addCandidateRole, {}, this);
        connect(m_addCandidateSheet, &AddCandidateSheet::dismissRequested, this, &DashboardSheets::close);
        connect(m_addCandidateSheet, &AddCandidateSheet::newRoleRequested, this,
                [this] { m_dashboard.setShowNewJobPosting(true); });
    }
    if (next == Sheet::NewJobPosting && m_context) {
        const JobDescriptionParser *parser = &m_dashboard.jobDescriptions();
        m_roleSheet = new NewJobPostingViewModel(
            m_auth, *m_context, [parser](QString text) { return parser->parse(std::move(text)); }, nullptr, this);
        connect(m_roleSheet, &NewJobPostingViewModel::dismissRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::PrepGuide) {
        const User *user = m_auth.currentUser();
        const std::optional<QString> company = user ? user->companyName() : std::nullopt;
        // The guide is for the role the candidate is in now, whatever it was when a sheet opened.
        m_prepGuideSheet = new PrepGuideSheetModel(m_candidateToPrepare, m_candidateToPrepare->jobPosting(),
                                                   m_dashboard.translation(),
                                                   company && !company->isEmpty() ? company : std::nullopt,
                                                   Sleeper::system(), this);
        connect(m_prepGuideSheet, &PrepGuideSheetModel::closeRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::CandidateReport) {
        const User *user = m_auth.currentUser();
        m_reportSheet = new CandidateReportSheetModel(m_candidateToReport, m_dashboard.translation(),
                                                      user ? user->companyName().value_or(QString()) : QString(),
                                                      Sleeper::system(), this);
        connect(m_reportSheet, &CandidateReportSheetModel::closeRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::CandidateDetail && !m_candidateSheet) {
        CandidateDetailModel::Presenter presenter;
        presenter.workspacePostings = [lists = &m_lists] { return lists->jobPostings(); };
        presenter.navigation = m_dashboard.navigation();
        // Every child sheet is the workspace's: opened through its navigation, over this sheet.
        presenter.canOpen = [](CandidateDetailModel::ChildSheet) { return true; };
        presenter.open = [this](CandidateDetailModel::ChildSheet sheet, Candidate *candidate) {
            using Child = CandidateDetailModel::ChildSheet;
            using Navigation = WorkspaceNavigation::Sheet;
            WorkspaceNavigation *navigation = m_dashboard.navigation();
            const QString id = candidate->persistentModelID().toString();
            switch (sheet) {
            case Child::StartInterview: m_dashboard.showNewInterviewFor(candidate); return;
            case Child::HandOff: navigation->openSheet(Navigation::HandOffCandidate, id); return;
            case Child::PrepGuide: navigation->openSheet(Navigation::PrepGuide, id); return;
            case Child::Report: navigation->openSheet(Navigation::CandidateReport, id); return;
            }
        };
        m_candidateSheet = new CandidateDetailModel(m_candidateToShow, std::move(presenter), this);
        connect(m_candidateSheet, &CandidateDetailModel::dismissRequested, this, &DashboardSheets::close);
    }
    if (next == Sheet::CandidateComparison) {
        QList<Candidate *> candidates;
        for (const QPointer<Candidate> &c : std::as_const(m_comparedCandidates)) {
            if (c)
                candidates.append(c);
        }
        m_comparisonSheet = new CandidateComparisonModel(candidates, m_comparisonPosting, this);
        connect(m_comparisonSheet, &CandidateComparisonModel::dismissRequested, this, &DashboardSheets::close);
    }
    Q_EMIT sheetChanged();
    Q_EMIT titleChanged();
}

void DashboardSheets::close()
{
    switch (m_shown) {
    case Sheet::NoSheet: return;
    case Sheet::NewJobPosting: m_dashboard.setShowNewJobPosting(false); return; // announced back through update()
    case Sheet::NewFolder: m_showNewFolder = false; break;
    case Sheet::RenameFolder: m_folderToRename = nullptr; break;
    case Sheet::NewOrganization: m_showNewOrganization = false; break;
    case Sheet::EditOrganization: m_organizationToEdit = nullptr; break;
    case Sheet::ExportInterview: m_interviewToExport = nullptr; break;
    case Sheet::InboxImport: m_showInboxImport = false; break;
    case Sheet::ComposeEmail:
        m_showComposer = false;
        m_emailCandidate = nullptr;
        break;
    case Sheet::HandOffCandidate: m_candidateToHandOff = nullptr; break;
    case Sheet::AddCandidate:
        m_showAddCandidate = false;
        m_addCandidateRole = nullptr;
        break;
    case Sheet::CandidateComparison:
        m_showComparison = false;
        m_comparisonWithoutRole = false;
        m_comparedCandidates.clear();
        break;
    case Sheet::CandidateDetail: m_candidateToShow = nullptr; break;
    case Sheet::PrepGuide: m_candidateToPrepare = nullptr; break;
    case Sheet::CandidateReport: m_candidateToReport = nullptr; break;
    case Sheet::RescheduleInterview: m_interviewToReschedule = nullptr; break;
    }
    update();
}
