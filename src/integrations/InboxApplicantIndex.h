// SPDX-License-Identifier: MIT
#pragma once

#include "model/WorkspaceScope.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class Candidate;
class JobPosting;
class ModelContext;
struct ChangeSet;

/// @brief The store's candidates by e-mail address, for an inbox import that looks up one
/// applicant per message.
///
/// Read from the store on the first lookup and kept current from the context's changes, so
/// that a lookup costs what the address's own candidates cost, not a walk through every
/// candidate of the store. Lives on the main thread, as the context does.
class InboxApplicantIndex : public QObject
{
    Q_OBJECT
public:
    explicit InboxApplicantIndex(ModelContext &context, QObject *parent = nullptr);

    /// @brief What SmartInboxIngestion::findSameApplicant() finds, from the index: the first
    /// candidate in the store's order with the address @p email (lower case) that an import
    /// into @p posting refreshes within @p scope; nullptr for none.
    /// @throws SmartInboxIngestionError::importFailed when the candidates cannot be read.
    [[nodiscard]] Candidate *find(const QString &email, const JobPosting *posting, const WorkspaceScope &scope);
    /// Files @p candidate under its address now, without waiting for the context to announce it.
    void note(const Candidate &candidate);

private:
    void build();
    void forget(qint64 rowId);
    void onChange(const ChangeSet &changes);

    ModelContext &m_context;
    bool m_built = false;
    /// Lower-case address → the row ids of its candidates, ascending.
    QHash<QString, QList<qint64>> m_byAddress;
    QHash<qint64, QString> m_addressOf;
};
