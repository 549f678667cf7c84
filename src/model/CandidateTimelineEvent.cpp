// SPDX-License-Identifier: MIT
#include "model/CandidateTimelineEvent.h"

#include "model/Candidate.h"
#include "model/Schema.h"

// Describes the timeline event record to the schema, builds events, and maps each kind to its
// symbol and hue. An event stores its kind as text: the constructor writes it with rawValue(), and
// kind() turns it back when asked. The attribute rows follow the header's Attribute enum, whose
// numbers the accessors pass, so both must change together.
EntityDescription CandidateTimelineEvent::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("CandidateTimelineEvent");
    e.attributes = {
        {QStringLiteral("kindRaw"), T::Text},
        {QStringLiteral("title"), T::Text},
        {QStringLiteral("aiSummary"), T::Text, true},
        {QStringLiteral("metadata"), T::Text, true},
        {QStringLiteral("occurredAt"), T::Date},
    };
    // The last name must match the to-many relation in Candidate's description, which also holds
    // the delete rule.
    e.toOnes = {{QStringLiteral("candidate"), QStringLiteral("Candidate"), QStringLiteral("timelineEvents")}};
    e.materialize = [] { return new CandidateTimelineEvent(Materialized{}); };
    return e;
}

const EntityDescription &CandidateTimelineEvent::entity()
{
    // Resolved once, on the first call, so the schema must already hold this class by then.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("CandidateTimelineEvent"));
    return e;
}

CandidateTimelineEvent::CandidateTimelineEvent(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

CandidateTimelineEvent::CandidateTimelineEvent(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setCandidate(f.candidate);
    // Stored events depend on the raw texts in EnumTraits: if one were renamed, events stored
    // under the old text would read as Added.
    setKindRaw(rawValue(f.kind));
    setTitle(f.title);
    setAiSummary(f.aiSummary);
    setMetadata(f.metadata);
    setOccurredAt(f.occurredAt);
}

Candidate *CandidateTimelineEvent::candidate() const { return static_cast<Candidate *>(toOne(CandidateRef)); }
void CandidateTimelineEvent::setCandidate(Candidate *candidate) { setToOne(CandidateRef, candidate); }

CandidateTimelineEvent::Kind CandidateTimelineEvent::kind() const
{
    // A stored "archived", for example, reads as Added and so gets that kind's symbol and hue,
    // while kindRaw() still returns "archived".
    return fromRawValue<Kind>(kindRaw()).value_or(Kind::Added);
}

QString CandidateTimelineEvent::symbolName(Kind kind)
{
    // There is no default case, so compilers that check enum switches can warn when a new kind has
    // no symbol. The return after the switch covers values outside the enum.
    switch (kind) {
    case Kind::Added: return QStringLiteral("person.badge.plus");
    case Kind::ResumeAnalyzed: return QStringLiteral("doc.text.magnifyingglass");
    case Kind::StatusChanged: return QStringLiteral("arrow.right.circle.fill");
    case Kind::InterviewCompleted: return QStringLiteral("checkmark.circle.fill");
    case Kind::NoteAdded: return QStringLiteral("note.text");
    case Kind::Reassigned: return QStringLiteral("arrow.triangle.branch");
    case Kind::HandedOff: return QStringLiteral("arrow.uturn.right.circle");
    case Kind::ReportGenerated: return QStringLiteral("doc.text.fill");
    case Kind::PrepGenerated: return QStringLiteral("lightbulb.max.fill");
    }
    return QStringLiteral("person.badge.plus");
}

double CandidateTimelineEvent::hue(Kind kind)
{
    // Hues repeat: Added and ReportGenerated share 0.56, ResumeAnalyzed and HandedOff share 0.74.
    // The symbols all differ, so it is the symbol that tells two kinds apart.
    switch (kind) {
    case Kind::Added: return 0.56;
    case Kind::ResumeAnalyzed: return 0.74;
    case Kind::StatusChanged: return 0.40;
    case Kind::InterviewCompleted: return 0.46;
    case Kind::NoteAdded: return 0.58;
    case Kind::Reassigned: return 0.08;
    case Kind::HandedOff: return 0.74;
    case Kind::ReportGenerated: return 0.56;
    case Kind::PrepGenerated: return 0.12;
    }
    // Same hue as Added, in line with the fallbacks in kind() and symbolName().
    return 0.56;
}
