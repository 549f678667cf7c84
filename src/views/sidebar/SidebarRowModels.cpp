// SPDX-License-Identifier: MIT
#include "SidebarRowModels.h"

#include "RowUpdates.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/Localization.h"

#include <algorithm>


// Keeps a flat list of record pointers and tells views how it changes, while the subclasses turn a
// record into role values. Membership changes go through setRecords, which stays silent for an
// identical list; changed values of records already listed must be announced with refresh or
// refreshAll. The records are not owned, and data reads them on each request, so a list must be
// replaced before its records are destroyed.
SidebarRecordRows::SidebarRecordRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SidebarRecordRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : count();
}

void SidebarRecordRows::setRecords(const QList<PersistentModel *> &records)
{
    // Compared element by element: Qt's list comparison hands two empty lists' null data to
    // memcmp, which the sanitizer rightly refuses.
    if (std::equal(records.cbegin(), records.cend(), m_rows.cbegin(), m_rows.cend()))
        return;
    const int countBefore = count();
    // Row ranges are inclusive, so three new records are announced as 0 to 2. Two empty lists were
    // already caught as equal, so the last index cannot be -1 here.
    if (m_rows.isEmpty()) {
        beginInsertRows({}, 0, static_cast<int>(records.size()) - 1);
        m_rows = records;
        endInsertRows();
    } else if (records.isEmpty()) {
        beginRemoveRows({}, 0, count() - 1);
        m_rows = records;
        endRemoveRows();
    } else {
        // Even another workspace's list comes in place: the sidebar keeps its place and
        // the rows both lists hold.
        RowUpdates::apply(*this, m_rows, records, [](PersistentModel *r) { return r; });
        // The same rows in the same order: the list is now the one given.
        m_rows = records;
    }
    // A pure reordering, or a swap of one record for another, leaves the count alone and emits
    // nothing.
    if (count() != countBefore)
        Q_EMIT countChanged();
}

void SidebarRecordRows::refresh(const PersistentModel *record)
{
    // The const_cast only matches the list's element type for the search; the record is not
    // changed. One that is not listed gives -1 and is ignored.
    const qsizetype row = m_rows.indexOf(const_cast<PersistentModel *>(record));
    if (row >= 0)
        Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
}

void SidebarRecordRows::refreshAll()
{
    // An empty list has no first or last index to announce.
    if (count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1));
}

QString interviewRowTitle(const std::optional<QString> &title)
{
    return title ? *title : localizeText(QStringLiteral("Untitled"), QStringLiteral("Без названия"));
}

QString liveRowCandidate(const std::optional<QString> &candidateName)
{
    return candidateName ? *candidateName : localizeText(QStringLiteral("No candidate"), QStringLiteral("Без кандидата"));
}

QVariant InterviewRows::data(const QModelIndex &index, int role) const
{
    // The row is looked up before the index is checked; an invalid index has row -1, for which
    // recordAt gives null.
    const auto *interview = static_cast<const Interview *>(recordAt(index.row()));
    if (!index.isValid() || !interview)
        return {};
    switch (role) {
    case IdRole: return interview->persistentModelID().toString();
    case TitleRole: return interviewRowTitle(interview->title());
    case CandidateRole: return displayNameOrUnknown(interview->candidateName());
    case DurationRole: {
        // Seconds of a completed interview's recording; 0 when the row shows its date instead.
        const std::optional<double> duration = interview->recordedDuration();
        // A missing duration, zero and negative values all become 0, so the view needs one test to
        // choose between duration and date.
        return duration && *duration > 0 ? *duration : 0.0;
    }
    case CreatedAtRole: return interview->createdAt();
    default: return {};
    }
}

QHash<int, QByteArray> InterviewRows::roleNames() const
{
    return {{IdRole, "persistentId"},
            {TitleRole, "title"},
            {CandidateRole, "candidate"},
            {DurationRole, "duration"},
            {CreatedAtRole, "createdAt"}};
}

// Role numbers start at FirstRecordRole in this class as in InterviewRows, so the same number
// means different things in the two models; go by the names from roleNames.
QVariant RoleRows::data(const QModelIndex &index, int role) const
{
    const auto *posting = static_cast<const JobPosting *>(recordAt(index.row()));
    if (!index.isValid() || !posting)
        return {};
    switch (role) {
    case IdRole: return posting->persistentModelID().toString();
    case TitleRole: return posting->title();
    case DepartmentRole: return posting->department().value_or(QString());
    case CandidateCountRole: return static_cast<int>(posting->candidates().size());
    case ClosedRole: return !posting->isActive();
    default: return {};
    }
}

QHash<int, QByteArray> RoleRows::roleNames() const
{
    return {{IdRole, "persistentId"},
            {TitleRole, "title"},
            {DepartmentRole, "department"},
            {CandidateCountRole, "candidateCount"},
            {ClosedRole, "closed"}};
}
