// SPDX-License-Identifier: MIT
#include "model/ModelContext.h"

#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"
#include "model/Schema.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/SqliteTransaction.h"
#include "model/StoreLog.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringList>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

} // namespace

/// Per class: the live records by row id, and the statements that read and write them.
struct ModelContext::Table
{
    const EntityDescription *entity = nullptr;
    QHash<qint64, PersistentModel *> live;
    /// Rows deleted in memory and not yet saved, including rows never read.
    QSet<qint64> deletedRows;
    /// Of those, the rows never read: a delete rule took them along with their owner.
    QSet<qint64> deletedUnread;
    qint64 nextRowId = 1;
    bool emptyAtOpen = false; ///< The table had no rows when the store was opened.
    bool fullyLoaded = false;
    QString columns; ///< "id", the attributes, then the to-one references
    /// The writes of whole rows, each prepared the first time a save needs it: most classes
    /// are never written in a launch, and preparing them all took a good part of opening.
    std::unique_ptr<SqliteStatement> insert;
    std::unique_ptr<SqliteStatement> update; ///< every column
    /// Updates of fewer columns, by the record's changed-column bits, prepared on demand.
    QHash<quint64, std::shared_ptr<SqliteStatement>> partialUpdates;
    std::unique_ptr<SqliteStatement> remove;
    QList<std::shared_ptr<SqliteStatement>> selectByOwner; ///< per to-one reference, prepared on demand
    /// The live records by row id, kept until a record joins or leaves.
    std::optional<QList<PersistentModel *>> inRowOrder;
    /// Per attribute, the last few short texts read from the file with their UTF-8 bytes:
    /// rows repeat such values (two speakers taking turns, a status, a language code), and
    /// sharing the string saves a conversion and an allocation per row.
    struct RecentText
    {
        char bytes[32];
        qsizetype size = -1;
        QString value;
    };
    static constexpr std::size_t kRecentTexts = 4;
    std::vector<std::array<RecentText, kRecentTexts>> recentTexts;
    std::vector<std::size_t> nextRecentText; ///< per attribute: the slot the next new text takes

    /// @return @p utf8 as a string, shared with one of the column's recent ones when equal.
    QString text(qsizetype attribute, QByteArrayView utf8);

    void add(qint64 rowId, PersistentModel *record)
    {
        live.insert(rowId, record);
        inRowOrder.reset();
    }
    void drop(qint64 rowId)
    {
        if (live.remove(rowId))
            inRowOrder.reset();
    }
};

ModelContext::ModelContext(SqliteConnection &db, const Schema &schema, Options options, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_schema(schema)
    , m_clock(options.clock ? options.clock : &Clock::system())
    , m_sleeper(options.sleeper ? options.sleeper : &Sleeper::system())
    , m_options(options)
    , m_autosaveRunning(std::make_shared<bool>(true))
    , m_retryDelay(options.autosaveDelay)
{
    // Every record the context owns is its child. Nothing here handles child events, and
    // delivering one per record read took a good share of reading a transcript.
    d_ptr->receiveChildEvents = false;
    for (const EntityDescription *e : schema.entities())
        prepareTable(*e);
    readLastRowIds();
    loadAtOpen();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            stopAutosave(true);
            autosaveNow(true);
        });
    }
}

ModelContext::~ModelContext()
{
    m_closing.cancel();
    m_autosaveEnabled = false;
    stopAutosave(true);
    if (hasChanges()) {
        try {
            save();
        } catch (const StoreError &e) {
            qCWarning(lcStore, "ModelContext.close unsaved changes lost: %s", qUtf8Printable(e.description()));
        }
    }
    m_tearingDown = true;
    // The records go with the context's children; none needs to unlink from another.
    for (QObject *child : children()) {
        if (auto *record = qobject_cast<PersistentModel *>(child))
            record->m_inTeardown = true;
    }
    // Statements go before the records and the connection.
    m_tables.clear();
}

ModelContext::Table &ModelContext::table(const EntityDescription &entity) const
{
    return *m_tables.at(static_cast<std::size_t>(entity.index));
}

void ModelContext::prepareTable(const EntityDescription &entity)
{
    auto t = std::make_unique<Table>();
    t->entity = &entity;
    QStringList names{QStringLiteral("\"id\"")};
    for (const AttributeDescription &a : entity.attributes)
        names.append(quoted(a.name));
    for (const ToOneDescription &r : entity.toOnes)
        names.append(quoted(r.name));
    t->columns = names.join(QLatin1Char(','));
    t->selectByOwner.resize(entity.toOnes.size());
    t->recentTexts.resize(std::size_t(entity.attributes.size()));
    t->nextRecentText.resize(std::size_t(entity.attributes.size()));
    t->fullyLoaded = false;
    m_tables.push_back(std::move(t));
}

void ModelContext::readLastRowIds()
{
    // Every table's last row id in one statement (one statement per table took a good part
    // of opening a new store); a table without rows has none, and is not read at open.
    if (m_tables.empty())
        return;
    QStringList lastIds;
    for (const auto &t : m_tables)
        lastIds.append(QStringLiteral("(SELECT max(\"id\") FROM %1)").arg(quoted(t->entity->className)));
    SqliteStatement select(m_db, QStringLiteral("SELECT ") + lastIds.join(QLatin1Char(',')));
    if (!select.step())
        return;
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        Table &t = *m_tables[i];
        const int column = static_cast<int>(i);
        t.emptyAtOpen = select.columnIsNull(column);
        t.nextRowId = t.emptyAtOpen ? 1 : select.columnInt(column) + 1;
    }
}

SqliteStatement &ModelContext::insertStatement(Table &t)
{
    if (!t.insert) {
        const qsizetype count = 1 + t.entity->attributes.size() + t.entity->toOnes.size();
        QStringList placeholders;
        placeholders.fill(QStringLiteral("?"), count);
        t.insert = std::make_unique<SqliteStatement>(
            m_db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(t.entity->className), t.columns, placeholders.join(QLatin1Char(','))),
            true);
    }
    return *t.insert;
}

SqliteStatement &ModelContext::removeStatement(Table &t)
{
    if (!t.remove)
        t.remove = std::make_unique<SqliteStatement>(
            m_db, QStringLiteral("DELETE FROM %1 WHERE \"id\"=?").arg(quoted(t.entity->className)), true);
    return *t.remove;
}

QString ModelContext::Table::text(qsizetype attribute, QByteArrayView utf8)
{
    if (utf8.size() > qsizetype(sizeof(RecentText::bytes)))
        return QString::fromUtf8(utf8);
    auto &recent = recentTexts[std::size_t(attribute)];
    for (const RecentText &r : recent) {
        if (r.size == utf8.size() && std::memcmp(r.bytes, utf8.data(), std::size_t(utf8.size())) == 0)
            return r.value;
    }
    std::size_t &next = nextRecentText[std::size_t(attribute)];
    RecentText &slot = recent[next];
    next = (next + 1) % kRecentTexts;
    slot.value = QString::fromUtf8(utf8);
    slot.size = utf8.size();
    if (!utf8.isEmpty())
        std::memcpy(slot.bytes, utf8.data(), std::size_t(utf8.size()));
    return slot.value;
}

PersistentModel *ModelContext::materialize(Table &t, SqliteStatement &row, QList<qint64> &foreignIds)
{
    const EntityDescription &e = *t.entity;
    PersistentModel *record = e.materialize();
    record->m_rowId = row.columnInt(0);
    // A text equal to an earlier one of the row (a segment's three texts start out equal)
    // shares that one's string: one conversion from UTF-8, one copy in memory.
    QVarLengthArray<std::pair<QByteArrayView, const QVariant *>, 8> texts;
    for (qsizetype i = 0; i < e.attributes.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        const AttributeType type = e.attributes.at(i).type;
        // A text tells NULL apart itself; other values take one look at the storage class
        // (each call into SQLite costs about as much as the value it reads).
        std::optional<QByteArrayView> utf8;
        if (type == AttributeType::Text) {
            utf8 = row.columnUtf8OrNull(column);
            if (!utf8)
                continue;
        } else if (row.columnType(column) == SQLITE_NULL) {
            continue;
        }
        QVariant &slot = record->m_values[i];
        switch (type) {
        case AttributeType::Text: {
            const QByteArrayView text = *utf8;
            const auto same = std::find_if(texts.cbegin(), texts.cend(), [&](const auto &seen) { return seen.first == text; });
            if (same != texts.cend()) {
                slot = *same->second;
            } else {
                // Moved in: each copy of a string costs an atomic count, and a row has several.
                slot = QVariant(QString());
                *static_cast<QString *>(slot.data()) = t.text(i, text);
                texts.append({text, &slot});
            }
            break;
        }
        case AttributeType::Integer: slot = QVariant(row.columnInt(column)); break;
        case AttributeType::Double: slot = QVariant(row.columnDouble(column)); break;
        case AttributeType::Bool: slot = QVariant(row.columnInt(column) != 0); break;
        case AttributeType::Date: slot = QVariant(QDateTime::fromMSecsSinceEpoch(row.columnInt(column), Qt::UTC)); break;
        case AttributeType::Bytes: slot = QVariant(row.columnBlob(column)); break;
        }
    }
    foreignIds.clear();
    const int firstForeign = static_cast<int>(e.attributes.size()) + 1;
    for (qsizetype j = 0; j < e.toOnes.size(); ++j) {
        const int column = firstForeign + static_cast<int>(j);
        foreignIds.append(row.columnIsNull(column) ? 0 : row.columnInt(column));
    }
    record->m_context = this;
    record->m_persisted = true;
    record->setParent(this);
    t.add(record->m_rowId, record);
    return record;
}

void ModelContext::attachToOne(PersistentModel *record, int index, qint64 targetId)
{
    if (targetId <= 0)
        return;
    const EntityDescription *targetEntity = record->m_entity->toOneTargets.at(index);
    PersistentModel *target = table(*targetEntity).live.value(targetId);
    if (!target)
        return;
    record->m_toOne[index] = target;
    const int inverse = record->m_entity->toOneInverses.at(index);
    // A list read from the file already holds every stored member; an unread one collects
    // the members known in memory until it is read.
    if (targetEntity->toManys.at(inverse).lazy && target->m_toManyLoaded.at(inverse))
        return;
    target->m_toMany[inverse].append(record);
}

void ModelContext::loadAtOpen()
{
    struct Pending
    {
        PersistentModel *record;
        QList<qint64> foreignIds;
    };
    std::vector<Pending> pending;
    for (auto &t : m_tables) {
        if (!t->entity->loadedAtOpen)
            continue;
        if (t->emptyAtOpen) {
            t->fullyLoaded = true;
            continue;
        }
        SqliteStatement select(m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY \"id\"").arg(t->columns, quoted(t->entity->className)));
        QList<qint64> ids;
        while (select.step()) {
            PersistentModel *record = materialize(*t, select, ids);
            if (!ids.isEmpty())
                pending.push_back({record, ids});
        }
        t->fullyLoaded = true;
    }
    for (const Pending &p : pending) {
        for (qsizetype j = 0; j < p.foreignIds.size(); ++j)
            attachToOne(p.record, static_cast<int>(j), p.foreignIds.at(j));
    }
}

void ModelContext::ensureFullyLoaded(Table &t)
{
    if (t.fullyLoaded)
        return;
    SqliteStatement select(m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY \"id\"").arg(t.columns, quoted(t.entity->className)));
    QList<qint64> ids;
    while (select.step()) {
        const qint64 id = select.columnInt(0);
        if (t.live.contains(id) || t.deletedRows.contains(id))
            continue;
        PersistentModel *record = materialize(t, select, ids);
        for (qsizetype j = 0; j < ids.size(); ++j)
            attachToOne(record, static_cast<int>(j), ids.at(j));
    }
    t.fullyLoaded = true;
}

void ModelContext::loadToMany(PersistentModel *owner, int index)
{
    if (owner->m_toManyLoaded.at(index))
        return;
    if (!owner->m_persisted) {
        owner->m_toManyLoaded[index] = true;
        return;
    }
    const EntityDescription &memberEntity = *owner->m_entity->toManyTargets.at(index);
    const int inverse = owner->m_entity->toManyInverses.at(index);
    Table &t = table(memberEntity);
    try {
        auto &statement = t.selectByOwner[inverse];
        if (!statement) {
            statement = std::make_shared<SqliteStatement>(
                m_db,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY \"id\"")
                    .arg(t.columns, quoted(memberEntity.className), quoted(memberEntity.toOnes.at(inverse).name)),
                true);
        }
        statement->bindInt(1, owner->m_rowId);
        QList<PersistentModel *> merged;
        // Only members that were in memory before the read can be in both lists.
        QSet<PersistentModel *> seen;
        QList<qint64> ids;
        while (statement->step()) {
            const qint64 id = statement->columnInt(0);
            if (t.deletedRows.contains(id))
                continue;
            PersistentModel *member = t.live.value(id);
            if (member) {
                // Moved elsewhere in memory since it was read: memory wins.
                if (member->m_toOne.at(inverse) != owner)
                    continue;
                seen.insert(member);
            } else {
                member = materialize(t, *statement, ids);
                member->m_toOne[inverse] = owner;
                for (qsizetype j = 0; j < ids.size(); ++j) {
                    if (j != inverse)
                        attachToOne(member, static_cast<int>(j), ids.at(j));
                }
            }
            merged.append(member);
        }
        statement->reset();
        for (PersistentModel *added : std::as_const(owner->m_toMany[index])) {
            if (!seen.contains(added))
                merged.append(added);
        }
        owner->m_toMany[index] = merged;
        owner->m_toManyLoaded[index] = true;
    } catch (const StoreError &e) {
        // Readers are getters and cannot fail; the next access tries again.
        if (auto &statement = t.selectByOwner[inverse])
            statement->reset();
        qCWarning(lcStore, "ModelContext.load %s.%s failed: %s", qPrintable(owner->m_entity->className),
                  qPrintable(owner->m_entity->toManys.at(index).name), qUtf8Printable(e.description()));
    }
}

bool ModelContext::readToManyPart(PersistentModel *owner, int index, PartRead &part, int rows)
{
    if (owner->m_toManyLoaded.at(index) || !owner->m_persisted) {
        loadToMany(owner, index);
        part = {};
        return true;
    }
    const EntityDescription &memberEntity = *owner->m_entity->toManyTargets.at(index);
    const int inverse = owner->m_entity->toManyInverses.at(index);
    Table &t = table(memberEntity);
    int found = 0;
    try {
        SqliteStatement statement(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? AND \"id\">? ORDER BY \"id\" LIMIT ?")
                                            .arg(t.columns, quoted(memberEntity.className),
                                                 quoted(memberEntity.toOnes.at(inverse).name)));
        statement.bindInt(1, owner->m_rowId);
        statement.bindInt(2, part.after);
        statement.bindInt(3, rows);
        QList<qint64> ids;
        while (statement.step()) {
            ++found;
            const qint64 id = statement.columnInt(0);
            part.after = id;
            if (t.deletedRows.contains(id))
                continue;
            PersistentModel *member = t.live.value(id);
            if (member) {
                // Moved elsewhere in memory since it was read: memory wins.
                if (member->m_toOne.at(inverse) != owner)
                    continue;
            } else {
                member = materialize(t, statement, ids);
                member->m_toOne[inverse] = owner;
                for (qsizetype j = 0; j < ids.size(); ++j) {
                    if (j != inverse)
                        attachToOne(member, static_cast<int>(j), ids.at(j));
                }
            }
            part.members.append(member);
            part.membersRead.insert(member);
        }
    } catch (const StoreError &e) {
        qCWarning(lcStore, "ModelContext.load %s.%s in parts failed: %s", qPrintable(owner->m_entity->className),
                  qPrintable(owner->m_entity->toManys.at(index).name), qUtf8Printable(e.description()));
        part = {};
        return true;
    }
    if (found == rows)
        return false;
    // Read whole: as loadToMany() would have read it now. A member read in an earlier part
    // may have been deleted or moved elsewhere since.
    QList<PersistentModel *> merged;
    merged.reserve(part.members.size() + owner->m_toMany.at(index).size());
    for (PersistentModel *member : std::as_const(part.members)) {
        if (!member->m_deleted && member->m_toOne.at(inverse) == owner)
            merged.append(member);
    }
    for (PersistentModel *added : std::as_const(owner->m_toMany[index])) {
        if (!part.membersRead.contains(added))
            merged.append(added);
    }
    owner->m_toMany[index] = std::move(merged);
    owner->m_toManyLoaded[index] = true;
    part = {};
    return true;
}

qsizetype ModelContext::countToMany(const PersistentModel *owner, int index)
{
    if (owner->m_toManyLoaded.at(index) || !owner->m_persisted)
        return owner->m_toMany.at(index).size();
    const EntityDescription &memberEntity = *owner->m_entity->toManyTargets.at(index);
    const int inverse = owner->m_entity->toManyInverses.at(index);
    Table &t = table(memberEntity);
    qsizetype count = 0;
    QSet<const PersistentModel *> counted;
    try {
        SqliteStatement ids(m_db, QStringLiteral("SELECT \"id\" FROM %1 WHERE %2=?")
                                      .arg(quoted(memberEntity.className), quoted(memberEntity.toOnes.at(inverse).name)));
        ids.bindInt(1, owner->m_rowId);
        while (ids.step()) {
            const qint64 id = ids.columnInt(0);
            if (t.deletedRows.contains(id))
                continue;
            if (const PersistentModel *member = t.live.value(id)) {
                // Moved elsewhere in memory since it was read: memory wins, as when reading.
                if (member->m_toOne.at(inverse) != owner)
                    continue;
                counted.insert(member);
            }
            ++count;
        }
    } catch (const StoreError &e) {
        qCWarning(lcStore, "ModelContext.count %s.%s failed: %s", qPrintable(owner->m_entity->className),
                  qPrintable(owner->m_entity->toManys.at(index).name), qUtf8Printable(e.description()));
        return owner->toMany(index).size();
    }
    // Members attached in memory and not in the file yet.
    for (const PersistentModel *member : owner->m_toMany.at(index)) {
        if (!counted.contains(member))
            ++count;
    }
    return count;
}

PersistentModel *ModelContext::model(const PersistentIdentifier &id)
{
    if (!id.entity || id.entity->index < 0 || id.entity->index >= static_cast<int>(m_tables.size())
        || m_tables.at(static_cast<std::size_t>(id.entity->index))->entity != id.entity)
        return nullptr;
    Table &t = table(*id.entity);
    if (PersistentModel *record = t.live.value(id.rowId))
        return record;
    if (t.fullyLoaded || t.deletedRows.contains(id.rowId))
        return nullptr;
    try {
        ensureFullyLoaded(t);
    } catch (const StoreError &e) {
        qCWarning(lcStore, "ModelContext.fetch %s failed: %s", qPrintable(t.entity->className), qUtf8Printable(e.description()));
    }
    return t.live.value(id.rowId);
}

QList<PersistentModel *> ModelContext::registeredModels(const EntityDescription &entity)
{
    Table &t = table(entity);
    try {
        ensureFullyLoaded(t);
    } catch (const StoreError &e) {
        qCWarning(lcStore, "ModelContext.fetch %s failed: %s", qPrintable(entity.className), qUtf8Printable(e.description()));
    }
    if (!t.inRowOrder) {
        // Sorted by the keys beside the records, not through them, and kept: a workspace's
        // lists are made again from every record whenever the organization changes.
        std::vector<std::pair<qint64, PersistentModel *>> byRow;
        byRow.reserve(std::size_t(t.live.size()));
        for (auto it = t.live.cbegin(); it != t.live.cend(); ++it)
            byRow.emplace_back(it.key(), it.value());
        std::sort(byRow.begin(), byRow.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<PersistentModel *> ordered;
        ordered.reserve(qsizetype(byRow.size()));
        for (const auto &[rowId, record] : byRow)
            ordered.append(record);
        t.inRowOrder = std::move(ordered);
    }
    return *t.inRowOrder;
}

void ModelContext::insertGraph(PersistentModel *record)
{
    if (!record || record->m_context == this)
        return;
    if (record->m_context) {
        qCWarning(lcStore, "ModelContext.insert refused: the record belongs to another store");
        return;
    }
    if (record->m_deleted)
        return;
    Table &t = table(record->entity());
    record->m_context = this;
    record->m_rowId = t.nextRowId++;
    record->setParent(this);
    t.add(record->m_rowId, record);
    m_pendingInserts.append(record);
    m_pendingInsertSet.insert(record);
    m_unannounced.noteInserted(&record->entity(), record->m_rowId);
    scheduleFlush();
    for (PersistentModel *partner : std::as_const(record->m_toOne))
        insertGraph(partner);
    for (const auto &members : std::as_const(record->m_toMany)) {
        for (PersistentModel *member : members)
            insertGraph(member);
    }
}

void ModelContext::deleteRecord(PersistentModel *record)
{
    if (!record || record->m_deleted || record->m_context != this)
        return;
    record->m_deleted = true;
    const EntityDescription &e = record->entity();
    Table &t = table(e);

    for (qsizetype i = 0; i < e.toManys.size(); ++i) {
        const ToManyDescription &rel = e.toManys.at(i);
        const int inverse = e.toManyInverses.at(i);
        QList<PersistentModel *> members = record->m_toMany.at(i);
        if (!record->m_toManyLoaded.at(i) && record->m_persisted) {
            // Members never read from the file are not read now: their rows go with the
            // owner's row through the foreign key. Members already in memory are found by id.
            Table &mt = table(*e.toManyTargets.at(i));
            try {
                SqliteStatement ids(m_db, QStringLiteral("SELECT \"id\" FROM %1 WHERE %2=?")
                                              .arg(quoted(mt.entity->className), quoted(mt.entity->toOnes.at(inverse).name)));
                ids.bindInt(1, record->m_rowId);
                while (ids.step()) {
                    const qint64 id = ids.columnInt(0);
                    if (PersistentModel *member = mt.live.value(id)) {
                        if (member->m_toOne.at(inverse) == record && !members.contains(member))
                            members.append(member);
                    } else if (rel.deleteRule == DeleteRule::Cascade && !mt.deletedRows.contains(id)) {
                        mt.deletedRows.insert(id);
                        mt.deletedUnread.insert(id);
                        m_unannounced.noteDeleted(mt.entity, id);
                    }
                }
            } catch (const StoreError &err) {
                qCWarning(lcStore, "ModelContext.delete could not list %s.%s: %s", qPrintable(e.className),
                          qPrintable(rel.name), qUtf8Printable(err.description()));
            }
        }
        for (PersistentModel *member : std::as_const(members)) {
            if (rel.deleteRule == DeleteRule::Cascade)
                deleteRecord(member);
            else
                member->setToOne(inverse, nullptr);
        }
    }

    // Leave the partners' lists; the record keeps its own references for readers.
    for (qsizetype j = 0; j < e.toOnes.size(); ++j) {
        if (PersistentModel *partner = record->m_toOne.at(j)) {
            partner->m_toMany[e.toOneInverses.at(j)].removeOne(record);
            partner->notifyChanged(false);
        }
    }

    t.drop(record->m_rowId);
    t.deletedRows.insert(record->m_rowId);
    m_dirtyPersisted.remove(record);
    if (record->m_persisted)
        m_pendingDeletes.append(record);
    else
        m_pendingInsertSet.remove(record);
    m_unannounced.noteDeleted(&e, record->m_rowId);
    scheduleFlush();
    Q_EMIT record->changed();
}

void ModelContext::recordChanged(PersistentModel *record, bool stored)
{
    if (record->m_deleted || m_tearingDown)
        return;
    if (stored && record->m_persisted)
        m_dirtyPersisted.insert(record);
    m_unannounced.noteUpdated(&record->entity(), record->m_rowId);
    scheduleFlush();
}

bool ModelContext::hasChanges() const
{
    return !m_pendingInsertSet.isEmpty() || !m_dirtyPersisted.isEmpty() || !m_pendingDeletes.isEmpty();
}

int ModelContext::bindRow(SqliteStatement &statement, const PersistentModel *record, int firstIndex, quint64 columns) const
{
    const EntityDescription &e = record->entity();
    int index = firstIndex;
    for (qsizetype i = 0; i < e.attributes.size(); ++i) {
        if (!(columns & (quint64(1) << i)))
            continue;
        const QVariant &v = record->m_values.at(i);
        if (!v.isValid()) {
            statement.bindNull(index++);
            continue;
        }
        switch (e.attributes.at(i).type) {
        case AttributeType::Text: statement.bindText(index, v.toString()); break;
        case AttributeType::Integer: statement.bindInt(index, v.toLongLong()); break;
        case AttributeType::Double: statement.bindDouble(index, v.toDouble()); break;
        case AttributeType::Bool: statement.bindInt(index, v.toBool() ? 1 : 0); break;
        case AttributeType::Date: statement.bindInt(index, v.toDateTime().toMSecsSinceEpoch()); break;
        case AttributeType::Bytes: statement.bindBlob(index, v.toByteArray()); break;
        }
        ++index;
    }
    for (qsizetype j = 0; j < record->m_toOne.size(); ++j) {
        if (!(columns & (quint64(1) << (e.attributes.size() + j))))
            continue;
        PersistentModel *target = record->m_toOne.at(j);
        if (target && !target->m_deleted)
            statement.bindInt(index, target->m_rowId);
        else
            statement.bindNull(index);
        ++index;
    }
    return index;
}

SqliteStatement &ModelContext::updateStatement(Table &t, quint64 &columns)
{
    const EntityDescription &e = *t.entity;
    const qsizetype count = e.attributes.size() + e.toOnes.size();
    const quint64 all = count == 64 ? ~quint64(0) : (quint64(1) << count) - 1;
    columns &= all;
    // Rarely more than a few sets of columns change together; past that, whole rows.
    if (columns == all || columns == 0 || (!t.partialUpdates.contains(columns) && t.partialUpdates.size() >= 32)) {
        columns = all;
        if (!t.update) {
            QStringList assignments;
            for (qsizetype i = 0; i < count; ++i)
                assignments.append(quoted(i < e.attributes.size() ? e.attributes.at(i).name
                                                                  : e.toOnes.at(i - e.attributes.size()).name)
                                   + QStringLiteral("=?"));
            t.update = std::make_unique<SqliteStatement>(
                m_db, QStringLiteral("UPDATE %1 SET %2 WHERE \"id\"=?").arg(quoted(e.className), assignments.join(QLatin1Char(','))),
                true);
        }
        return *t.update;
    }
    std::shared_ptr<SqliteStatement> &statement = t.partialUpdates[columns];
    if (!statement) {
        QStringList assignments;
        for (qsizetype i = 0; i < count; ++i) {
            if (columns & (quint64(1) << i))
                assignments.append(quoted(i < e.attributes.size() ? e.attributes.at(i).name
                                                                  : e.toOnes.at(i - e.attributes.size()).name)
                                   + QStringLiteral("=?"));
        }
        try {
            statement = std::make_shared<SqliteStatement>(
                m_db, QStringLiteral("UPDATE %1 SET %2 WHERE \"id\"=?").arg(quoted(e.className), assignments.join(QLatin1Char(','))),
                true);
        } catch (const StoreError &) {
            t.partialUpdates.remove(columns);
            throw;
        }
    }
    return *statement;
}

void ModelContext::save()
{
    if (!hasChanges())
        return;
    {
        SqliteTransaction transaction(m_db);
        try {
            // New rows go referenced classes first, so that every foreign key holds after
            // each statement. Deferring the checks instead takes a pragma, and any pragma
            // that changes the connection's flags expires every prepared statement.
            for (const EntityDescription *entity : m_schema.writeOrder()) {
                SqliteStatement *insert = nullptr;
                for (PersistentModel *record : std::as_const(m_pendingInserts)) {
                    if (record->m_entity != entity || !m_pendingInsertSet.contains(record))
                        continue;
                    if (!insert)
                        insert = &insertStatement(table(*entity));
                    insert->bindInt(1, record->m_rowId);
                    bindRow(*insert, record, 2);
                    insert->execute();
                }
            }
            // Only the changed columns: rewriting an unchanged reference would make SQLite
            // check the key, and delete and insert the whole row to do so.
            for (PersistentModel *record : std::as_const(m_dirtyPersisted)) {
                quint64 columns = record->m_changedColumns;
                SqliteStatement &update = updateStatement(table(record->entity()), columns);
                update.bindInt(bindRow(update, record, 1, columns), record->m_rowId);
                update.execute();
            }
            for (PersistentModel *record : std::as_const(m_pendingDeletes)) {
                SqliteStatement &remove = removeStatement(table(record->entity()));
                remove.bindInt(1, record->m_rowId);
                remove.execute();
            }
            transaction.commit();
        } catch (const StoreError &) {
            for (auto &t : m_tables) {
                for (SqliteStatement *statement : {t->insert.get(), t->update.get(), t->remove.get()}) {
                    if (statement)
                        statement->reset();
                }
                for (const auto &update : std::as_const(t->partialUpdates))
                    update->reset();
            }
            throw;
        }
    }
    for (PersistentModel *record : std::as_const(m_pendingInserts)) {
        if (m_pendingInsertSet.contains(record)) {
            record->m_persisted = true;
            record->m_dirty = false;
            record->m_changedColumns = 0;
        }
    }
    for (PersistentModel *record : std::as_const(m_dirtyPersisted)) {
        record->m_dirty = false;
        record->m_changedColumns = 0;
    }
    m_pendingInserts.clear();
    m_pendingInsertSet.clear();
    m_dirtyPersisted.clear();
    m_pendingDeletes.clear();
    for (auto &t : m_tables) {
        t->deletedRows.clear();
        t->deletedUnread.clear();
    }
    m_retryDelay = m_options.autosaveDelay;
    m_autosaveBackingOff = false;
    Q_EMIT didSave();
}

void ModelContext::saveWithoutWaiting()
{
    // Without a busy handler SQLite answers a taken lock at once instead of sleeping on it.
    m_db.setBusyTimeout(std::chrono::milliseconds(0));
    const auto restore = qScopeGuard([this] { m_db.setBusyTimeout(m_options.busyTimeout); });
    save();
}

void ModelContext::saveSeparately(const std::function<void()> &change)
{
    saveWithoutWaiting();
    try {
        change();
        saveWithoutWaiting();
    } catch (...) {
        // Only the change is pending now: the rollback takes it back and nothing else.
        try {
            rollback();
        } catch (const StoreError &e) {
            qCWarning(lcStore, "ModelContext.saveSeparately could not undo the change: %s", qUtf8Printable(e.description()));
        }
        throw;
    }
}

QCoro::Task<void> ModelContext::saveChange(QPointer<QObject> owner, std::function<Undo()> change)
{
    // `this` is touched only while `self` says the context is still there.
    QPointer<ModelContext> self(this);
    const Clock *clock = m_clock;
    Sleeper *sleeper = m_sleeper;
    const CancelToken closing = m_closing;
    const qint64 deadline = clock->monotonicMs() + m_options.busyTimeout.count();
    for (;;) {
        const Undo undo = change();
        try {
            saveWithoutWaiting();
            co_return;
        } catch (const StoreError &e) {
            if (undo)
                undo();
            if (e.kind() != StoreError::Kind::Busy || clock->monotonicMs() >= deadline)
                throw;
        }
        bool closed = false;
        try {
            co_await sleeper->sleep(kLockRetryPause, closing);
        } catch (const CancellationError &) {
            closed = true;
        }
        if (!owner)
            co_return;
        if (closed || !self)
            throw StoreError(StoreError::Kind::Unavailable, QStringLiteral("the store was closed before it could be written"));
    }
}

void ModelContext::scheduleFlush()
{
    if (m_flushQueued || m_tearingDown)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &ModelContext::flushChanges, Qt::QueuedConnection);
}

void ModelContext::flushChanges()
{
    m_flushQueued = false;
    ChangeSet changes = std::move(m_unannounced);
    m_unannounced = {};
    // After a failed save the retry already waiting keeps its longer delay: new changes
    // must not bring the next attempt forward.
    if (hasChanges() && m_autosaveEnabled && !m_autosaveBackingOff)
        restartAutosave(m_options.autosaveDelay);
    if (!changes.isEmpty())
        Q_EMIT didChange(changes);
}

void ModelContext::setAutosaveEnabled(bool enabled)
{
    m_autosaveEnabled = enabled;
    if (!enabled)
        stopAutosave(false);
    else if (hasChanges())
        restartAutosave(m_autosaveBackingOff ? m_retryDelay : m_options.autosaveDelay);
}

void ModelContext::restartAutosave(std::chrono::milliseconds delay)
{
    m_autosaveToken.cancel();
    m_autosaveToken = CancelToken();
    autosaveAfter(m_autosaveToken, delay, m_autosaveRunning);
}

QCoro::Task<void> ModelContext::autosaveAfter(CancelToken token, std::chrono::milliseconds delay,
                                              std::shared_ptr<bool> running)
{
    // Once cancelled, `this` may be gone: touch only the arguments. `running` counts the
    // sleeps still waiting, so that the context can let them end before it goes.
    Q_UNUSED(running);
    try {
        co_await m_sleeper->sleep(delay, token);
    } catch (const CancellationError &) {
        co_return;
    }
    autosaveNow();
}

void ModelContext::autosaveNow(bool waitForLock)
{
    try {
        // While another connection writes, the automatic save tries again later rather than
        // holding the thread (and the window) until the lock is free.
        if (waitForLock)
            save();
        else
            saveWithoutWaiting();
        // Also when nothing was left to write (a rollback dropped it).
        m_retryDelay = m_options.autosaveDelay;
        m_autosaveBackingOff = false;
    } catch (const StoreError &e) {
        m_retryDelay = std::min(m_retryDelay * 2, m_options.longestAutosaveRetry);
        m_autosaveBackingOff = true;
        qCWarning(lcStore, "ModelContext.autosave failed, retry in %lld ms: %s", static_cast<long long>(m_retryDelay.count()),
                  qUtf8Printable(e.description()));
        if (m_autosaveEnabled && !m_tearingDown)
            restartAutosave(m_retryDelay);
    }
}

void ModelContext::stopAutosave(bool drain)
{
    m_autosaveToken.cancel();
    // A cancelled sleep ends on a later turn of the event loop; when the context goes,
    // let it end now so that nothing is left waiting.
    for (int i = 0; drain && i < 50 && m_autosaveRunning.use_count() > 1 && QCoreApplication::instance(); ++i)
        QCoreApplication::processEvents();
}

// Undoing every pending change: the records return to what the file holds.
void ModelContext::rollback()
{
    if (!hasChanges())
        return;

    // Records inserted since the last save leave: deleted, readable, no longer listed.
    for (PersistentModel *record : std::as_const(m_pendingInserts)) {
        if (!m_pendingInsertSet.contains(record))
            continue;
        record->m_deleted = true;
        Table &t = table(record->entity());
        t.drop(record->m_rowId);
        m_unannounced.noteDeleted(&record->entity(), record->m_rowId);
    }

    // Stored records that were changed or deleted read their row again; the deleted ones,
    // and the rows their deletion took along unread, are announced as there again.
    QList<PersistentModel *> restore = m_dirtyPersisted.values();
    for (PersistentModel *record : std::as_const(m_pendingDeletes)) {
        record->m_deleted = false;
        table(record->entity()).add(record->m_rowId, record);
        m_unannounced.noteRestored(&record->entity(), record->m_rowId);
        if (!restore.contains(record))
            restore.append(record);
    }
    m_pendingInserts.clear();
    m_pendingInsertSet.clear();
    m_dirtyPersisted.clear();
    m_pendingDeletes.clear();
    for (auto &t : m_tables) {
        for (const qint64 id : std::as_const(t->deletedUnread))
            m_unannounced.noteRestored(t->entity, id);
        t->deletedRows.clear();
        t->deletedUnread.clear();
    }

    for (PersistentModel *record : std::as_const(restore)) {
        const EntityDescription &e = record->entity();
        Table &t = table(e);
        SqliteStatement select(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE \"id\"=?").arg(t.columns, quoted(e.className)));
        select.bindInt(1, record->m_rowId);
        if (!select.step()) {
            qCWarning(lcStore, "ModelContext.rollback: %s %lld is no longer stored", qPrintable(e.className),
                      static_cast<long long>(record->m_rowId));
            record->m_deleted = true;
            t.drop(record->m_rowId);
            continue;
        }
        QList<qint64> foreignIds;
        for (qsizetype i = 0; i < e.attributes.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            QVariant &slot = record->m_values[i];
            slot = QVariant();
            if (select.columnIsNull(column))
                continue;
            switch (e.attributes.at(i).type) {
            case AttributeType::Text: slot = select.columnText(column); break;
            case AttributeType::Integer: slot = select.columnInt(column); break;
            case AttributeType::Double: slot = select.columnDouble(column); break;
            case AttributeType::Bool: slot = select.columnInt(column) != 0; break;
            case AttributeType::Date: slot = QDateTime::fromMSecsSinceEpoch(select.columnInt(column), Qt::UTC); break;
            case AttributeType::Bytes: slot = select.columnBlob(column); break;
            }
        }
        const int firstForeign = static_cast<int>(e.attributes.size()) + 1;
        for (qsizetype j = 0; j < e.toOnes.size(); ++j) {
            const int column = firstForeign + static_cast<int>(j);
            foreignIds.append(select.columnIsNull(column) ? 0 : select.columnInt(column));
        }
        select.reset();
        for (qsizetype j = 0; j < foreignIds.size(); ++j) {
            const qint64 id = foreignIds.at(j);
            record->m_toOne[j] = id > 0 ? model(PersistentIdentifier{e.toOneTargets.at(j), id}) : nullptr;
        }
        record->m_dirty = false;
        record->m_changedColumns = 0;
        m_unannounced.noteUpdated(&e, record->m_rowId);
    }

    // Every list is rebuilt from the references of the live records, in row order.
    for (auto &t : m_tables) {
        for (PersistentModel *record : std::as_const(t->live)) {
            for (auto &members : record->m_toMany)
                members.clear();
        }
    }
    for (auto &t : m_tables) {
        QList<PersistentModel *> records = t->live.values();
        std::sort(records.begin(), records.end(),
                  [](const PersistentModel *a, const PersistentModel *b) { return a->m_rowId < b->m_rowId; });
        for (PersistentModel *record : std::as_const(records)) {
            for (qsizetype j = 0; j < record->m_toOne.size(); ++j) {
                PersistentModel *target = record->m_toOne.at(j);
                if (target && !target->m_deleted)
                    target->m_toMany[record->m_entity->toOneInverses.at(j)].append(record);
            }
        }
    }
    for (PersistentModel *record : std::as_const(restore))
        Q_EMIT record->changed();
    scheduleFlush();
}
