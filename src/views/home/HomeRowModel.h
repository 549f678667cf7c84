// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// @brief The rows of one home screen section (upcoming interviews, notable insights): each
/// row a map of named values, known by its "key". A new list of rows comes in place: rows go,
/// move and come one by one (RowUpdates), and a row that stays announces only the values that
/// changed, so the section keeps its delegates and its hover.
class HomeRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen's model makes its rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// @param names the values each row carries, as QML reads them ("key" among them).
    explicit HomeRowModel(QByteArrayList names, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<QVariantMap> &rows() const { return m_rows; }
    /// The value @p name of row @p row (tests and actions).
    [[nodiscard]] QVariant value(int row, const QByteArray &name) const;
    /// Brings the rows to @p wanted in place.
    void setRows(const QList<QVariantMap> &wanted);

Q_SIGNALS:
    void countChanged();

private:
    QByteArrayList m_names;
    QList<QVariantMap> m_rows;
};
