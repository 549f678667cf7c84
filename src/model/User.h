// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Declares the stored account, with typed accessors over the generic values of PersistentModel and
// lists of the records that belong to it. Each accessor passes an enumerator to the base class, so
// the enumerators must match the entity description. Optional attributes keep "not given" apart
// from an empty text. A new account is built from Fields, while the private tagged constructor
// serves the materialize hook.
class ConsentLog;
class Interview;
class InterviewFolder;
class JobPosting;
class Organization;

/// @brief The signed-in account and the root of its workspace.
class User : public PersistentModel
{
    Q_OBJECT
public:
    // Same order as the attribute list in describeEntity(); insert a new attribute at the same
    // place in both.
    enum Attribute {
        TokenIdentifier, Email, Name, CompanyName, Role, InterviewFrequency, Timezone, TeamSize, PrimaryUseCase,
        SetupCompleted, OnboardingCompleted, CreatedAt, UpdatedAt,
    };
    // Same order as the toManys list in describeEntity(), which also names the class each getter
    // casts to.
    enum ToMany { Interviews, ConsentLogs, JobPostings, InterviewFolders, Organizations };

    // The starting values of a new account; the profile answers are not among them and are set
    // afterwards.
    struct Fields
    {
        QString tokenIdentifier;
        QString email;
        std::optional<QString> name;
        bool setupCompleted = false;
        bool onboardingCompleted = false;
        // Has no usable default: a default-constructed QDateTime is invalid, and the constructor
        // copies this value into updatedAt as well.
        QDateTime createdAt;
    };

    /// `updatedAt` starts equal to `createdAt`.
    explicit User(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] QString tokenIdentifier() const { return text(TokenIdentifier); }
    void setTokenIdentifier(const QString &v) { setValue(TokenIdentifier, v); }
    [[nodiscard]] QString email() const { return text(Email); }
    // Stored as given. TeamMember::ensureUserIsMember() trims and lower-cases the address only for
    // its comparison.
    void setEmail(const QString &v) { setValue(Email, v); }
    [[nodiscard]] std::optional<QString> name() const { return optionalText(Name); }
    void setName(const std::optional<QString> &v) { setValue(Name, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> companyName() const { return optionalText(CompanyName); }
    void setCompanyName(const std::optional<QString> &v) { setValue(CompanyName, optionalVariant(v)); }
    // Free text, not a TeamMemberRole: TeamMember::roleFromTitle() derives the team role from it
    // by keyword.
    [[nodiscard]] std::optional<QString> role() const { return optionalText(Role); }
    void setRole(const std::optional<QString> &v) { setValue(Role, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> interviewFrequency() const { return optionalText(InterviewFrequency); }
    void setInterviewFrequency(const std::optional<QString> &v) { setValue(InterviewFrequency, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> timezone() const { return optionalText(Timezone); }
    void setTimezone(const std::optional<QString> &v) { setValue(Timezone, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> teamSize() const { return optionalText(TeamSize); }
    void setTeamSize(const std::optional<QString> &v) { setValue(TeamSize, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> primaryUseCase() const { return optionalText(PrimaryUseCase); }
    void setPrimaryUseCase(const std::optional<QString> &v) { setValue(PrimaryUseCase, optionalVariant(v)); }
    // Kept apart from onboardingCompleted; setting one of the two flags does not set the other.
    [[nodiscard]] bool setupCompleted() const { return boolean(SetupCompleted); }
    void setSetupCompleted(bool v) { setValue(SetupCompleted, v); }
    [[nodiscard]] bool onboardingCompleted() const { return boolean(OnboardingCompleted); }
    void setOnboardingCompleted(bool v) { setValue(OnboardingCompleted, v); }
    [[nodiscard]] QDateTime createdAt() const { return date(CreatedAt); }
    void setCreatedAt(const QDateTime &v) { setValue(CreatedAt, v); }
    [[nodiscard]] std::optional<QDateTime> updatedAt() const { return optionalDate(UpdatedAt); }
    // The setters of this class do not stamp the time themselves, so code that changes an account
    // has to call this too.
    void setUpdatedAt(const std::optional<QDateTime> &v) { setValue(UpdatedAt, optionalVariant(v)); }

    // The element types are only declared in this header; code that uses the returned pointers
    // must include their headers.
    [[nodiscard]] QList<Interview *> interviews() const;
    [[nodiscard]] QList<ConsentLog *> consentLogs() const;
    [[nodiscard]] QList<JobPosting *> jobPostings() const;
    [[nodiscard]] QList<InterviewFolder *> interviewFolders() const;
    [[nodiscard]] QList<Organization *> organizations() const;

    /// @return whether one of the user's consent logs has exactly @p consentType and is
    /// acknowledged.
    [[nodiscard]] bool hasAcknowledgedConsent(const QString &consentType) const;
    /// @return `updatedAt`, or `createdAt` when it is absent.
    [[nodiscard]] QDateTime effectiveUpdatedAt() const;

private:
    // A private tag that keeps code outside the class from choosing the constructor below.
    struct Materialized
    {
    };
    // Sets no attribute, not even createdAt; the values have to come from whoever materializes the
    // record.
    explicit User(Materialized);
};
