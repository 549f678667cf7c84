// SPDX-License-Identifier: MIT
#pragma once

#include "VirtualTime.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"
#include "sync/CloudSyncLedger.h"
#include "sync/CloudWorkspaceSync.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

/// One installation: its own store file in a temporary folder, its clock and its sync state.
class SyncDevice
{
public:
    // The body runs after all members are built, so open() already has the temporary folder and
    // the clock, though m_dir is declared last. The default start lies months after the dates
    // seedWorkspace() uses, so records made at sign-in count as newer than the seeded ones.
    explicit SyncDevice(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC))
        : time(start)
    {
        open();
    }
    // Closing has to come before the members are destroyed: m_dir is declared last and so goes
    // first, and would otherwise remove the folder while the store is still open.
    ~SyncDevice() { close(); }

    // Builds the three parts in the order they depend on each other: the ledger refers to the
    // container, and the sync object to the container's context and the ledger. The path stays the
    // same for the device's lifetime, so a second open() finds what the first one saved.
    void open()
    {
        ModelContainerOptions o;
        o.clock = &time;
        o.sleeper = &time;
        container = ModelContainer::open(m_dir.filePath(QStringLiteral("VELQ.store")), o);
        ledger = std::make_unique<CloudSyncLedger>(*container, time);
        sync = std::make_unique<CloudWorkspaceSync>(context(), *ledger, time, &time);
    }
    // Saves what is pending, then drops the parts in the reverse order of open(), so that none
    // outlives something it refers to. A repeated call finds no container and skips the save.
    void close()
    {
        if (container && context().hasChanges())
            context().save();
        sync.reset();
        ledger.reset();
        container.reset();
        QCoreApplication::processEvents();
    }
    /// A later launch of the app: everything read again from the file.
    void relaunch()
    {
        // Record pointers taken before this call are no longer valid; get them again through
        // user() or a fetch. The clock keeps its time.
        close();
        open();
    }

    [[nodiscard]] ModelContext &context() const { return container->mainContext(); }
    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("VELQ.store")); }

    /// The account's user record, or nullptr.
    [[nodiscard]] User *user(const QString &token = QStringLiteral("user_01FAKE")) const
    {
        for (User *u : context().fetch<User>()) {
            if (u->tokenIdentifier() == token)
                return u;
        }
        return nullptr;
    }

    /// What sign-in makes on a fresh device: the user, a default organization and the
    /// membership, saved.
    User *signInFresh(const QString &token = QStringLiteral("user_01FAKE"))
    {
        auto *u = context().insert(new User(User::Fields{token, QStringLiteral("ada@example.com"),
                                                         QStringLiteral("Ada Lovelace"), false, false, time.now()}));
        // The organization has no identifier yet; the first export assigns one. Its sort order of
        // 0 puts it ahead of the seeded ones, which use 1 and 5.
        auto *org = context().insert(new Organization(Organization::Fields{
            std::nullopt, u, QStringLiteral("My Team"), QStringLiteral("person.3.fill"), 0.5, 0, time.now()}));
        TeamMember::ensureUserIsMember(org, u, context());
        context().save();
        return u;
    }

    // Declared first so that it outlives the container, ledger and sync object, which are given
    // its address or a reference to it.
    TestSupport::VirtualTime time;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<CloudSyncLedger> ledger;
    std::unique_ptr<CloudWorkspaceSync> sync;

private:
    QTemporaryDir m_dir;
};

/// A small but complete workspace for @p user: two organizations, members, postings,
/// candidates with timelines, a folder, interviews with transcripts and a consent log.
struct SeededWorkspace
{
    // These pointers are borrowed from the ModelContext and become invalid when the device closes
    // or relaunches.
    Organization *second = nullptr;
    Organization *first = nullptr;
    TeamMember *member = nullptr;
    JobPosting *posting = nullptr;
    Candidate *grace = nullptr;
    Candidate *alan = nullptr;
    InterviewFolder *folder = nullptr;
    Interview *interview = nullptr;
    Interview *orphan = nullptr; ///< in no organization
};

// Gives a fixed time the given number of minutes after 08:00 UTC on 1 June 2025: at(20) is 08:20,
// at(60) is 09:00.
inline QDateTime at(int minutes)
{
    return QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC).addSecs(minutes * 60);
}

// Inserts several kinds of records in the opposite of their export order, so that a test notices
// when sorting is lost. The user must already be in the same context. Bob, the consent logs,
// timeline events and transcript segments are not returned and have to be fetched.
inline SeededWorkspace seedWorkspace(ModelContext &context, User *user)
{
    SeededWorkspace w;
    user->setCompanyName(QStringLiteral("Analytical"));
    user->setSetupCompleted(true);
    context.insert(new ConsentLog(ConsentLog::Fields{user, QStringLiteral("recording_acknowledgment"), true, at(2)}));
    context.insert(new ConsentLog(ConsentLog::Fields{user, QStringLiteral("terms"), true, at(1)}));
    w.second = context.insert(new Organization(Organization::Fields{QStringLiteral("ORG-B"), user, QStringLiteral("Second"),
                                                                    QStringLiteral("star"), 0.2, 5, at(3)}));
    // The padding around ORG-A lets tests tell the stored identifier from the trimmed one in the
    // export.
    w.first = context.insert(new Organization(Organization::Fields{QStringLiteral("  ORG-A\n"), user, QStringLiteral("First"),
                                                                   QStringLiteral("person.3.fill"), 0.58, 1, at(4)}));
    w.member = context.insert(new TeamMember(TeamMember::Fields{std::nullopt, w.first, QStringLiteral("Ada Lovelace"),
                                                                QStringLiteral("ada@example.com"),
                                                                TeamMemberRole::HiringManager, std::nullopt, 0.58, at(5)}));
    context.insert(new TeamMember(TeamMember::Fields{QStringLiteral("TM-B"), w.second, QStringLiteral("Bob"),
                                                     QStringLiteral("bob@example.com"), TeamMemberRole::Interviewer,
                                                     std::nullopt, 0.2, at(6)}));
    w.posting = context.insert(new JobPosting(JobPosting::Fields{QStringLiteral("JP-1"), user, QStringLiteral("Staff Engineer"),
                                                                 QStringLiteral("Platform"), QStringLiteral("Builds the engine."),
                                                                 {QStringLiteral("C++"), QStringLiteral("Qt")}, {}, true, at(7)}));
    w.posting->setOrganization(w.first);
    w.grace = context.insert(new Candidate(Candidate::Fields{QStringLiteral("C-GRACE"), w.posting, QStringLiteral("Grace Hopper"),
                                                             QStringLiteral("grace@example.com"), std::nullopt,
                                                             PipelineStatus::Interviewed, at(20)}));
    w.grace->setAssignedTo(w.member);
    w.grace->setMatchScore(97);
    w.grace->setExtractedSkillsData(QByteArray(R"(["COBOL"])"));
    // Alan is left without an identifier, so the export must create one, while Grace has a fixed
    // one.
    w.alan = context.insert(new Candidate(Candidate::Fields{std::nullopt, w.posting, QStringLiteral("Alan Turing"),
                                                            std::nullopt, QStringLiteral("+44 20 0000"),
                                                            PipelineStatus::Screening, at(10)}));
    context.insert(new CandidateTimelineEvent(CandidateTimelineEvent::Fields{
        w.grace, CandidateTimelineEvent::Kind::StatusChanged, QStringLiteral("Moved"), QStringLiteral("Passed"), std::nullopt, at(30)}));
    context.insert(new CandidateTimelineEvent(CandidateTimelineEvent::Fields{
        w.grace, CandidateTimelineEvent::Kind::Added, QStringLiteral("Added"), std::nullopt, std::nullopt, at(20)}));
    w.folder = context.insert(new InterviewFolder(InterviewFolder::Fields{QStringLiteral("F-1"), user, QStringLiteral("Onsite"),
                                                                         QStringLiteral("folder"), 0.1, 0, at(8), std::nullopt}));
    Interview::Fields f;
    f.syncID = QStringLiteral("I-1");
    f.user = user;
    f.title = QStringLiteral("Round 1");
    f.candidateName = QStringLiteral("Grace Hopper");
    f.status = InterviewStatus::Completed;
    f.speakerNameSystem = QStringLiteral("Candidate");
    f.speakerNameMicrophone = QStringLiteral("You");
    f.speakerNameUnknown = QStringLiteral("Unknown");
    f.createdAt = at(40);
    f.updatedAt = at(50);
    w.interview = context.insert(new Interview(f));
    w.interview->setOrganization(w.first);
    w.interview->setCandidate(w.grace);
    w.interview->setJobPosting(w.posting);
    w.interview->setFolder(w.folder);
    w.interview->setRoundNumber(1);
    context.insert(new TranscriptSegment(TranscriptSegment::Fields{w.interview, QStringLiteral("microphone"),
                                                                   QStringLiteral("Tell me about compilers."), 4200, 6000,
                                                                   0.9, false, true, QStringLiteral("seg-2")}));
    context.insert(new TranscriptSegment(TranscriptSegment::Fields{w.interview, QStringLiteral("system"),
                                                                   QStringLiteral("Hello"), 1500, 4200, std::nullopt, false,
                                                                   true, std::nullopt}));
    // The same fields serve for a second interview. The identifier is cleared so that it does not
    // share I-1; status, speaker names and the candidate name Grace Hopper carry over, though the
    // linked candidate is Alan.
    f.syncID = std::nullopt;
    f.title = QStringLiteral("Phone screen");
    f.createdAt = at(60);
    f.updatedAt = at(61);
    w.orphan = context.insert(new Interview(f));
    // No organization is set, which keeps this interview out of the export; it still gives Alan a
    // second path besides the posting.
    w.orphan->setCandidate(w.alan);
    context.save();
    return w;
}
