// SPDX-License-Identifier: MIT
#include "live/LiveSegmentListModel.h"

// Serves the transcript to Qt views and announces changes through the model signals they rely on.
// New and changed segments enter through upsert(), which searches by id, while data() hands out
// one field per role under the names from roleNames().
LiveSegmentListModel::LiveSegmentListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int LiveSegmentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_segments.size());
}

QVariant LiveSegmentListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid, out-of-range or foreign index, so the at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LiveSegment &s = m_segments.at(index.row());
    switch (role) {
    case IdRole:
        return s.id;
    case SpeakerIdRole:
        return s.speakerId;
    case Qt::DisplayRole:
    case TextRole:
        return s.text;
    case StartTimeRole:
        return s.startTime;
    case EndTimeRole:
        // An absent end time becomes an invalid QVariant, which QML sees as undefined.
        return s.endTime ? QVariant(*s.endTime) : QVariant();
    case ConfidenceRole:
        return s.confidence ? QVariant(*s.confidence) : QVariant();
    case IsFinalRole:
        return s.isFinal;
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveSegmentListModel::roleNames() const
{
    return {
        {IdRole, "segmentId"},       {SpeakerIdRole, "speakerId"}, {TextRole, "text"},
        {StartTimeRole, "startTime"}, {EndTimeRole, "endTime"},     {ConfidenceRole, "confidence"},
        {IsFinalRole, "isFinal"},
    };
}

void LiveSegmentListModel::upsert(const LiveSegment &segment)
{
    for (qsizetype row = 0; row < m_segments.size(); ++row) {
        if (m_segments.at(row).id == segment.id) {
            m_segments[row] = segment;
            const QModelIndex at = index(static_cast<int>(row));
            // Without a role list, views treat all roles of the row as changed.
            Q_EMIT dataChanged(at, at);
            return;
        }
    }
    const int row = static_cast<int>(m_segments.size());
    // Must precede the append: with three rows stored, it announces row 3.
    beginInsertRows({}, row, row);
    m_segments.append(segment);
    endInsertRows();
}

void LiveSegmentListModel::clear()
{
    // An empty list would otherwise announce the invalid range 0 to -1.
    if (m_segments.isEmpty())
        return;
    beginRemoveRows({}, 0, static_cast<int>(m_segments.size()) - 1);
    m_segments.clear();
    endRemoveRows();
}
