// SPDX-License-Identifier: MIT
#include "live/AnalysisTrigger.h"

// Maps the kind alone to its fixed name, leaving text and skill out; a value outside the
// enumerators gives an empty string.
QString TriggerType::name() const
{
    switch (kind) {
    case Kind::QuantitativeClaim: return QStringLiteral("quantitativeClaim");
    case Kind::ExperienceClaim: return QStringLiteral("experienceClaim");
    case Kind::SkillMention: return QStringLiteral("skillMention");
    case Kind::CandidateTurnEnd: return QStringLiteral("candidateTurnEnd");
    }
    return {};
}
