// SPDX-License-Identifier: MIT
#include "model/Organization.h"

#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Schema.h"
#include "model/TeamMember.h"
#include "model/User.h"

// Describes the organization record to the schema and creates its instances on top of the generic
// storage in PersistentModel. describeEntity() lists attributes and relationships by name, while
// the accessors reach them by position through the enums of the header, so both must keep the same
// order. Both constructors hand entity() to the base, which sizes its value and relationship slots
// from that description.
EntityDescription Organization::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("Organization");
    e.attributes = {
        {QStringLiteral("syncID"), T::Text, true},
        {QStringLiteral("name"), T::Text},
        {QStringLiteral("iconName"), T::Text},
        {QStringLiteral("colorHue"), T::Double},
        {QStringLiteral("sortOrder"), T::Integer},
        {QStringLiteral("createdAt"), T::Date},
    };
    e.toOnes = {{QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("organizations")}};
    const auto cascade = DeleteRule::Cascade;
    e.toManys = {
        {QStringLiteral("jobPostings"), QStringLiteral("JobPosting"), QStringLiteral("organization"), cascade},
        {QStringLiteral("interviews"), QStringLiteral("Interview"), QStringLiteral("organization"), cascade},
        {QStringLiteral("interviewFolders"), QStringLiteral("InterviewFolder"), QStringLiteral("organization"), cascade},
        {QStringLiteral("teamMembers"), QStringLiteral("TeamMember"), QStringLiteral("organization"), cascade},
    };
    // The lambda is written inside a member function, which is what lets it reach the private
    // constructor.
    e.materialize = [] { return new Organization(Materialized{}); };
    return e;
}

const EntityDescription &Organization::entity()
{
    // The lookup runs once, on the first call. Its result is dereferenced without a check, so the
    // schema must know this class name by then.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("Organization"));
    return e;
}

Organization::Organization(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

Organization::Organization(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    // These setters overwrite the initial values the base has just put in place, even for fields
    // the caller left alone: an omitted colorHue ends up as 0.
    setSyncID(f.syncID);
    // If the user already belongs to a context, setToOne() passes this record to its insertGraph()
    // here, before the name and the fields below are set.
    setUser(f.user);
    setName(f.name);
    setIconName(f.iconName);
    setColorHue(f.colorHue);
    setSortOrder(f.sortOrder);
    setCreatedAt(f.createdAt);
}

// The cast is unchecked and relies on the "user" entry of describeEntity() naming the User class.
User *Organization::user() const { return static_cast<User *>(toOne(UserRef)); }
void Organization::setUser(User *user) { setToOne(UserRef, user); }
QList<JobPosting *> Organization::jobPostings() const { return toManyAs<JobPosting>(JobPostings); }
QList<Interview *> Organization::interviews() const { return toManyAs<Interview>(Interviews); }
QList<InterviewFolder *> Organization::interviewFolders() const { return toManyAs<InterviewFolder>(InterviewFolders); }
QList<TeamMember *> Organization::teamMembers() const { return toManyAs<TeamMember>(TeamMembers); }
