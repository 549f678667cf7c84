// SPDX-License-Identifier: MIT
#pragma once

#include "model/CalibrationProfile.h"
#include "model/PersistentModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Gives typed access to a job posting's stored values and links. The inline accessors pass an
// Attribute enumerator to the PersistentModel base, which holds the values. Skills and calibration
// have two layers: the accessors ending in Data move raw bytes, and mustHaveSkills(),
// niceToHaveSkills() and calibration() decode those bytes. Skill lists are encoded from Fields at
// construction, a calibration by setCalibration().
class Candidate;
class Interview;
class Organization;
class User;

/// @brief One open role: its description, the skills it asks for, its calibration and
/// its pipeline of candidates.
class JobPosting : public PersistentModel
{
    Q_OBJECT
public:
    // Keep this order in step with e.attributes in describeEntity(); a new attribute goes at the
    // same position in both.
    enum Attribute {
        SyncID, Title, Department, RoleDescription, MustHaveSkillsData, NiceToHaveSkillsData, CalibrationData, IsActive,
        CreatedAt, UpdatedAt,
    };
    enum ToOne { UserRef, OrganizationRef };
    // Candidates is 0 and Interviews is 1, as in e.toManys.
    enum ToMany { Candidates, Interviews };

    // Starting values for a new posting. Skills are given here as plain lists and encoded by the
    // constructor, so callers need not build the JSON themselves.
    struct Fields
    {
        std::optional<QString> syncID;
        User *user = nullptr;
        QString title;
        // Empty means no department is recorded, which differs from a department with empty text.
        std::optional<QString> department;
        QString roleDescription;
        QStringList mustHaveSkills;
        QStringList niceToHaveSkills;
        bool isActive = true;
        // Also becomes the first updatedAt. A default QDateTime is invalid, so the caller has to
        // supply the time.
        QDateTime createdAt;
    };

    /// `updatedAt` starts equal to `createdAt`.
    explicit JobPosting(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    // Both constructors pass this to the base class; the schema lookup behind it runs once.
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] std::optional<QString> syncID() const { return optionalText(SyncID); }
    void setSyncID(const std::optional<QString> &v) { setValue(SyncID, optionalVariant(v)); }
    [[nodiscard]] User *user() const;
    void setUser(User *user);
    [[nodiscard]] Organization *organization() const;
    void setOrganization(Organization *organization);
    [[nodiscard]] QString title() const { return text(Title); }
    void setTitle(const QString &v) { setValue(Title, v); }
    [[nodiscard]] std::optional<QString> department() const { return optionalText(Department); }
    void setDepartment(const std::optional<QString> &v) { setValue(Department, optionalVariant(v)); }
    [[nodiscard]] QString roleDescription() const { return text(RoleDescription); }
    void setRoleDescription(const QString &v) { setValue(RoleDescription, v); }
    [[nodiscard]] std::optional<QByteArray> mustHaveSkillsData() const { return bytes(MustHaveSkillsData); }
    // Takes the bytes as they are, without checking them: text that is not a JSON array is stored,
    // and mustHaveSkills() then returns an empty list.
    void setMustHaveSkillsData(const std::optional<QByteArray> &v) { setValue(MustHaveSkillsData, optionalVariant(v)); }
    [[nodiscard]] std::optional<QByteArray> niceToHaveSkillsData() const { return bytes(NiceToHaveSkillsData); }
    void setNiceToHaveSkillsData(const std::optional<QByteArray> &v) { setValue(NiceToHaveSkillsData, optionalVariant(v)); }
    [[nodiscard]] std::optional<QByteArray> calibrationData() const { return bytes(CalibrationData); }
    // Stores raw bytes and leaves updatedAt alone, unlike setCalibration().
    void setCalibrationData(const std::optional<QByteArray> &v) { setValue(CalibrationData, optionalVariant(v)); }
    [[nodiscard]] bool isActive() const { return boolean(IsActive); }
    void setIsActive(bool v) { setValue(IsActive, v); }
    [[nodiscard]] QDateTime createdAt() const { return date(CreatedAt); }
    void setCreatedAt(const QDateTime &v) { setValue(CreatedAt, v); }
    // Not optional, unlike the one in InterviewFolder, so no fallback to createdAt is needed.
    [[nodiscard]] QDateTime updatedAt() const { return date(UpdatedAt); }
    void setUpdatedAt(const QDateTime &v) { setValue(UpdatedAt, v); }

    [[nodiscard]] QList<Candidate *> candidates() const;
    [[nodiscard]] QList<Interview *> interviews() const;

    /// The skill lists as given, in order; empty when absent or unreadable.
    [[nodiscard]] QStringList mustHaveSkills() const;
    [[nodiscard]] QStringList niceToHaveSkills() const;
    // Decodes on each call, so keep the result when several of its fields are needed.
    [[nodiscard]] std::optional<CalibrationProfile> calibration() const;
    /// Stores the profile (none as JSON null) and stamps `updatedAt`.
    void setCalibration(const std::optional<CalibrationProfile> &profile);

private:
    // An empty private tag: it tells the constructor that sets no values from the one taking
    // Fields, and keeps it out of reach of other classes.
    struct Materialized
    {
    };
    explicit JobPosting(Materialized);
};
