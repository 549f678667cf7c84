// SPDX-License-Identifier: MIT
#include "model/ModelContainer.h"

#include "Utilities/Clock.h"
#include "Utilities/Logging.h"
#include "model/Migrations.h"
#include "model/Schema.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/StoreLocation.h"

#include <QFileInfo>
#include <QSet>

namespace {

void verifyTables(SqliteConnection &db, const Schema &schema)
{
    for (const EntityDescription *e : schema.entities()) {
        QSet<QString> expected{QStringLiteral("id")};
        for (const AttributeDescription &a : e->attributes)
            expected.insert(a.name);
        for (const ToOneDescription &r : e->toOnes)
            expected.insert(r.name);
        QSet<QString> found;
        SqliteStatement columns(db, "SELECT name FROM pragma_table_info(?)");
        columns.bindText(1, e->className);
        while (columns.step())
            found.insert(columns.columnText(0));
        if (found != expected)
            throw StoreError(StoreError::Kind::Unusable,
                             QStringLiteral("the table %1 does not have the columns of this version").arg(e->className));
    }
}

} // namespace

std::unique_ptr<ModelContainer> ModelContainer::open(const QString &path, const Options &options)
{
    StoreLocation::prepareFolder(QFileInfo(path).absolutePath());
    StoreLocation::prepareFile(path);

    std::unique_ptr<ModelContainer> container(new ModelContainer);
    container->m_path = path;
    container->m_db = std::make_unique<SqliteConnection>(path);
    SqliteConnection &db = *container->m_db;
    db.setBusyTimeout(options.busyTimeout);

    // Read-only checks first: a foreign or newer file must not be touched.
    Migrations::check(db);
    const Schema &schema = Schema::shared();
    const bool current = db.queryInt("PRAGMA user_version") == Migrations::latestVersion();
    if (current)
        verifyTables(db, schema);
    else
        Migrations::run(db, -1, [&] { verifyTables(db, schema); });
    if (db.queryText("PRAGMA journal_mode = WAL").compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
        throw StoreError(StoreError::Kind::Busy, QStringLiteral("the store could not be switched to write-ahead logging"));
    db.exec("PRAGMA foreign_keys = ON");
    db.exec("PRAGMA synchronous = NORMAL");

    ModelContext::Options contextOptions;
    contextOptions.clock = options.clock;
    contextOptions.sleeper = options.sleeper;
    contextOptions.autosaveDelay = options.autosaveDelay;
    container->m_context = std::make_unique<ModelContext>(db, schema, contextOptions);
    return container;
}

std::unique_ptr<ModelContainer> ModelContainer::openWithRecovery(const QString &path, const Options &options)
{
    try {
        return open(path, options);
    } catch (const StoreError &e) {
        qCWarning(lcApp).noquote() << QStringLiteral("[VELQApp] ModelContainer failed: ") + e.description()
                + QStringLiteral(". Deleting incompatible store and retrying\u2026");
        if (e.kind() == StoreError::Kind::Unusable) {
            const QString aside = StoreLocation::moveAside(path, options.clock ? *options.clock : Clock::system());
            qCWarning(lcApp).noquote() << QStringLiteral("VELQApp.store moved the unreadable store aside to ") + aside;
        }
    }
    return open(path, options);
}

ModelContainer::~ModelContainer()
{
    // The context saves what is pending and lets go of its statements before the file closes.
    m_context.reset();
}

std::unique_ptr<ModelContainer> makeModelContainer(const ModelContainerOptions &options)
{
    const QString path = storeURL().toLocalFile();
    try {
        return ModelContainer::openWithRecovery(path, options);
    } catch (const StoreError &e) {
        qCCritical(lcApp, "Could not create ModelContainer after reset: %s", qUtf8Printable(e.description()));
        throw;
    }
}
