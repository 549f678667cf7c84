// SPDX-License-Identifier: MIT
#include "PipelineCandidateList.h"

#include "CandidateCardContent.h"
#include "RowUpdates.h"
#include "TextPicker.h"
#include "model/Candidate.h"
#include "model/EntityDescription.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"

PipelineCandidateList::PipelineCandidateList(ModelContext &context, JobPosting *posting, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(&context)
    , m_posting(posting)
    , m_collator(PipelineSort::nameCollator())
{
    connect(&context, &ModelContext::didChange, this, &PipelineCandidateList::applyChanges);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &PipelineCandidateList::languageChanged);
    readStored();
    arrange();
}

PipelineCandidateList::~PipelineCandidateList() = default;

int PipelineCandidateList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PipelineCandidateList::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Candidate *c = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return c->name();
    case RecordRole: return QVariant::fromValue<QObject *>(const_cast<Candidate *>(c));
    case RecordIdRole: return c->persistentModelID().toString();
    case MatchScoreRole: return c->matchScore() ? int(std::clamp<qint64>(*c->matchScore(), -1, 1000)) : -1;
    case HasScoreRole: return c->matchScore().has_value();
    case StatusRole: return c->statusRaw();
    case StatusNameRole: return c->status() ? displayName(*c->status()) : c->statusRaw();
    case SelectedRole: return m_selected.contains(c->persistentModelID().rowId);
    // Read when a row is made or its candidate changed: only for the rows in view.
    case CardRole: return CandidateCardContent::of(*c).toVariantMap();
    default: return {};
    }
}

QHash<int, QByteArray> PipelineCandidateList::roleNames() const
{
    return {
        {RecordRole, "record"},         {RecordIdRole, "recordId"},     {NameRole, "name"},
        {MatchScoreRole, "matchScore"}, {HasScoreRole, "hasScore"},     {StatusRole, "status"},
        {StatusNameRole, "statusName"}, {SelectedRole, "selected"},     {CardRole, "card"},
    };
}

Candidate *PipelineCandidateList::candidate(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (Candidate *c : m_stored) {
        if (c->persistentModelID().toString() == id)
            return c;
    }
    return nullptr;
}

void PipelineCandidateList::setSortOrder(PipelineSort::Order order)
{
    if (m_order == order)
        return;
    m_order = order;
    arrange();
}

void PipelineCandidateList::setSelection(const QSet<qint64> &rowIds)
{
    const QSet<qint64> before = m_selected;
    m_selected = rowIds;
    for (int row = 0; row < count(); ++row) {
        const qint64 id = m_rows.at(row)->persistentModelID().rowId;
        if (before.contains(id) != m_selected.contains(id))
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

void PipelineCandidateList::readStored()
{
    m_stored.clear();
    if (!m_posting || m_posting->isDeleted())
        return;
    for (Candidate *c : m_posting->candidates()) {
        if (!c->isDeleted())
            m_stored.append(c);
    }
}

void PipelineCandidateList::arrange()
{
    QList<PipelineSort::Key> keys;
    keys.reserve(m_stored.size());
    for (const Candidate *c : m_stored)
        keys.append(PipelineSort::Key::of(*c));
    QList<Candidate *> wanted;
    wanted.reserve(m_stored.size());
    for (int i : PipelineSort::sorted(keys, m_order, m_collator))
        wanted.append(m_stored.at(i));

    const int countBefore = count();
    RowUpdates::apply(*this, m_rows, wanted, [](const Candidate *c) { return c; });
    if (count() != countBefore)
        Q_EMIT countChanged();
}

void PipelineCandidateList::applyChanges(const ChangeSet &changes)
{
    const EntityDescription *candidates = &Candidate::entity();
    if (!changes.touches(candidates) && !changes.touches(&JobPosting::entity()))
        return;
    const QSet<qint64> updated = changes.updatedIds(candidates);
    QSet<const Candidate *> before;
    if (!updated.isEmpty())
        before = QSet<const Candidate *>(m_rows.cbegin(), m_rows.cend());
    readStored();
    arrange();
    // Rows that stayed and whose candidate changed show its new values; a row that came in
    // shows them already.
    if (!updated.isEmpty()) {
        for (int row = 0; row < count(); ++row) {
            if (updated.contains(m_rows.at(row)->persistentModelID().rowId) && before.contains(m_rows.at(row)))
                Q_EMIT dataChanged(index(row), index(row),
                                   {NameRole, MatchScoreRole, HasScoreRole, StatusRole, StatusNameRole, RecordRole, CardRole});
        }
    }
    // The cards show the role's title: a renamed role redraws them.
    if (m_posting && count() > 0 && changes.updatedIds(&JobPosting::entity()).contains(m_posting->persistentModelID().rowId))
        Q_EMIT dataChanged(index(0), index(count() - 1), {CardRole});
    Q_EMIT contentChanged();
}

void PipelineCandidateList::languageChanged()
{
    m_collator = PipelineSort::nameCollator();
    if (m_order == PipelineSort::Order::NameAsc)
        arrange();
    if (count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), {StatusNameRole, CardRole});
}
