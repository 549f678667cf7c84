// SPDX-License-Identifier: MIT
#include "export/WorkspaceRecords.h"

namespace {

/// A nested value of the domain model in its own stored form (its keys, enumerations as raw
/// texts); a member stored as null is left out.
template<typename T>
ExportJsonValue storedForm(const T &value)
{
    return ExportJsonValue::fromQJson(value.toJson());
}

} // namespace

ExportJsonValue calibrationProfileJson(const CalibrationProfile &profile)
{
    ExportJsonValue weights = ExportJsonValue::object();
    for (auto it = profile.skillWeights.cbegin(); it != profile.skillWeights.cend(); ++it) {
        ExportJsonValue w = ExportJsonValue::object();
        w.insert(QStringLiteral("value"), it->value);
        w.insert(QStringLiteral("offeredWith"), it->offeredWith);
        w.insert(QStringLiteral("rejectedWith"), it->rejectedWith);
        weights.insert(it.key(), std::move(w));
    }
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("skillWeights"), std::move(weights));
    o.insert(QStringLiteral("decisionCount"), profile.decisionCount);
    o.insert(QStringLiteral("offeredCount"), profile.offeredCount);
    o.insert(QStringLiteral("rejectedCount"), profile.rejectedCount);
    o.insert(QStringLiteral("computedAt"), profile.computedAt);
    return o;
}

ExportJsonValue ExportableUser::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("tokenIdentifier"), tokenIdentifier);
    o.insert(QStringLiteral("email"), email);
    o.insertOptional(QStringLiteral("name"), name);
    o.insertOptional(QStringLiteral("companyName"), companyName);
    o.insertOptional(QStringLiteral("role"), role);
    o.insertOptional(QStringLiteral("interviewFrequency"), interviewFrequency);
    o.insertOptional(QStringLiteral("timezone"), timezone);
    o.insertOptional(QStringLiteral("teamSize"), teamSize);
    o.insertOptional(QStringLiteral("primaryUseCase"), primaryUseCase);
    o.insert(QStringLiteral("setupCompleted"), setupCompleted);
    o.insert(QStringLiteral("createdAt"), createdAt);
    o.insert(QStringLiteral("updatedAt"), updatedAt);
    return o;
}

ExportJsonValue ExportableOrganization::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("syncID"), syncID);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("iconName"), iconName);
    o.insert(QStringLiteral("colorHue"), colorHue);
    o.insert(QStringLiteral("sortOrder"), sortOrder);
    o.insert(QStringLiteral("createdAt"), createdAt);
    return o;
}

ExportJsonValue ExportableTeamMember::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("syncID"), syncID);
    o.insertOptional(QStringLiteral("organizationName"), organizationName);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("email"), email);
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("avatarInitials"), avatarInitials);
    o.insert(QStringLiteral("colorHue"), colorHue);
    o.insert(QStringLiteral("createdAt"), createdAt);
    return o;
}

ExportJsonValue ExportableJobPosting::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("syncID"), syncID);
    o.insertOptional(QStringLiteral("organizationName"), organizationName);
    o.insert(QStringLiteral("title"), title);
    o.insertOptional(QStringLiteral("department"), department);
    o.insert(QStringLiteral("roleDescription"), roleDescription);
    o.insert(QStringLiteral("mustHaveSkills"), mustHaveSkills);
    o.insert(QStringLiteral("niceToHaveSkills"), niceToHaveSkills);
    if (calibrationProfile)
        o.insert(QStringLiteral("calibrationProfile"), calibrationProfileJson(*calibrationProfile));
    o.insert(QStringLiteral("isActive"), isActive);
    o.insert(QStringLiteral("createdAt"), createdAt);
    o.insert(QStringLiteral("updatedAt"), updatedAt);
    return o;
}

ExportJsonValue ExportableInterviewFolder::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("syncID"), syncID);
    o.insertOptional(QStringLiteral("organizationName"), organizationName);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("iconName"), iconName);
    o.insert(QStringLiteral("colorHue"), colorHue);
    o.insert(QStringLiteral("sortOrder"), sortOrder);
    o.insert(QStringLiteral("createdAt"), createdAt);
    o.insert(QStringLiteral("updatedAt"), updatedAt);
    return o;
}

ExportJsonValue ExportableConsentLog::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("consentType"), consentType);
    o.insert(QStringLiteral("acknowledged"), acknowledged);
    o.insert(QStringLiteral("timestamp"), timestamp);
    return o;
}

ExportJsonValue ExportableTimelineEvent::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("kind"), kind);
    o.insert(QStringLiteral("title"), title);
    o.insertOptional(QStringLiteral("aiSummary"), aiSummary);
    o.insertOptional(QStringLiteral("metadata"), metadata);
    o.insert(QStringLiteral("occurredAt"), occurredAt);
    return o;
}

ExportJsonValue ExportableCandidate::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("syncID"), syncID);
    o.insert(QStringLiteral("name"), name);
    o.insertOptional(QStringLiteral("email"), email);
    o.insertOptional(QStringLiteral("phone"), phone);
    o.insertOptional(QStringLiteral("linkedInURL"), linkedInURL);
    o.insertOptional(QStringLiteral("portfolioURL"), portfolioURL);
    o.insertOptional(QStringLiteral("source"), source);
    o.insertOptional(QStringLiteral("timezone"), timezone);
    o.insert(QStringLiteral("status"), status);
    o.insertOptional(QStringLiteral("matchScore"), matchScore);
    if (matchDetails)
        o.insert(QStringLiteral("matchDetails"), storedForm(*matchDetails));
    o.insertOptional(QStringLiteral("extractedRole"), extractedRole);
    o.insertOptional(QStringLiteral("extractedExperience"), extractedExperience);
    o.insertOptional(QStringLiteral("extractedSummary"), extractedSummary);
    o.insert(QStringLiteral("extractedSkills"), extractedSkills);
    o.insertOptional(QStringLiteral("posting"), posting);
    o.insertOptional(QStringLiteral("assignedTo"), assignedTo);
    o.insertOptional(QStringLiteral("resumeText"), resumeText);
    o.insertOptional(QStringLiteral("resumeFileName"), resumeFileName);
    o.insertOptional(QStringLiteral("resumeURL"), resumeURL);
    o.insertOptional(QStringLiteral("notes"), notes);
    o.insertOptional(QStringLiteral("smartReportText"), smartReportText);
    if (prepGuide)
        o.insert(QStringLiteral("prepGuide"), storedForm(*prepGuide));
    o.insert(QStringLiteral("addedAt"), addedAt);
    o.insert(QStringLiteral("updatedAt"), updatedAt);
    ExportJsonValue::Array events;
    events.reserve(std::size_t(timelineEvents.size()));
    for (const ExportableTimelineEvent &e : timelineEvents)
        events.push_back(e.toJson());
    o.insert(QStringLiteral("timelineEvents"), ExportJsonValue(std::move(events)));
    return o;
}
