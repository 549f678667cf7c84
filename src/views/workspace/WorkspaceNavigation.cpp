// SPDX-License-Identifier: MIT
#include "WorkspaceNavigation.h"

#include "ai/CandidateProfileIndex.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContext.h"

WorkspaceNavigation::WorkspaceNavigation(ScopedRecordLists &lists, AuthService &auth, InterviewCoordinator &coordinator,
                                         ModelContext &context, const AITranslationService &translation, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_auth(auth)
    , m_coordinator(coordinator)
    , m_translation(translation)
    , m_context(&context)
{
}

WorkspaceNavigation::~WorkspaceNavigation() = default;

void WorkspaceNavigation::pick(Destination kind, const QString &id)
{
    if (m_handlers.select)
        m_handlers.select(kind, id, false);
}

void WorkspaceNavigation::navigateTo(Destination kind, const QString &id)
{
    if (m_handlers.select)
        m_handlers.select(kind, id, true);
}

void WorkspaceNavigation::selectInterview(const QString &interviewId) { navigateTo(Destination::PastInterview, interviewId); }

void WorkspaceNavigation::back()
{
    if (m_handlers.back)
        m_handlers.back();
}

void WorkspaceNavigation::openSheet(Sheet sheet, const QString &id)
{
    // Rescheduling by e-mail is the composer with its reschedule drafted.
    if (sheet == Sheet::RescheduleByEmail) {
        composeEmail(id, EmailIntent::Reschedule);
        return;
    }
    if (sheet != Sheet::NoSheet && m_handlers.openSheet)
        m_handlers.openSheet(sheet, id);
}

void WorkspaceNavigation::composeEmail(const QString &candidateId, EmailIntent intent)
{
    openSheet(Sheet::ComposeEmail, candidateId + QLatin1Char('\n') + rawValue(intent));
}

void WorkspaceNavigation::compareCandidates(const QString &postingId, const QStringList &candidateIds)
{
    QStringList ids{postingId};
    ids += candidateIds;
    openSheet(Sheet::CandidateComparison, ids.join(QLatin1Char('\n')));
}

bool WorkspaceNavigation::setInterviewArchived(const QString &interviewId, bool archived)
{
    return m_handlers.setInterviewArchived && m_handlers.setInterviewArchived(interviewId, archived);
}

bool WorkspaceNavigation::requestDeleteInterview(const QString &interviewId)
{
    return m_handlers.requestDeleteInterview && m_handlers.requestDeleteInterview(interviewId);
}

void WorkspaceNavigation::startScheduledInterview(const QString &interviewId)
{
    if (m_handlers.startScheduledInterview)
        m_handlers.startScheduledInterview(interviewId);
}

bool WorkspaceNavigation::requestDeleteCandidate(const QString &candidateId)
{
    return m_handlers.requestDeleteCandidate && m_handlers.requestDeleteCandidate(candidateId);
}

QObject *WorkspaceNavigation::coordinatorObject() const { return &m_coordinator; }

Interview *WorkspaceNavigation::shownInterview() const { return m_shownInterview; }

ModelContext *WorkspaceNavigation::context() const { return m_context; }

CandidateProfileIndex *WorkspaceNavigation::candidateProfiles()
{
    if (!m_candidateProfiles && m_context)
        m_candidateProfiles = new CandidateProfileIndex(*m_context, this);
    return m_candidateProfiles;
}

void WorkspaceNavigation::setSelection(bool has, Destination kind, const QString &id)
{
    if (m_hasSelection == has && m_selectionKind == kind && m_selectionId == id)
        return;
    m_hasSelection = has;
    m_selectionKind = kind;
    m_selectionId = id;
    Q_EMIT selectionChanged();
}

void WorkspaceNavigation::setShownInterview(Interview *interview)
{
    // Announced at every change of the workspace's detail column, the same interview too: a
    // screen hears of a shown record that went away, and keeps its model when it is the same.
    m_shownInterview = interview;
    Q_EMIT shownInterviewChanged();
}

void WorkspaceNavigation::setLive(bool visible, const QString &title, const QString &candidate)
{
    if (m_liveVisible == visible && m_liveTitle == title && m_liveCandidate == candidate)
        return;
    m_liveVisible = visible;
    m_liveTitle = title;
    m_liveCandidate = candidate;
    Q_EMIT liveChanged();
}
