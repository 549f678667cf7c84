// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Gives typed access to a folder's stored values. Each attribute's getter and setter name an
// Attribute enumerator and leave the storage to the PersistentModel base, so the folder has no
// data members of its own. Links to the user, the organization and the interviews use separate
// enums and are defined in the source file, where those classes are complete.
class Interview;
class Organization;
class User;

/// @brief A folder the user files interviews in.
class InterviewFolder : public PersistentModel
{
    Q_OBJECT
public:
    // Keep this order in step with e.attributes in describeEntity(): ColorHue is 3, and "colorHue"
    // is the fourth entry there.
    enum Attribute { SyncID, Name, IconName, ColorHue, SortOrder, CreatedAt, UpdatedAt };
    // Follows the order of e.toOnes: UserRef is 0 for "user", OrganizationRef is 1 for
    // "organization".
    enum ToOne { UserRef, OrganizationRef };
    enum ToMany { Interviews };

    // Starting values for a new folder. What the caller leaves out keeps the default given here:
    // no sync ID, no user, a hue and sort order of 0, and an invalid createdAt, since a default
    // QDateTime holds no date.
    struct Fields
    {
        std::optional<QString> syncID;
        User *user = nullptr;
        QString name;
        QString iconName;
        double colorHue = 0;
        qint64 sortOrder = 0;
        QDateTime createdAt;
        std::optional<QDateTime> updatedAt;
    };

    explicit InterviewFolder(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] std::optional<QString> syncID() const { return optionalText(SyncID); }
    void setSyncID(const std::optional<QString> &v) { setValue(SyncID, optionalVariant(v)); }
    [[nodiscard]] User *user() const;
    void setUser(User *user);
    [[nodiscard]] Organization *organization() const;
    void setOrganization(Organization *organization);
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
    [[nodiscard]] std::optional<QDateTime> updatedAt() const { return optionalDate(UpdatedAt); }
    void setUpdatedAt(const std::optional<QDateTime> &v) { setValue(UpdatedAt, optionalVariant(v)); }

    [[nodiscard]] QList<Interview *> interviews() const;
    /// @return `updatedAt`, or `createdAt` when it is absent.
    [[nodiscard]] QDateTime effectiveUpdatedAt() const { return updatedAt().value_or(createdAt()); }

private:
    // An empty tag that selects the constructor setting no values. Being private, it keeps that
    // constructor to the class itself, such as the factory in describeEntity().
    struct Materialized
    {
    };
    explicit InterviewFolder(Materialized);
};
