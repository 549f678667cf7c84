// SPDX-License-Identifier: MIT
#pragma once

#include "model/EntityDescription.h"
#include "model/PersistentIdentifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <optional>

class Clock;
class ModelContext;

/// @brief Base of every stored record class.
///
/// A record keeps its stored values as backing data in the order of its class's
/// attributes, and its relationships as pointers. Setting a to-one reference updates the
/// partner's to-many list at once, in both directions. Inserted records belong to their
/// context, which gives them their identifier and writes them on save. A deleted record
/// stays readable until its context dies; writes to it are ignored.
///
/// Subclasses expose typed getters and setters over the protected accessors below.
class PersistentModel : public QObject
{
    Q_OBJECT
public:
    ~PersistentModel() override;

    [[nodiscard]] const EntityDescription &entity() const { return *m_entity; }
    /// @return the identifier, valid once the record has been inserted into a context.
    [[nodiscard]] PersistentIdentifier persistentModelID() const { return {m_entity, m_rowId}; }
    [[nodiscard]] ModelContext *modelContext() const { return m_context; }
    [[nodiscard]] bool isDeleted() const { return m_deleted; }
    /// @return whether the record has unsaved changes of its own stored values.
    [[nodiscard]] bool hasChanges() const { return m_dirty; }
    /// @return whether to-many relationship @p index holds every member: false while a
    /// relationship loaded on demand has not been read, or its last read failed.
    [[nodiscard]] bool isRelationshipLoaded(int index) const { return m_toManyLoaded.value(index); }

    /// @brief While alive, collects on this thread every record whose stored values or
    /// relationships are read, so that a live query learns which records its predicate and
    /// its sort order depend on. Reads of @p subject, the record being looked at, are not
    /// collected: its own changes are seen anyway. Scopes nest; the inner one collects alone.
    class ReadScope
    {
    public:
        explicit ReadScope(const PersistentModel *subject = nullptr)
            : m_subject(subject)
            , m_outer(s_reads)
        {
            s_reads = this;
        }
        ~ReadScope() { s_reads = m_outer; }
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;
        /// Calls @p f with each record read, once each, in no particular order.
        template<typename F>
        void forEachRead(F f) const
        {
            if (m_many.isEmpty()) {
                for (const PersistentModel *record : m_few)
                    f(record);
            } else {
                for (const PersistentModel *record : m_many)
                    f(record);
            }
        }

    private:
        friend class PersistentModel;
        /// Most evaluations read one or two other records, many times each: those are kept in
        /// place, without a hash; more spill into a set.
        static constexpr qsizetype kFew = 8;
        void note(const PersistentModel *record)
        {
            if (record == m_subject || record == m_last)
                return;
            m_last = record;
            if (m_many.isEmpty()) {
                if (std::find(m_few.cbegin(), m_few.cend(), record) != m_few.cend())
                    return;
                if (m_few.size() < kFew) {
                    m_few.append(record);
                    return;
                }
                m_many = QSet<const PersistentModel *>(m_few.cbegin(), m_few.cend());
            }
            m_many.insert(record);
        }

        QVarLengthArray<const PersistentModel *, kFew> m_few;
        QSet<const PersistentModel *> m_many;
        const PersistentModel *m_last = nullptr;
        const PersistentModel *m_subject;
        ReadScope *m_outer;
    };

Q_SIGNALS:
    /// Any stored value or relationship of the record changed.
    void changed();

protected:
    /// Designated records start with the declared initial values; materialised records
    /// are filled by the store.
    enum class Origin { Designated, Materialized };
    PersistentModel(const EntityDescription &entity, Origin origin);

    [[nodiscard]] const QVariant &value(int attribute) const
    {
        noteRead();
        return m_values.at(attribute);
    }
    /// Stores @p v (invalid for absent). Unchanged values, deleted records: nothing happens.
    void setValue(int attribute, const QVariant &v);
    /// Replaces a value in memory only, without a notification and without marking the
    /// record changed: for a value that a read derives and that must stay stable for the
    /// rest of the process.
    void setValueQuietly(int attribute, const QVariant &v) const
    {
        m_values[attribute] = v;
        m_changedColumns |= quint64(1) << attribute; // written with the record's next update
    }

    [[nodiscard]] QString text(int attribute) const { return value(attribute).toString(); }
    [[nodiscard]] std::optional<QString> optionalText(int attribute) const;
    [[nodiscard]] qint64 integer(int attribute) const { return value(attribute).toLongLong(); }
    [[nodiscard]] std::optional<qint64> optionalInteger(int attribute) const;
    [[nodiscard]] double real(int attribute) const { return value(attribute).toDouble(); }
    [[nodiscard]] std::optional<double> optionalReal(int attribute) const;
    [[nodiscard]] bool boolean(int attribute) const { return value(attribute).toBool(); }
    [[nodiscard]] QDateTime date(int attribute) const { return value(attribute).toDateTime(); }
    [[nodiscard]] std::optional<QDateTime> optionalDate(int attribute) const;
    [[nodiscard]] std::optional<QByteArray> bytes(int attribute) const;

    template<typename T>
    static QVariant optionalVariant(const std::optional<T> &v)
    {
        return v ? QVariant::fromValue(*v) : QVariant();
    }

    [[nodiscard]] PersistentModel *toOne(int index) const
    {
        noteRead();
        return m_toOne.at(index);
    }
    /// Points the reference at @p target (nullptr clears it) and moves this record from the
    /// old partner's list to the new one's. A record of another context is refused.
    void setToOne(int index, PersistentModel *target);
    /// @return the members of a to-many relationship; read from the file on first access
    /// when the relationship is loaded on demand.
    [[nodiscard]] const QList<PersistentModel *> &toMany(int index) const;
    /// @return the number of members of a to-many relationship, without reading members
    /// that are not read yet.
    [[nodiscard]] qsizetype toManyCount(int index) const;

    template<typename T>
    [[nodiscard]] QList<T *> toManyAs(int index) const
    {
        const QList<PersistentModel *> &members = toMany(index);
        QList<T *> out;
        out.reserve(members.size());
        for (PersistentModel *m : members)
            out.append(static_cast<T *>(m));
        return out;
    }

    /// @return the clock of the record's context, or the system clock.
    [[nodiscard]] const Clock &clock() const;

private:
    friend class ModelContext;

    void notifyChanged(bool stored);
    void noteRead() const
    {
        if (s_reads) [[unlikely]]
            s_reads->note(this);
    }

    /// The innermost ReadScope of this thread, or null.
    static constinit thread_local ReadScope *s_reads;

    const EntityDescription *m_entity;
    ModelContext *m_context = nullptr;
    qint64 m_rowId = 0;
    mutable QVariantList m_values;
    /// Kept in the record itself: most classes have one or two references.
    QVarLengthArray<PersistentModel *, 2> m_toOne;
    /// Members per to-many relationship. While a lazy list is not loaded it holds only the
    /// members that were attached in memory; loading merges the file's rows into it.
    mutable QList<QList<PersistentModel *>> m_toMany;
    mutable QList<bool> m_toManyLoaded;
    /// The columns set since the last save: bit i for attribute i, then one per reference.
    /// An update writes only these, so that unchanged references cost no key checks.
    mutable quint64 m_changedColumns = 0;
    bool m_persisted = false; ///< a row exists in the file
    bool m_deleted = false;
    bool m_dirty = false;
    bool m_inTeardown = false; ///< the context is deleting its whole graph
};
