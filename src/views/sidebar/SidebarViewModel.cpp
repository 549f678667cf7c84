// SPDX-License-Identifier: MIT
#include "SidebarViewModel.h"

#include "ScopedRecordLists.h"
#include "TextPicker.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"

namespace {

quintptr placementOf(const Interview &interview)
{
    if (interview.isArchived())
        return 1;
    return reinterpret_cast<quintptr>(interview.folder());
}

} // namespace

SidebarViewModel::SidebarViewModel(ScopedRecordLists &lists, WorkspaceNavigation *navigation, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_roles(new RoleRows(this))
    , m_recent(new InterviewRows(this))
    , m_archived(new InterviewRows(this))
{
    m_navigation = navigation;
    watchLists();
    rebuild();
    connect(&m_lists, &ScopedRecordLists::listsReplaced, this, [this] {
        watchLists();
        rebuild();
    });
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        m_roles->refreshAll();
        m_recent->refreshAll();
        m_archived->refreshAll();
    });
}

SidebarViewModel::~SidebarViewModel() = default;

void SidebarViewModel::setShowArchived(bool on)
{
    if (m_showArchived == on)
        return;
    m_showArchived = on;
    Q_EMIT sectionsChanged();
}

void SidebarViewModel::setShowPostings(bool on)
{
    if (m_showPostings == on)
        return;
    m_showPostings = on;
    Q_EMIT sectionsChanged();
}

void SidebarViewModel::setRecentVisibleCount(int count)
{
    if (m_recentVisibleCount == count || count < 0)
        return;
    m_recentVisibleCount = count;
    Q_EMIT sectionsChanged();
}

void SidebarViewModel::watchLists()
{
    for (const QMetaObject::Connection &c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    for (LiveQueryModel *list : {m_lists.jobPostingModel(), m_lists.interviewModel(), m_lists.folderModel(),
                                 m_lists.candidateModel()}) {
        if (!list)
            continue;
        m_listConnections << connect(list, &QAbstractItemModel::rowsInserted, this, &SidebarViewModel::scheduleRebuild)
                          << connect(list, &QAbstractItemModel::rowsRemoved, this, &SidebarViewModel::scheduleRebuild)
                          << connect(list, &QAbstractItemModel::rowsMoved, this, &SidebarViewModel::scheduleRebuild)
                          << connect(list, &QAbstractItemModel::modelReset, this, &SidebarViewModel::scheduleRebuild);
    }
    if (LiveQueryModel *interviews = m_lists.interviewModel())
        m_listConnections << connect(interviews, &QAbstractItemModel::dataChanged, this, &SidebarViewModel::interviewsChanged);
    if (LiveQueryModel *candidates = m_lists.candidateModel())
        m_listConnections << connect(candidates, &QAbstractItemModel::dataChanged, this, &SidebarViewModel::candidatesChanged);
    if (LiveQueryModel *postings = m_lists.jobPostingModel())
        m_listConnections << connect(postings, &QAbstractItemModel::dataChanged, this, &SidebarViewModel::jobPostingsChanged);
}

void SidebarViewModel::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_rebuildPending)
            rebuild();
    }, Qt::QueuedConnection);
}

void SidebarViewModel::rebuild()
{
    m_rebuildPending = false;
    ++m_buildCount;
    m_snapshot = SidebarSnapshot::build(m_lists.interviews(), m_lists.folders(), m_lists.candidates(),
                                        m_lists.jobPostings());
    m_placement.clear();
    const LiveQueryModel *interviews = m_lists.interviewModel();
    if (interviews) {
        m_placement.reserve(interviews->count());
        for (const PersistentModel *m : interviews->records())
            m_placement.insert(m, placementOf(*static_cast<const Interview *>(m)));
    }
    m_newCandidates.clear();
    if (const LiveQueryModel *candidates = m_lists.candidateModel()) {
        for (const PersistentModel *m : candidates->records()) {
            if (static_cast<const Candidate *>(m)->status() == PipelineStatus::New)
                m_newCandidates.insert(m);
        }
    }
    m_roles->setRecordsOf(m_snapshot.jobPostings);
    m_recent->setRecordsOf(m_snapshot.ungroupedInterviews);
    m_archived->setRecordsOf(m_snapshot.archivedInterviews);
    Q_EMIT snapshotChanged();
}

void SidebarViewModel::interviewsChanged(const QModelIndex &first, const QModelIndex &last)
{
    const LiveQueryModel *list = m_lists.interviewModel();
    for (int row = first.row(); list && row <= last.row(); ++row) {
        const auto *interview = static_cast<const Interview *>(list->recordAt(row));
        if (!interview)
            continue;
        if (m_placement.value(interview, quintptr(-1)) != placementOf(*interview)) {
            scheduleRebuild();
        } else {
            m_recent->refresh(interview);
            m_archived->refresh(interview);
        }
    }
}

void SidebarViewModel::candidatesChanged(const QModelIndex &first, const QModelIndex &last)
{
    const LiveQueryModel *list = m_lists.candidateModel();
    for (int row = first.row(); list && row <= last.row(); ++row) {
        const auto *candidate = static_cast<const Candidate *>(list->recordAt(row));
        if (candidate && m_newCandidates.contains(candidate) != (candidate->status() == PipelineStatus::New))
            scheduleRebuild();
    }
}

void SidebarViewModel::jobPostingsChanged(const QModelIndex &first, const QModelIndex &last)
{
    const LiveQueryModel *list = m_lists.jobPostingModel();
    for (int row = first.row(); list && row <= last.row(); ++row)
        m_roles->refresh(list->recordAt(row));
}
