// SPDX-License-Identifier: MIT
#include "model/Candidate.h"

#include "Utilities/Clock.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/JsonColumn.h"
#include "model/Organization.h"
#include "model/Schema.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "model/WorkspaceScope.h"

#include <algorithm>


// Describes the candidate record to the schema and implements the members that need more than a
// plain attribute read or write. entity() finds the description in the shared schema by class
// name, and both constructors pass it to PersistentModel. Skills, match and prep guide are held as
// encoded bytes that JsonColumn converts; their typed setters also stamp updatedAt, while the raw
// data setters do not. Only the decoded match is cached on the object.
EntityDescription Candidate::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("Candidate");
    const auto text = [](const char *name) { return AttributeDescription{QString::fromLatin1(name), T::Text, true}; };
    // The rows stand in the order of the header's Attribute enum, whose numbers the accessors
    // pass: status is 17 in both, counting from 0. Add or move a row only together with its enum
    // value. A trailing true goes with the attributes that are read as optionals.
    e.attributes = {
        text("syncID"),
        {QStringLiteral("name"), T::Text},
        text("email"), text("phone"), text("linkedInURL"), text("portfolioURL"), text("source"), text("timezone"),
        text("resumeText"), text("resumeFileName"), text("resumeURL"), text("extractedRole"),
        text("extractedExperience"), text("extractedSummary"),
        {QStringLiteral("extractedSkillsData"), T::Bytes, true},
        {QStringLiteral("matchScore"), T::Integer, true},
        {QStringLiteral("matchDetailsData"), T::Bytes, true},
        {QStringLiteral("status"), T::Text},
        text("notes"), text("smartReportText"),
        {QStringLiteral("smartReportGeneratedAt"), T::Date, true},
        {QStringLiteral("prepGuideData"), T::Bytes, true},
        {QStringLiteral("prepGuideGeneratedAt"), T::Date, true},
        {QStringLiteral("addedAt"), T::Date},
        {QStringLiteral("updatedAt"), T::Date},
    };
    e.toOnes = {
        {QStringLiteral("jobPosting"), QStringLiteral("JobPosting"), QStringLiteral("candidates")},
        {QStringLiteral("assignedTo"), QStringLiteral("TeamMember"), QStringLiteral("assignedCandidates")},
    };
    // The rules differ: under Nullify an interview outlives its candidate and loses only the link,
    // while under Cascade the timeline events are deleted with the candidate.
    e.toManys = {
        {QStringLiteral("interviews"), QStringLiteral("Interview"), QStringLiteral("candidate"), DeleteRule::Nullify},
        {QStringLiteral("timelineEvents"), QStringLiteral("CandidateTimelineEvent"), QStringLiteral("candidate"), DeleteRule::Cascade},
    };
    // Written inside a member function, the lambda can reach the private constructor.
    e.materialize = [] { return new Candidate(Materialized{}); };
    return e;
}

const EntityDescription &Candidate::entity()
{
    // Looked up on the first call and kept as a reference, so the schema must hold "Candidate" by
    // then and must keep the description at the same address afterwards.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("Candidate"));
    return e;
}

Candidate::Candidate(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

// Sets the values through the ordinary setters once the base is built. addedAt has to come from
// the caller, as Fields leaves it an invalid date.
Candidate::Candidate(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setSyncID(f.syncID);
    setJobPosting(f.jobPosting);
    setName(f.name);
    setEmail(f.email);
    setPhone(f.phone);
    setStatus(f.status);
    setAddedAt(f.addedAt);
    setUpdatedAt(f.addedAt);
}

// The cast is unchecked and relies on describeEntity() naming JobPosting as the target. It needs
// the complete class, which the header only forward-declares.
JobPosting *Candidate::jobPosting() const { return static_cast<JobPosting *>(toOne(JobPostingRef)); }
void Candidate::setJobPosting(JobPosting *jobPosting) { setToOne(JobPostingRef, jobPosting); }
TeamMember *Candidate::assignedTo() const { return static_cast<TeamMember *>(toOne(AssignedToRef)); }
void Candidate::setAssignedTo(TeamMember *member) { setToOne(AssignedToRef, member); }
QList<Interview *> Candidate::interviews() const { return toManyAs<Interview>(Interviews); }
QList<CandidateTimelineEvent *> Candidate::timelineEvents() const { return toManyAs<CandidateTimelineEvent>(TimelineEvents); }

QStringList Candidate::extractedSkills() const { return JsonColumn::decodeStringList(extractedSkillsData()); }

void Candidate::setExtractedSkills(const QStringList &skills)
{
    setExtractedSkillsData(JsonColumn::encodeStringList(skills));
    setUpdatedAt(clock().now());
}

std::optional<MatchResult> Candidate::matchDetails() const
{
    const std::optional<QByteArray> data = matchDetailsData();
    const QByteArray bytes = data.value_or(QByteArray());
    // Compares buffers by address, not content. The kept copy holds on to the old buffer, so its
    // address can't be reused for new data; equal bytes in another buffer are decoded again. The
    // null check tells absent data from an empty value, which size alone can't.
    if (m_matchDecoded && m_matchDecodedFrom.isNull() == bytes.isNull() && m_matchDecodedFrom.size() == bytes.size()
        && m_matchDecodedFrom.constData() == bytes.constData())
        return m_decodedMatch;
    m_decodedMatch = JsonColumn::decodeOptional<MatchResult>(data);
    ++m_matchDecodes;
    m_matchDecodedFrom = bytes;
    // Without this flag a first call with no stored data would match the default null bytes and
    // count no decoding.
    m_matchDecoded = true;
    return m_decodedMatch;
}

void Candidate::setMatchDetails(const std::optional<MatchResult> &details)
{
    // The cache needs no reset here: the old buffer is still held, so newly encoded bytes lie at
    // another address and the next matchDetails() decodes them.
    setMatchDetailsData(JsonColumn::encodeOptional(details));
    setUpdatedAt(clock().now());
}

std::optional<InterviewPrepGuide> Candidate::prepGuide() const
{
    // Decoded on every call, unlike the match, so keep the result when reading several parts of
    // it.
    return JsonColumn::decodeOptional<InterviewPrepGuide>(prepGuideData());
}

void Candidate::setPrepGuide(const std::optional<InterviewPrepGuide> &guide)
{
    // prepGuideGeneratedAt is left as it was; it has its own setter.
    setPrepGuideData(JsonColumn::encodeOptional(guide));
    setUpdatedAt(clock().now());
}

Interview *Candidate::latestInterview() const
{
    QList<Interview *> list = interviews();
    // Sorts a copy, newest first. The stable sort keeps ties in order: for A at 10:00 and B and C
    // at 12:00 the list becomes B, C, A and B is returned, where std::sort might put C first.
    std::stable_sort(list.begin(), list.end(), [](const Interview *a, const Interview *b) { return a->createdAt() > b->createdAt(); });
    return list.isEmpty() ? nullptr : list.first();
}

bool Candidate::isVisible(const std::optional<PersistentIdentifier> &organizationID,
                          const std::optional<PersistentIdentifier> &userID) const
{
    return WorkspaceScope{organizationID, userID}.contains(*this);
}
