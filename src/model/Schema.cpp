// SPDX-License-Identifier: MIT
#include "model/Schema.h"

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

#include <QtGlobal>

#include <algorithm>

// Builds the description of the record classes once, on the first call to shared(), and hands out
// the same constant object afterwards. The constructor collects and numbers the classes, then
// link() turns relationship names into pointers and indexes and works out the write order. A
// mistake found on the way ends the program through qFatal, so callers only ever see a fully
// linked schema.
const Schema &Schema::shared()
{
    static const Schema schema;
    return schema;
}

Schema::Schema()
{
    // The order of the classes is part of the schema.
    for (auto describe : {&User::describeEntity, &Interview::describeEntity, &TranscriptSegment::describeEntity,
                          &ConsentLog::describeEntity, &JobPosting::describeEntity, &Candidate::describeEntity,
                          &InterviewFolder::describeEntity, &Organization::describeEntity,
                          &CandidateTimelineEvent::describeEntity, &TeamMember::describeEntity})
        m_entities.push_back(std::make_unique<EntityDescription>(describe()));
    // Each index equals the class's position in entities(): User is 0, TeamMember is 9. The
    // descriptions are held by unique_ptr, so the plain pointers stay valid as long as the schema
    // does.
    for (std::size_t i = 0; i < m_entities.size(); ++i) {
        m_entities[i]->index = static_cast<int>(i);
        m_entityList.append(m_entities[i].get());
    }
    // Must come after the loop, because link() finds classes through entity(), which searches
    // m_entityList.
    link();
}

const EntityDescription *Schema::entity(const QString &className) const
{
    for (const EntityDescription *e : m_entityList) {
        if (e->className == className)
            return e;
    }
    return nullptr;
}

QString Schema::versionString()
{
    return QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
}

void Schema::link()
{
    // A mistake here is a programming error in a record class's description.
    for (auto &owned : m_entities) {
        EntityDescription &e = *owned;
        // A record keeps one bit per column to tell which of them an update writes.
        if (e.attributes.size() + e.toOnes.size() > 64)
            qFatal("Schema: %s has more than 64 columns", qPrintable(e.className));
        for (const ToOneDescription &r : e.toOnes) {
            const EntityDescription *target = entity(r.targetClass);
            if (!target)
                qFatal("Schema: %s.%s names an unknown class", qPrintable(e.className), qPrintable(r.name));
            // The pairing must hold in both directions: the to-one names a to-many of the target,
            // and that to-many names this to-one back.
            const int inverse = target->toManyIndex(r.inverse);
            if (inverse < 0 || target->toManys.at(inverse).inverse != r.name)
                qFatal("Schema: %s.%s has no matching inverse", qPrintable(e.className), qPrintable(r.name));
            // Target and inverse are appended together for each relationship, so the same position
            // in toOnes, toOneTargets and toOneInverses describes the same one.
            e.toOneTargets.append(target);
            e.toOneInverses.append(inverse);
        }
        for (const ToManyDescription &r : e.toManys) {
            const EntityDescription *target = entity(r.targetClass);
            if (!target)
                qFatal("Schema: %s.%s names an unknown class", qPrintable(e.className), qPrintable(r.name));
            // The same check from the other side catches a to-many whose to-one is missing, which
            // the loop above can't see.
            const int inverse = target->toOneIndex(r.inverse);
            if (inverse < 0 || target->toOnes.at(inverse).inverse != r.name)
                qFatal("Schema: %s.%s has no matching inverse", qPrintable(e.className), qPrintable(r.name));
            e.toManyTargets.append(target);
            e.toManyInverses.append(inverse);
        }
    }
    // Referenced classes first. The references form no cycle, so that a save never needs
    // to defer its foreign key checks (which would make SQLite compile every statement again).
    while (m_writeOrder.size() < m_entityList.size()) {
        // Each pass appends the classes whose targets are all placed. If B refers to A and B is
        // listed first, the first pass skips B and places A, and the second places B.
        const qsizetype before = m_writeOrder.size();
        for (const EntityDescription *e : std::as_const(m_entityList)) {
            if (m_writeOrder.contains(e))
                continue;
            // A class without to-one references is ready at once, since all_of is true for an
            // empty list; one that refers to itself never is.
            const bool ready = std::all_of(e->toOneTargets.cbegin(), e->toOneTargets.cend(),
                                           [&](const EntityDescription *t) { return m_writeOrder.contains(t); });
            if (ready)
                m_writeOrder.append(e);
        }
        // A pass that places nothing would repeat forever, so it ends the program here.
        if (m_writeOrder.size() == before)
            qFatal("Schema: the to-one references form a cycle");
    }
}
