// SPDX-License-Identifier: MIT
#include "DashboardSheets.h"

#include "export/ExportError.h"
#include "export/ExportRecordBuilder.h"
#include "export/pdf/PdfReport.h"
#include "export/pdf/PdfReportError.h"

#include "AddCandidateSheet.h"
#include "CandidateComparisonModel.h"
#include "CandidateDetailModel.h"
#include "CandidateReportSheetModel.h"
#include "CommunicationServices.h"
#include "DashboardViewModel.h"
#include "EmailComposerViewModel.h"
#include "FolderSheetViewModel.h"
#include "HandoffSheetViewModel.h"
#include "InboxImportViewModel.h"
#include "InterviewExportSheetModel.h"
#include "NewJobPostingViewModel.h"
#include "OrganizationSheetViewModel.h"
#include "PrepGuideSheetModel.h"
#include "RescheduleSheetViewModel.h"
#include "ScopedRecordLists.h"
#include "TextPicker.h"
#include "ai/JobDescriptionParser.h"
#include "auth/AuthService.h"
#include "integrations/InboxService.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"

#include <QRegularExpression>

namespace {

using Sheet = DashboardSheets::Sheet;
using Request = DashboardSheets::Request;
using Services = DashboardSheets::Services;

/// How long a sheet's model lives.
enum class Lifetime {
    WhileShown, ///< made afresh each time the sheet is shown
    WhileAsked, ///< kept while its request stands, under the sheets shown over it
};

/// What a sheet is for.
enum class Asks {
    Nothing,        ///< no record
    Record,         ///< a record, which must still be there for the sheet to show
    OptionalRecord, ///< a record or none; asked again without one, it stays as it is
    /// A record, which must still be there for the sheet to show, or none at all: asked
    /// without one, the request holds no other records either and the sheet shows empty.
    RecordOrNone,
};

/// Whether a sheet asked again for the same record starts afresh.
enum class Again {
    Same,   ///< the sheet stays as it is
    Afresh, ///< a fresh sheet for every request
};

/// One row of the sheet table.
struct SheetRow
{
    Sheet sheet;
    const char *english;
    const char *russian;
    const char *source;
    const char *module; ///< the folder of the source's module below qrc:/VELQ/
    Asks asks;
    Again again;
    Lifetime lifetime;
    /// What the navigation's identifier asks for; none: nothing to open.
    std::optional<Request> (*read)(const Services &, const QString &id);
    /// The sheet's model for @p request, whose dismissal withdraws the request through
    /// @p close; null: the sheet is given the table itself.
    QObject *(*make)(const Services &, const Request &, std::function<void()> close);
    /// Called on a model before it goes: what it still runs stops now.
    void (*finish)(QObject *model) = nullptr;
};

/// The candidate whose identifier reads @p id, anywhere in the store, or null.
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

/// A request for the workspace's record of @p list whose identifier reads @p id; none when
/// it names none.
std::optional<Request> workspaceRecord(const Services &s, const LiveQueryModel *list, const QString &id)
{
    PersistentModel *record = s.lists.findByText(list, id);
    if (!record)
        return std::nullopt;
    return Request{record, {}, std::nullopt};
}

std::optional<Request> nothingToRead(const Services &, const QString &) { return Request{}; }

/// Withdraws the sheet's request when @p model asks to be dismissed through @p signal.
template<class Model, class Signal>
Model *closedBy(Model *model, Signal signal, std::function<void()> close)
{
    QObject::connect(model, signal, model, std::move(close));
    return model;
}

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

/// The company the signed-in user works for, when it has a name.
std::optional<QString> companyOf(const AuthService &auth)
{
    const User *user = auth.currentUser();
    const std::optional<QString> company = user ? user->companyName() : std::nullopt;
    return company && !company->isEmpty() ? company : std::nullopt;
}

/// The sheet table, in the order in which standing requests are shown: while several stand,
/// the first is shown and the next once it closes. A sheet that arrives is one row here.
const SheetRow kSheets[] = {
    {Sheet::NewJobPosting, "New Role", "Новая роль", "NewJobPostingSheet.qml", "Roles", Asks::Nothing, Again::Same,
     Lifetime::WhileShown, nothingToRead,
     [](const Services &s, const Request &, std::function<void()> close) -> QObject * {
         const JobDescriptionParser *parser = &s.dashboard.jobDescriptions();
         return closedBy(new NewJobPostingViewModel(
                             s.auth, *s.context, [parser](QString text) { return parser->parse(std::move(text)); }, nullptr),
                         &NewJobPostingViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::NewFolder, "New Folder", "Новая папка", "FolderSheet.qml", "Workspace", Asks::Nothing, Again::Same, Lifetime::WhileShown,
     nothingToRead,
     [](const Services &s, const Request &, std::function<void()> close) -> QObject * {
         return closedBy(new FolderSheetViewModel(s.auth, *s.context, nullptr, nullptr),
                         &FolderSheetViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::RenameFolder, "Rename Folder", "Переименовать папку", "FolderSheet.qml", "Workspace", Asks::Record, Again::Same,
     Lifetime::WhileShown,
     [](const Services &s, const QString &id) { return workspaceRecord(s, s.lists.folderModel(), id); },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         return closedBy(new FolderSheetViewModel(s.auth, *s.context, qobject_cast<InterviewFolder *>(r.record), nullptr),
                         &FolderSheetViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::NewOrganization, "New Organization", "Новая организация", "OrganizationSheet.qml", "Organization",
     Asks::Nothing, Again::Same, Lifetime::WhileShown, nothingToRead,
     [](const Services &s, const Request &, std::function<void()> close) -> QObject * {
         const CommunicationServices *installed = CommunicationServices::installed();
         return closedBy(new OrganizationSheetViewModel(s.auth, *s.context, nullptr, installed ? installed->mail : nullptr),
                         &OrganizationSheetViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::EditOrganization, "Edit Organization", "Изменить организацию", "OrganizationSheet.qml", "Organization",
     Asks::Record, Again::Same, Lifetime::WhileShown,
     // One of the signed-in user's organizations.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         const User *user = s.auth.currentUser();
         for (Organization *organization : user ? user->organizations() : QList<Organization *>()) {
             if (!organization->isDeleted() && organization->persistentModelID().toString() == id)
                 return Request{organization, {}, std::nullopt};
         }
         return std::nullopt;
     },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         const CommunicationServices *installed = CommunicationServices::installed();
         return closedBy(new OrganizationSheetViewModel(s.auth, *s.context, qobject_cast<Organization *>(r.record),
                                                        installed ? installed->mail : nullptr),
                         &OrganizationSheetViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::ExportInterview, "Export Interview", "Экспорт собеседования", "InterviewExportSheet.qml", "Export",
     Asks::Record, Again::Same, Lifetime::WhileShown,
     [](const Services &s, const QString &id) { return workspaceRecord(s, s.lists.interviewModel(), id); },
     [](const Services &, const Request &r, std::function<void()> close) -> QObject * {
         return closedBy(new InterviewExportSheetModel(qobject_cast<Interview *>(r.record), Clock::system(),
                                                       pdfReportRendering(), QString()),
                         &InterviewExportSheetModel::dismissRequested, std::move(close));
     }},
    {Sheet::InboxImport, "Import Candidates", "Импорт кандидатов", "InboxImportSheet.qml", "Inbox", Asks::Nothing, Again::Same,
     Lifetime::WhileShown,
     // Only where there is an inbox service to import with.
     [](const Services &s, const QString &) { return s.inbox ? std::optional(Request{}) : std::nullopt; },
     [](const Services &s, const Request &, std::function<void()> close) -> QObject * {
         if (!s.inbox)
             return nullptr;
         // The workspace's active roles, in the sidebar's order, receive the imports.
         QList<JobPosting *> postings;
         for (JobPosting *posting : s.lists.jobPostings()) {
             if (posting->isActive())
                 postings.append(posting);
         }
         return closedBy(new InboxImportViewModel(*s.inbox, *s.context, postings, s.lists.scope()),
                         &InboxImportViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::RescheduleInterview, "Reschedule Interview", "Перенести собеседование", "RescheduleSheet.qml", "Reschedule",
     Asks::Record, Again::Same, Lifetime::WhileShown,
     // An archived interview is not rescheduled.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         auto *interview = qobject_cast<Interview *>(s.lists.findByText(s.lists.interviewModel(), id));
         if (!interview || interview->isArchived())
             return std::nullopt;
         return Request{interview, {}, std::nullopt};
     },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         const CommunicationServices *installed = CommunicationServices::installed();
         RescheduleSheetViewModel::Services services{*s.context, s.lists, s.auth, Clock::system(),
                                                     installed ? installed->calendar : nullptr,
                                                     installed ? installed->calendarConsent : nullptr, std::nullopt};
         auto *interview = qobject_cast<Interview *>(r.record);
         auto *sheet = new RescheduleSheetViewModel(services, interview,
                                                    interview->scheduledAt().value_or(Clock::system().now()));
         // Telling the candidate is the composer's work, with the reschedule drafted.
         QObject::connect(sheet, &RescheduleSheetViewModel::notifyRequested, sheet,
                          [navigation = QPointer(s.dashboard.navigation())](const QString &candidateId) {
                              if (navigation)
                                  navigation->openSheet(Sheet::RescheduleByEmail, candidateId);
                          });
         return closedBy(sheet, &RescheduleSheetViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::ComposeEmail, "Compose Email", "Составить письмо", "EmailComposerSheet.qml", "Communication",
     Asks::OptionalRecord, Again::Afresh, Lifetime::WhileShown,
     // The candidate, then the kind of e-mail when the caller names one (a follow-up
     // otherwise); no candidate: a blank composer.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         const QStringList parts = id.split(QLatin1Char('\n'));
         Candidate *candidate = candidateWithId(s.context, parts.value(0));
         if (!candidate)
             return Request{};
         return Request{candidate, {}, fromRawValue<EmailIntent>(parts.value(1)).value_or(EmailIntent::FollowUp)};
     },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         const CommunicationServices *installed = CommunicationServices::installed();
         EmailComposerViewModel::Services services;
         services.context = s.context;
         services.scope = s.lists.scope();
         services.translator = &s.dashboard.translation();
         services.mail = installed ? installed->mail : nullptr;
         services.calendar = installed ? installed->calendar : nullptr;
         services.clock = &Clock::system();
         services.sleeper = &Sleeper::system();
         const User *user = s.auth.currentUser();
         EmailComposerViewModel::Sender sender{user ? user->name() : std::nullopt,
                                               user ? user->companyName() : std::nullopt};
         return closedBy(new EmailComposerViewModel(services, std::move(sender), qobject_cast<Candidate *>(r.record),
                                                    r.intent),
                         &EmailComposerViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::HandOffCandidate, "Handoff Summary", "Сводка для передачи", "HandoffSummarySheet.qml", "Communication",
     Asks::Record, Again::Same, Lifetime::WhileShown,
     // Only a candidate whose role belongs to an organization can be handed to its team.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         Candidate *candidate = candidateWithId(s.context, id);
         const JobPosting *posting = candidate ? candidate->jobPosting() : nullptr;
         if (!posting || !posting->organization())
             return std::nullopt;
         return Request{candidate, {}, std::nullopt};
     },
     [](const Services &, const Request &r, std::function<void()> close) -> QObject * {
         auto *candidate = qobject_cast<Candidate *>(r.record);
         if (!candidate->jobPosting())
             return nullptr;
         return closedBy(new HandoffSheetViewModel(candidate, candidate->jobPosting()->organization(), Clock::system()),
                         &HandoffSheetViewModel::dismissRequested, std::move(close));
     }},
    {Sheet::PrepGuide, "Interview Prep", "Подготовка к собеседованию", "DashboardPrepGuideSheet.qml", "Dashboard",
     Asks::Record, Again::Same, Lifetime::WhileShown,
     // A prep guide is written for a role: a candidate without one has nothing to prepare for.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         auto *candidate = qobject_cast<Candidate *>(s.lists.findByText(s.lists.candidateModel(), id));
         if (!candidate || !candidate->jobPosting())
             return std::nullopt;
         return Request{candidate, {}, std::nullopt};
     },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         auto *candidate = qobject_cast<Candidate *>(r.record);
         // The guide is for the role the candidate is in now, whatever it was when a sheet opened.
         return closedBy(new PrepGuideSheetModel(candidate, candidate->jobPosting(), s.dashboard.translation(),
                                                 companyOf(s.auth), Sleeper::system()),
                         &PrepGuideSheetModel::closeRequested, std::move(close));
     }},
    {Sheet::CandidateReport, "Candidate Report", "Отчёт о кандидате", "DashboardCandidateReportSheet.qml", "Dashboard",
     Asks::Record, Again::Same, Lifetime::WhileShown,
     [](const Services &s, const QString &id) { return workspaceRecord(s, s.lists.candidateModel(), id); },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         const User *user = s.auth.currentUser();
         return closedBy(new CandidateReportSheetModel(qobject_cast<Candidate *>(r.record), s.dashboard.translation(),
                                                       user ? user->companyName().value_or(QString()) : QString(),
                                                       Sleeper::system()),
                         &CandidateReportSheetModel::closeRequested, std::move(close));
     }},
    {Sheet::AddCandidate, "Add Candidate", "Добавить кандидата", "AddCandidateSheetView.qml", "AddCandidate",
     Asks::OptionalRecord, Again::Same, Lifetime::WhileAsked,
     // For the workspace's role the identifier names, which every save links to; an
     // identifier that names none opens it without one.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         return Request{s.lists.findByText(s.lists.jobPostingModel(), id), {}, std::nullopt};
     },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         auto *sheet = new AddCandidateSheet(*s.context, s.auth, s.dashboard.translation(),
                                             qobject_cast<JobPosting *>(r.record), {});
         // The role it asks for is shown over it; it keeps what it holds meanwhile.
         QObject::connect(sheet, &AddCandidateSheet::newRoleRequested, sheet,
                          [navigation = QPointer(s.dashboard.navigation())] {
                              if (navigation)
                                  navigation->openSheet(Sheet::NewJobPosting);
                          });
         return closedBy(sheet, &AddCandidateSheet::dismissRequested, std::move(close));
     },
     [](QObject *model) { static_cast<AddCandidateSheet *>(model)->cancelWork(); }},
    {Sheet::CandidateComparison, "Candidate Comparison", "Сравнение кандидатов", "CandidateComparison.qml",
     "Comparison", Asks::RecordOrNone, Again::Afresh, Lifetime::WhileShown,
     // The role's identifier and the candidates', separated by white space or commas; the
     // workspace's records only. A list that names no role (the candidate list's selection)
     // is compared against the first candidate's role. When that candidate has none, the
     // comparison still opens, empty, and says why: a press that shows nothing looks broken.
     [](const Services &s, const QString &id) -> std::optional<Request> {
         QStringList ids = id.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
         const QString postingId = ids.isEmpty() ? QString() : ids.takeFirst();
         auto *posting = qobject_cast<JobPosting *>(s.lists.findByText(s.lists.jobPostingModel(), postingId));
         if (!posting && !postingId.isEmpty())
             ids.prepend(postingId);
         Request request;
         for (const QString &candidateId : std::as_const(ids)) {
             if (PersistentModel *candidate = s.lists.findByText(s.lists.candidateModel(), candidateId))
                 request.records.append(candidate);
         }
         if (!posting && !request.records.isEmpty())
             posting = qobject_cast<Candidate *>(request.records.constFirst().data())->jobPosting();
         if (!posting && request.records.isEmpty())
             return std::nullopt;
         if (!posting)
             request.records.clear();
         request.record = posting;
         return request;
     },
     [](const Services &, const Request &r, std::function<void()> close) -> QObject * {
         QList<Candidate *> candidates;
         for (const QPointer<PersistentModel> &c : r.records) {
             if (c)
                 candidates.append(qobject_cast<Candidate *>(c.data()));
         }
         return closedBy(new CandidateComparisonModel(candidates, qobject_cast<JobPosting *>(r.record)),
                         &CandidateComparisonModel::dismissRequested, std::move(close));
     }},
    {Sheet::CandidateDetail, "Candidate", "Кандидат", "CandidateDetailSheet.qml", "CandidateDetail", Asks::Record, Again::Same,
     Lifetime::WhileAsked,
     [](const Services &s, const QString &id) { return workspaceRecord(s, s.lists.candidateModel(), id); },
     [](const Services &s, const Request &r, std::function<void()> close) -> QObject * {
         CandidateDetailModel::Presenter presenter;
         presenter.workspacePostings = [lists = &s.lists] { return lists->jobPostings(); };
         presenter.navigation = s.dashboard.navigation();
         // Every child sheet is the workspace's: opened through its navigation, over this sheet.
         presenter.canOpen = [](CandidateDetailModel::ChildSheet) { return true; };
         presenter.open = [navigation = presenter.navigation](CandidateDetailModel::ChildSheet child, Candidate *candidate) {
             using Child = CandidateDetailModel::ChildSheet;
             if (!navigation)
                 return;
             const QString id = candidate->persistentModelID().toString();
             switch (child) {
             case Child::StartInterview: navigation->openSheet(Sheet::NewInterview, id); return;
             case Child::HandOff: navigation->openSheet(Sheet::HandOffCandidate, id); return;
             case Child::PrepGuide: navigation->openSheet(Sheet::PrepGuide, id); return;
             case Child::Report: navigation->openSheet(Sheet::CandidateReport, id); return;
             }
         };
         return closedBy(new CandidateDetailModel(qobject_cast<Candidate *>(r.record), std::move(presenter)),
                         &CandidateDetailModel::dismissRequested, std::move(close));
     }},
};

const SheetRow *rowOf(Sheet sheet)
{
    for (const SheetRow &row : kSheets) {
        if (row.sheet == sheet)
            return &row;
    }
    return nullptr;
}

} // namespace

DashboardSheets::DashboardSheets(DashboardViewModel &dashboard, AuthService &auth, ModelContext &context,
                                 ScopedRecordLists &lists, QObject *parent)
    : QObject(parent)
    , m_services{dashboard, auth, &context, lists, nullptr}
{
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &DashboardSheets::titleChanged);
}

DashboardSheets::~DashboardSheets() = default;

bool DashboardSheets::open(Sheet sheet, const QString &id)
{
    const SheetRow *row = rowOf(sheet);
    if (!row || !m_services.context)
        return false;
    std::optional<Request> request = row->read(m_services, id);
    if (!request)
        return isAsked(sheet);
    const auto standing = m_asked.find(sheet);
    if (standing != m_asked.end() && row->again == Again::Same
        && (standing->second.request == *request || (row->asks == Asks::OptionalRecord && id.isEmpty())))
        return true;
    m_asked[sheet] = Asked{std::move(*request), ++m_serial};
    update();
    return true;
}

void DashboardSheets::withdraw(Sheet sheet)
{
    if (m_asked.erase(sheet) > 0)
        update();
}

void DashboardSheets::close() { withdraw(m_shown); }

bool DashboardSheets::isAsked(Sheet sheet) const { return m_asked.contains(sheet); }

PersistentModel *DashboardSheets::record(Sheet sheet) const
{
    const auto asked = m_asked.find(sheet);
    return asked == m_asked.end() ? nullptr : asked->second.request.record.data();
}

QObject *DashboardSheets::model(Sheet sheet) const
{
    const auto made = m_made.find(sheet);
    return made == m_made.end() ? nullptr : made->second.model.data();
}

void DashboardSheets::setInboxService(InboxService *service)
{
    if (m_services.inbox == service)
        return;
    m_services.inbox = service;
    if (!service)
        m_asked.erase(Sheet::InboxImport);
    update();
    Q_EMIT sheetChanged();
}

bool DashboardSheets::stands(Sheet sheet) const
{
    const auto asked = m_asked.find(sheet);
    if (asked == m_asked.end())
        return false;
    const SheetRow *row = rowOf(sheet);
    const Request &request = asked->second.request;
    switch (row->asks) {
    case Asks::Nothing:
    case Asks::OptionalRecord: return true;
    case Asks::Record: return request.record && !request.record->isDeleted();
    case Asks::RecordOrNone:
        return request.record ? !request.record->isDeleted() : request.records.isEmpty();
    }
    return false;
}

void DashboardSheets::release(Sheet sheet)
{
    const auto made = m_made.find(sheet);
    if (made == m_made.end())
        return;
    if (QObject *model = made->second.model) {
        if (const SheetRow *row = rowOf(sheet); row && row->finish)
            row->finish(model);
        // The closing sheet may still read its model: it goes only now.
        model->deleteLater();
    }
    m_made.erase(made);
}

void DashboardSheets::update()
{
    Sheet next = Sheet::NoSheet;
    for (const SheetRow &row : kSheets) {
        if (stands(row.sheet)) {
            next = row.sheet;
            break;
        }
    }
    const quint64 serial = next == Sheet::NoSheet ? 0 : m_asked.at(next).serial;
    if (next == m_shown && serial == m_shownSerial)
        return;
    m_shown = next;
    m_shownSerial = serial;
    // Each sheet starts afresh, but for one kept while its request stands: the sheets shown
    // over it leave it as it was.
    QList<Sheet> gone;
    for (const auto &[sheet, made] : m_made) {
        const bool kept = rowOf(sheet)->lifetime == Lifetime::WhileAsked && stands(sheet)
            && m_asked.at(sheet).serial == made.serial;
        if (!kept || !made.model)
            gone.append(sheet);
    }
    for (Sheet sheet : std::as_const(gone))
        release(sheet);
    if (next != Sheet::NoSheet && !m_made.contains(next) && m_services.context) {
        const QPointer<DashboardSheets> self(this);
        QObject *model = rowOf(next)->make(m_services, m_asked.at(next).request, [self, next] {
            if (self)
                self->withdraw(next);
        });
        if (model) {
            model->setParent(this);
            m_made[next] = Made{model, serial};
        }
    }
    Q_EMIT sheetChanged();
    Q_EMIT titleChanged();
}

QObject *DashboardSheets::sheetModel()
{
    if (m_shown == Sheet::NoSheet)
        return nullptr;
    QObject *own = model(m_shown);
    return own ? own : this;
}

QString DashboardSheets::sheetUrl(Sheet sheet)
{
    const SheetRow *row = rowOf(sheet);
    if (!row)
        return {};
    return QStringLiteral("qrc:/VELQ/%1/%2").arg(QString::fromLatin1(row->module), QString::fromLatin1(row->source));
}

QString DashboardSheets::sheetSource(Sheet sheet)
{
    const SheetRow *row = rowOf(sheet);
    return row ? QString::fromLatin1(row->source) : QString();
}

QString DashboardSheets::sheetTitle(Sheet sheet)
{
    const SheetRow *row = rowOf(sheet);
    return row ? localizeText(QString::fromUtf8(row->english), QString::fromUtf8(row->russian)) : QString();
}
