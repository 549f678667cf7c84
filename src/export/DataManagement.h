// SPDX-License-Identifier: MIT
#pragma once

#include "export/StorageStats.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class Clock;
class Interview;
class InterviewCoordinator;
class ModelContext;
class PersistentModel;
class Sleeper;
class User;
struct EntityDescription;

/// @brief Archiving, clearing and deleting a user's data in bulk, and counting what the user
/// has stored.
///
/// Lives on the main thread beside the main store context. Deletions go through the context
/// and its delete rules. The bulk deletions that wait (clearArchivedInterviews, deleteAllData,
/// deleteAccountData) save at once, on their own: one that cannot be saved is undone, so that
/// what the screen reports is what the file holds after any later save. The others leave
/// their changes to the context's next save. Only the signed-in user's records are touched,
/// matched by the identity of the user record.
///
/// The interview under way (starting, recording, stopping or being analysed) is never
/// archived or deleted: archiving it is refused, and clearing or deleting all data waits
/// until it has ended. A bulk deletion first gathers every record it will delete and only
/// then deletes, so that a read failing half-way leaves nothing deleted.
class DataManagement : public QObject
{
    Q_OBJECT
    /// A clear or delete waits for the interview under way to end.
    Q_PROPERTY(bool isWaitingForInterview READ isWaitingForInterview NOTIFY isWaitingForInterviewChanged)
public:
    struct Options
    {
        /// Tells which interview is under way; none means no interview ever is.
        InterviewCoordinator *coordinator = nullptr;
        const Clock *clock = nullptr; ///< the context's clock when null
        Sleeper *sleeper = nullptr;   ///< the system sleeper when null
        /// Called before each class of records is read for a deletion; what it throws ends
        /// the operation as a failed read of the store would. For fault tests.
        std::function<void(const EntityDescription &)> beforeFetch;
    };

    DataManagement(ModelContext &context, Options options, QObject *parent = nullptr);
    ~DataManagement() override;

    /// @return the interview under way, or nullptr.
    [[nodiscard]] Interview *interviewUnderWay() const;
    /// @return whether an interview is starting, recording, stopping or being analysed.
    [[nodiscard]] bool isInterviewUnderWay() const;
    [[nodiscard]] bool isWaitingForInterview() const { return m_waiters > 0; }

    /// Marks @p interview archived now (`isArchived`, `archivedAt`, `updatedAt`).
    /// @throws DataManagementError (InterviewUnderWay) for the interview under way.
    void archive(Interview &interview);
    /// Marks @p interview active again: `archivedAt` cleared, `updatedAt` now.
    /// @throws DataManagementError (InterviewUnderWay) for the interview under way.
    void unarchive(Interview &interview);
    /// Archives (@p archived) or unarchives @p interview now by @p clock, as archive() and
    /// unarchive() do, for a caller that keeps the interview under way out on its own.
    static void setArchived(Interview &interview, bool archived, const Clock &clock);

    /// @brief Deletes @p user's archived interviews (their transcripts go with them), once
    /// no interview is under way, and saves the deletion at once.
    /// @return how many were deleted; 0 when the user is gone.
    /// @throws StoreError when the store cannot be read or the deletion cannot be saved
    /// (nothing is deleted then, in memory or in the file); DataManagementError (Closed) when
    /// the store goes while it waits.
    QCoro::Task<qint64> clearArchivedInterviews(QPointer<User> user);
    /// @brief Deletes @p user's workspace once no interview is under way, and saves the
    /// deletion at once: the user's interviews, job postings and folders outside any
    /// organization, the organizations the user owns with everything in them, the user's
    /// consent logs, and the candidates that only the deleted interviews of the user linked
    /// to. The user record stays, and so does every record of other users outside those
    /// organizations. Nothing happens when the user is gone. @throws as clearArchivedInterviews().
    QCoro::Task<void> deleteAllData(QPointer<User> user);
    /// @brief deleteAllData() and the user's own record with it, in the same save.
    /// @throws as clearArchivedInterviews().
    QCoro::Task<void> deleteAccountData(QPointer<User> user);

    /// clearArchivedInterviews() without waiting. @throws DataManagementError
    /// (InterviewUnderWay) while an interview is under way; StoreError.
    qint64 clearArchivedInterviewsNow(User &user);
    /// deleteAllData() without waiting. @throws as clearArchivedInterviewsNow().
    void deleteAllDataNow(User &user);

    /// @return what @p user has stored. Transcripts not read yet are counted in the file,
    /// not read.
    [[nodiscard]] static StorageStats computeStorageStats(const User &user);

Q_SIGNALS:
    void isWaitingForInterviewChanged();

private:
    /// Every read of records for a deletion goes through here.
    template<typename T>
    QList<T *> fetchAll();
    /// Returns once no interview is under way. @throws DataManagementError (Closed).
    QCoro::Task<void> waitUntilNoInterview();
    void throwIfInterviewUnderWay() const;
    /// Deletes each record in order, through the context and its delete rules.
    void deleteAll(const QList<PersistentModel *> &records);
    /// deleteAllData() and deleteAccountData().
    QCoro::Task<void> deleteWorkspace(QPointer<User> user, bool withUserRecord);

    QPointer<ModelContext> m_context;
    Options m_options;
    const Clock *m_clock;
    Sleeper *m_sleeper;
    QPointer<InterviewCoordinator> m_coordinator;
    int m_waiters = 0;
};
