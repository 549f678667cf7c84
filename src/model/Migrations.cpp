// SPDX-License-Identifier: MIT
#include "model/Migrations.h"

#include "model/SqliteConnection.h"
#include "model/SqliteTransaction.h"
#include "model/StoreError.h"

#include <QString>

#include <vector>

namespace {

struct Migration
{
    std::vector<const char *> statements;
};

// Version 1: interviews and their transcripts.
const Migration kVersion1{{
    R"(CREATE TABLE "Interview" (
        "id" INTEGER PRIMARY KEY,
        "syncID" TEXT,
        "title" TEXT,
        "candidateName" TEXT,
        "status" TEXT NOT NULL,
        "resumeText" TEXT,
        "preferredAudioModeRaw" TEXT NOT NULL DEFAULT 'system',
        "speakerNameSystem" TEXT NOT NULL,
        "speakerNameMicrophone" TEXT NOT NULL,
        "speakerNameUnknown" TEXT NOT NULL,
        "isArchived" INTEGER NOT NULL DEFAULT 0,
        "archivedAt" INTEGER,
        "createdAt" INTEGER NOT NULL,
        "updatedAt" INTEGER NOT NULL,
        "scheduledAt" INTEGER,
        "calendarEventIdentifier" TEXT,
        "calendarSyncedAt" INTEGER,
        "insightsData" BLOB,
        "analysisData" BLOB,
        "interviewerAnalysisData" BLOB,
        "roundNumber" INTEGER))",
    R"(CREATE TABLE "TranscriptSegment" (
        "id" INTEGER PRIMARY KEY,
        "interview" INTEGER REFERENCES "Interview"("id") ON DELETE CASCADE,
        "speakerId" TEXT NOT NULL,
        "text" TEXT NOT NULL,
        "originalText" TEXT NOT NULL DEFAULT '',
        "displayText" TEXT NOT NULL DEFAULT '',
        "sourceLanguageCode" TEXT,
        "displayLanguageCode" TEXT,
        "translationStatusRaw" TEXT NOT NULL DEFAULT 'none',
        "startTime" REAL NOT NULL,
        "endTime" REAL,
        "confidence" REAL,
        "isEdited" INTEGER NOT NULL,
        "editedAt" INTEGER,
        "externalId" TEXT,
        "isFinal" INTEGER NOT NULL))",
    R"(CREATE INDEX "TranscriptSegment_interview" ON "TranscriptSegment"("interview"))",
}};

const std::vector<const Migration *> &steps()
{
    static const std::vector<const Migration *> all{&kVersion1};
    return all;
}

} // namespace

namespace Migrations {

int latestVersion()
{
    return static_cast<int>(steps().size());
}

void check(SqliteConnection &db)
{
    const qint64 current = db.queryInt("PRAGMA user_version");
    if (current > latestVersion()) {
        throw StoreError(StoreError::Kind::Unusable,
                         QStringLiteral("the store was written by a newer version (file version %1, this version reads up to %2)")
                             .arg(current)
                             .arg(latestVersion()));
    }
    if (current == 0 && db.queryInt("SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'") > 0)
        throw StoreError(StoreError::Kind::Unusable, QStringLiteral("the file holds another application's database"));
}

void run(SqliteConnection &db, int targetVersion)
{
    if (targetVersion < 0)
        targetVersion = latestVersion();
    check(db);
    const qint64 current = db.queryInt("PRAGMA user_version");
    for (int version = static_cast<int>(current) + 1; version <= targetVersion; ++version) {
        SqliteTransaction transaction(db);
        for (const char *sql : steps().at(static_cast<std::size_t>(version - 1))->statements)
            db.exec(sql);
        // The version is fixed in code, never data.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
        transaction.commit();
    }
}

} // namespace Migrations
