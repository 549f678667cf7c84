// SPDX-License-Identifier: MIT
#pragma once

#include "RecordRows.h"
#include "model/Candidate.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// @brief The composer's candidate search results (at most five), changed row by row as the
/// query changes, never reset.
class ComposerCandidateResults : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The composer makes its results")
public:
    enum Role {
        NameRole = Qt::UserRole + 1, ///< the candidate's name
        InitialRole,                 ///< the name's first character, upper-cased
        EmailRole,                   ///< the e-mail address; empty when none
        RoleTextRole,                ///< "· " and the extracted role; empty when none is set
    };

    /// The most results shown.
    static constexpr int kLimit = 5;

    explicit ComposerCandidateResults(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] Candidate *candidateAt(int row) const;
    [[nodiscard]] QList<Candidate *> candidates() const;

    /// @brief The candidates of @p all (in their order) whose name, else role, else e-mail
    /// contains @p query lower-cased after trimming spaces and tabs; at most kLimit of them;
    /// none for an empty query.
    [[nodiscard]] static QList<Candidate *> matching(const QList<Candidate *> &all, const QString &query);

    /// Shows @p candidates, row by row.
    void show(const QList<Candidate *> &candidates);
    /// Announces every row again (the interface language changed, a record changed).
    void refreshRows();

private:
    RecordRows<Candidate> m_rows;
};
