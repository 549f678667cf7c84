// SPDX-License-Identifier: MIT
// Two users' workspaces in one real store file, for the backup and the data-management
// tests. Every record has a fixed sync id (or name) so that a test can find it after the
// store has been saved and opened again.
#pragma once

#include "model/StoreFixture.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"

#include <QProcess>

class WorkspaceSeed : public StoreFixture
{
protected:
    /// 2026-03-01 plus @p hours hours and @p minutes minutes, UTC.
    static QDateTime at(int hours, int minutes = 0)
    {
        return QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(hours) * 3600 + qint64(minutes) * 60);
    }

    User *newUser(const QString &token, const QString &email, const std::optional<QString> &name, const QDateTime &created)
    {
        return context().insert(new User({.tokenIdentifier = token, .email = email, .name = name, .createdAt = created}));
    }
    Organization *newOrganization(User *owner, const QString &syncID, const QString &name, qint64 sortOrder,
                                  const QDateTime &created, double hue = 0.52)
    {
        return context().insert(new Organization({.syncID = syncID, .user = owner, .name = name,
                                                  .iconName = QStringLiteral("building.2.fill"), .colorHue = hue,
                                                  .sortOrder = sortOrder, .createdAt = created}));
    }
    TeamMember *newMember(Organization *org, const QString &syncID, const QString &name, const QDateTime &created,
                          TeamMemberRole role = TeamMemberRole::Recruiter)
    {
        return context().insert(new TeamMember({.syncID = syncID, .organization = org, .name = name,
                                                .email = name.section(QLatin1Char(' '), 0, 0).toLower() + QStringLiteral("@example.com"),
                                                .role = role, .colorHue = 0.12, .createdAt = created}));
    }
    JobPosting *newPosting(User *owner, Organization *org, const QString &syncID, const QString &title, const QDateTime &created)
    {
        auto *p = context().insert(new JobPosting({.syncID = syncID, .user = owner, .title = title,
                                                   .roleDescription = QStringLiteral("Builds the platform."),
                                                   .mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("SQL")},
                                                   .createdAt = created}));
        p->setOrganization(org);
        return p;
    }
    InterviewFolder *newFolder(User *owner, Organization *org, const QString &syncID, const QString &name,
                               const QDateTime &created, std::optional<QDateTime> updated = std::nullopt)
    {
        auto *f = context().insert(new InterviewFolder({.syncID = syncID, .user = owner, .name = name,
                                                        .iconName = QStringLiteral("folder"), .colorHue = 0.3,
                                                        .sortOrder = 0, .createdAt = created, .updatedAt = updated}));
        f->setOrganization(org);
        return f;
    }
    Candidate *newCandidate(JobPosting *posting, const std::optional<QString> &syncID, const QString &name,
                            const QDateTime &added)
    {
        return context().insert(new Candidate({.syncID = syncID, .jobPosting = posting, .name = name, .addedAt = added}));
    }
    Interview *newInterviewOf(User *owner, const QString &syncID, const QString &title, const QDateTime &created,
                              Organization *org = nullptr, Candidate *candidate = nullptr, bool archived = false)
    {
        Interview::Fields f;
        f.syncID = syncID;
        f.user = owner;
        f.title = title;
        f.candidateName = candidate ? std::optional<QString>(candidate->name()) : std::nullopt;
        f.status = InterviewStatus::Completed;
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("Interviewer");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.createdAt = f.updatedAt = created;
        auto *i = context().insert(new Interview(f));
        i->setOrganization(org);
        i->setCandidate(candidate);
        if (archived) {
            i->setIsArchived(true);
            i->setArchivedAt(created.addSecs(600));
        }
        return i;
    }
    void newConsent(User *owner, const QDateTime &when)
    {
        context().insert(new ConsentLog({.user = owner, .consentType = QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                         .acknowledged = true, .timestamp = when}));
    }

    /// @brief Ada (the signed-in user of most tests) and Bob share one store.
    ///
    /// Ada owns organizations Sorted Two, Sorted Zero and Sorted One (sortOrder 2, 0, 1, made
    /// in that order), members in two of them, a posting in an organization and one outside,
    /// folders, five interviews (one inside Bob's organization), consent logs and candidates:
    /// "Reached Twice" (her posting and two of her interviews), "Bob's Applicant" (Bob's
    /// posting, one of her interviews), "Only Interviewed" (no posting, one of her interviews),
    /// "Twin A" and "Twin B" (one sync id, her inactive posting), "Held In Bob's Org" (no
    /// posting, her interview in Bob's organization) and "Nobody's" (no posting, no interview).
    void seedTwoUsers()
    {
        ada = newUser(QStringLiteral("user_ada"), QStringLiteral("ada@example.com"), QStringLiteral("Ada Lovelace"), at(1));
        ada->setCompanyName(QStringLiteral("Analytical Engines"));
        ada->setRole(QStringLiteral("Head of Talent"));
        ada->setTimezone(QStringLiteral("Europe/London"));
        ada->setSetupCompleted(true);
        ada->setOnboardingCompleted(true);
        ada->setUpdatedAt(std::nullopt); // written as its creation time
        bob = newUser(QStringLiteral("user_bob"), QStringLiteral("bob@example.com"), std::nullopt, at(2));

        Organization *two = newOrganization(ada, QStringLiteral("ORG-2"), QStringLiteral("Sorted Two"), 2, at(3));
        Organization *zero = newOrganization(ada, QStringLiteral("ORG-0"), QStringLiteral("Sorted Zero"), 0, at(4));
        newOrganization(ada, QStringLiteral("ORG-1"), QStringLiteral("Sorted One"), 1, at(5));
        Organization *bobs = newOrganization(bob, QStringLiteral("ORG-BOB"), QStringLiteral("Bob Corp"), 0, at(3));

        // Members by creation across organizations: Carol (Zero), Dan (Two), Eve (Two).
        newMember(two, QStringLiteral("TM-EVE"), QStringLiteral("Eve Two"), at(9), TeamMemberRole::HiringManager);
        TeamMember *carol = newMember(zero, QStringLiteral("TM-CAROL"), QStringLiteral("Carol Zero"), at(6));
        newMember(two, QStringLiteral("TM-DAN"), QStringLiteral("Dan Two"), at(7), TeamMemberRole::Interviewer);
        newMember(bobs, QStringLiteral("TM-BOBS"), QStringLiteral("Frank Bob"), at(6));

        JobPosting *platform = newPosting(ada, zero, QStringLiteral("JP-PLATFORM"), QStringLiteral("Platform Engineer"), at(11));
        JobPosting *archivist = newPosting(ada, nullptr, QStringLiteral("JP-ARCHIVIST"), QStringLiteral("Archivist"), at(10));
        archivist->setIsActive(false);
        archivist->setDepartment(QStringLiteral("Records"));
        JobPosting *bobsRole = newPosting(bob, nullptr, QStringLiteral("JP-BOB"), QStringLiteral("Bob's Role"), at(10));
        JobPosting *bobsOrgRole = newPosting(bob, bobs, QStringLiteral("JP-BOBORG"), QStringLiteral("Bob Org Role"), at(12));

        InterviewFolder *screens = newFolder(ada, zero, QStringLiteral("F-SCREENS"), QStringLiteral("Screens"), at(13));
        newFolder(ada, nullptr, QStringLiteral("F-LOOSE"), QStringLiteral("Loose"), at(12), at(20));
        newFolder(bob, nullptr, QStringLiteral("F-BOB"), QStringLiteral("Bob's Folder"), at(12));

        Candidate *twice = newCandidate(platform, QStringLiteral("C-TWICE"), QStringLiteral("Reached Twice"), at(30));
        twice->setAssignedTo(carol);
        twice->setExtractedSkills({QStringLiteral("Go"), QStringLiteral("Kubernetes")});
        twice->setMatchScore(0);
        for (const auto &[hour, title] : {std::pair{10, "Ten"}, std::pair{9, "Nine"}, std::pair{11, "Eleven"},
                                          std::pair{9, "Nine again"}}) {
            context().insert(new CandidateTimelineEvent({.candidate = twice, .kind = CandidateTimelineEvent::Kind::NoteAdded,
                                                         .title = QString::fromLatin1(title), .aiSummary = std::nullopt,
                                                         .metadata = std::nullopt, .occurredAt = at(24 + hour)}));
        }
        Candidate *bobsApplicant = newCandidate(bobsRole, QStringLiteral("C-BOBS"), QStringLiteral("Bob's Applicant"), at(31));
        Candidate *onlyInterviewed = newCandidate(nullptr, QStringLiteral("C-ONLY"), QStringLiteral("Only Interviewed"), at(29));
        // Same sync id and the same time: both are written, the one reached first first.
        newCandidate(archivist, QStringLiteral("C-TWIN"), QStringLiteral("Twin A"), at(32));
        newCandidate(archivist, QStringLiteral("C-TWIN"), QStringLiteral("Twin B"), at(32));
        Candidate *heldInBobs = newCandidate(nullptr, QStringLiteral("C-HELD"), QStringLiteral("Held In Bob's Org"), at(33));
        newCandidate(nullptr, QStringLiteral("C-NOBODY"), QStringLiteral("Nobody's"), at(28));
        newCandidate(bobsOrgRole, QStringLiteral("C-BOBORG"), QStringLiteral("Bob Org Applicant"), at(28));

        Interview *first = newInterviewOf(ada, QStringLiteral("I-FIRST"), QStringLiteral("First"), at(40), zero, twice);
        first->setJobPosting(platform);
        first->setFolder(screens);
        newInterviewOf(ada, QStringLiteral("I-SECOND"), QStringLiteral("Second"), at(41), nullptr, twice, true);
        newInterviewOf(ada, QStringLiteral("I-BOBS-APPLICANT"), QStringLiteral("Bob's applicant"), at(42), nullptr, bobsApplicant);
        Interview *only = newInterviewOf(ada, QStringLiteral("I-ONLY"), QStringLiteral("Only"), at(39), nullptr, onlyInterviewed);
        newSegment(only, 5000, 6000, QStringLiteral("Third"));
        newSegment(only, 1000, 2000, QStringLiteral("First"));
        newSegment(only, 3000, std::nullopt, QStringLiteral("Second"));
        newInterviewOf(ada, QStringLiteral("I-IN-BOBS"), QStringLiteral("In Bob's org"), at(43), bobs, heldInBobs, true);

        Interview *bobsArchived = newInterviewOf(bob, QStringLiteral("I-BOB-ARCHIVED"), QStringLiteral("Bob archived"), at(40), nullptr,
                                                 bobsApplicant, true);
        newSegment(bobsArchived, 0, 1000, QStringLiteral("Bob's words"));
        newInterviewOf(bob, QStringLiteral("I-BOB"), QStringLiteral("Bob active"), at(41));

        newConsent(ada, at(2));
        newConsent(ada, at(1, 30));
        newConsent(bob, at(2));
        context().save();
    }

    /// @return the numbers that the sqlite3 program prints for each of @p queries on the
    /// store, one run of the program for all of them.
    [[nodiscard]] QList<qint64> sqliteCounts(const QStringList &queries) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), storePath()});
        p.write((queries.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "sqlite3 failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        QList<qint64> out;
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            bool ok = false;
            out.append(line.trimmed().toLongLong(&ok));
            if (!ok)
                ADD_FAILURE() << "sqlite3 printed " << line.toStdString();
        }
        if (out.size() != queries.size())
            ADD_FAILURE() << "sqlite3 answered " << out.size() << " of " << queries.size() << " queries";
        return out;
    }
    [[nodiscard]] qint64 sqliteCount(const QString &sql) const
    {
        const QList<qint64> n = sqliteCounts({sql});
        return n.isEmpty() ? -1 : n.first();
    }

    template<typename T>
    [[nodiscard]] T *bySyncID(const QString &syncID)
    {
        for (T *record : context().fetch<T>()) {
            if (record->syncID() == syncID)
                return record;
        }
        return nullptr;
    }
    [[nodiscard]] User *userByToken(const QString &token)
    {
        for (User *u : context().fetch<User>()) {
            if (u->tokenIdentifier() == token)
                return u;
        }
        return nullptr;
    }

    User *ada = nullptr;
    User *bob = nullptr;
};
