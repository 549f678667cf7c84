// SPDX-License-Identifier: MIT
#include "PipelineMoveTargets.h"

#include "RowUpdates.h"
#include "ScopedRecordLists.h"
#include "model/JobPosting.h"
#include "model/LiveQueryModel.h"

PipelineMoveTargets::PipelineMoveTargets(ScopedRecordLists &lists, JobPosting *posting, QObject *parent)
    : QAbstractListModel(parent)
    , m_lists(lists)
    , m_posting(posting)
{
    connect(&lists, &ScopedRecordLists::listsReplaced, this, &PipelineMoveTargets::follow);
    follow();
}

PipelineMoveTargets::~PipelineMoveTargets() = default;

int PipelineMoveTargets::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PipelineMoveTargets::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const JobPosting *p = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return p->title();
    case RecordIdRole: return p->persistentModelID().toString();
    default: return {};
    }
}

QHash<int, QByteArray> PipelineMoveTargets::roleNames() const
{
    return {{RecordIdRole, "recordId"}, {TitleRole, "title"}};
}

JobPosting *PipelineMoveTargets::target(const QString &id) const
{
    for (JobPosting *p : m_rows) {
        if (p->persistentModelID().toString() == id)
            return p;
    }
    return nullptr;
}

QString PipelineMoveTargets::titleAt(int row) const
{
    return row >= 0 && row < count() ? m_rows.at(row)->title() : QString();
}

QString PipelineMoveTargets::idAt(int row) const
{
    return row >= 0 && row < count() ? m_rows.at(row)->persistentModelID().toString() : QString();
}

void PipelineMoveTargets::follow()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = m_lists.jobPostingModel();
    if (m_source) {
        const auto follow = [this] { refresh(); };
        m_connections = {
            connect(m_source, &QAbstractItemModel::rowsInserted, this, follow),
            connect(m_source, &QAbstractItemModel::rowsRemoved, this, follow),
            connect(m_source, &QAbstractItemModel::rowsMoved, this, follow),
            connect(m_source, &QAbstractItemModel::modelReset, this, follow),
            connect(m_source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &first, const QModelIndex &last) {
                        refresh();
                        // A renamed role shows its new title.
                        for (int row = 0; row < count(); ++row) {
                            const int sourceRow = int(m_source->records().indexOf(m_rows.at(row)));
                            if (sourceRow >= first.row() && sourceRow <= last.row())
                                Q_EMIT dataChanged(index(row), index(row), {TitleRole});
                        }
                    }),
        };
    }
    refresh();
}

void PipelineMoveTargets::refresh()
{
    QList<JobPosting *> wanted;
    if (m_source) {
        for (PersistentModel *m : m_source->records()) {
            auto *p = static_cast<JobPosting *>(m);
            if (p != m_posting && !p->isDeleted())
                wanted.append(p);
        }
    }
    const int countBefore = count();
    RowUpdates::apply(*this, m_rows, wanted, [](const JobPosting *p) { return p; });
    if (count() != countBefore)
        Q_EMIT countChanged();
}
