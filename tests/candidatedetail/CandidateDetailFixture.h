// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"

#include "CandidateDetailModel.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/WorkspaceScope.h"

#include <QCoreApplication>

#include <memory>

/// A store with two organizations, a role in each and a second role in the first, and the
/// detail sheet's model made for a candidate as the workspace of the first organization
/// would make it.
class CandidateDetailFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        acme = organization(QStringLiteral("Acme"));
        globex = organization(QStringLiteral("Globex"));
        backend = role(acme, QStringLiteral("Backend Engineer"), {QStringLiteral("Go"), QStringLiteral("SQL")});
        data = role(acme, QStringLiteral("Data Engineer"), {QStringLiteral("Python")});
        foreign = role(globex, QStringLiteral("Globex Analyst"), {QStringLiteral("Excel")});
    }

    Organization *organization(const QString &name)
    {
        Organization::Fields f;
        f.name = name;
        f.createdAt = time.now();
        return context().insert(new Organization(f));
    }
    TeamMember *member(Organization *org, const QString &name, double hue = 0.3)
    {
        TeamMember::Fields f;
        f.organization = org;
        f.name = name;
        f.email = name.toLower() + QStringLiteral("@example.com");
        f.colorHue = hue;
        f.createdAt = time.now();
        return context().insert(new TeamMember(f));
    }
    JobPosting *role(Organization *org, const QString &title, const QStringList &mustHave)
    {
        JobPosting::Fields f;
        f.title = title;
        f.mustHaveSkills = mustHave;
        f.createdAt = time.now();
        auto *p = context().insert(new JobPosting(f));
        p->setOrganization(org);
        return p;
    }
    Candidate *candidate(JobPosting *posting, const QString &name = QStringLiteral("Grace Hopper"),
                         PipelineStatus status = PipelineStatus::New)
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = posting;
        f.status = status;
        f.addedAt = time.now();
        return context().insert(new Candidate(f));
    }
    static MatchResult match(const QList<SkillMatch> &skills, MatchResult::Recommendation r = MatchResult::Recommendation::GoodMatch)
    {
        MatchResult m;
        m.overallScore = 80;
        m.skillMatches = skills;
        m.summary = QStringLiteral("Strong backend record.");
        m.recommendation = r;
        return m;
    }
    static SkillMatch skill(const QString &name, double confidence, bool found = true)
    {
        return SkillMatch{name, found, confidence, std::nullopt, std::nullopt};
    }
    CandidateTimelineEvent *event(Candidate *c, CandidateTimelineEvent::Kind kind, const QString &title, qint64 minutesAgo)
    {
        CandidateTimelineEvent::Fields f;
        f.candidate = c;
        f.kind = kind;
        f.title = title;
        f.occurredAt = time.now().addSecs(-60 * minutesAgo);
        return context().insert(new CandidateTimelineEvent(f));
    }

    /// The presenter of the first organization's workspace; `opened` records each child sheet asked for.
    CandidateDetailModel::Presenter presenter(bool everySheet = true)
    {
        CandidateDetailModel::Presenter p;
        p.workspacePostings = [this] {
            return WorkspaceScope::of(acme, nullptr).filter(context().fetch<JobPosting>());
        };
        p.canOpen = [everySheet](CandidateDetailModel::ChildSheet) { return everySheet; };
        p.open = [this](CandidateDetailModel::ChildSheet sheet, Candidate *) { opened.append(sheet); };
        return p;
    }
    std::unique_ptr<CandidateDetailModel> sheet(Candidate *c, bool everySheet = true)
    {
        return std::make_unique<CandidateDetailModel>(c, presenter(everySheet));
    }
    /// Lets the store announce this turn's changes.
    static void settle() { QCoreApplication::processEvents(); }

    Organization *acme = nullptr;
    Organization *globex = nullptr;
    JobPosting *backend = nullptr;
    JobPosting *data = nullptr;
    JobPosting *foreign = nullptr;
    QList<CandidateDetailModel::ChildSheet> opened;
};
