// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class JobPosting;
class LiveQueryModel;
class ScopedRecordLists;

/// @brief The roles a candidate of a role's page can be moved to: the workspace's other
/// roles, newest first.
///
/// Follows the workspace's role list (and its replacement when the workspace changes) by
/// row removals, moves and insertions.
class PipelineMoveTargets : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A role's page makes its move targets")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RecordIdRole = Qt::UserRole + 1, ///< the role's identifier as text
        TitleRole,
    };

    PipelineMoveTargets(ScopedRecordLists &lists, JobPosting *posting, QObject *parent = nullptr);
    ~PipelineMoveTargets() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<JobPosting *> &rows() const { return m_rows; }
    /// @return the target whose identifier reads @p id, or null (not a role of the workspace,
    /// or the page's own).
    [[nodiscard]] JobPosting *target(const QString &id) const;
    /// The title and the identifier of the target at @p row; empty outside the rows.
    Q_INVOKABLE [[nodiscard]] QString titleAt(int row) const;
    Q_INVOKABLE [[nodiscard]] QString idAt(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    void follow();
    void refresh();

    ScopedRecordLists &m_lists;
    QPointer<JobPosting> m_posting;
    QPointer<LiveQueryModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<JobPosting *> m_rows;
};
