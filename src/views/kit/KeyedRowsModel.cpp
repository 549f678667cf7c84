// SPDX-License-Identifier: MIT
#include "KeyedRowsModel.h"

#include "RowUpdates.h"

KeyedRowsModel::KeyedRowsModel(QString keyName, const QList<QByteArray> &roleNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_keyName(std::move(keyName))
    , m_roleNames(roleNames)
{
}

void KeyedRowsModel::setRows(const QList<QVariantMap> &rows)
{
    const int before = count();
    const QString keyName = m_keyName;
    auto keyOf = [keyName](const QVariantMap &row) { return row.value(keyName).toString(); };
    RowUpdates::apply(*this, m_rows, rows, keyOf);
    for (int row = 0; row < int(rows.size()); ++row) {
        const QVariantMap &old = m_rows.at(row);
        const QVariantMap &next = rows.at(row);
        if (old == next)
            continue;
        QList<int> changedRoles;
        for (int r = 0; r < int(m_roleNames.size()); ++r) {
            const QString name = QString::fromUtf8(m_roleNames.at(r));
            if (old.value(name) != next.value(name))
                changedRoles.append(Qt::UserRole + 1 + r);
        }
        m_rows[row] = next;
        if (!changedRoles.isEmpty())
            Q_EMIT dataChanged(index(row), index(row), changedRoles);
    }
    if (before != count())
        Q_EMIT countChanged();
}

QVariant KeyedRowsModel::value(int row, const QString &name) const
{
    if (row < 0 || row >= count())
        return {};
    return m_rows.at(row).value(name);
}

int KeyedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int r = role - Qt::UserRole - 1;
    if (r < 0 || r >= int(m_roleNames.size()))
        return {};
    return m_rows.at(index.row()).value(QString::fromUtf8(m_roleNames.at(r)));
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int r = 0; r < int(m_roleNames.size()); ++r)
        names.insert(Qt::UserRole + 1 + r, m_roleNames.at(r));
    return names;
}
