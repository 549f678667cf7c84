// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// A person's role in an organization's hiring team.
enum class TeamMemberRole { Recruiter, Interviewer, HiringManager };

// Ties each role to its stored text and its translatable label. TeamMember keeps the stored text
// in roleRaw, so renaming "hiring_manager" would make members saved earlier read as recruiters.
template<>
struct EnumTraits<TeamMemberRole>
{
    static constexpr std::array<EnumCase<TeamMemberRole>, 3> cases{{
        {TeamMemberRole::Recruiter, "recruiter", QT_TRANSLATE_NOOP("VELQ", "Recruiter")},
        {TeamMemberRole::Interviewer, "interviewer", QT_TRANSLATE_NOOP("VELQ", "Interviewer")},
        {TeamMemberRole::HiringManager, "hiring_manager", QT_TRANSLATE_NOOP("VELQ", "Hiring Manager")},
    }};
};
