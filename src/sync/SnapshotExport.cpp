// SPDX-License-Identifier: MIT
#include "sync/SnapshotExport.h"

#include "Utilities/Clock.h"
#include "Utilities/Json.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"
#include "sync/CloudSyncService.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace CloudSyncService {

// Builds the snapshot of a user's workspace from the model objects and finds the time of its
// latest change. buildSnapshot() first stores an identifier on the records that lack one, then
// copies them into plain sync records, and last stamps the result. The order matters because this
// function makes a new identifier on each call for a missing or blank one: once an identifier is
// stored, a record and the references to it come out the same. Stored identifiers are trimmed
// here, so " A1 " is exported as "A1" on both sides.
QString ensureSyncID(const std::optional<QString> &syncID)
{
    if (syncID) {
        const QString trimmed = syncID->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return Json::uuidString(QUuid::createUuid());
}

namespace {

/// Gives a record without a usable identifier a new one; a usable one is left as stored.
template<typename R>
void backfill(R *record)
{
    // The test matches the one in ensureSyncID(), so a text of blanks counts as missing. Passing
    // nullopt forces a new identifier.
    const auto stored = record->syncID();
    if (!stored || stored->trimmed().isEmpty())
        record->setSyncID(ensureSyncID(std::nullopt));
}

// Does not store an identifier it has to make up, so the record pointed to must have one already;
// otherwise the reference would match nothing. No record gives no reference.
template<typename R>
std::optional<QString> reference(const R *record)
{
    if (!record)
        return std::nullopt;
    return ensureSyncID(record->syncID());
}

// Sorts its own copy, so the model's list keeps its order. The sort is stable: records with equal
// keys stay in the order in which they came.
template<typename T, typename Key>
QList<T *> sortedBy(QList<T *> list, Key key)
{
    std::stable_sort(list.begin(), list.end(), [&](const T *a, const T *b) { return key(a) < key(b); });
    return list;
}

UserSyncRecord userRecord(const User *u)
{
    UserSyncRecord r;
    r.email = u->email();
    r.name = u->name();
    r.companyName = u->companyName();
    r.role = u->role();
    r.interviewFrequency = u->interviewFrequency();
    r.timezone = u->timezone();
    r.teamSize = u->teamSize();
    r.primaryUseCase = u->primaryUseCase();
    r.setupCompleted = u->setupCompleted();
    r.createdAt = SnapshotDate::fromDateTime(u->createdAt());
    // This date has no empty state in the record, so it is filled from a getter that gives a plain
    // date.
    r.updatedAt = SnapshotDate::fromDateTime(u->effectiveUpdatedAt());
    return r;
}

// The identifier is passed in so that the record carries exactly the one by which buildSnapshot()
// weeded out duplicates.
CandidateSyncRecord candidateRecord(const Candidate *c, const QString &syncID)
{
    CandidateSyncRecord r;
    r.syncID = syncID;
    r.jobPostingSyncID = reference(c->jobPosting());
    r.assignedMemberSyncID = reference(c->assignedTo());
    r.name = c->name();
    r.email = c->email();
    r.phone = c->phone();
    r.linkedInURL = c->linkedInURL();
    r.portfolioURL = c->portfolioURL();
    r.source = c->source();
    r.timezone = c->timezone();
    r.resumeText = c->resumeText();
    r.resumeFileName = c->resumeFileName();
    r.resumeURL = c->resumeURL();
    r.extractedRole = c->extractedRole();
    r.extractedExperience = c->extractedExperience();
    r.extractedSummary = c->extractedSummary();
    r.extractedSkillsData = c->extractedSkillsData();
    r.matchScore = c->matchScore();
    r.matchDetailsData = c->matchDetailsData();
    r.statusRaw = c->statusRaw();
    r.notes = c->notes();
    r.smartReportText = c->smartReportText();
    r.smartReportGeneratedAt = SnapshotDate::fromDateTime(c->smartReportGeneratedAt());
    r.prepGuideData = c->prepGuideData();
    r.prepGuideGeneratedAt = SnapshotDate::fromDateTime(c->prepGuideGeneratedAt());
    r.addedAt = SnapshotDate::fromDateTime(c->addedAt());
    r.updatedAt = SnapshotDate::fromDateTime(c->updatedAt());
    // Sorted here so that the exported order follows time and not the order in which the model
    // returns the events.
    const auto events = sortedBy(c->timelineEvents(), [](const CandidateTimelineEvent *e) { return e->occurredAt(); });
    r.timelineEvents.reserve(events.size());
    for (const CandidateTimelineEvent *e : events) {
        // Filled by position, so the values must follow the order in which the struct declares its
        // members.
        r.timelineEvents.append(CandidateTimelineEventSyncRecord{e->kindRaw(), e->title(), e->aiSummary(), e->metadata(),
                                                                 SnapshotDate::fromDateTime(e->occurredAt())});
    }
    return r;
}

// The organization's identifier comes from the caller, which walks the interviews by organization.
// The other links are read from the interview and stay empty when it has none.
InterviewSyncRecord interviewRecord(const Interview *i, const QString &organizationSyncID)
{
    InterviewSyncRecord r;
    r.syncID = ensureSyncID(i->syncID());
    r.organizationSyncID = organizationSyncID;
    r.candidateSyncID = reference(i->candidate());
    r.jobPostingSyncID = reference(i->jobPosting());
    r.folderSyncID = reference(i->folder());
    r.title = i->title();
    r.candidateName = i->candidateName();
    r.statusRaw = i->statusRaw();
    r.resumeText = i->resumeText();
    r.preferredAudioModeRaw = i->preferredAudioModeRaw();
    r.speakerNameSystem = i->speakerNameSystem();
    r.speakerNameMicrophone = i->speakerNameMicrophone();
    r.speakerNameUnknown = i->speakerNameUnknown();
    r.isArchived = i->isArchived();
    r.archivedAt = SnapshotDate::fromDateTime(i->archivedAt());
    r.createdAt = SnapshotDate::fromDateTime(i->createdAt());
    r.updatedAt = SnapshotDate::fromDateTime(i->updatedAt());
    r.scheduledAt = SnapshotDate::fromDateTime(i->scheduledAt());
    r.calendarEventIdentifier = i->calendarEventIdentifier();
    r.calendarSyncedAt = SnapshotDate::fromDateTime(i->calendarSyncedAt());
    r.insightsData = i->insightsData();
    r.analysisData = i->analysisData();
    r.interviewerAnalysisData = i->interviewerAnalysisData();
    r.roundNumber = i->roundNumber();
    // Puts the transcript in order of start time; segments that start together keep their stored
    // order.
    const auto segments = sortedBy(i->segments(), [](const TranscriptSegment *s) { return s->startTime(); });
    r.segments.reserve(segments.size());
    for (const TranscriptSegment *s : segments) {
        TranscriptSegmentSyncRecord t;
        t.externalId = s->externalId();
        t.speakerId = s->speakerId();
        t.text = s->text();
        t.originalText = s->originalText();
        t.displayText = s->displayText();
        t.sourceLanguageCode = s->sourceLanguageCode();
        t.displayLanguageCode = s->displayLanguageCode();
        t.translationStatusRaw = s->translationStatusRaw();
        t.startTime = s->startTime();
        t.endTime = s->endTime();
        t.confidence = s->confidence();
        t.isEdited = s->isEdited();
        t.editedAt = SnapshotDate::fromDateTime(s->editedAt());
        t.isFinal = s->isFinal();
        r.segments.append(std::move(t));
    }
    return r;
}

} // namespace

// Changes the model as well as reading it, since missing identifiers are stored on the records,
// and those of candidates are trimmed in place. The user must not be null. Calling it again reuses
// the stored identifiers, so records keep their identity from one snapshot to the next.
WorkspaceSyncSnapshot buildSnapshot(User *user, const Clock &clock)
{
    // Phase 1: every record within reach gets a sync identifier.
    const QList<Organization *> organizations = user->organizations();
    for (Organization *o : organizations)
        backfill(o);
    // This one order is used for organizations, team members, postings and interviews alike, so
    // their lists in the snapshot follow the same sequence of organizations.
    const QList<Organization *> ordered = sortedBy(organizations, [](const Organization *o) { return o->sortOrder(); });
    for (Organization *o : ordered) {
        for (JobPosting *p : o->jobPostings())
            backfill(p);
    }
    for (Organization *o : ordered) {
        for (JobPosting *p : o->jobPostings()) {
            for (Candidate *c : p->candidates())
                backfill(c);
        }
    }
    for (Organization *o : ordered) {
        for (Interview *i : o->interviews())
            backfill(i);
    }
    for (Organization *o : ordered) {
        for (TeamMember *m : o->teamMembers())
            backfill(m);
    }
    // Folders hang on the user and not on an organization, so they need a pass of their own. It
    // must come before interviews are exported, because those refer to folders.
    for (InterviewFolder *f : user->interviewFolders())
        backfill(f);

    // Phase 2: the records.
    WorkspaceSyncSnapshot s;
    s.user = userRecord(user);

    for (const ConsentLog *log : sortedBy(user->consentLogs(), [](const ConsentLog *l) { return l->timestamp(); })) {
        s.consentLogs.append(
            ConsentLogSyncRecord{log->consentType(), log->acknowledged(), SnapshotDate::fromDateTime(log->timestamp())});
    }

    for (const Organization *o : ordered) {
        // Every organization has a stored identifier by now, so this call and the later ones that
        // compute orgID return the same text.
        s.organizations.append(OrganizationSyncRecord{ensureSyncID(o->syncID()), o->name(), o->iconName(),
                                                      o->colorHue(), o->sortOrder(),
                                                      SnapshotDate::fromDateTime(o->createdAt())});
    }
    for (const Organization *o : ordered) {
        const QString orgID = ensureSyncID(o->syncID());
        for (const TeamMember *m : o->teamMembers()) {
            s.teamMembers.append(TeamMemberSyncRecord{ensureSyncID(m->syncID()), orgID, m->name(), m->email(),
                                                      m->roleRaw(), m->avatarInitials(), m->colorHue(),
                                                      SnapshotDate::fromDateTime(m->createdAt())});
        }
    }
    for (const Organization *o : ordered) {
        const QString orgID = ensureSyncID(o->syncID());
        for (const JobPosting *p : o->jobPostings()) {
            JobPostingSyncRecord r;
            r.syncID = ensureSyncID(p->syncID());
            r.organizationSyncID = orgID;
            r.title = p->title();
            r.department = p->department();
            r.roleDescription = p->roleDescription();
            r.mustHaveSkillsData = p->mustHaveSkillsData();
            r.niceToHaveSkillsData = p->niceToHaveSkillsData();
            r.calibrationData = p->calibrationData();
            r.isActive = p->isActive();
            r.createdAt = SnapshotDate::fromDateTime(p->createdAt());
            r.updatedAt = SnapshotDate::fromDateTime(p->updatedAt());
            s.jobPostings.append(std::move(r));
        }
    }
    // Kept in the order the user returns them; sortOrder travels as data. A folder without an
    // organization gets an empty reference.
    for (const InterviewFolder *f : user->interviewFolders()) {
        s.interviewFolders.append(InterviewFolderSyncRecord{
            ensureSyncID(f->syncID()), reference(f->organization()), f->name(), f->iconName(), f->colorHue(),
            f->sortOrder(), SnapshotDate::fromDateTime(f->createdAt()),
            SnapshotDate::fromDateTime(f->effectiveUpdatedAt())});
    }

    // Candidates: through the user's postings, then the user's interviews; first one per identifier.
    QList<Candidate *> gathered;
    // A candidate can turn up through a posting and again through an interview, so the gathered
    // list may hold the same one several times. Postings go first, which decides who wins when
    // identifiers clash.
    for (const JobPosting *p : user->jobPostings())
        gathered.append(p->candidates());
    for (const Interview *i : user->interviews()) {
        if (Candidate *c = i->candidate())
            gathered.append(c);
    }
    QSet<QString> takenIDs;
    QList<std::pair<Candidate *, QString>> taken;
    for (Candidate *c : gathered) {
        const QString id = ensureSyncID(c->syncID());
        // Reaches candidates that the first phase did not, such as one known only from an
        // interview without a posting. It also stores the trimmed form, so " A1 " becomes "A1" in
        // the model.
        if (c->syncID() != id)
            c->setSyncID(id);
        // Skips a second meeting with the same candidate, and also a different candidate whose
        // identifier is already taken; only the first is exported.
        if (takenIDs.contains(id))
            continue;
        takenIDs.insert(id);
        taken.append({c, id});
    }
    // Ordered by the date added once duplicates are gone. Equal dates keep the order in which the
    // candidates were gathered.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const auto &a, const auto &b) { return a.first->addedAt() < b.first->addedAt(); });
    s.candidates.reserve(taken.size());
    for (const auto &[candidate, id] : taken)
        s.candidates.append(candidateRecord(candidate, id));

    // Comes after the candidates on purpose: the loop above may just have given an interview's
    // candidate its identifier, and candidateSyncID has to match it.
    for (const Organization *o : ordered) {
        const QString orgID = ensureSyncID(o->syncID());
        for (const Interview *i : o->interviews())
            s.interviews.append(interviewRecord(i, orgID));
    }

    // Phase 3: the stamp.
    s.exportedAt = SnapshotDate::fromDateTime(clock.now());
    s.sourceDeviceID = deviceID();
    s.tokenIdentifier = user->tokenIdentifier();
    s.schemaVersion = WorkspaceSyncSnapshot::kSchemaVersion;
    return s;
}

// Changes nothing in the model. Timeline events and transcript segments are not looked at, so a
// change to one counts only if the updatedAt of its candidate or interview moves with it.
qint64 latestLocalChangeMs(const User *user)
{
    // Starting from the user's own dates gives a result even for a workspace with no other
    // records. std::max returns a reference, and the copy into latest keeps it valid.
    QDateTime latest = std::max(user->createdAt(), user->effectiveUpdatedAt());
    const auto consider = [&latest](const QDateTime &d) {
        if (d >= latest)
            latest = d;
    };
    for (const ConsentLog *l : user->consentLogs())
        consider(l->timestamp());
    for (const InterviewFolder *f : user->interviewFolders())
        consider(f->effectiveUpdatedAt());
    for (const Organization *o : user->organizations()) {
        // Organizations, and team members below, count by their creation date alone, which is also
        // the only date their sync records carry.
        consider(o->createdAt());
        for (const JobPosting *p : o->jobPostings()) {
            consider(p->updatedAt());
            for (const Candidate *c : p->candidates())
                consider(c->updatedAt());
        }
        for (const Interview *i : o->interviews())
            consider(i->updatedAt());
        for (const TeamMember *m : o->teamMembers())
            consider(m->createdAt());
    }
    // Covers candidates who are tied to an interview but to none of the postings above. Meeting a
    // candidate twice does no harm, since only the maximum is kept.
    for (const Interview *i : user->interviews()) {
        if (const Candidate *c = i->candidate())
            consider(c->updatedAt());
    }
    // The dates are compared as points in time and turned into a number only here. If the user was
    // last updated at 5000 ms and one interview at 7000 ms, the result is 7000.
    return latest.toMSecsSinceEpoch();
}

} // namespace CloudSyncService
