// SPDX-License-Identifier: MIT
#include "model/InterviewFolder.h"

#include "model/Interview.h"
#include "model/Organization.h"
#include "model/Schema.h"
#include "model/User.h"

// Describes the folder record to the persistence layer and builds folders in two ways. The
// description's factory makes a folder with no values set through the Materialized constructor,
// while the Fields constructor runs the given values through the setters. Both pass entity() to
// the base class, so the schema must know "InterviewFolder" before a folder is made.
EntityDescription InterviewFolder::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("InterviewFolder");
    // Same order as the Attribute enum, whose values the accessors pass; the trailing true marks
    // the attributes read as std::optional.
    e.attributes = {
        {QStringLiteral("syncID"), T::Text, true},
        {QStringLiteral("name"), T::Text},
        {QStringLiteral("iconName"), T::Text},
        {QStringLiteral("colorHue"), T::Double},
        {QStringLiteral("sortOrder"), T::Integer},
        {QStringLiteral("createdAt"), T::Date},
        {QStringLiteral("updatedAt"), T::Date, true},
    };
    e.toOnes = {
        {QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("interviewFolders")},
        {QStringLiteral("organization"), QStringLiteral("Organization"), QStringLiteral("interviewFolders")},
    };
    // Nullify keeps the interviews when their folder is deleted; they only lose the link.
    e.toManys = {{QStringLiteral("interviews"), QStringLiteral("Interview"), QStringLiteral("folder"), DeleteRule::Nullify}};
    e.materialize = [] { return new InterviewFolder(Materialized{}); };
    return e;
}

const EntityDescription &InterviewFolder::entity()
{
    // Looked up by name on the first call only; later calls reuse the reference.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("InterviewFolder"));
    return e;
}

InterviewFolder::InterviewFolder(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

// The organization is not among the Fields, so it has to be set separately with setOrganization.
InterviewFolder::InterviewFolder(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setSyncID(f.syncID);
    setUser(f.user);
    setName(f.name);
    setIconName(f.iconName);
    setColorHue(f.colorHue);
    setSortOrder(f.sortOrder);
    setCreatedAt(f.createdAt);
    setUpdatedAt(f.updatedAt);
}

// The cast relies on the toOnes entry naming User as the linked class, and needs User's full
// definition, which the header only forward-declares.
User *InterviewFolder::user() const { return static_cast<User *>(toOne(UserRef)); }
void InterviewFolder::setUser(User *user) { setToOne(UserRef, user); }
Organization *InterviewFolder::organization() const { return static_cast<Organization *>(toOne(OrganizationRef)); }
void InterviewFolder::setOrganization(Organization *organization) { setToOne(OrganizationRef, organization); }
QList<Interview *> InterviewFolder::interviews() const { return toManyAs<Interview>(Interviews); }
