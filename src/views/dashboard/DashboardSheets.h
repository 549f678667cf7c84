// SPDX-License-Identifier: MIT
#pragma once

#include "InboxImportViewModel.h"
#include "integrations/InboxService.h"
#include "AddCandidateSheet.h"
#include "CandidateComparisonModel.h"
#include "CandidateDetailModel.h"
#include "CandidateReportSheetModel.h"
#include "FolderSheetViewModel.h"
#include "EmailComposerViewModel.h"
#include "HandoffSheetViewModel.h"
#include "InterviewExportSheetModel.h"
#include "NewJobPostingViewModel.h"
#include "OrganizationSheetViewModel.h"
#include "PrepGuideSheetModel.h"
#include "RescheduleSheetViewModel.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class DashboardViewModel;
class ModelContext;
class ScopedRecordLists;

/// @brief The workspace's creation and editing sheets besides the new-interview sheet: a
/// role, a folder (new or renamed), an organization (new or edited), one interview's
/// export and the inbox import.
///
/// Every control that opens one of these sheets (the sidebar's buttons and menus, the
/// command palette) only sets its value here (or the dashboard's new-role flag); the
/// dashboard shows the sheet while the value is set, and a click beside it closes it. Closing a sheet, whatever
/// closed it, only resets its value. The values are independent; when several are set, the
/// first in the order below is shown, and the next one once it closes. Each sheet has one
/// row in the sheet table (DashboardSheets.cpp): the QML file that shows it.
class DashboardSheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its sheets")
    Q_PROPERTY(Sheet sheet READ sheet NOTIFY sheetChanged)
    /// The QML file of the shown sheet; empty while none is shown.
    Q_PROPERTY(QString source READ source NOTIFY sheetChanged)
    /// Where that file is (its module's folder).
    Q_PROPERTY(QString url READ url NOTIFY sheetChanged)
    /// The shown sheet's title, for a sheet still to come.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    /// What the shown sheet is given as its viewModel: its own model, or this object.
    Q_PROPERTY(QObject *sheetModel READ sheetModel NOTIFY sheetChanged)
    Q_PROPERTY(bool showNewFolder READ showNewFolder WRITE setShowNewFolder NOTIFY sheetChanged)
    Q_PROPERTY(bool showNewOrganization READ showNewOrganization WRITE setShowNewOrganization NOTIFY sheetChanged)
    /// The inbox import sheet; offered only while there is an inbox service to import with.
    Q_PROPERTY(bool showInboxImport READ showInboxImport WRITE setShowInboxImport NOTIFY sheetChanged)
    Q_PROPERTY(bool canImportFromInbox READ canImportFromInbox NOTIFY sheetChanged)
    Q_PROPERTY(bool showAddCandidate READ showAddCandidate WRITE setShowAddCandidate NOTIFY sheetChanged)

public:
    enum class Sheet { NoSheet, NewJobPosting, NewFolder, RenameFolder, NewOrganization, EditOrganization, ExportInterview,
                       InboxImport, ComposeEmail, HandOffCandidate, AddCandidate,
                       CandidateComparison, CandidateDetail,
                       PrepGuide, CandidateReport, RescheduleInterview };
    Q_ENUM(Sheet)

    DashboardSheets(DashboardViewModel &dashboard, AuthService &auth, ModelContext &context, ScopedRecordLists &lists,
                    QObject *parent = nullptr);
    ~DashboardSheets() override;

    [[nodiscard]] bool showNewFolder() const { return m_showNewFolder; }
    void setShowNewFolder(bool on);
    [[nodiscard]] bool showNewOrganization() const { return m_showNewOrganization; }
    [[nodiscard]] bool showAddCandidate() const { return m_showAddCandidate; }
    /// Opens the add-candidate sheet; it keeps what it holds while the new-role sheet it
    /// asked for is shown over it.
    void setShowAddCandidate(bool on);
    /// Opens the add-candidate sheet for the workspace's role @p postingId, which every save
    /// links to; an id that names no role of the workspace opens it without one.
    Q_INVOKABLE void addCandidateFor(const QString &postingId);
    void setShowNewOrganization(bool on);
    [[nodiscard]] InterviewFolder *folderToRename() const { return m_folderToRename; }
    /// Opens the rename sheet for @p folder; another folder replaces the sheet, null closes it.
    void setFolderToRename(InterviewFolder *folder);
    [[nodiscard]] Organization *organizationToEdit() const { return m_organizationToEdit; }
    void setOrganizationToEdit(Organization *organization);
    [[nodiscard]] Interview *interviewToExport() const { return m_interviewToExport; }
    [[nodiscard]] bool showInboxImport() const { return m_showInboxImport; }
    void setShowInboxImport(bool on);
    /// The mailbox connections and imports the inbox import sheet shows; none: no such sheet.
    void setInboxService(InboxService *service);
    [[nodiscard]] bool canImportFromInbox() const { return m_inbox; }
    void setInterviewToExport(Interview *interview);
    /// The same from QML rows, by the record's identifier as its row gives it.
    Q_INVOKABLE void renameFolder(const QString &id);
    Q_INVOKABLE void editOrganization(const QString &id);
    Q_INVOKABLE void exportInterview(const QString &id);
    /// Opens the e-mail composer for @p candidate with @p intent drafted at once (none: a
    /// blank composer, whatever @p intent is).
    void setEmailToCompose(Candidate *candidate, std::optional<EmailIntent> intent);
    /// The same by the candidate's identifier: @p intent (a follow-up unless said) for a
    /// candidate, blank for none.
    Q_INVOKABLE void composeEmail(const QString &candidateId, EmailIntent intent = EmailIntent::FollowUp);
    /// Opens the hand-off sheet for @p candidate; none for a candidate whose role has no
    /// organization.
    void setCandidateToHandOff(Candidate *candidate);
    Q_INVOKABLE void handOffCandidate(const QString &candidateId);
    /// Opens the detail sheet of the workspace's candidate @p id; another candidate replaces it.
    Q_INVOKABLE void showCandidate(const QString &id);
    void setCandidateToShow(Candidate *candidate);
    [[nodiscard]] Candidate *candidateToShow() const { return m_candidateToShow; }
    /// Opens the comparison of the workspace's candidates @p candidateIds against its role
    /// @p postingId; ids that name none are left out. Without @p postingId, against the first
    /// candidate's role; when that candidate has none, the comparison opens empty. Shown over an
    /// open detail sheet.
    Q_INVOKABLE void compareCandidates(const QString &postingId, const QStringList &candidateIds);
    /// Opens the prep guide of the workspace's candidate @p id for its current role (none
    /// for a candidate without a role); shown over an open detail sheet.
    Q_INVOKABLE void prepareCandidate(const QString &id);
    void setCandidateToPrepare(Candidate *candidate);
    /// Opens the report on the workspace's candidate @p id; shown over an open detail sheet.
    Q_INVOKABLE void reportOnCandidate(const QString &id);
    void setCandidateToReport(Candidate *candidate);
    /// Opens the reschedule sheet of the workspace's interview @p id, from its start.
    Q_INVOKABLE void rescheduleInterview(const QString &id);
    [[nodiscard]] RescheduleSheetViewModel *rescheduleSheet() const { return m_rescheduleSheet; }
    [[nodiscard]] CandidateDetailModel *candidateSheet() const { return m_candidateSheet; }
    [[nodiscard]] PrepGuideSheetModel *prepGuideSheet() const { return m_prepGuideSheet; }
    [[nodiscard]] CandidateReportSheetModel *reportSheet() const { return m_reportSheet; }
    [[nodiscard]] CandidateComparisonModel *comparisonSheet() const { return m_comparisonSheet; }

    [[nodiscard]] Sheet sheet() const;
    [[nodiscard]] QString source() const;
    [[nodiscard]] QString url() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QObject *sheetModel();
    [[nodiscard]] FolderSheetViewModel *folderSheet() const { return m_folderSheet; }
    [[nodiscard]] NewJobPostingViewModel *roleSheet() const { return m_roleSheet; }
    [[nodiscard]] OrganizationSheetViewModel *organizationSheet() const { return m_organizationSheet; }
    [[nodiscard]] InterviewExportSheetModel *exportSheet() const { return m_exportSheet; }
    [[nodiscard]] InboxImportViewModel *inboxSheet() const { return m_inboxSheet; }
    [[nodiscard]] AddCandidateSheet *addCandidateSheet() const { return m_addCandidateSheet; }
    /// Closes the shown sheet: resets its value and nothing else.
    Q_INVOKABLE void close();

    [[nodiscard]] static QString sheetSource(Sheet sheet);
    [[nodiscard]] static QString sheetUrl(Sheet sheet);
    [[nodiscard]] static QString sheetTitle(Sheet sheet);

Q_SIGNALS:
    /// Another sheet, or the same sheet for another record, is to be shown (or none).
    void sheetChanged();
    void titleChanged();

private:
    /// Announces the shown sheet when it (or its record) changed, with a fresh model for it.
    void update();

    DashboardViewModel &m_dashboard;
    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    ScopedRecordLists &m_lists;
    bool m_showNewFolder = false;
    bool m_showNewOrganization = false;
    bool m_showAddCandidate = false;
    QPointer<JobPosting> m_addCandidateRole;
    QPointer<InterviewFolder> m_folderToRename;
    QPointer<Organization> m_organizationToEdit;
    QPointer<Interview> m_interviewToExport;
    bool m_showInboxImport = false;
    QPointer<InboxService> m_inbox;
    bool m_showComposer = false;
    QPointer<Candidate> m_emailCandidate;
    std::optional<EmailIntent> m_emailIntent;
    QPointer<Candidate> m_candidateToHandOff;
    QPointer<Candidate> m_candidateToShow;
    QPointer<Candidate> m_candidateToPrepare;
    QPointer<Candidate> m_candidateToReport;
    QPointer<JobPosting> m_comparisonPosting;
    QList<QPointer<Candidate>> m_comparedCandidates;
    bool m_showComparison = false;
    /// The comparison asked for has no role to compare against: it shows empty.
    bool m_comparisonWithoutRole = false;
    QPointer<Interview> m_interviewToReschedule;

    Sheet m_shown = Sheet::NoSheet;
    QPointer<QObject> m_shownRecord;
    QPointer<FolderSheetViewModel> m_folderSheet;
    QPointer<NewJobPostingViewModel> m_roleSheet;
    QPointer<OrganizationSheetViewModel> m_organizationSheet;
    QPointer<InterviewExportSheetModel> m_exportSheet;
    QPointer<InboxImportViewModel> m_inboxSheet;
    QPointer<EmailComposerViewModel> m_composerSheet;
    QPointer<HandoffSheetViewModel> m_handoffSheet;
    QPointer<AddCandidateSheet> m_addCandidateSheet;
    QPointer<CandidateDetailModel> m_candidateSheet;
    QPointer<CandidateComparisonModel> m_comparisonSheet;
    QPointer<PrepGuideSheetModel> m_prepGuideSheet;
    QPointer<CandidateReportSheetModel> m_reportSheet;
    QPointer<RescheduleSheetViewModel> m_rescheduleSheet;
};
