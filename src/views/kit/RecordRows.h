// SPDX-License-Identifier: MIT
#pragma once

#include "RowUpdates.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>

/// @brief The rows of a flat list model that shows one record a row: the records (held so
/// that one deleted meanwhile reads as none), brought to a new list in place.
///
/// The model keeps one as its list and answers rowCount() and data() from it; show() and
/// refresh() announce the changes to the model's views, never as a reset.
template<class Record>
class RecordRows
{
public:
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The record of @p row; null outside the rows or for a record gone meanwhile.
    [[nodiscard]] Record *at(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).data() : nullptr; }
    [[nodiscard]] QList<Record *> all() const
    {
        QList<Record *> out;
        out.reserve(m_rows.size());
        for (const QPointer<Record> &r : m_rows)
            out.append(r.data());
        return out;
    }
    /// Brings the rows of @p model to @p records, row by row (RowUpdates::apply); a row
    /// whose record stays keeps its place in the views.
    void show(QAbstractItemModel &model, const QList<Record *> &records)
    {
        QList<QPointer<Record>> wanted;
        wanted.reserve(records.size());
        for (Record *r : records)
            wanted.append(r);
        RowUpdates::apply(model, m_rows, wanted, [](const QPointer<Record> &r) { return r.data(); });
    }
    /// Announces every row of @p model again (a record changed, the interface's language).
    void refresh(QAbstractItemModel &model) const
    {
        if (!m_rows.isEmpty())
            Q_EMIT model.dataChanged(model.index(0, 0), model.index(count() - 1, 0));
    }

private:
    QList<QPointer<Record>> m_rows;
};
