// SPDX-License-Identifier: MIT
#pragma once

#include "model/EmailIntent.h"
#include "model/ModelContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AITranslationService;
class AuthService;
class CandidateProfileIndex;
class CalendarStore;
class Interview;
class InterviewCoordinator;
class ScopedRecordLists;

/// @brief What a screen of the workspace may ask of the workspace that shows it, and what it
/// may read there: a screen gets this object, never the workspace's own view-model.
///
/// Requests: select a destination (a past interview, a role, one of the lists), go back, open
/// one of the workspace's sheets, archive or delete an interview (refused while it is live).
/// Readings: the selection, the finished interview shown, the live interview's row, the
/// workspace's record lists and the services a screen's own model is made with.
///
/// The workspace (the dashboard) makes one, carries out its requests through the handlers
/// it sets, and keeps its readings current. Without a handler a request does nothing and an
/// action reports that it was not done.
class WorkspaceNavigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace makes its navigation")
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(Destination selectionKind READ selectionKind NOTIFY selectionChanged)
    /// The selected role's or interview's identifier as text; empty for the other kinds.
    Q_PROPERTY(QString selectionId READ selectionId NOTIFY selectionChanged)
    /// The live interview's row: shown while an interview runs.
    Q_PROPERTY(bool liveVisible READ liveVisible NOTIFY liveChanged)
    Q_PROPERTY(QString liveTitle READ liveTitle NOTIFY liveChanged)
    Q_PROPERTY(QString liveCandidate READ liveCandidate NOTIFY liveChanged)
    /// The interview coordinator, for the live interview's screen.
    Q_PROPERTY(QObject *coordinator READ coordinatorObject CONSTANT)

public:
    /// The workspace's destinations.
    enum class Destination { Home, Review, AllCandidates, AllInterviews, ActiveInterview, JobPosting, PastInterview };
    Q_ENUM(Destination)
    /// The workspace's sheets a screen may open (NoSheet: none, what the workspace shows when
    /// it shows no sheet; opening it does nothing).
    /// NewInterview with a candidate's identifier opens it for that candidate; CandidateDetail
    /// takes a candidate's identifier; CandidateComparison takes the candidates' identifiers,
    /// separated by white space or commas, the role's first where the caller names one
    /// (compareCandidates() writes it). PrepGuide and CandidateReport take a candidate's
    /// identifier: its interview prep guide for its current role, its narrative report.
    /// ComposeEmail takes a candidate's identifier (a follow-up to it), optionally followed by
    /// a line break and the raw value of the kind of e-mail to draft (composeEmail() writes it);
    /// with no identifier it opens a blank composer.
    /// RescheduleByEmail takes a candidate's identifier (the composer, with a reschedule
    /// drafted), RescheduleInterview an interview's.
    enum class Sheet { NoSheet, NewInterview, NewJobPosting, NewFolder, RenameFolder, NewOrganization, EditOrganization, ExportInterview,
                       InboxImport, ComposeEmail, HandOffCandidate, AddCandidate,
                       CandidateDetail,
                       CandidateComparison,
                       PrepGuide, CandidateReport,
                       RescheduleByEmail, RescheduleInterview };
    Q_ENUM(Sheet)

    /// How the workspace carries out the requests.
    struct Handlers
    {
        /// Selects @p kind (with the record whose identifier reads @p id); @p remember keeps
        /// the current selection as the way back, else the way back is forgotten.
        std::function<void(Destination kind, const QString &id, bool remember)> select;
        std::function<void()> back;
        std::function<void(Sheet sheet, const QString &id)> openSheet;
        std::function<bool(const QString &interviewId, bool archived)> setInterviewArchived;
        std::function<bool(const QString &interviewId)> requestDeleteInterview;
        /// Starts the scheduled interview through the workspace's start guard.
        std::function<void(const QString &interviewId)> startScheduledInterview;
        std::function<bool(const QString &candidateId)> requestDeleteCandidate;
    };

    WorkspaceNavigation(ScopedRecordLists &lists, AuthService &auth, InterviewCoordinator &coordinator,
                        ModelContext &context, const AITranslationService &translation, QObject *parent = nullptr);
    ~WorkspaceNavigation() override;

    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // --- requests --------------------------------------------------------------------------
    /// A pick in the sidebar: forgets the way back, then selects.
    Q_INVOKABLE void pick(WorkspaceNavigation::Destination kind, const QString &id = {});
    /// From a screen: remembers the current selection, then selects.
    Q_INVOKABLE void navigateTo(WorkspaceNavigation::Destination kind, const QString &id = {});
    /// Shows the finished interview @p interviewId, remembering the way back.
    Q_INVOKABLE void selectInterview(const QString &interviewId);
    /// Returns to the remembered selection.
    Q_INVOKABLE void back();
    /// Opens @p sheet (for the record whose identifier reads @p id, where it names one).
    Q_INVOKABLE void openSheet(WorkspaceNavigation::Sheet sheet, const QString &id = {});
    /// Opens the e-mail composer for @p candidateId with @p intent drafted at once.
    void composeEmail(const QString &candidateId, EmailIntent intent);
    /// Opens the comparison of @p candidateIds (in column order) against the role @p postingId.
    Q_INVOKABLE void compareCandidates(const QString &postingId, const QStringList &candidateIds);
    /// Archives (stamping when) or unarchives the interview. @return whether it was done.
    Q_INVOKABLE bool setInterviewArchived(const QString &interviewId, bool archived);
    /// Asks the workspace's confirmation to delete the interview. @return whether it is pending.
    Q_INVOKABLE bool requestDeleteInterview(const QString &interviewId);
    /// Starts the scheduled interview @p interviewId (one start at a time; a refusal or a
    /// failure shows the workspace's alert).
    Q_INVOKABLE void startScheduledInterview(const QString &interviewId);
    /// Asks the workspace's confirmation to delete the candidate. @return whether it is pending.
    Q_INVOKABLE bool requestDeleteCandidate(const QString &candidateId);

    // --- readings --------------------------------------------------------------------------
    [[nodiscard]] bool hasSelection() const { return m_hasSelection; }
    [[nodiscard]] Destination selectionKind() const { return m_selectionKind; }
    [[nodiscard]] QString selectionId() const { return m_selectionId; }
    /// The finished interview the workspace shows; null while it shows none.
    [[nodiscard]] Interview *shownInterview() const;
    [[nodiscard]] bool liveVisible() const { return m_liveVisible; }
    [[nodiscard]] QString liveTitle() const { return m_liveTitle; }
    [[nodiscard]] QString liveCandidate() const { return m_liveCandidate; }

    /// The workspace's records and the services a screen's model is made with.
    [[nodiscard]] ScopedRecordLists &lists() const { return m_lists; }
    [[nodiscard]] AuthService &auth() const { return m_auth; }
    [[nodiscard]] InterviewCoordinator &coordinator() const { return m_coordinator; }
    [[nodiscard]] const AITranslationService &translation() const { return m_translation; }
    [[nodiscard]] ModelContext *context() const;
    [[nodiscard]] QObject *coordinatorObject() const;
    /// The candidates' search profiles, kept for the workspace's life so that a search reads
    /// only what changed since the last one; made on first use, null without a store.
    [[nodiscard]] CandidateProfileIndex *candidateProfiles();
    /// The user's calendars; null where the workspace has none.
    [[nodiscard]] CalendarStore *calendarStore() const { return m_calendarStore; }
    void setCalendarStore(CalendarStore *store) { m_calendarStore = store; }

    // --- kept current by the workspace -------------------------------------------------------
    void setSelection(bool has, Destination kind, const QString &id);
    void setShownInterview(Interview *interview);
    void setLive(bool visible, const QString &title, const QString &candidate);

Q_SIGNALS:
    void selectionChanged();
    /// The workspace's detail column changed: the finished interview shown may be another.
    void shownInterviewChanged();
    void liveChanged();

private:
    ScopedRecordLists &m_lists;
    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    const AITranslationService &m_translation;
    QPointer<ModelContext> m_context;
    QPointer<CandidateProfileIndex> m_candidateProfiles;
    Handlers m_handlers;
    CalendarStore *m_calendarStore = nullptr;
    bool m_hasSelection = false;
    Destination m_selectionKind = Destination::Home;
    QString m_selectionId;
    QPointer<Interview> m_shownInterview;
    bool m_liveVisible = false;
    QString m_liveTitle;
    QString m_liveCandidate;
};
