// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Gives the organization record typed accessors over values and relationships that PersistentModel
// stores by index. New organizations are built from a Fields value, and stored ones through the
// private tag constructor. Attribute setters pass through setValue(), which ignores unchanged
// values and reports the others to the context.
class Interview;
class InterviewFolder;
class JobPosting;
class TeamMember;
class User;

/// @brief A workspace of the user: a named team with an icon and a colour.
class Organization : public PersistentModel
{
    Q_OBJECT
public:
    /// The icon and hue of the default organization and of the editor's first choice.
    static constexpr auto kDefaultIconName = "building.2.fill";
    static constexpr double kDefaultHue = 0.52;

    // Each value is a position in the attribute list of describeEntity(): ColorHue is 3, the
    // fourth entry there. Adding or moving one in a single place would make getters read a
    // neighbouring value.
    enum Attribute { SyncID, Name, IconName, ColorHue, SortOrder, CreatedAt };
    enum ToOne { UserRef };
    // Numbered from 0 on its own, in the order of e.toManys: Interviews is 1, the second entry.
    enum ToMany { JobPostings, Interviews, InterviewFolders, TeamMembers };

    struct Fields
    {
        // An absent value is stored as an invalid QVariant and reads back as nullopt, while an
        // empty string stays a present value.
        std::optional<QString> syncID;
        User *user = nullptr;
        QString name;
        QString iconName;
        // Starts at 0, not at kDefaultHue, so a caller who wants the default hue must set it.
        double colorHue = 0;
        qint64 sortOrder = 0;
        QDateTime createdAt;
    };

    explicit Organization(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] std::optional<QString> syncID() const { return optionalText(SyncID); }
    void setSyncID(const std::optional<QString> &v) { setValue(SyncID, optionalVariant(v)); }
    [[nodiscard]] User *user() const;
    void setUser(User *user);
    [[nodiscard]] QString name() const { return text(Name); }
    void setName(const QString &v) { setValue(Name, v); }
    [[nodiscard]] QString iconName() const { return text(IconName); }
    void setIconName(const QString &v) { setValue(IconName, v); }
    [[nodiscard]] double colorHue() const { return real(ColorHue); }
    void setColorHue(double v) { setValue(ColorHue, v); }
    [[nodiscard]] qint64 sortOrder() const { return integer(SortOrder); }
    void setSortOrder(qint64 v) { setValue(SortOrder, v); }
    [[nodiscard]] QDateTime createdAt() const { return date(CreatedAt); }
    void setCreatedAt(const QDateTime &v) { setValue(CreatedAt, v); }

    [[nodiscard]] QList<JobPosting *> jobPostings() const;
    [[nodiscard]] QList<Interview *> interviews() const;
    [[nodiscard]] QList<InterviewFolder *> interviewFolders() const;
    [[nodiscard]] QList<TeamMember *> teamMembers() const;

private:
    // An empty tag that selects the constructor which leaves the attribute values unset. Being
    // private, it cannot be named outside the class.
    struct Materialized
    {
    };
    explicit Organization(Materialized);
};
