// SPDX-License-Identifier: MIT
#include "HomeRowModel.h"

#include "RowUpdates.h"

HomeRowModel::HomeRowModel(QByteArrayList names, QObject *parent)
    : QAbstractListModel(parent)
    , m_names(std::move(names))
{
}

int HomeRowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant HomeRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = role - Qt::UserRole;
    if (at < 0 || at >= m_names.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_names.at(at)));
}

QHash<int, QByteArray> HomeRowModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_names.size(); ++i)
        names.insert(Qt::UserRole + i, m_names.at(i));
    return names;
}

QVariant HomeRowModel::value(int row, const QByteArray &name) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(QString::fromLatin1(name));
}

void HomeRowModel::setRows(const QList<QVariantMap> &wanted)
{
    const int before = count();
    const auto keyOf = [](const QVariantMap &row) { return row.value(QStringLiteral("key")).toString(); };
    RowUpdates::apply(*this, m_rows, wanted, keyOf);
    for (int row = 0; row < m_rows.size(); ++row) {
        const QVariantMap &now = wanted.at(row);
        QList<int> changed;
        for (int i = 0; i < m_names.size(); ++i) {
            const QString name = QString::fromLatin1(m_names.at(i));
            if (m_rows.at(row).value(name) != now.value(name))
                changed.append(Qt::UserRole + i);
        }
        if (changed.isEmpty())
            continue;
        m_rows[row] = now;
        Q_EMIT dataChanged(index(row), index(row), changed);
    }
    if (count() != before)
        Q_EMIT countChanged();
}
