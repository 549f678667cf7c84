// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"

#include "ScopedConfiguration.h"

#include "PipelineViewModel.h"
#include "ScopedRecordLists.h"
#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <memory>
#include <vector>

namespace PipelineTest {

/// The sign-in service with its account set as a finished sign-in leaves it.
class SignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

/// A store with Ada signed in to her organization "Acme", roles and candidates made to order,
/// the workspace's record lists, and no model key (scoring runs on the device).
class PipelineFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ada = context().insert(new User({.tokenIdentifier = QStringLiteral("user_ada"),
                                         .email = QStringLiteral("ada@example.com"), .createdAt = time.now()}));
        acme = organization(QStringLiteral("Acme"), ada);
        auth.setCurrentUser(ada);
        auth.setActiveOrganization(acme);
        lists = std::make_unique<ScopedRecordLists>(context(), auth);
    }
    void TearDown() override
    {
        testers.clear();
        page.reset();
        lists.reset();
        StoreFixture::TearDown();
    }

    Organization *organization(const QString &name, User *owner)
    {
        return context().insert(new Organization({.user = owner, .name = name,
                                                  .iconName = QStringLiteral("building.2.fill"),
                                                  .createdAt = time.now()}));
    }
    /// A role of @p org made @p minutesAgo minutes ago.
    JobPosting *role(const QString &title, Organization *org, int minutesAgo = 0, QStringList mustHave = {},
                     QStringList niceToHave = {})
    {
        JobPosting::Fields f;
        f.user = org ? org->user() : ada;
        f.title = title;
        f.department = QStringLiteral("Engineering");
        f.roleDescription = QStringLiteral("Builds the product.");
        f.mustHaveSkills = std::move(mustHave);
        f.niceToHaveSkills = std::move(niceToHave);
        f.createdAt = time.now().addSecs(-60LL * minutesAgo);
        auto *p = context().insert(new JobPosting(f));
        p->setOrganization(org);
        return p;
    }
    Candidate *candidate(const QString &name, JobPosting *role, std::optional<qint64> score = std::nullopt,
                         PipelineStatus status = PipelineStatus::New, int daysAgo = 0)
    {
        auto *c = context().insert(new Candidate({.jobPosting = role, .name = name, .status = status,
                                                  .addedAt = time.now().addDays(-daysAgo)}));
        c->setMatchScore(score);
        return c;
    }
    /// Lets the store announce its changes and the lists follow them.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    /// The page of @p posting, its lists checked by the model tester from the start.
    PipelineViewModel &open(JobPosting *posting)
    {
        settle();
        page = std::make_unique<PipelineViewModel>(context(), *lists, posting, translation);
        for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(page->candidates()),
                                      static_cast<QAbstractItemModel *>(page->moveTargets()),
                                      static_cast<QAbstractItemModel *>(page->funnel())})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(m, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return *page;
    }
    /// The names of the page's rows, top to bottom.
    [[nodiscard]] QStringList rowNames() const
    {
        QStringList out;
        for (const Candidate *c : page->candidates()->rows())
            out.append(c->name());
        return out;
    }
    [[nodiscard]] static QString idOf(const PersistentModel *record) { return record->persistentModelID().toString(); }

    TestSupport::ScopedConfiguration config;
    SignedIn auth;
    const AITranslationService translation{&time};
    User *ada = nullptr;
    Organization *acme = nullptr;
    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<PipelineViewModel> page;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

} // namespace PipelineTest
