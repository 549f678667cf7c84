// SPDX-License-Identifier: MIT
#include "PipelineFunnelModel.h"

PipelineFunnelModel::PipelineFunnelModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(PipelineFunnel::rows({}))
{
}

int PipelineFunnelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PipelineFunnelModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const PipelineFunnel::Row &r = m_rows.at(size_t(index.row()));
    switch (role) {
    case StatusRole: return rawValue(r.status);
    case Qt::DisplayRole:
    case NameRole: return displayName(r.status);
    case CountRole: return int(r.count);
    case FractionRole: return r.fraction;
    default: return {};
    }
}

QHash<int, QByteArray> PipelineFunnelModel::roleNames() const
{
    return {{StatusRole, "status"}, {NameRole, "name"}, {CountRole, "count"}, {FractionRole, "fraction"}};
}

void PipelineFunnelModel::setEntries(const QList<PipelineEntry> &entries)
{
    const std::array<PipelineFunnel::Row, 5> rows = PipelineFunnel::rows(entries);
    for (int row = 0; row < int(rows.size()); ++row) {
        if (rows.at(size_t(row)) == m_rows.at(size_t(row)))
            continue;
        m_rows[size_t(row)] = rows.at(size_t(row));
        Q_EMIT dataChanged(index(row), index(row), {CountRole, FractionRole});
    }
}

void PipelineFunnelModel::languageChanged()
{
    Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {NameRole});
}

double PipelineFunnelModel::barWidth(int count, double fraction, double trackWidth)
{
    return PipelineFunnel::barWidth(count, fraction, trackWidth);
}
