// SPDX-License-Identifier: MIT
// What a store failure says inside a message: SQLite's own words in English and in the log,
// a reason of ours in Russian.
#include "ScopedConfiguration.h"
#include "model/SqliteConnection.h"
#include "model/StoreError.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

class StoreErrorReason : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        connection = std::make_unique<SqliteConnection>(path);
        connection->exec("CREATE TABLE person (name TEXT UNIQUE)");
        connection->exec("INSERT INTO person VALUES ('Ada')");
    }
    void TearDown() override { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    static void useLanguage(const char *code)
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QString::fromLatin1(code));
    }
    /// The failure of @p sql on the store.
    StoreError failureOf(const char *sql)
    {
        try {
            connection->exec(sql);
        } catch (const StoreError &e) {
            return e;
        }
        ADD_FAILURE() << sql << " did not fail";
        return StoreError(StoreError::Kind::Failed, QString());
    }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> connection;
};

TEST_F(StoreErrorReason, ARefusedWriteOfARealStore)
{
    connection->exec("PRAGMA query_only = ON");
    const StoreError readOnly = failureOf("INSERT INTO person VALUES ('Grace')");
    EXPECT_EQ(readOnly.sqliteCode() & 0xff, SQLITE_READONLY);
    EXPECT_EQ(readOnly.description(), QStringLiteral("attempt to write a readonly database"));
    useLanguage("en");
    EXPECT_EQ(readOnly.reason(), readOnly.description());
    useLanguage("ru");
    EXPECT_EQ(readOnly.reason(), QStringLiteral("хранилище открыто только для чтения"));
    EXPECT_EQ(readOnly.description(), QStringLiteral("attempt to write a readonly database")) << "the log keeps SQLite's words";

    connection->exec("PRAGMA query_only = OFF");
    const StoreError duplicate = failureOf("INSERT INTO person VALUES ('Ada')");
    EXPECT_EQ(duplicate.reason(), QStringLiteral("запись противоречит уже сохранённым данным"));
    EXPECT_TRUE(duplicate.description().contains(QStringLiteral("UNIQUE constraint failed"))) << qPrintable(duplicate.description());
}

TEST_F(StoreErrorReason, EveryKindAndCodeHasARussianReason)
{
    useLanguage("ru");
    const struct
    {
        StoreError::Kind kind;
        int code;
        const char *reason;
    } cases[] = {
        {StoreError::Kind::Busy, SQLITE_BUSY, "хранилище занято другой программой"},
        {StoreError::Kind::Busy, SQLITE_LOCKED, "хранилище занято другой программой"},
        {StoreError::Kind::Unavailable, SQLITE_FULL, "на диске не осталось места"},
        {StoreError::Kind::Unavailable, SQLITE_IOERR_WRITE, "ошибка чтения или записи на диске"},
        {StoreError::Kind::Unusable, SQLITE_CORRUPT, "файл хранилища повреждён"},
        // Failures of our own, without a SQLite code: told by their kind.
        {StoreError::Kind::Unusable, 0, "файл хранилища непригоден для работы"},
        {StoreError::Kind::Unavailable, 0, "хранилище сейчас недоступно"},
        {StoreError::Kind::Failed, SQLITE_MISMATCH, "ошибка хранилища (код 20)"},
    };
    for (const auto &c : cases) {
        const StoreError error(c.kind, QStringLiteral("original words"), c.code);
        EXPECT_EQ(error.reason(), QString::fromUtf8(c.reason)) << c.code;
        EXPECT_EQ(error.description(), QStringLiteral("original words"));
    }
}

} // namespace
