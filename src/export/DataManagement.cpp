// SPDX-License-Identifier: MIT
#include "export/DataManagement.h"

#include "Utilities/CancelToken.h"
#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"
#include "export/DataManagementError.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/ConsentLog.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QScopeGuard>
#include <QSet>

#include <chrono>

namespace {

/// How long a wait for the interview to end sleeps before it looks again on its own; every
/// change of the coordinator's state wakes it sooner.
constexpr std::chrono::milliseconds kInterviewRecheck{30000};

// Compares record identities rather than pointers. A missing or deleted owner matches nobody, and
// the deleted check comes before the identity is read.
bool ownedBy(const User *owner, const PersistentIdentifier &user)
{
    return owner && !owner->isDeleted() && owner->persistentModelID() == user;
}

} // namespace

// The later initializers read m_options, not the moved-from parameter, which works because
// m_options is declared before them in the class. The clock and sleeper are held as bare pointers
// and must outlive this object; the context and coordinator are tracked and read as null once
// destroyed.
DataManagement::DataManagement(ModelContext &context, Options options, QObject *parent)
    : QObject(parent)
    , m_context(&context)
    , m_options(std::move(options))
    , m_clock(m_options.clock ? m_options.clock : &context.clock())
    , m_sleeper(m_options.sleeper ? m_options.sleeper : &Sleeper::system())
    , m_coordinator(m_options.coordinator)
{
}

DataManagement::~DataManagement() = default;

Interview *DataManagement::interviewUnderWay() const
{
    if (!isInterviewUnderWay())
        return nullptr;
    // The coordinator can be busy without a current interview, so nullptr from here does not prove
    // that none is under way. Code that must wait or refuse altogether asks isInterviewUnderWay()
    // instead.
    Interview *interview = m_coordinator->currentInterview();
    return interview && !interview->isDeleted() ? interview : nullptr;
}

bool DataManagement::isInterviewUnderWay() const
{
    // Reads as null when no coordinator was given or it has been destroyed, and then no interview
    // counts as under way. Analysis after the recording still counts.
    const InterviewCoordinator *c = m_coordinator.data();
    return c && (c->isConnecting() || c->isActive() || c->isStopping() || c->isAnalyzing());
}

void DataManagement::archive(Interview &interview)
{
    // The address of a reference is never null, so a nullptr from interviewUnderWay() lets the
    // change through.
    if (&interview == interviewUnderWay())
        throw DataManagementError(DataManagementError::Kind::InterviewUnderWay);
    setArchived(interview, true, *m_clock);
}

void DataManagement::unarchive(Interview &interview)
{
    if (&interview == interviewUnderWay())
        throw DataManagementError(DataManagementError::Kind::InterviewUnderWay);
    setArchived(interview, false, *m_clock);
}

void DataManagement::setArchived(Interview &interview, bool archived, const Clock &clock)
{
    interview.setIsArchived(archived);
    interview.setArchivedAt(archived ? std::optional(clock.now()) : std::nullopt);
    // Read again: the two stamps are two readings of the clock.
    interview.setUpdatedAt(clock.now());
}

template<typename T>
QList<T *> DataManagement::fetchAll()
{
    // The store may have been closed since this object was made. The bulk deletions read through
    // here before they delete, so deleteAll() can use the context without a check of its own.
    if (!m_context)
        throw DataManagementError(DataManagementError::Kind::Closed);
    if (m_options.beforeFetch)
        m_options.beforeFetch(T::entity());
    return m_context->fetch<T>();
}

void DataManagement::throwIfInterviewUnderWay() const
{
    if (isInterviewUnderWay())
        throw DataManagementError(DataManagementError::Kind::InterviewUnderWay);
}

void DataManagement::deleteAll(const QList<PersistentModel *> &records)
{
    for (PersistentModel *record : records)
        m_context->deleteRecord(record);
}

qint64 DataManagement::clearArchivedInterviewsNow(User &user)
{
    throwIfInterviewUnderWay();
    if (user.isDeleted())
        return 0;
    // The identity is taken once up front, and the matches are gathered in full before the first
    // deletion, so the list being walked does not change underfoot.
    const PersistentIdentifier owner = user.persistentModelID();
    QList<PersistentModel *> archived;
    for (Interview *interview : fetchAll<Interview>()) {
        if (interview->isArchived() && ownedBy(interview->user(), owner))
            archived.append(interview);
    }
    deleteAll(archived);
    // Counts the interviews themselves, not the records the delete rules remove along with them.
    return archived.size();
}

void DataManagement::deleteAllDataNow(User &user)
{
    throwIfInterviewUnderWay();
    if (user.isDeleted())
        return;
    const PersistentIdentifier owner = user.persistentModelID();

    // Every read comes first: a read that fails ends the operation before anything is
    // deleted, so that the next save cannot write half a wipe.
    const QList<Interview *> interviews = fetchAll<Interview>();
    const QList<JobPosting *> postings = fetchAll<JobPosting>();
    const QList<InterviewFolder *> folders = fetchAll<InterviewFolder>();
    const QList<Organization *> organizations = fetchAll<Organization>();
    const QList<ConsentLog *> consentLogs = fetchAll<ConsentLog>();

    // Holds the records deleted directly. The "gone" sets below are wider: they also contain what
    // disappears with an owned organization.
    QList<PersistentModel *> doomed;
    // What goes, by the delete rules too: the owned organizations take their postings,
    // interviews and folders with them, whoever made those.
    QSet<const Organization *> ownedOrganizations;
    for (Organization *o : organizations) {
        if (ownedBy(o->user(), owner))
            ownedOrganizations.insert(o);
    }
    // An organization, when there is one, decides alone. The user's interview in somebody else's
    // organization stays, while another user's interview in an owned organization goes.
    const auto goes = [&](const User *recordOwner, const Organization *organization) {
        return organization ? ownedOrganizations.contains(organization) : ownedBy(recordOwner, owner);
    };
    QSet<const Interview *> goneInterviews;
    for (Interview *i : interviews) {
        // Interviews in an owned organization are not listed here, because deleting the
        // organization takes them along. They still enter goneInterviews, which the candidate
        // check further down relies on.
        if (!i->organization() && ownedBy(i->user(), owner))
            doomed.append(i);
        if (goes(i->user(), i->organization()))
            goneInterviews.insert(i);
    }
    QSet<const JobPosting *> gonePostings;
    for (JobPosting *p : postings) {
        if (!p->organization() && ownedBy(p->user(), owner))
            doomed.append(p);
        if (goes(p->user(), p->organization()))
            gonePostings.insert(p);
    }
    for (InterviewFolder *f : folders) {
        if (!f->organization() && ownedBy(f->user(), owner))
            doomed.append(f);
    }
    // Walks the fetched list rather than the set, because a QSet has no fixed order and the
    // deletions should follow that of the fetch.
    for (Organization *o : organizations) {
        if (ownedOrganizations.contains(o))
            doomed.append(o);
    }
    for (ConsentLog *log : consentLogs) {
        if (ownedBy(log->user(), owner))
            doomed.append(log);
    }
    // A candidate that only the user's deleted interviews reached would be left linked to
    // nothing: it goes too, unless a posting or an interview that stays still holds it.
    QSet<const Candidate *> seen;
    for (Interview *i : interviews) {
        Candidate *c = i->candidate();
        // Only the user's own interviews that are going can condemn a candidate; another user's
        // interview that falls with an owned organization does not. The seen set lets a candidate
        // shared by two such interviews be judged, and listed, once.
        if (!c || c->isDeleted() || seen.contains(c) || !goneInterviews.contains(i) || !ownedBy(i->user(), owner))
            continue;
        seen.insert(c);
        if (c->jobPosting())
            continue; // stays with a posting that stays, goes with one that goes
        bool heldElsewhere = false;
        // One interview that stays is enough to keep the candidate, whoever owns it. This needs
        // goneInterviews to be complete, hence the separate loop before.
        for (const Interview *other : c->interviews())
            heldElsewhere = heldElsewhere || !goneInterviews.contains(other);
        if (!heldElsewhere)
            doomed.append(c);
    }
    deleteAll(doomed);
}

QCoro::Task<void> DataManagement::waitUntilNoInterview()
{
    // This object can be destroyed while the coroutine sleeps, so after a suspension its members
    // are reached through this pointer only, never through this.
    QPointer<DataManagement> self(this);
    if (!isInterviewUnderWay())
        co_return;
    // Several operations can wait at once. The signal fires only when the count goes from 0 to 1
    // and back to 0, so two overlapping waits cause two signals, not four.
    ++m_waiters;
    if (m_waiters == 1)
        Q_EMIT isWaitingForInterviewChanged();
    const auto done = [self] {
        if (self && --self->m_waiters == 0)
            Q_EMIT self->isWaitingForInterviewChanged();
    };
    Sleeper *sleeper = m_sleeper;
    while (self && self->isInterviewUnderWay()) {
        // Any change of the coordinator's state, or its end, wakes the sleep.
        CancelToken wake;
        // Not null here: the loop condition has just found the coordinator busy, and nothing
        // suspends in between.
        InterviewCoordinator *c = self->m_coordinator.data();
        QObject *notifier = wake.notifier();
        const auto cancel = [wake] { wake.cancel(); };
        const QList<QMetaObject::Connection> links{
            connect(c, &InterviewCoordinator::isConnectingChanged, notifier, cancel),
            connect(c, &InterviewCoordinator::isActiveChanged, notifier, cancel),
            connect(c, &InterviewCoordinator::isStoppingChanged, notifier, cancel),
            connect(c, &InterviewCoordinator::isAnalyzingChanged, notifier, cancel),
            connect(c, &QObject::destroyed, notifier, cancel),
            connect(self.data(), &QObject::destroyed, notifier, cancel),
        };
        // Cancellation is the wake-up call here, not a failure. Control returns to the loop
        // condition, so a change from stopping to analysing wakes the wait but does not end it.
        try {
            co_await sleeper->sleep(kInterviewRecheck, wake);
        } catch (const CancellationError &) {
        }
        // Dropped on each pass so that connections do not pile up over a long interview.
        // Disconnecting a link whose sender is already gone does nothing.
        for (const QMetaObject::Connection &link : links)
            QObject::disconnect(link);
    }
    // Runs before the closed check so that the waiting state is cleared on the throwing path too.
    // Its signal can run other code, so self is tested again afterwards.
    done();
    if (!self || !self->m_context)
        throw DataManagementError(DataManagementError::Kind::Closed);
}

QCoro::Task<qint64> DataManagement::clearArchivedInterviews(QPointer<User> user)
{
    QPointer<DataManagement> self(this);
    co_await waitUntilNoInterview();
    // Needed although the wait checks as well: its early return, taken when no interview is under
    // way, skips that test.
    if (!self || !self->m_context)
        throw DataManagementError(DataManagementError::Kind::Closed);
    qint64 cleared = 0;
    // The user record may have been deleted during the wait; that counts as nothing to clear, not
    // as an error.
    if (!user)
        co_return cleared;
    // The called method tests once more for an interview under way, and what it throws leaves
    // through saveSeparately(). The lambda borrows locals by reference, so it must run to its end
    // within this call.
    self->m_context->saveSeparately([&] { cleared = self->clearArchivedInterviewsNow(*user); });
    co_return cleared;
}

QCoro::Task<void> DataManagement::deleteAllData(QPointer<User> user)
{
    co_await deleteWorkspace(std::move(user), false);
}

QCoro::Task<void> DataManagement::deleteAccountData(QPointer<User> user)
{
    co_await deleteWorkspace(std::move(user), true);
}

QCoro::Task<void> DataManagement::deleteWorkspace(QPointer<User> user, bool withUserRecord)
{
    QPointer<DataManagement> self(this);
    co_await waitUntilNoInterview();
    if (!self || !self->m_context)
        throw DataManagementError(DataManagementError::Kind::Closed);
    if (!user)
        co_return;
    ModelContext *context = self->m_context;
    // Both deletions share one separate save, so the account cannot vanish from the file while its
    // data stays, or the reverse. The user record goes last because deleteAllDataNow() matches
    // ownership by it, and a throw there means this record is never reached.
    context->saveSeparately([&] {
        self->deleteAllDataNow(*user);
        if (withUserRecord)
            context->deleteRecord(user.data());
    });
}

// Counts along the user's own relations instead of fetching every record as the deletions do.
// Candidates are counted through job postings, so one without a posting is not included.
StorageStats DataManagement::computeStorageStats(const User &user)
{
    StorageStats stats;
    for (const Interview *interview : user.interviews()) {
        ++stats.interviewCount;
        if (interview->isArchived())
            ++stats.archivedInterviewCount;
        stats.segmentCount += interview->segmentCount();
    }
    for (const JobPosting *posting : user.jobPostings()) {
        ++stats.jobPostingCount;
        stats.candidateCount += posting->candidates().size();
    }
    stats.folderCount = user.interviewFolders().size();
    // The size is an estimate from transcript segments alone: twice the segments give twice the
    // size, and a user without transcripts gets 0 however many postings or folders there are.
    stats.estimatedSizeBytes = stats.segmentCount * StorageStats::kBytesPerSegment;
    return stats;
}
