// SPDX-License-Identifier: MIT
#include "model/Migrations.h"

#include "model/SqliteConnection.h"
#include "model/SqliteTransaction.h"
#include "model/StoreError.h"

#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Brings a SQLite store up to a wanted schema version, with the file's own user_version recording
// how far it has come. check() refuses files that cannot be used, then run() takes one of two
// paths inside a single transaction: an empty file gets the merged statements of
// newFileStatements(), while an older file gets each pending step as written. Both paths read the
// same ordered list from steps(), so a schema change is made by appending a step there. The new
// version number, the optional verification and the commit come last, in that order.
struct Migration
{
    // Run in order, so a table comes before its indexes. newFileStatements() also parses these
    // texts: it relies on the exact openings CREATE TABLE and ALTER TABLE, single spaces, a table
    // name without spaces, and a closing parenthesis as the very last character of a CREATE TABLE.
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

// Version 2: the workspace (accounts, organizations, team, folders, roles, candidates
// with their timelines, consent) and the interview's links to it.
const Migration kVersion2{{
    R"(CREATE TABLE "User" (
        "id" INTEGER PRIMARY KEY,
        "tokenIdentifier" TEXT NOT NULL,
        "email" TEXT NOT NULL,
        "name" TEXT,
        "companyName" TEXT,
        "role" TEXT,
        "interviewFrequency" TEXT,
        "timezone" TEXT,
        "teamSize" TEXT,
        "primaryUseCase" TEXT,
        "setupCompleted" INTEGER NOT NULL,
        "onboardingCompleted" INTEGER NOT NULL,
        "createdAt" INTEGER NOT NULL,
        "updatedAt" INTEGER))",
    R"(CREATE TABLE "Organization" (
        "id" INTEGER PRIMARY KEY,
        "syncID" TEXT,
        "user" INTEGER REFERENCES "User"("id") ON DELETE CASCADE,
        "name" TEXT NOT NULL,
        "iconName" TEXT NOT NULL,
        "colorHue" REAL NOT NULL,
        "sortOrder" INTEGER NOT NULL,
        "createdAt" INTEGER NOT NULL))",
    R"(CREATE TABLE "ConsentLog" (
        "id" INTEGER PRIMARY KEY,
        "user" INTEGER REFERENCES "User"("id") ON DELETE CASCADE,
        "consentType" TEXT NOT NULL,
        "acknowledged" INTEGER NOT NULL,
        "timestamp" INTEGER NOT NULL))",
    R"(CREATE TABLE "JobPosting" (
        "id" INTEGER PRIMARY KEY,
        "syncID" TEXT,
        "user" INTEGER REFERENCES "User"("id") ON DELETE CASCADE,
        "organization" INTEGER REFERENCES "Organization"("id") ON DELETE CASCADE,
        "title" TEXT NOT NULL,
        "department" TEXT,
        "roleDescription" TEXT NOT NULL,
        "mustHaveSkillsData" BLOB,
        "niceToHaveSkillsData" BLOB,
        "calibrationData" BLOB,
        "isActive" INTEGER NOT NULL,
        "createdAt" INTEGER NOT NULL,
        "updatedAt" INTEGER NOT NULL))",
    R"(CREATE TABLE "TeamMember" (
        "id" INTEGER PRIMARY KEY,
        "syncID" TEXT,
        "organization" INTEGER REFERENCES "Organization"("id") ON DELETE CASCADE,
        "name" TEXT NOT NULL,
        "email" TEXT NOT NULL,
        "roleRaw" TEXT NOT NULL,
        "avatarInitials" TEXT NOT NULL,
        "colorHue" REAL NOT NULL,
        "createdAt" INTEGER NOT NULL))",
    R"(CREATE TABLE "Candidate" (
        "id" INTEGER PRIMARY KEY,
        "syncID" TEXT,
        "jobPosting" INTEGER REFERENCES "JobPosting"("id") ON DELETE CASCADE,
        "name" TEXT NOT NULL,
        "email" TEXT,
        "phone" TEXT,
        "linkedInURL" TEXT,
        "portfolioURL" TEXT,
        "source" TEXT,
        "timezone" TEXT,
        "resumeText" TEXT,
        "resumeFileName" TEXT,
        "resumeURL" TEXT,
        "extractedRole" TEXT,
        "extractedExperience" TEXT,
        "extractedSummary" TEXT,
        "extractedSkillsData" BLOB,
        "matchScore" INTEGER,
        "matchDetailsData" BLOB,
        "status" TEXT NOT NULL,
        "notes" TEXT,
        "smartReportText" TEXT,
        "smartReportGeneratedAt" INTEGER,
        "prepGuideData" BLOB,
        "prepGuideGeneratedAt" INTEGER,
        "assignedTo" INTEGER REFERENCES "TeamMember"("id") ON DELETE SET NULL,
        "addedAt" INTEGER NOT NULL,
        "updatedAt" INTEGER NOT NULL))",
    R"(CREATE TABLE "InterviewFolder" (
        "id" INTEGER PRIMARY KEY,
        "syncID" TEXT,
        "user" INTEGER REFERENCES "User"("id") ON DELETE CASCADE,
        "organization" INTEGER REFERENCES "Organization"("id") ON DELETE CASCADE,
        "name" TEXT NOT NULL,
        "iconName" TEXT NOT NULL,
        "colorHue" REAL NOT NULL,
        "sortOrder" INTEGER NOT NULL,
        "createdAt" INTEGER NOT NULL,
        "updatedAt" INTEGER))",
    R"(CREATE TABLE "CandidateTimelineEvent" (
        "id" INTEGER PRIMARY KEY,
        "candidate" INTEGER REFERENCES "Candidate"("id") ON DELETE CASCADE,
        "kindRaw" TEXT NOT NULL,
        "title" TEXT NOT NULL,
        "aiSummary" TEXT,
        "metadata" TEXT,
        "occurredAt" INTEGER NOT NULL))",
    R"(ALTER TABLE "Interview" ADD COLUMN "user" INTEGER REFERENCES "User"("id") ON DELETE CASCADE)",
    R"(ALTER TABLE "Interview" ADD COLUMN "organization" INTEGER REFERENCES "Organization"("id") ON DELETE CASCADE)",
    R"(ALTER TABLE "Interview" ADD COLUMN "candidate" INTEGER REFERENCES "Candidate"("id") ON DELETE SET NULL)",
    R"(ALTER TABLE "Interview" ADD COLUMN "jobPosting" INTEGER REFERENCES "JobPosting"("id") ON DELETE SET NULL)",
    R"(ALTER TABLE "Interview" ADD COLUMN "folder" INTEGER REFERENCES "InterviewFolder"("id") ON DELETE SET NULL)",
    R"(CREATE INDEX "Interview_user" ON "Interview"("user"))",
    R"(CREATE INDEX "Interview_organization" ON "Interview"("organization"))",
    R"(CREATE INDEX "Interview_candidate" ON "Interview"("candidate"))",
    R"(CREATE INDEX "Interview_jobPosting" ON "Interview"("jobPosting"))",
    R"(CREATE INDEX "Interview_folder" ON "Interview"("folder"))",
    R"(CREATE INDEX "Organization_user" ON "Organization"("user"))",
    R"(CREATE INDEX "ConsentLog_user" ON "ConsentLog"("user"))",
    R"(CREATE INDEX "JobPosting_user" ON "JobPosting"("user"))",
    R"(CREATE INDEX "JobPosting_organization" ON "JobPosting"("organization"))",
    R"(CREATE INDEX "TeamMember_organization" ON "TeamMember"("organization"))",
    R"(CREATE INDEX "Candidate_jobPosting" ON "Candidate"("jobPosting"))",
    R"(CREATE INDEX "Candidate_assignedTo" ON "Candidate"("assignedTo"))",
    R"(CREATE INDEX "InterviewFolder_user" ON "InterviewFolder"("user"))",
    R"(CREATE INDEX "InterviewFolder_organization" ON "InterviewFolder"("organization"))",
    R"(CREATE INDEX "CandidateTimelineEvent_candidate" ON "CandidateTimelineEvent"("candidate"))",
}};

// Version 3: how long an interview's capture ran, which its transcript alone does not tell.
const Migration kVersion3{{
    R"(ALTER TABLE "Interview" ADD COLUMN "recordedSeconds" REAL)",
}};

// The position gives the version: index 0 leads to version 1, index 2 to version 3. New steps go
// at the end. Reordering, removing or editing an earlier one would make new files differ from
// files that have already run it.
const std::vector<const Migration *> &steps()
{
    static const std::vector<const Migration *> all{&kVersion1, &kVersion2, &kVersion3};
    return all;
}

/// The statements that make an empty file's tables as @p targetVersion has them, in one
/// go: the steps' statements in order, except that a column a step adds to a table made
/// here is written into that table's CREATE statement instead. Each ALTER TABLE makes
/// SQLite read the whole schema again (five times for version 2's links), and a new file
/// has no rows to carry over. SQLite keeps an added column's text after the last one,
/// before the closing parenthesis, so both ways leave the same schema text behind.
std::vector<std::string> newFileStatements(int targetVersion)
{
    std::vector<std::string> statements;
    // An index is kept rather than a reference, because the vector may reallocate as statements
    // are added.
    std::map<std::string, std::size_t> createdTables; // quoted name -> index in statements
    static constexpr std::string_view createTable = "CREATE TABLE ";
    static constexpr std::string_view alterTable = "ALTER TABLE ";
    static constexpr std::string_view addColumn = " ADD COLUMN ";
    // Version 0 gives an empty list, and a version beyond the last step makes at() throw
    // std::out_of_range.
    for (int version = 1; version <= targetVersion; ++version) {
        for (const char *sql : steps().at(static_cast<std::size_t>(version - 1))->statements) {
            const std::string_view text(sql);
            if (text.starts_with(createTable)) {
                const std::string_view rest = text.substr(createTable.size());
                // The key keeps its quotes, as in "Interview" with index 0, so that it matches the
                // name cut from a later ALTER TABLE in the same way.
                createdTables[std::string(rest.substr(0, rest.find(' ')))] = statements.size();
            } else if (text.starts_with(alterTable)) {
                const std::string_view rest = text.substr(alterTable.size());
                const std::size_t nameEnd = rest.find(' ');
                const auto table = createdTables.find(std::string(rest.substr(0, nameEnd)));
                // Only an added column of a table created in this list can be merged. Any other
                // ALTER TABLE falls through and is kept as a statement of its own, in its place.
                if (table != createdTables.end() && rest.substr(nameEnd).starts_with(addColumn)) {
                    std::string &create = statements[table->second];
                    if (!create.empty() && create.back() == ')') {
                        // For version 3, rest is "Interview" ADD COLUMN "recordedSeconds" REAL:
                        // the quoted name takes 11 characters and the keyword 12, so the column
                        // text starts at 23 and goes in before the final parenthesis, after the
                        // five links of version 2. Those links then name tables such as "User"
                        // that are created further down, which SQLite accepts because it does not
                        // look up a referenced table when it creates the one that refers to it.
                        create.insert(create.size() - 1, ", " + std::string(rest.substr(nameEnd + addColumn.size())));
                        // Skips the append below. With the ALTER TABLE kept as well, SQLite would
                        // fail on a duplicate column name.
                        continue;
                    }
                }
            }
            statements.emplace_back(text);
        }
    }
    return statements;
}

} // namespace

namespace Migrations {

int latestVersion()
{
    // Follows from the list, so appending a step raises it without a second number to update.
    return static_cast<int>(steps().size());
}

// Only reads from the file, and throws StoreError when it cannot be used. An empty file passes, as
// does one at any version from 1 to the latest.
void check(SqliteConnection &db)
{
    // SQLite reports 0 for a file in which the version was never set, which covers both a new file
    // and a database made by something else.
    const qint64 current = db.queryInt("PRAGMA user_version");
    if (current > latestVersion()) {
        throw StoreError(StoreError::Kind::Unusable,
                         QStringLiteral("the store was written by a newer version (file version %1, this version reads up to %2)")
                             .arg(current)
                             .arg(latestVersion()));
    }
    // Tells those two apart: at version 0, a single table, index, view or trigger is enough to
    // refuse the file. SQLite's internal objects, such as sqlite_sequence, are not counted.
    if (current == 0 && db.queryInt("SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'") > 0)
        throw StoreError(StoreError::Kind::Unusable, QStringLiteral("the file holds another application's database"));
}

// Migrates forward only. A throw from a statement or from verify leaves before commit() is
// reached.
void run(SqliteConnection &db, int targetVersion, const std::function<void()> &verify)
{
    // A negative target stands for the latest version.
    if (targetVersion < 0)
        targetVersion = latestVersion();
    // Comes before the transaction and the first write. It also lets the code below take version 0
    // to mean a file without tables.
    check(db);
    const qint64 current = db.queryInt("PRAGMA user_version");
    // A file already at or past the target is left alone, and verify is not called for it. With
    // target 2, a file at version 3 stays at 3.
    if (current >= targetVersion)
        return;
    // All pending steps and the check of the result land together or not at all, so a
    // file that turns out not to be ours is left as it was.
    SqliteTransaction transaction(db);
    // Merging columns into CREATE TABLE only works here, where no table exists yet. An older file
    // has its tables already and needs the real ALTER TABLE statements.
    if (current == 0) {
        for (const std::string &sql : newFileStatements(targetVersion))
            db.exec(sql.c_str());
    } else {
        // From version 1 to target 3 this runs versions 2 and 3, at indexes 1 and 2. The step for
        // the current version is left out, since its tables exist and creating them again would
        // fail.
        for (int version = static_cast<int>(current) + 1; version <= targetVersion; ++version) {
            for (const char *sql : steps().at(static_cast<std::size_t>(version - 1))->statements)
                db.exec(sql);
        }
    }
    // The version is fixed in code, never data.
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(targetVersion).toUtf8().constData());
    // Runs once the tables and the version number are in place but not yet committed, so it sees
    // the finished schema and can still reject it by throwing. An empty function is skipped, as
    // calling one would throw std::bad_function_call.
    if (verify)
        verify();
    // SQLite keeps user_version in the database itself and under the same transaction, so the
    // number and the tables it describes become permanent together.
    transaction.commit();
}

} // namespace Migrations
