// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>

#include <chrono>
#include <optional>

class Candidate;
class Clock;
class ConsentLog;
class Interview;
class InterviewFolder;
class JobPosting;
class Organization;
class TeamMember;
class User;

/// @brief The whole workspace of one user as one JSON document: the user, the user's
/// organizations with their members, job postings, folders, interviews (with transcripts,
/// insights and analyses), candidates (with timelines) and consent logs.
///
/// Read on the main thread, where the records live, into plain copies (which share their
/// texts with the records); nothing in the store is changed. The document is written from
/// the copies by ExportJsonWriter (pretty, sorted keys, ISO 8601 dates) one record at a time,
/// so that no JSON tree of the whole workspace is held beside the finished bytes. The caller
/// names the file and writes it (QSaveFile).
namespace WorkspaceBackup {

/// @brief The stored records a backup holds, each list in the order the document gives it.
struct Contents
{
    /// Sorted by sortOrder; equal values in the user's order.
    QList<Organization *> organizations;
    /// The members of the user's organizations, by creation time across organizations.
    QList<TeamMember *> teamMembers;
    QList<JobPosting *> jobPostings;    ///< by creation time
    QList<InterviewFolder *> folders;   ///< by creation time
    QList<Interview *> interviews;      ///< by creation time
    /// The candidates of the user's postings, then those linked from the user's interviews,
    /// each record once, by the time they were added; equal times in the order first reached.
    QList<Candidate *> candidates;
    QList<ConsentLog *> consentLogs;    ///< by time stamp
};

/// @return what a backup of @p user holds. Every sort is stable.
[[nodiscard]] Contents collect(const User &user);

/// @return the document of @p user made at @p exportDate.
/// @throws ExportEncodingError when a number in it is not finite (or a date not valid).
[[nodiscard]] QByteArray encode(const User &user, const QDateTime &exportDate);
/// @return the document of @p user made now, or nullopt when it cannot be encoded.
[[nodiscard]] std::optional<QByteArray> exportFullBackup(const User &user, const Clock &clock);

/// @brief encode(), the records read in slices of about @p slice each on the calling (main)
/// thread, letting the event loop run between them (a long transcript is read in parts), and
/// the document written from their copies on a worker, so that the window stays responsive
/// while a large workspace is read and written.
///
/// The records are those of the moment it starts, each as it is when its slice reads it;
/// one deleted meanwhile is still written as it was. @return the document, or nullopt when
/// it cannot be encoded or the user or the store went away.
QCoro::Task<std::optional<QByteArray>> exportFullBackupInSlices(QPointer<User> user, const Clock *clock,
                                                                std::chrono::milliseconds slice = std::chrono::milliseconds(10));

} // namespace WorkspaceBackup
