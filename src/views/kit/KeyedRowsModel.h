// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// @brief A list of rows a view-model derives (each a map of named values), shown by a view
/// and brought to each new derivation in place.
///
/// Every row carries a key under `keyName`; `setRows()` keeps the rows whose key stays (moving
/// them where needed), removes the others, inserts the new ones and announces a changed value
/// of a kept row with `dataChanged` naming only the roles that changed. Each name of
/// `roleNames` is a role of the same name; a delegate reads it as a required property.
class KeyedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A view-model makes its row lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    KeyedRowsModel(QString keyName, const QList<QByteArray> &roleNames, QObject *parent = nullptr);

    /// Brings the rows to @p rows (keys unique), in place.
    void setRows(const QList<QVariantMap> &rows);
    [[nodiscard]] const QList<QVariantMap> &rows() const { return m_rows; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The value @p name of row @p row; invalid outside the rows.
    Q_INVOKABLE QVariant value(int row, const QString &name) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QString m_keyName;
    QList<QByteArray> m_roleNames;
    QList<QVariantMap> m_rows;
};
