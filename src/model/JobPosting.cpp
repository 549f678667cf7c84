// SPDX-License-Identifier: MIT
#include "model/JobPosting.h"

#include "Utilities/Clock.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JsonColumn.h"
#include "model/Organization.h"
#include "model/Schema.h"
#include "model/User.h"

// Describes the job posting record, builds postings and converts the values kept as JSON bytes.
// Skill lists and the calibration profile are encoded through JsonColumn when set and decoded
// again on each read, so no decoded copy is held. A posting comes either from the description's
// factory, with no values set, or from Fields through the setters; both need the schema to know
// "JobPosting".
EntityDescription JobPosting::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("JobPosting");
    // Same order as the Attribute enum: CalibrationData is 6, and "calibrationData" is the seventh
    // entry.
    e.attributes = {
        {QStringLiteral("syncID"), T::Text, true},
        {QStringLiteral("title"), T::Text},
        {QStringLiteral("department"), T::Text, true},
        {QStringLiteral("roleDescription"), T::Text},
        {QStringLiteral("mustHaveSkillsData"), T::Bytes, true},
        {QStringLiteral("niceToHaveSkillsData"), T::Bytes, true},
        {QStringLiteral("calibrationData"), T::Bytes, true},
        {QStringLiteral("isActive"), T::Bool},
        {QStringLiteral("createdAt"), T::Date},
        {QStringLiteral("updatedAt"), T::Date},
    };
    e.toOnes = {
        {QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("jobPostings")},
        {QStringLiteral("organization"), QStringLiteral("Organization"), QStringLiteral("jobPostings")},
    };
    // Cascade deletes the candidates along with the posting; Nullify only clears the interviews'
    // link to it.
    e.toManys = {
        {QStringLiteral("candidates"), QStringLiteral("Candidate"), QStringLiteral("jobPosting"), DeleteRule::Cascade},
        {QStringLiteral("interviews"), QStringLiteral("Interview"), QStringLiteral("jobPosting"), DeleteRule::Nullify},
    };
    // The lambda sits inside a member function, so it may call the private constructor.
    e.materialize = [] { return new JobPosting(Materialized{}); };
    return e;
}

const EntityDescription &JobPosting::entity()
{
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("JobPosting"));
    return e;
}

JobPosting::JobPosting(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

// Organization and calibration are not among the Fields and have to be set afterwards.
JobPosting::JobPosting(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setSyncID(f.syncID);
    setUser(f.user);
    setTitle(f.title);
    setDepartment(f.department);
    setRoleDescription(f.roleDescription);
    // The skills C++ and Qt are stored as the bytes ["C++","Qt"]; an empty list is stored as [],
    // not left absent.
    setMustHaveSkillsData(JsonColumn::encodeStringList(f.mustHaveSkills));
    setNiceToHaveSkillsData(JsonColumn::encodeStringList(f.niceToHaveSkills));
    setIsActive(f.isActive);
    setCreatedAt(f.createdAt);
    setUpdatedAt(f.createdAt);
}

User *JobPosting::user() const { return static_cast<User *>(toOne(UserRef)); }
void JobPosting::setUser(User *user) { setToOne(UserRef, user); }
Organization *JobPosting::organization() const { return static_cast<Organization *>(toOne(OrganizationRef)); }
void JobPosting::setOrganization(Organization *organization) { setToOne(OrganizationRef, organization); }
QList<Candidate *> JobPosting::candidates() const { return toManyAs<Candidate>(Candidates); }
QList<Interview *> JobPosting::interviews() const { return toManyAs<Interview>(Interviews); }

// One entry that fails to decode empties the whole list, because decodeStringList catches the
// error outside its loop.
QStringList JobPosting::mustHaveSkills() const { return JsonColumn::decodeStringList(mustHaveSkillsData()); }
QStringList JobPosting::niceToHaveSkills() const { return JsonColumn::decodeStringList(niceToHaveSkillsData()); }

std::optional<CalibrationProfile> JobPosting::calibration() const
{
    // Absent bytes, a stored null and unreadable JSON all come back as no profile, so a caller
    // can't tell them apart here.
    return JsonColumn::decodeOptional<CalibrationProfile>(calibrationData());
}

void JobPosting::setCalibration(const std::optional<CalibrationProfile> &profile)
{
    // With no profile the attribute holds the text null, so calibrationData() then has a value
    // while calibration() is empty.
    setCalibrationData(JsonColumn::encodeOptional(profile));
    // The other setters write only the value they are given, so a caller who wants a new updatedAt
    // after them sets it as well.
    setUpdatedAt(clock().now());
}
