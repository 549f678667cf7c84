// SPDX-License-Identifier: MIT
#include "SkillBadgeStatus.h"

#include "model/SkillMatch.h"

namespace SkillBadgeStatus {

Status of(bool found, double confidence)
{
    if (!found)
        return Missing;
    return confidence >= kMatchedConfidence ? Matched : Partial;
}

Status of(const SkillMatch &match)
{
    return of(match.found, match.confidence);
}

} // namespace SkillBadgeStatus
