// SPDX-License-Identifier: MIT
#include "model/User.h"

#include "model/ConsentLog.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/Schema.h"

// Maps the account onto the generic persistent model and answers two questions about it: whether a
// consent was acknowledged and when the account last changed. describeEntity() makes the user the
// owning side of five relationships, and the list getters read them back as typed pointers. The
// attributes and relationships follow the order of the enumerators in User.h, so each pair of
// lists must change together.
EntityDescription User::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("User");
    e.attributes = {
        {QStringLiteral("tokenIdentifier"), T::Text},
        {QStringLiteral("email"), T::Text},
        {QStringLiteral("name"), T::Text, true},
        {QStringLiteral("companyName"), T::Text, true},
        {QStringLiteral("role"), T::Text, true},
        {QStringLiteral("interviewFrequency"), T::Text, true},
        {QStringLiteral("timezone"), T::Text, true},
        {QStringLiteral("teamSize"), T::Text, true},
        {QStringLiteral("primaryUseCase"), T::Text, true},
        {QStringLiteral("setupCompleted"), T::Bool},
        {QStringLiteral("onboardingCompleted"), T::Bool},
        {QStringLiteral("createdAt"), T::Date},
        {QStringLiteral("updatedAt"), T::Date, true},
    };
    // Used for all five relationships: deleting a user also deletes the interviews, consent logs,
    // postings, folders and organizations that hang from it.
    const auto cascade = DeleteRule::Cascade;
    e.toManys = {
        {QStringLiteral("interviews"), QStringLiteral("Interview"), QStringLiteral("user"), cascade},
        {QStringLiteral("consentLogs"), QStringLiteral("ConsentLog"), QStringLiteral("user"), cascade},
        {QStringLiteral("jobPostings"), QStringLiteral("JobPosting"), QStringLiteral("user"), cascade},
        {QStringLiteral("interviewFolders"), QStringLiteral("InterviewFolder"), QStringLiteral("user"), cascade},
        {QStringLiteral("organizations"), QStringLiteral("Organization"), QStringLiteral("user"), cascade},
    };
    e.materialize = [] { return new User(Materialized{}); };
    return e;
}

const EntityDescription &User::entity()
{
    // Looked up once, on the first call; the schema must know "User" by then, because the result
    // is dereferenced at once.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("User"));
    return e;
}

User::User(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

User::User(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    // Only the values in Fields are set. The profile answers, such as companyName, role and
    // timezone, are left for their setters.
    setTokenIdentifier(f.tokenIdentifier);
    setEmail(f.email);
    setName(f.name);
    setSetupCompleted(f.setupCompleted);
    setOnboardingCompleted(f.onboardingCompleted);
    setCreatedAt(f.createdAt);
    setUpdatedAt(f.createdAt);
}

// These typed getters need the complete related classes, hence the includes above; the header only
// declares the names.
QList<Interview *> User::interviews() const { return toManyAs<Interview>(Interviews); }
QList<ConsentLog *> User::consentLogs() const { return toManyAs<ConsentLog>(ConsentLogs); }
QList<JobPosting *> User::jobPostings() const { return toManyAs<JobPosting>(JobPostings); }
QList<InterviewFolder *> User::interviewFolders() const { return toManyAs<InterviewFolder>(InterviewFolders); }
QList<Organization *> User::organizations() const { return toManyAs<Organization>(Organizations); }

bool User::hasAcknowledgedConsent(const QString &consentType) const
{
    // One acknowledged entry is enough, wherever it stands in the list. With two logs of the same
    // type, one unacknowledged and one acknowledged, the answer is true; with no logs it is false.
    for (const ConsentLog *log : consentLogs()) {
        // The type is compared exactly, including case.
        if (log->consentType() == consentType && log->acknowledged())
            return true;
    }
    return false;
}

QDateTime User::effectiveUpdatedAt() const
{
    // The constructor sets updatedAt, so the fallback matters for records stored without one or
    // cleared later with nullopt.
    return updatedAt().value_or(createdAt());
}
