// SPDX-License-Identifier: MIT
#include "model/TeamMember.h"

#include "Utilities/Clock.h"
#include "Utilities/Graphemes.h"
#include "model/Candidate.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/Schema.h"
#include "model/User.h"

#include <QUuid>

// Maps a hiring team member onto the generic persistent model and keeps the rules for initials,
// roles and duplicate members. describeEntity() describes the stored shape, entity() gets that
// description back from the shared schema, and both constructors hand it to the base class. The
// attributes stand in the order of the Attribute enumerators that the accessors pass, so the two
// lists must change together. ensureUserIsMember() and isEmailTaken() compare through
// normalized(), so case and outer white space do not tell two people apart.
EntityDescription TeamMember::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("TeamMember");
    e.attributes = {
        {QStringLiteral("syncID"), T::Text, true},
        {QStringLiteral("name"), T::Text},
        {QStringLiteral("email"), T::Text},
        {QStringLiteral("roleRaw"), T::Text},
        {QStringLiteral("avatarInitials"), T::Text},
        {QStringLiteral("colorHue"), T::Double},
        {QStringLiteral("createdAt"), T::Date},
    };
    e.toOnes = {{QStringLiteral("organization"), QStringLiteral("Organization"), QStringLiteral("teamMembers")}};
    // With Nullify, candidates outlive a deleted member and merely lose their assignedTo link.
    e.toManys = {{QStringLiteral("assignedCandidates"), QStringLiteral("Candidate"), QStringLiteral("assignedTo"), DeleteRule::Nullify}};
    e.materialize = [] { return new TeamMember(Materialized{}); };
    return e;
}

const EntityDescription &TeamMember::entity()
{
    // Looked up on the first call and kept. The schema must already know "TeamMember" by then,
    // because the result is dereferenced at once.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("TeamMember"));
    return e;
}

TeamMember::TeamMember(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

TeamMember::TeamMember(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setSyncID(f.syncID);
    setOrganization(f.organization);
    setName(f.name);
    setEmail(f.email);
    setRole(f.role);
    // Initials given by the caller win. Derived ones are computed here once; a later setName()
    // leaves them as they are.
    setAvatarInitials(f.avatarInitials.value_or(makeInitials(f.name)));
    setColorHue(f.colorHue);
    setCreatedAt(f.createdAt);
}

Organization *TeamMember::organization() const { return static_cast<Organization *>(toOne(OrganizationRef)); }
void TeamMember::setOrganization(Organization *organization) { setToOne(OrganizationRef, organization); }
QList<Candidate *> TeamMember::assignedCandidates() const { return toManyAs<Candidate>(AssignedCandidates); }

TeamMemberRole TeamMember::role() const
{
    return fromRawValue<TeamMemberRole>(roleRaw()).value_or(TeamMemberRole::Recruiter);
}

QString TeamMember::makeInitials(const QString &name)
{
    // Skipping empty parts keeps double spaces from yielding an empty word: "anna  maria berg"
    // splits into three words and gives "AM", while the single word "anna" gives "AN".
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString initials = pieces.size() >= 2 ? Graphemes::prefix(pieces.at(0), 1) + Graphemes::prefix(pieces.at(1), 1)
                                                : Graphemes::prefix(name, 2);
    return initials.toUpper();
}

TeamMemberRole TeamMember::roleFromTitle(const std::optional<QString> &title)
{
    const QString t = normalized(title.value_or(QString()));
    // Tested first, so a title that fits both groups, such as "Recruiting Manager", becomes a
    // recruiter.
    if (t.contains(QLatin1String("recruit")))
        return TeamMemberRole::Recruiter;
    // These are substring tests on lower-cased text: "Team Leader" matches through "lead".
    if (t.contains(QLatin1String("manager")) || t.contains(QLatin1String("head")) || t.contains(QLatin1String("lead")))
        return TeamMemberRole::HiringManager;
    return TeamMemberRole::Interviewer;
}

QString TeamMember::normalized(const QString &text)
{
    return text.trimmed().toLower();
}

TeamMember *TeamMember::ensureUserIsMember(Organization *organization, User *user, ModelContext &context)
{
    if (!organization || !user)
        return nullptr;
    const QString email = normalized(user->email());
    const QString name = normalized(user->name().value_or(QString()));
    for (const TeamMember *member : organization->teamMembers()) {
        // Empty addresses are left out of the comparison; otherwise two people without an e-mail
        // would count as the same person.
        if (!email.isEmpty()) {
            const QString memberEmail = normalized(member->email());
            if (!memberEmail.isEmpty() && memberEmail == email)
                return nullptr;
        }
        // An equal name is enough on its own, even when the e-mail addresses differ.
        if (!name.isEmpty() && normalized(member->name()) == name)
            return nullptr;
    }
    Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.organization = organization;
    // A non-empty normalized name proves that user->name() holds a value, so the dereference is
    // valid. The name is stored in the user's own spelling, not in the lower-cased form.
    f.name = name.isEmpty() ? QStringLiteral("You") : *user->name();
    f.email = user->email();
    // A user without a title becomes an interviewer, because the empty text matches none of the
    // keywords.
    f.role = roleFromTitle(user->role());
    f.colorHue = organization->colorHue();
    f.createdAt = context.clock().now();
    return context.insert(new TeamMember(f));
}

bool TeamMember::isEmailTaken(const QString &email, const Organization *organization, const TeamMember *excluding)
{
    const QString wanted = normalized(email);
    // An empty address is never taken, so several members may have none.
    if (wanted.isEmpty() || !organization)
        return false;
    for (const TeamMember *member : organization->teamMembers()) {
        // Skipping this member lets someone being edited keep their own address.
        if (member == excluding)
            continue;
        if (normalized(member->email()) == wanted)
            return true;
    }
    return false;
}
