// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"
#include "model/TeamMemberRole.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Candidate;
class ModelContext;
class Organization;
class User;

/// @brief A person of an organization's hiring team.
class TeamMember : public PersistentModel
{
    Q_OBJECT
public:
    enum Attribute { SyncID, Name, Email, RoleRaw, AvatarInitials, ColorHue, CreatedAt };
    enum ToOne { OrganizationRef };
    enum ToMany { AssignedCandidates };

    struct Fields
    {
        std::optional<QString> syncID;
        Organization *organization = nullptr;
        QString name;
        QString email;
        TeamMemberRole role = TeamMemberRole::Recruiter;
        /// makeInitials() of the name when absent.
        std::optional<QString> avatarInitials;
        double colorHue = 0;
        QDateTime createdAt;
    };

    explicit TeamMember(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] std::optional<QString> syncID() const { return optionalText(SyncID); }
    void setSyncID(const std::optional<QString> &v) { setValue(SyncID, optionalVariant(v)); }
    [[nodiscard]] Organization *organization() const;
    void setOrganization(Organization *organization);
    [[nodiscard]] QString name() const { return text(Name); }
    void setName(const QString &v) { setValue(Name, v); }
    [[nodiscard]] QString email() const { return text(Email); }
    void setEmail(const QString &v) { setValue(Email, v); }
    /// The stored role text, kept as received even when it names no role.
    [[nodiscard]] QString roleRaw() const { return text(RoleRaw); }
    void setRoleRaw(const QString &v) { setValue(RoleRaw, v); }
    /// @return the role named by `roleRaw`; any other text reads as recruiter.
    [[nodiscard]] TeamMemberRole role() const;
    void setRole(TeamMemberRole role) { setRoleRaw(rawValue(role)); }
    [[nodiscard]] QString avatarInitials() const { return text(AvatarInitials); }
    void setAvatarInitials(const QString &v) { setValue(AvatarInitials, v); }
    [[nodiscard]] double colorHue() const { return real(ColorHue); }
    void setColorHue(double v) { setValue(ColorHue, v); }
    [[nodiscard]] QDateTime createdAt() const { return date(CreatedAt); }
    void setCreatedAt(const QDateTime &v) { setValue(CreatedAt, v); }

    [[nodiscard]] QList<Candidate *> assignedCandidates() const;

    /// @return up to two upper-cased user-perceived characters: the initials of the first
    /// two space-separated words, or the first two characters of a one-word name.
    [[nodiscard]] static QString makeInitials(const QString &name);
    /// @return the team role a job title suggests: "recruit" → recruiter; "manager",
    /// "head" or "lead" → hiring manager; anything else → interviewer.
    [[nodiscard]] static TeamMemberRole roleFromTitle(const std::optional<QString> &title);
    /// Makes @p user a member of @p organization unless a member already has the user's
    /// e-mail or name (compared trimmed and lower-cased). Does not save.
    /// @return the new member, or nullptr when the user already was one.
    static TeamMember *ensureUserIsMember(Organization *organization, User *user, ModelContext &context);
    /// @return whether a member of @p organization other than @p excluding has @p email.
    [[nodiscard]] static bool isEmailTaken(const QString &email, const Organization *organization,
                                           const TeamMember *excluding = nullptr);
    /// @return @p text trimmed of white space and line breaks and lower-cased.
    [[nodiscard]] static QString normalized(const QString &text);

private:
    struct Materialized
    {
    };
    explicit TeamMember(Materialized);
};
