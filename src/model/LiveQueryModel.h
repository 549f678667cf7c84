// SPDX-License-Identifier: MIT
#pragma once

#include "model/FetchDescriptor.h"
#include "model/ModelContext.h"
#include "model/ReadDependencies.h"

#include <QAbstractListModel>
#include <QPointer>

#include <functional>
#include <vector>

/// @brief A list model over a live query: the records of one class that a predicate
/// keeps, in a sort order. Each change set of the context is applied as row insertions,
/// moves, removals and changes, never as a reset.
///
/// The predicate and the sort order may read related records (a candidate's interviews,
/// an interview's organization): the model notes which records each evaluation read, and
/// looks at a row again when any of them changes. The records a sort order reads are
/// learnt by comparing a record with itself.
///
/// A row is announced as changed (dataChanged) only when its own record changed: a row
/// looked at again because a record it read changed enters, leaves or moves as the query
/// now decides, and is otherwise left alone, so that a change of one role does not
/// announce every candidate of it.
class LiveQueryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        RecordRole = Qt::UserRole + 1, ///< the record (QObject*)
        IdRole,                        ///< the record's persistent identifier as text
    };

    using Predicate = std::function<bool(const PersistentModel &)>;
    using LessThan = std::function<bool(const PersistentModel &, const PersistentModel &)>;
    /// The order of @p LessThan as one number per record, smallest first; may be empty.
    using SortKey = std::function<qint64(const PersistentModel &)>;

    /// Looks first at @p among when given, else at every record of the class.
    LiveQueryModel(ModelContext &context, const EntityDescription &entity, Predicate predicate, LessThan lessThan,
                   QObject *parent = nullptr, const QList<PersistentModel *> *among = nullptr, SortKey sortKey = {});

    /// @return a model over the records of class @p T that @p descriptor selects (its limit
    /// is not applied to live queries).
    template<typename T>
    static LiveQueryModel *create(ModelContext &context, const FetchDescriptor<T> &descriptor, QObject *parent = nullptr)
    {
        return new LiveQueryModel(context, T::entity(), predicate(descriptor), lessThan(descriptor), parent, nullptr,
                                  sortKey(descriptor));
    }

    /// @return a model like create(), that looks at first only at @p among: every record the
    /// descriptor selects must be among them (an interview's transcript, read on its own,
    /// for a query of that interview's segments), so that the rest of the class is never
    /// read from the file. Later changes of any record of the class apply as in create().
    template<typename T>
    static LiveQueryModel *createAmong(ModelContext &context, const QList<T *> &among, const FetchDescriptor<T> &descriptor,
                                       QObject *parent = nullptr)
    {
        const QList<PersistentModel *> records(among.cbegin(), among.cend());
        return new LiveQueryModel(context, T::entity(), predicate(descriptor), lessThan(descriptor), parent, &records,
                                  sortKey(descriptor));
    }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] PersistentModel *recordAt(int row) const { return m_rows.value(row); }
    [[nodiscard]] const QList<PersistentModel *> &records() const { return m_rows; }

Q_SIGNALS:
    void countChanged();

private:
    template<typename T>
    static Predicate predicate(const FetchDescriptor<T> &descriptor)
    {
        if (!descriptor.predicate)
            return {};
        return [p = descriptor.predicate](const PersistentModel &m) { return p(static_cast<const T &>(m)); };
    }
    template<typename T>
    static LessThan lessThan(const FetchDescriptor<T> &descriptor)
    {
        if (!descriptor.sortBy)
            return {};
        return [s = descriptor.sortBy](const PersistentModel &a, const PersistentModel &b) {
            return s(static_cast<const T &>(a), static_cast<const T &>(b));
        };
    }

    template<typename T>
    static SortKey sortKey(const FetchDescriptor<T> &descriptor)
    {
        if (!descriptor.sortKey)
            return {};
        return [k = descriptor.sortKey](const PersistentModel &m) { return k(static_cast<const T &>(m)); };
    }

    void apply(const ChangeSet &changes);
    /// @return whether the query keeps @p record, noting the other records that the
    /// predicate and the sort order read for it; its sort key into @p key when the order
    /// has keys.
    [[nodiscard]] bool evaluate(const PersistentModel &record, qint64 *key = nullptr);
    /// Notes each row's id and key for the changes to come, once.
    void indexRows();
    /// Notes the key of a record just evaluated (kept or not), and whether it moved.
    void noteKey(qint64 rowId, bool kept, qint64 key);
    [[nodiscard]] bool before(const PersistentModel *a, const PersistentModel *b) const;
    /// @return the sort key of @p record as its last evaluation found it.
    [[nodiscard]] qint64 keyOf(const PersistentModel *record) const;
    [[nodiscard]] int insertionRow(const PersistentModel *record) const;
    /// @return the positions 0…n-1 of @p records in the sort order (the rank of each, in
    /// order): by their @p keys when the order has keys (taken here when not given), else
    /// by comparing records.
    [[nodiscard]] std::vector<int> sortedPositions(const QList<PersistentModel *> &records,
                                                   std::vector<qint64> keys = {}) const;
    /// Moves rows, as few as it can, until they are in the sort order.
    void restoreOrder();

    QPointer<ModelContext> m_context;
    const EntityDescription *m_entity;
    Predicate m_predicate;
    LessThan m_lessThan;
    SortKey m_sortKey;
    QList<PersistentModel *> m_rows;
    /// Per record of the class: the other records its last evaluation read.
    ReadDependencies m_reads;
    /// Per row, with a sort key: its key as its last evaluation found it (a record's key
    /// changes only with a change that makes it be evaluated again); once indexRows() has run.
    QHash<qint64, qint64> m_keys;
    /// The row ids of the rows (once indexRows() has run).
    QSet<qint64> m_present;
    /// Until then: each row's key, in the rows' order.
    std::vector<qint64> m_rowKeys;
    bool m_indexed = false;
    /// An evaluation since the last change set found another key for a row.
    bool m_keyMoved = false;
};
