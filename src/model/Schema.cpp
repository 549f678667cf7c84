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
    for (std::size_t i = 0; i < m_entities.size(); ++i) {
        m_entities[i]->index = static_cast<int>(i);
        m_entityList.append(m_entities[i].get());
    }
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
        for (const ToOneDescription &r : e.toOnes) {
            const EntityDescription *target = entity(r.targetClass);
            if (!target)
                qFatal("Schema: %s.%s names an unknown class", qPrintable(e.className), qPrintable(r.name));
            const int inverse = target->toManyIndex(r.inverse);
            if (inverse < 0 || target->toManys.at(inverse).inverse != r.name)
                qFatal("Schema: %s.%s has no matching inverse", qPrintable(e.className), qPrintable(r.name));
            e.toOneTargets.append(target);
            e.toOneInverses.append(inverse);
        }
        for (const ToManyDescription &r : e.toManys) {
            const EntityDescription *target = entity(r.targetClass);
            if (!target)
                qFatal("Schema: %s.%s names an unknown class", qPrintable(e.className), qPrintable(r.name));
            const int inverse = target->toOneIndex(r.inverse);
            if (inverse < 0 || target->toOnes.at(inverse).inverse != r.name)
                qFatal("Schema: %s.%s has no matching inverse", qPrintable(e.className), qPrintable(r.name));
            e.toManyTargets.append(target);
            e.toManyInverses.append(inverse);
        }
    }
}
