// SPDX-License-Identifier: MIT
#include "HandoffTimelineModel.h"

#include <algorithm>

HandoffTimelineModel::HandoffTimelineModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int HandoffTimelineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

QVariant HandoffTimelineModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid));
    const CandidateTimelineEvent *e = m_rows.at(index.row());
    if (role == IsLastRole)
        return index.row() == m_rows.count() - 1;
    if (!e)
        return {};
    switch (role) {
    case TitleRole: return e->title();
    case SummaryRole: return e->aiSummary().value_or(QString());
    case SymbolRole: return CandidateTimelineEvent::symbolName(e->kind());
    case HueRole: return CandidateTimelineEvent::hue(e->kind());
    case OccurredAtRole: return e->occurredAt();
    default: return {};
    }
}

QHash<int, QByteArray> HandoffTimelineModel::roleNames() const
{
    return {{TitleRole, "title"},   {SummaryRole, "summary"},       {SymbolRole, "symbol"},
            {HueRole, "hue"},       {OccurredAtRole, "occurredAt"}, {IsLastRole, "isLast"}};
}

QList<CandidateTimelineEvent *> HandoffTimelineModel::sorted(QList<CandidateTimelineEvent *> events)
{
    std::stable_sort(events.begin(), events.end(), [](const CandidateTimelineEvent *a, const CandidateTimelineEvent *b) {
        return a->occurredAt() < b->occurredAt();
    });
    return events;
}

void HandoffTimelineModel::show(const QList<CandidateTimelineEvent *> &sortedEvents)
{
    m_rows.show(*this, sortedEvents.mid(std::max<qsizetype>(0, sortedEvents.size() - kListed)));
    // Which row is the last one may have moved; the texts may have changed too.
    m_rows.refresh(*this);
}
