// SPDX-License-Identifier: MIT
#include "SidebarRowModels.h"

#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/Localization.h"

#include <QSet>

SidebarRecordRows::SidebarRecordRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SidebarRecordRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

void SidebarRecordRows::setRecords(const QList<PersistentModel *> &records)
{
    if (records == m_rows)
        return;
    const int countBefore = count();
    const QSet<PersistentModel *> wanted(records.cbegin(), records.cend());
    qsizetype staying = 0;
    for (PersistentModel *r : std::as_const(m_rows))
        staying += wanted.contains(r) ? 1 : 0;

    if (m_rows.isEmpty()) {
        beginInsertRows({}, 0, static_cast<int>(records.size()) - 1);
        m_rows = records;
        endInsertRows();
    } else if (staying * 2 < m_rows.size()) {
        // Mostly another list (another workspace): one reset is cheaper than row by row.
        beginResetModel();
        m_rows = records;
        endResetModel();
    } else {
        for (int row = count() - 1; row >= 0; --row) {
            if (!wanted.contains(m_rows.at(row))) {
                beginRemoveRows({}, row, row);
                m_rows.removeAt(row);
                endRemoveRows();
            }
        }
        for (int i = 0; i < records.size(); ++i) {
            PersistentModel *r = records.at(i);
            if (i < count() && m_rows.at(i) == r)
                continue;
            const int from = i < count() ? static_cast<int>(m_rows.indexOf(r, i + 1)) : -1;
            if (from > i) {
                beginMoveRows({}, from, from, {}, i);
                m_rows.move(from, i);
                endMoveRows();
            } else {
                beginInsertRows({}, i, i);
                m_rows.insert(i, r);
                endInsertRows();
            }
        }
    }
    if (count() != countBefore)
        Q_EMIT countChanged();
}

void SidebarRecordRows::refresh(const PersistentModel *record)
{
    const qsizetype row = m_rows.indexOf(const_cast<PersistentModel *>(record));
    if (row >= 0)
        Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
}

void SidebarRecordRows::refreshAll()
{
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
