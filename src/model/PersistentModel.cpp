// SPDX-License-Identifier: MIT
#include "model/PersistentModel.h"

#include "Utilities/Clock.h"
#include "model/ModelContext.h"
#include "model/Schema.h"

// Implements the storage shared by record classes: values by attribute index, references and
// member lists by relationship index, with sizes taken from the entity description. setValue() and
// setToOne() skip deleted records and unchanged values, mark the column, and finish in
// notifyChanged(). Getters pass through noteRead(), so the innermost ReadScope of the thread
// learns what was read. Both ends of a relationship are updated together here, and the inverse
// indexes of the description tell which slot of the partner mirrors which.
constinit thread_local PersistentModel::ReadScope *PersistentModel::s_reads = nullptr;

PersistentModel::PersistentModel(const EntityDescription &entity, Origin origin)
    : m_entity(&entity)
    , m_values(entity.attributes.size()) // allocated once, at its size
{
    if (origin == Origin::Designated) {
        for (qsizetype i = 0; i < entity.attributes.size(); ++i)
            m_values[i] = entity.attributes.at(i).initialValue;
    }
    m_toOne.resize(entity.toOnes.size(), nullptr);
    // Most classes have no to-many relationship: their lists stay unallocated.
    if (entity.toManys.isEmpty())
        return;
    m_toMany.resize(entity.toManys.size());
    // A new record's lists are complete; a stored record's lazy lists are read on demand.
    m_toManyLoaded.resize(entity.toManys.size());
    for (qsizetype i = 0; i < entity.toManys.size(); ++i)
        m_toManyLoaded[i] = origin == Origin::Designated || !entity.toManys.at(i).lazy;
}

PersistentModel::~PersistentModel()
{
    // A record that never joined a context (or whose context is tearing down its graph)
    // must not leave dangling pointers in partners that live on.
    if (m_inTeardown)
        return;
    // The partner's list is edited directly, without a notification and without loading a lazy
    // list.
    for (qsizetype i = 0; i < m_toOne.size(); ++i) {
        if (PersistentModel *partner = m_toOne.at(i))
            partner->m_toMany[m_entity->toOneInverses.at(i)].removeOne(this);
    }
    for (qsizetype i = 0; i < m_toMany.size(); ++i) {
        const int inverse = m_entity->toManyInverses.at(i);
        // Members lose the pointer in memory only: neither their changed columns nor their dirty
        // flag is touched.
        for (PersistentModel *member : std::as_const(m_toMany[i]))
            member->m_toOne[inverse] = nullptr;
    }
}

std::optional<QString> PersistentModel::optionalText(int attribute) const
{
    // An invalid variant means absent, so an empty string that was set is still returned as a
    // value.
    const QVariant &v = value(attribute);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> PersistentModel::optionalInteger(int attribute) const
{
    const QVariant &v = value(attribute);
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

std::optional<double> PersistentModel::optionalReal(int attribute) const
{
    const QVariant &v = value(attribute);
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<QDateTime> PersistentModel::optionalDate(int attribute) const
{
    const QVariant &v = value(attribute);
    return v.isValid() ? std::optional<QDateTime>(v.toDateTime()) : std::nullopt;
}

std::optional<QByteArray> PersistentModel::bytes(int attribute) const
{
    const QVariant &v = value(attribute);
    return v.isValid() ? std::optional<QByteArray>(v.toByteArray()) : std::nullopt;
}

void PersistentModel::setValue(int attribute, const QVariant &v)
{
    if (m_deleted)
        return;
    QVariant &slot = m_values[attribute];
    // Two absent values count as equal, but absent and present differ even when the present value
    // is empty or 0.
    if (slot.isValid() == v.isValid() && (!v.isValid() || slot == v))
        return;
    slot = v;
    // One bit per column in a 64-bit mask, so attributes and references of a class together must
    // not exceed 64.
    m_changedColumns |= quint64(1) << attribute;
    notifyChanged(true);
}

void PersistentModel::setToOne(int index, PersistentModel *target)
{
    if (m_deleted || m_toOne.at(index) == target)
        return;
    // Two different contexts clash, but a record without a context may be linked to one that has
    // it; the insertion below then brings them together.
    if (target && (target->m_deleted || (m_context && target->m_context && m_context != target->m_context))) {
        qWarning("PersistentModel.setToOne refused: %s.%s to a deleted record or another store",
                 qPrintable(m_entity->className), qPrintable(m_entity->toOnes.at(index).name));
        return;
    }
    const int inverse = m_entity->toOneInverses.at(index);
    if (PersistentModel *old = m_toOne.at(index)) {
        old->m_toMany[inverse].removeOne(this);
        // Passing false leaves the old partner clean, since the reference is a column of this
        // record and the partner's own row stays the same.
        old->notifyChanged(false);
    }
    m_toOne[index] = target;
    // Reference bits follow the attribute bits: with the six attributes of Organization, its user
    // reference at index 0 is bit 6.
    m_changedColumns |= quint64(1) << (m_entity->attributes.size() + index);
    if (target) {
        // Both sides are linked before insertGraph() runs, so the record it receives already
        // carries the new relationship.
        target->m_toMany[inverse].append(this);
        // Relating a new record to an inserted one inserts it too.
        if (m_context && !target->m_context)
            m_context->insertGraph(target);
        else if (target->m_context && !m_context)
            target->m_context->insertGraph(this);
        target->notifyChanged(false);
    }
    notifyChanged(true);
}

const QList<PersistentModel *> &PersistentModel::toMany(int index) const
{
    noteRead();
    // Without a context there is nothing to load from, and the list in memory is returned as it
    // stands. While the flag stays false, a later call asks the context again.
    if (!m_toManyLoaded.at(index) && m_context)
        m_context->loadToMany(const_cast<PersistentModel *>(this), index);
    return m_toMany.at(index);
}

qsizetype PersistentModel::toManyCount(int index) const
{
    noteRead();
    // The context does the counting for an unloaded list, because the list in memory may hold just
    // the members attached so far.
    if (!m_toManyLoaded.at(index) && m_context)
        return m_context->countToMany(this, index);
    return m_toMany.at(index).size();
}

const Clock &PersistentModel::clock() const
{
    return m_context ? m_context->clock() : Clock::system();
}

void PersistentModel::notifyChanged(bool stored)
{
    // stored is false for a partner whose member list changed, so such a record notifies without
    // becoming dirty.
    if (stored)
        m_dirty = true;
    if (m_context)
        m_context->recordChanged(this, stored);
    // Emitted last, when the dirty flag is set and the context has been told, and also for records
    // that have no context.
    Q_EMIT changed();
}
