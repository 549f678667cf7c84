// SPDX-License-Identifier: MIT
#include "export/WorkspaceRecordBuilder.h"

#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"

#include <algorithm>

namespace WorkspaceExport {

namespace {

template<typename T>
std::optional<QString> nameOf(const T *record)
{
    return record ? std::optional<QString>(record->name()) : std::nullopt;
}

} // namespace

ExportableCandidate makeExportableCandidate(const Candidate &c)
{
    ExportableCandidate out;
    out.syncID = c.syncID();
    out.name = c.name();
    out.email = c.email();
    out.phone = c.phone();
    out.linkedInURL = c.linkedInURL();
    out.portfolioURL = c.portfolioURL();
    out.source = c.source();
    out.timezone = c.timezone();
    out.status = c.statusRaw();
    out.matchScore = c.matchScore();
    out.matchDetails = c.matchDetails();
    out.extractedRole = c.extractedRole();
    out.extractedExperience = c.extractedExperience();
    out.extractedSummary = c.extractedSummary();
    out.extractedSkills = c.extractedSkills();
    if (const JobPosting *posting = c.jobPosting())
        out.posting = posting->title();
    out.assignedTo = nameOf(c.assignedTo());
    out.resumeText = c.resumeText();
    out.resumeFileName = c.resumeFileName();
    out.resumeURL = c.resumeURL();
    out.notes = c.notes();
    out.smartReportText = c.smartReportText();
    out.prepGuide = c.prepGuide();
    out.addedAt = c.addedAt();
    out.updatedAt = c.updatedAt();

    QList<CandidateTimelineEvent *> events = c.timelineEvents();
    std::stable_sort(events.begin(), events.end(), [](const CandidateTimelineEvent *a, const CandidateTimelineEvent *b) {
        return a->occurredAt() < b->occurredAt();
    });
    out.timelineEvents.reserve(events.size());
    for (const CandidateTimelineEvent *e : std::as_const(events))
        out.timelineEvents.append({e->kindRaw(), e->title(), e->aiSummary(), e->metadata(), e->occurredAt()});
    return out;
}

ExportableUser makeExportableUser(const User &u)
{
    ExportableUser out;
    out.tokenIdentifier = u.tokenIdentifier();
    out.email = u.email();
    out.name = u.name();
    out.companyName = u.companyName();
    out.role = u.role();
    out.interviewFrequency = u.interviewFrequency();
    out.timezone = u.timezone();
    out.teamSize = u.teamSize();
    out.primaryUseCase = u.primaryUseCase();
    out.setupCompleted = u.setupCompleted();
    out.createdAt = u.createdAt();
    out.updatedAt = u.effectiveUpdatedAt();
    return out;
}

ExportableTeamMember makeExportableTeamMember(const TeamMember &m)
{
    ExportableTeamMember out;
    out.syncID = m.syncID();
    out.organizationName = nameOf(m.organization());
    out.name = m.name();
    out.email = m.email();
    out.role = m.roleRaw();
    out.avatarInitials = m.avatarInitials();
    out.colorHue = m.colorHue();
    out.createdAt = m.createdAt();
    return out;
}

ExportableJobPosting makeExportableJobPosting(const JobPosting &p)
{
    ExportableJobPosting out;
    out.syncID = p.syncID();
    out.organizationName = nameOf(p.organization());
    out.title = p.title();
    out.department = p.department();
    out.roleDescription = p.roleDescription();
    out.mustHaveSkills = p.mustHaveSkills();
    out.niceToHaveSkills = p.niceToHaveSkills();
    out.calibrationProfile = p.calibration();
    out.isActive = p.isActive();
    out.createdAt = p.createdAt();
    out.updatedAt = p.updatedAt();
    return out;
}

ExportableInterviewFolder makeExportableInterviewFolder(const InterviewFolder &f)
{
    ExportableInterviewFolder out;
    out.syncID = f.syncID();
    out.organizationName = nameOf(f.organization());
    out.name = f.name();
    out.iconName = f.iconName();
    out.colorHue = f.colorHue();
    out.sortOrder = f.sortOrder();
    out.createdAt = f.createdAt();
    out.updatedAt = f.effectiveUpdatedAt();
    return out;
}

} // namespace WorkspaceExport
