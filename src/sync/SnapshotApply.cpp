// SPDX-License-Identifier: MIT
#include "sync/SnapshotApply.h"

#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"
#include "sync/CloudSyncError.h"
#include "sync/SnapshotExport.h"

#include <QHash>

#include <algorithm>

namespace CloudSyncService {

namespace {

// Merges a workspace snapshot into the stored records of one user, inside a single save.
// applySnapshot checks version and account, saves pending edits, then runs the apply functions
// with parents before children. Each apply function seeds a map from identifier to local record,
// then updates or creates a record per snapshot entry; the maps handed on let later steps turn
// identifiers into pointers. Records the snapshot lacks are pruned only after that, and an
// exception on the way rolls the context back.
template<typename R>
using IdentifierMap = QHash<QString, R *>;

/// Maps each local record's (normalised) identifier to the first record met with it.
template<typename R>
IdentifierMap<R> seed(const QList<R *> &source)
{
    IdentifierMap<R> map;
    for (R *record : source) {
        const QString id = ensureSyncID(record->syncID());
        // When normalising changes the identifier, the result is stored on the record too.
        // Otherwise a new identifier would exist only as the map's key, and later comparisons
        // against the record would still see the old value.
        if (record->syncID() != id)
            record->setSyncID(id);
        // The first record with an identifier wins. This also absorbs a record listed twice in the
        // source, which applyCandidates can produce.
        if (!map.contains(id))
            map.insert(id, record);
    }
    return map;
}

// Turns an optional link into a pointer. A link that was not sent and one whose identifier is not
// in the map both give null, so the caller clears the relation instead of failing.
template<typename R>
R *resolve(const IdentifierMap<R> &map, const std::optional<QString> &id)
{
    return id ? map.value(*id, nullptr) : nullptr;
}

// Supplies the typed value a constructor needs when the raw text has no matching enumerator. The
// callers set the raw text right after construction, so the fallback does not replace what the
// snapshot sent.
template<typename E>
E enumOrFirst(const QString &raw, E first)
{
    return fromRawValue<E>(raw).value_or(first);
}

// Collects the identifiers that protect local records from pruning. Empty ones are left out so
// that they protect nothing; an empty list gives an empty set, which leaves the matching prune
// call nothing to spare.
template<typename List>
QSet<QString> keepSet(const List &records)
{
    QSet<QString> keep;
    for (const auto &r : records) {
        if (!r.syncID.isEmpty())
            keep.insert(r.syncID);
    }
    return keep;
}

QList<Organization *> organizationsOf(const User *user)
{
    return user->organizations();
}

// Fills the map that members, postings, folders and interviews use to find their organization. It
// starts with the local organizations, so those absent from the snapshot stay in it as well; they
// are removed from the store only by the later prune.
void applyOrganizations(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context,
                        IdentifierMap<Organization> &map)
{
    map = seed(organizationsOf(user));
    for (const OrganizationSyncRecord &r : s.organizations) {
        Organization *o = map.value(r.syncID, nullptr);
        if (!o) {
            // The constructor values only get the record started. The setters below run for new
            // and matched records alike, so both end up in the same state.
            o = context.insert(new Organization(Organization::Fields{r.syncID, user, r.name, r.iconName, r.colorHue,
                                                                     r.sortOrder, r.createdAt.toDateTime()}));
        }
        o->setUser(user);
        o->setName(r.name);
        o->setIconName(r.iconName);
        o->setColorHue(r.colorHue);
        o->setSortOrder(r.sortOrder);
        o->setCreatedAt(r.createdAt.toDateTime());
        // Adding the record at once makes a repeated identifier in the snapshot find it again: the
        // second entry overwrites the first instead of creating a twin.
        map.insert(r.syncID, o);
    }
}

void applyTeamMembers(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context,
                      const IdentifierMap<Organization> &organizations, IdentifierMap<TeamMember> &map)
{
    // Members of all the user's organizations go into one map, so a member that moved is still
    // matched. If it was under A locally and the snapshot puts it under B, the same record is kept
    // and setOrganization relinks it.
    QList<TeamMember *> local;
    for (const Organization *o : organizationsOf(user))
        local.append(o->teamMembers());
    map = seed(local);
    for (const TeamMemberSyncRecord &r : s.teamMembers) {
        // A member cannot exist here without an organization, so an entry whose organization is
        // unknown is skipped: nothing is created and a matching local member is not updated. Its
        // identifier still counts in the keep set built for pruning.
        Organization *organization = organizations.value(r.organizationSyncID, nullptr);
        if (!organization)
            continue;
        TeamMember *m = map.value(r.syncID, nullptr);
        if (!m) {
            m = context.insert(new TeamMember(TeamMember::Fields{
                r.syncID, organization, r.name, r.email, enumOrFirst(r.roleRaw, TeamMemberRole::Recruiter),
                r.avatarInitials, r.colorHue, r.createdAt.toDateTime()}));
        }
        m->setOrganization(organization);
        m->setName(r.name);
        m->setEmail(r.email);
        // The raw role is stored even if it has no enumerator: an unknown role passes through the
        // constructor as Recruiter and is then replaced by the text that was sent.
        m->setRoleRaw(r.roleRaw);
        m->setAvatarInitials(r.avatarInitials);
        m->setColorHue(r.colorHue);
        m->setCreatedAt(r.createdAt.toDateTime());
        map.insert(r.syncID, m);
    }
}

void applyJobPostings(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context,
                      const IdentifierMap<Organization> &organizations, IdentifierMap<JobPosting> &map)
{
    QList<JobPosting *> local;
    for (const Organization *o : organizationsOf(user))
        local.append(o->jobPostings());
    map = seed(local);
    for (const JobPostingSyncRecord &r : s.jobPostings) {
        // As with team members, the organization is required and an entry without a known one is
        // skipped, whereas folders, candidates and interviews merely lose the link.
        Organization *organization = organizations.value(r.organizationSyncID, nullptr);
        if (!organization)
            continue;
        JobPosting *p = map.value(r.syncID, nullptr);
        if (!p) {
            // The two skill lists start empty because the snapshot carries them as encoded data,
            // which setMustHaveSkillsData and setNiceToHaveSkillsData store below without decoding
            // it here. The organization is likewise linked only by its setter.
            p = context.insert(new JobPosting(JobPosting::Fields{r.syncID, user, r.title, r.department,
                                                                 r.roleDescription, {}, {}, r.isActive,
                                                                 r.createdAt.toDateTime()}));
        }
        p->setUser(user);
        p->setOrganization(organization);
        p->setTitle(r.title);
        p->setDepartment(r.department);
        p->setRoleDescription(r.roleDescription);
        p->setMustHaveSkillsData(r.mustHaveSkillsData);
        p->setNiceToHaveSkillsData(r.niceToHaveSkillsData);
        p->setCalibrationData(r.calibrationData);
        p->setIsActive(r.isActive);
        p->setCreatedAt(r.createdAt.toDateTime());
        p->setUpdatedAt(r.updatedAt.toDateTime());
        map.insert(r.syncID, p);
    }
}

void applyFolders(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context,
                  const IdentifierMap<Organization> &organizations, IdentifierMap<InterviewFolder> &map)
{
    map = seed(user->interviewFolders());
    for (const InterviewFolderSyncRecord &r : s.interviewFolders) {
        InterviewFolder *f = map.value(r.syncID, nullptr);
        if (!f) {
            f = context.insert(new InterviewFolder(InterviewFolder::Fields{
                r.syncID, user, r.name, r.iconName, r.colorHue, r.sortOrder, r.createdAt.toDateTime(),
                r.createdAt.toDateTime()}));
        }
        f->setUser(user);
        // The organization is optional for a folder: without a match the folder is still applied,
        // just with no organization.
        f->setOrganization(resolve(organizations, r.organizationSyncID));
        f->setName(r.name);
        f->setIconName(r.iconName);
        f->setColorHue(r.colorHue);
        f->setSortOrder(r.sortOrder);
        f->setCreatedAt(r.createdAt.toDateTime());
        f->setUpdatedAt(r.updatedAt.toDateTime());
        map.insert(r.syncID, f);
    }
}

void applyCandidates(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context,
                     const IdentifierMap<JobPosting> &postings, const IdentifierMap<TeamMember> &members,
                     IdentifierMap<Candidate> &map)
{
    // The constructor fields used here hold no user, so local candidates are collected along two
    // paths: through the postings of the user's organizations and through the user's interviews.
    // The second path finds candidates that have no posting. One reached both ways appears twice
    // in this list, and seed keeps a single map entry for it.
    QList<Candidate *> local;
    for (const Organization *o : organizationsOf(user)) {
        for (const JobPosting *p : o->jobPostings())
            local.append(p->candidates());
    }
    for (const Interview *i : user->interviews()) {
        if (Candidate *c = i->candidate())
            local.append(c);
    }
    map = seed(local);
    for (const CandidateSyncRecord &r : s.candidates) {
        Candidate *c = map.value(r.syncID, nullptr);
        if (!c) {
            c = context.insert(new Candidate(Candidate::Fields{r.syncID, resolve(postings, r.jobPostingSyncID), r.name,
                                                               r.email, r.phone,
                                                               enumOrFirst(r.statusRaw, PipelineStatus::New),
                                                               r.addedAt.toDateTime()}));
        }
        // Set for matched records as well, so a candidate whose posting changed or vanished in the
        // snapshot is moved or unlinked. This needs the postings and members maps to be filled
        // already.
        c->setJobPosting(resolve(postings, r.jobPostingSyncID));
        c->setAssignedTo(resolve(members, r.assignedMemberSyncID));
        c->setName(r.name);
        c->setEmail(r.email);
        c->setPhone(r.phone);
        c->setLinkedInURL(r.linkedInURL);
        c->setPortfolioURL(r.portfolioURL);
        c->setSource(r.source);
        c->setTimezone(r.timezone);
        c->setResumeText(r.resumeText);
        c->setResumeFileName(r.resumeFileName);
        c->setResumeURL(r.resumeURL);
        c->setExtractedRole(r.extractedRole);
        c->setExtractedExperience(r.extractedExperience);
        c->setExtractedSummary(r.extractedSummary);
        c->setExtractedSkillsData(r.extractedSkillsData);
        c->setMatchScore(r.matchScore);
        c->setMatchDetailsData(r.matchDetailsData);
        // A status this version does not know is kept as sent: a newer version's value must
        // survive the way back through this device.
        c->setStatusRaw(r.statusRaw);
        c->setNotes(r.notes);
        c->setSmartReportText(r.smartReportText);
        c->setSmartReportGeneratedAt(toDateTime(r.smartReportGeneratedAt));
        c->setPrepGuideData(r.prepGuideData);
        c->setPrepGuideGeneratedAt(toDateTime(r.prepGuideGeneratedAt));
        c->setAddedAt(r.addedAt.toDateTime());
        c->setUpdatedAt(r.updatedAt.toDateTime());
        // Events are not matched one by one as candidates are; the timeline is compared as a whole
        // and, if it differs, rebuilt.
        replaceTimelineEvents(c, r.timelineEvents, context);
        map.insert(r.syncID, c);
    }
}

void applyInterviews(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context,
                     const IdentifierMap<Organization> &organizations, const IdentifierMap<Candidate> &candidates,
                     const IdentifierMap<JobPosting> &postings, const IdentifierMap<InterviewFolder> &folders)
{
    // This map stays local because no later step links to an interview. The function runs last
    // among the apply steps since it needs the organization, candidate, posting and folder maps.
    IdentifierMap<Interview> map = seed(user->interviews());
    for (const InterviewSyncRecord &r : s.interviews) {
        // A snapshot without an audio mode is read as "system". The value is worked out once so
        // that the constructor and the setter below agree, and it also overwrites the mode of a
        // matched interview.
        const QString audioMode = r.preferredAudioModeRaw.value_or(QStringLiteral("system"));
        Interview *i = map.value(r.syncID, nullptr);
        if (!i) {
            Interview::Fields fields;
            fields.syncID = r.syncID;
            fields.user = user;
            fields.title = r.title;
            fields.candidateName = r.candidateName;
            fields.status = enumOrFirst(r.statusRaw, InterviewStatus::Pending);
            fields.preferredAudioModeRaw = audioMode;
            fields.speakerNameSystem = r.speakerNameSystem;
            fields.speakerNameMicrophone = r.speakerNameMicrophone;
            fields.speakerNameUnknown = r.speakerNameUnknown;
            fields.createdAt = r.createdAt.toDateTime();
            // Takes the creation date for now; setUpdatedAt below stores the snapshot's own update
            // date.
            fields.updatedAt = r.createdAt.toDateTime();
            i = context.insert(new Interview(fields));
        }
        i->setUser(user);
        i->setOrganization(resolve(organizations, r.organizationSyncID));
        i->setCandidate(resolve(candidates, r.candidateSyncID));
        i->setJobPosting(resolve(postings, r.jobPostingSyncID));
        i->setFolder(resolve(folders, r.folderSyncID));
        i->setTitle(r.title);
        i->setCandidateName(r.candidateName);
        i->setStatusRaw(r.statusRaw);
        i->setResumeText(r.resumeText);
        i->setPreferredAudioModeRaw(audioMode);
        i->setSpeakerNameSystem(r.speakerNameSystem);
        i->setSpeakerNameMicrophone(r.speakerNameMicrophone);
        i->setSpeakerNameUnknown(r.speakerNameUnknown);
        i->setIsArchived(r.isArchived);
        i->setArchivedAt(toDateTime(r.archivedAt));
        i->setCreatedAt(r.createdAt.toDateTime());
        i->setUpdatedAt(r.updatedAt.toDateTime());
        i->setScheduledAt(toDateTime(r.scheduledAt));
        i->setCalendarEventIdentifier(r.calendarEventIdentifier);
        i->setCalendarSyncedAt(toDateTime(r.calendarSyncedAt));
        i->setInsightsData(r.insightsData);
        i->setAnalysisData(r.analysisData);
        i->setInterviewerAnalysisData(r.interviewerAnalysisData);
        i->setRoundNumber(r.roundNumber);
        replaceTranscriptSegments(i, r.segments, context);
        map.insert(r.syncID, i);
    }
}

// Puts a stored segment into the snapshot's form so that sameSegments can use the record's own
// equality. The values are positional and must follow the member order of
// TranscriptSegmentSyncRecord; a swap of two fields of the same type would compile and make equal
// segments look different.
TranscriptSegmentSyncRecord segmentRecord(const TranscriptSegment *s)
{
    return TranscriptSegmentSyncRecord{s->externalId(),
                                       s->speakerId(),
                                       s->text(),
                                       s->originalText(),
                                       s->displayText(),
                                       s->sourceLanguageCode(),
                                       s->displayLanguageCode(),
                                       s->translationStatusRaw(),
                                       s->startTime(),
                                       s->endTime(),
                                       s->confidence(),
                                       s->isEdited(),
                                       SnapshotDate::fromDateTime(s->editedAt()),
                                       s->isFinal()};
}

/// Dates are compared at the store's precision (milliseconds).
bool sameInstant(const std::optional<SnapshotDate> &a, const std::optional<SnapshotDate> &b)
{
    // A date on one side only is a difference, while two missing dates are equal, which the next
    // return covers with its !a test.
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->toDateTime() == b->toDateTime();
}

// Tells whether the stored transcript already equals the sent one. Stored segments are sorted by
// start time, but the records are taken in the order sent. Local starts 2, 0, 5 sort to 0, 2, 5
// and can match records 0, 2, 5; records sent as 2, 0, 5 differ at the first position and lead to
// a rebuild.
bool sameSegments(const QList<TranscriptSegment *> &existing, const QList<TranscriptSegmentSyncRecord> &records)
{
    // Equal sizes keep ordered.at(i) in range in the loop below. Two empty lists pass and count as
    // the same.
    if (existing.size() != records.size())
        return false;
    QList<TranscriptSegment *> ordered = existing;
    // The stable sort leaves segments with equal start times in the order the store returned them,
    // so such ties compare by that order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TranscriptSegment *a, const TranscriptSegment *b) { return a->startTime() < b->startTime(); });
    for (qsizetype i = 0; i < records.size(); ++i) {
        TranscriptSegmentSyncRecord local = segmentRecord(ordered.at(i));
        const TranscriptSegmentSyncRecord &remote = records.at(i);
        if (!sameInstant(local.editedAt, remote.editedAt))
            return false;
        // The dates are already known to match at millisecond precision, so the remote one is
        // copied over before the exact comparison. Without this, a finer fraction in the sent date
        // could make an unchanged segment look edited and cause a needless rebuild.
        local.editedAt = remote.editedAt;
        if (!(local == remote))
            return false;
    }
    return true;
}

// Works as sameSegments does, with events sorted by occurrence and records taken as sent. Fields
// are compared directly, and the date is converted first so that it is compared as the store holds
// it.
bool sameEvents(const QList<CandidateTimelineEvent *> &existing, const QList<CandidateTimelineEventSyncRecord> &records)
{
    if (existing.size() != records.size())
        return false;
    QList<CandidateTimelineEvent *> ordered = existing;
    std::stable_sort(ordered.begin(), ordered.end(), [](const CandidateTimelineEvent *a, const CandidateTimelineEvent *b) {
        return a->occurredAt() < b->occurredAt();
    });
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CandidateTimelineEvent *e = ordered.at(i);
        const CandidateTimelineEventSyncRecord &r = records.at(i);
        if (e->kindRaw() != r.kindRaw || e->title() != r.title || e->aiSummary() != r.aiSummary
            || e->metadata() != r.metadata || e->occurredAt() != r.occurredAt.toDateTime())
            return false;
    }
    return true;
}

} // namespace

void replaceConsentLogs(User *user, const QList<ConsentLogSyncRecord> &records, ModelContext &context)
{
    // The old logs are held in a list of their own, so deleting records does not disturb the loop.
    // There is no equality check here, unlike for timelines and transcripts: an applied snapshot
    // always recreates the logs.
    const QList<ConsentLog *> old = user->consentLogs();
    for (ConsentLog *log : old)
        context.deleteRecord(log);
    for (const ConsentLogSyncRecord &r : records)
        context.insert(new ConsentLog(ConsentLog::Fields{user, r.consentType, r.acknowledged, r.timestamp.toDateTime()}));
}

void replaceTimelineEvents(Candidate *candidate, const QList<CandidateTimelineEventSyncRecord> &records,
                           ModelContext &context)
{
    const QList<CandidateTimelineEvent *> old = candidate->timelineEvents();
    // An unchanged timeline is left alone rather than rewritten row by row.
    if (sameEvents(old, records))
        return;
    for (CandidateTimelineEvent *e : old)
        context.deleteRecord(e);
    for (const CandidateTimelineEventSyncRecord &r : records) {
        // The constructor takes an enumerator, so Added serves as a placeholder until the raw kind
        // is set. The event enters the context only once it is complete.
        auto *event = new CandidateTimelineEvent(CandidateTimelineEvent::Fields{
            candidate, CandidateTimelineEvent::Kind::Added, r.title, r.aiSummary, r.metadata, r.occurredAt.toDateTime()});
        // A kind this version does not know is kept as sent (it reads as "added").
        event->setKindRaw(r.kindRaw);
        context.insert(event);
    }
}

void replaceTranscriptSegments(Interview *interview, const QList<TranscriptSegmentSyncRecord> &records,
                               ModelContext &context)
{
    const QList<TranscriptSegment *> old = interview->segments();
    // An unchanged transcript (the common case) is left alone rather than rewritten row by row.
    if (sameSegments(old, records))
        return;
    for (TranscriptSegment *s : old)
        context.deleteRecord(s);
    for (const TranscriptSegmentSyncRecord &r : records) {
        // The constructor covers part of the segment; the original and display texts, languages,
        // translation status and edit date follow through setters before the insert. A field added
        // to the record must be copied here and in segmentRecord, or the comparison and the
        // rebuild drift apart.
        auto *segment = new TranscriptSegment(TranscriptSegment::Fields{interview, r.speakerId, r.text, r.startTime,
                                                                        r.endTime, r.confidence, r.isEdited,
                                                                        r.isFinal, r.externalId});
        segment->setOriginalText(r.originalText);
        segment->setDisplayText(r.displayText);
        segment->setSourceLanguageCode(r.sourceLanguageCode);
        segment->setDisplayLanguageCode(r.displayLanguageCode);
        segment->setTranslationStatusRaw(r.translationStatusRaw);
        segment->setEditedAt(toDateTime(r.editedAt));
        context.insert(segment);
    }
}

// Both checks come before the first write, so a refused snapshot leaves the store and pending
// edits untouched. A schema version equal to or below kSchemaVersion is accepted; one higher is
// refused.
void applySnapshot(const WorkspaceSyncSnapshot &s, User *user, ModelContext &context)
{
    // A newer layout may carry what this version would drop; it is never applied.
    if (s.schemaVersion > WorkspaceSyncSnapshot::kSchemaVersion)
        throw CloudSyncError::newerSchema(s.schemaVersion);
    // The account has to match because the merge also deletes: with another account's snapshot,
    // this user's records would be missing from the keep sets and would be pruned.
    if (s.tokenIdentifier != user->tokenIdentifier())
        throw CloudSyncError::tokenMismatch();

    // Local edits still pending are saved on their own, so that a failed apply can be undone
    // without losing them.
    if (context.hasChanges())
        context.save();

    // The save of pending edits stays outside this block. If it throws, the rollback below does
    // not run, so this function does not discard those edits.
    try {
        const UserSyncRecord &u = s.user;
        user->setEmail(u.email);
        user->setName(u.name);
        user->setCompanyName(u.companyName);
        user->setRole(u.role);
        user->setInterviewFrequency(u.interviewFrequency);
        user->setTimezone(u.timezone);
        user->setTeamSize(u.teamSize);
        user->setPrimaryUseCase(u.primaryUseCase);
        user->setSetupCompleted(u.setupCompleted);
        user->setUpdatedAt(u.updatedAt.toDateTime());

        replaceConsentLogs(user, s.consentLogs, context);

        // The maps hold plain pointers to records of the context. They are last used by
        // applyInterviews, before pruning starts to delete records they may still point to.
        IdentifierMap<Organization> organizations;
        IdentifierMap<TeamMember> members;
        IdentifierMap<JobPosting> postings;
        IdentifierMap<InterviewFolder> folders;
        IdentifierMap<Candidate> candidates;
        // The order follows the links: organizations first, then members and postings, which
        // candidates refer to, and interviews after everything they link to. Run earlier, a step
        // would find its map empty and clear links or skip entries.
        applyOrganizations(s, user, context, organizations);
        applyTeamMembers(s, user, context, organizations, members);
        applyJobPostings(s, user, context, organizations, postings);
        applyFolders(s, user, context, organizations, folders);
        applyCandidates(s, user, context, postings, members, candidates);
        applyInterviews(s, user, context, organizations, candidates, postings, folders);

        // Pruning waits until the links are rewritten and goes from children to parents. If a
        // candidate moves from posting A to B and the snapshot drops A, the candidate already
        // points to B when A is deleted.
        pruneInterviews(user, keepSet(s.interviews), context);
        pruneCandidates(user, keepSet(s.candidates), context);
        pruneInterviewFolders(user, keepSet(s.interviewFolders), context);
        pruneJobPostings(user, keepSet(s.jobPostings), context);
        pruneTeamMembers(user, keepSet(s.teamMembers), context);
        pruneOrganizations(user, keepSet(s.organizations), context);

        // One save covers the user's fields, the merged records and the deletions, so they are
        // stored together.
        context.save();
    } catch (...) {
        // Reached for an exception from any step in the block, not just from the save. The
        // rollback drops the partly applied snapshot, and the rethrow hands the caller the
        // original error.
        context.rollback();
        throw;
    }
}

} // namespace CloudSyncService
