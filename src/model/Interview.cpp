// SPDX-License-Identifier: MIT
#include "model/Interview.h"

#include "Utilities/Clock.h"
#include "Utilities/Json.h"
#include "model/Candidate.h"
#include "model/InterviewFolder.h"
#include "model/JsonColumn.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/Schema.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>

// Describes the interview record to the schema and derives the values that its plain columns do
// not hold directly. Insights and analyses are stored as JSON bytes and decoded at each call, so
// callers get copies and must store a changed list back. Reading insights also updates two mutable
// members: the last load error and a flag that limits the filling in of ids to one time per
// object. Recorded length, schedule timing and speaker labels are computed from the stored values
// on request and are not saved.
Q_LOGGING_CATEGORY(lcInterview, "com.velq.ai.Interview")

namespace {

/// @return whether any insight, step or citation in @p array was stored without an id.
bool lacksAnId(const QJsonArray &array)
{
    for (const QJsonValue &v : array) {
        // An entry that is not an object becomes an empty one here, and so counts as lacking an
        // id.
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        if (id.isUndefined() || id.isNull())
            return true;
        // Steps and citations carry ids of their own, so an insight with an id can still hold an
        // entry without one; the recursion finds it.
        for (const QString &nested : {QStringLiteral("agentSteps"), QStringLiteral("citations")}) {
            if (o.value(nested).isArray() && lacksAnId(o.value(nested).toArray()))
                return true;
        }
    }
    return false;
}

} // namespace

EntityDescription Interview::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("Interview");
    // The order must match the Attribute enum, since accessors address values by position. After
    // the type come the optional flag and the initial value: isArchived is not optional and starts
    // as false.
    e.attributes = {
        {QStringLiteral("syncID"), T::Text, true},
        {QStringLiteral("title"), T::Text, true},
        {QStringLiteral("candidateName"), T::Text, true},
        {QStringLiteral("status"), T::Text},
        {QStringLiteral("resumeText"), T::Text, true},
        {QStringLiteral("preferredAudioModeRaw"), T::Text, false, QStringLiteral("system")},
        {QStringLiteral("speakerNameSystem"), T::Text},
        {QStringLiteral("speakerNameMicrophone"), T::Text},
        {QStringLiteral("speakerNameUnknown"), T::Text},
        {QStringLiteral("isArchived"), T::Bool, false, false},
        {QStringLiteral("archivedAt"), T::Date, true},
        {QStringLiteral("createdAt"), T::Date},
        {QStringLiteral("updatedAt"), T::Date},
        {QStringLiteral("scheduledAt"), T::Date, true},
        {QStringLiteral("calendarEventIdentifier"), T::Text, true},
        {QStringLiteral("calendarSyncedAt"), T::Date, true},
        {QStringLiteral("insightsData"), T::Bytes, true},
        {QStringLiteral("analysisData"), T::Bytes, true},
        {QStringLiteral("interviewerAnalysisData"), T::Bytes, true},
        {QStringLiteral("roundNumber"), T::Integer, true},
        {QStringLiteral("recordedSeconds"), T::Double, true},
    };
    e.toOnes = {
        {QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("interviews")},
        {QStringLiteral("organization"), QStringLiteral("Organization"), QStringLiteral("interviews")},
        {QStringLiteral("candidate"), QStringLiteral("Candidate"), QStringLiteral("interviews")},
        {QStringLiteral("jobPosting"), QStringLiteral("JobPosting"), QStringLiteral("interviews")},
        {QStringLiteral("folder"), QStringLiteral("InterviewFolder"), QStringLiteral("interviews")},
    };
    // Deleting an interview deletes its segments too; the final true makes them load on first
    // access instead of at open.
    e.toManys = {
        {QStringLiteral("segments"), QStringLiteral("TranscriptSegment"), QStringLiteral("interview"), DeleteRule::Cascade, true},
    };
    e.materialize = [] { return new Interview(Materialized{}); };
    return e;
}

const EntityDescription &Interview::entity()
{
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("Interview"));
    return e;
}

Interview::Interview(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

Interview::Interview(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    // Both timestamps are taken from the caller; nothing is stamped with the current time here.
    setSyncID(f.syncID);
    setUser(f.user);
    setTitle(f.title);
    setCandidateName(f.candidateName);
    setStatus(f.status);
    setPreferredAudioModeRaw(f.preferredAudioModeRaw);
    setIsArchived(false);
    setSpeakerNameSystem(f.speakerNameSystem);
    setSpeakerNameMicrophone(f.speakerNameMicrophone);
    setSpeakerNameUnknown(f.speakerNameUnknown);
    setCreatedAt(f.createdAt);
    setUpdatedAt(f.updatedAt);
}

User *Interview::user() const { return static_cast<User *>(toOne(UserRef)); }
void Interview::setUser(User *user) { setToOne(UserRef, user); }
Organization *Interview::organization() const { return static_cast<Organization *>(toOne(OrganizationRef)); }
void Interview::setOrganization(Organization *organization) { setToOne(OrganizationRef, organization); }
Candidate *Interview::candidate() const { return static_cast<Candidate *>(toOne(CandidateRef)); }
void Interview::setCandidate(Candidate *candidate) { setToOne(CandidateRef, candidate); }
JobPosting *Interview::jobPosting() const { return static_cast<JobPosting *>(toOne(JobPostingRef)); }
void Interview::setJobPosting(JobPosting *jobPosting) { setToOne(JobPostingRef, jobPosting); }
InterviewFolder *Interview::folder() const { return static_cast<InterviewFolder *>(toOne(FolderRef)); }
void Interview::setFolder(InterviewFolder *folder) { setToOne(FolderRef, folder); }

void Interview::setPreferredAudioMode(AudioMode mode)
{
    // Every mode other than Microphone is stored as "system".
    setPreferredAudioModeRaw(mode == AudioMode::Microphone ? QStringLiteral("microphone") : QStringLiteral("system"));
    setUpdatedAt(clock().now());
}

QList<AIInsight> Interview::insights() const
{
    // Cleared before anything else, so that the error describes this read and not an earlier one.
    m_insightLoadError.reset();
    const std::optional<QByteArray> stored = insightsData();
    if (!stored)
        return {};
    QList<AIInsight> list;
    QJsonArray array;
    try {
        array = Json::parseArray(*stored);
        list = Json::decodeArray<AIInsight>(array, &AIInsight::fromJson);
    } catch (const Json::JsonError &e) {
        qCCritical(lcInterview, "Failed to decode persisted insights (%ld bytes): %s", static_cast<long>(stored->size()),
                   qUtf8Printable(e.message()));
        // The bytes stay untouched and the record is not marked as settled, so a later call tries
        // to decode them again.
        m_insightLoadError = e.message();
        return {};
    }
    // An empty list leaves the flag unset, so insights stored later still get their check for
    // missing ids.
    if (list.isEmpty() || m_insightsSettled)
        return list;
    m_insightsSettled = true;
    // Entries stored without an id got fresh ones; keep them for the rest of the process
    // so that views keyed by id stay stable. This is not a change of the record: nothing
    // is announced and nothing is marked for saving.
    if (lacksAnId(array))
        setValueQuietly(InsightsData, AIInsight::encodeList(list));
    return list;
}

bool Interview::setInsights(const QList<AIInsight> &insights)
{
    // A trial decode whose result is dropped: it only shows whether the present bytes are
    // readable. With nothing stored there is nothing to protect, and the list is written at once.
    if (const std::optional<QByteArray> stored = insightsData()) {
        try {
            (void)AIInsight::decodeList(*stored);
        } catch (const Json::JsonError &e) {
            qCWarning(lcInterview, "Interview.setInsights refused: the stored insights (%ld bytes) cannot be read: %s",
                      static_cast<long>(stored->size()), qUtf8Printable(e.message()));
            return false;
        }
    }
    overwriteInsights(insights);
    return true;
}

void Interview::overwriteInsights(const QList<AIInsight> &insights)
{
    // Later reads of this object then return the decoded list without looking for missing ids.
    m_insightsSettled = true;
    setInsightsData(AIInsight::encodeList(insights));
}

std::optional<InterviewAnalysis> Interview::analysis() const
{
    // A plain decode: unlike insights(), this records nothing in insightLoadError().
    return JsonColumn::decodeOptional<InterviewAnalysis>(analysisData());
}

void Interview::setAnalysis(const std::optional<InterviewAnalysis> &analysis)
{
    setAnalysisData(JsonColumn::encodeOptional(analysis));
}

std::optional<InterviewerAnalysis> Interview::interviewerAnalysis() const
{
    return JsonColumn::decodeOptional<InterviewerAnalysis>(interviewerAnalysisData());
}

void Interview::setInterviewerAnalysis(const std::optional<InterviewerAnalysis> &analysis)
{
    setInterviewerAnalysisData(JsonColumn::encodeOptional(analysis));
}

QList<TranscriptSegment *> Interview::segments() const
{
    return toManyAs<TranscriptSegment>(Segments);
}

std::optional<double> Interview::recordedDuration() const
{
    // A status text that names no known status gives nullopt, which differs from Completed and so
    // also ends here.
    if (status() != InterviewStatus::Completed)
        return std::nullopt;
    std::optional<double> latest;
    for (const TranscriptSegment *s : segments()) {
        // Segments without an end time are skipped. Ends are in milliseconds: 61500 becomes 61.5
        // seconds, and the largest one is kept whatever the order of the segments.
        if (const auto end = s->endTime())
            latest = latest ? std::max(*latest, *end / 1000.0) : *end / 1000.0;
    }
    // A length from another writer may be anything: only a real one counts.
    const std::optional<double> captured = recordedSeconds();
    // NaN, infinite, zero and negative lengths are passed over. With a latest end of 61.5, a
    // captured 90 returns 90, while a captured 40 returns 61.5.
    if (captured && std::isfinite(*captured) && *captured > 0 && (!latest || *captured > *latest))
        return captured;
    return latest;
}

std::optional<ScheduleTiming> Interview::scheduleTiming(const QDateTime &now) const
{
    if (status() != InterviewStatus::Pending)
        return std::nullopt;
    const auto scheduled = scheduledAt();
    if (!scheduled)
        return std::nullopt;
    // Seconds until the start, negative once it has passed. For a start at 10:00, 09:50 gives 600
    // and StartingNow, and 11:00 gives -3600 and Overdue. The checks run from the largest value
    // down, so each relies on the ones before it; a value exactly on a limit falls to the later
    // stage: 900 is StartingNow, 0 is Overdue and -7200 is Missed.
    const double t = static_cast<double>(now.msecsTo(*scheduled)) / 1000.0;
    if (t > 3600)
        return ScheduleTiming::Later;
    if (t > 900)
        return ScheduleTiming::WithinHour;
    if (t > 0)
        return ScheduleTiming::StartingNow;
    if (t > -7200)
        return ScheduleTiming::Overdue;
    return ScheduleTiming::Missed;
}

std::optional<ScheduleTiming> Interview::scheduleTiming() const
{
    // Goes through the same clock as setPreferredAudioMode(); the other overload takes the time as
    // an argument.
    return scheduleTiming(clock().now());
}

QString Interview::speakerDisplayName(const QString &speakerId) const
{
    // Two identifiers lead to each named side; anything else, an empty or differently capitalised
    // one included, gets the label for unknown speakers.
    if (speakerId == QLatin1String("system") || speakerId == QLatin1String("candidate"))
        return speakerNameSystem();
    if (speakerId == QLatin1String("microphone") || speakerId == QLatin1String("interviewer"))
        return speakerNameMicrophone();
    return speakerNameUnknown();
}
