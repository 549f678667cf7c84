// SPDX-License-Identifier: MIT
// velq: no-unity (file-local names of its own beside the other benchmarks' batches)
// The review queue with 500 new candidates and 100 active roles: one evaluation of the page
// (every card with its badges, best other role and reassign choices; goal: under 16 ms).
// A skill row's connections popover over 5,000 candidates: the strong candidates and the
// requiring roles made as the popover opens (goal: under 16 ms).
#include "ReviewQueueModel.h"
#include "ScopedRecordLists.h"
#include "SkillRowModel.h"
#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/MatchResult.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

/// The sign-in service with its account set directly, as a finished sign-in leaves it.
class ReviewSignedIn : public AuthService
{
public:
    using AuthService::setActiveOrganization;
    using AuthService::setCurrentUser;
};

const QStringList kSkills = {
    QStringLiteral("Go"), QStringLiteral("SQL"), QStringLiteral("Python"), QStringLiteral("Kubernetes"),
    QStringLiteral("React"), QStringLiteral("TypeScript"), QStringLiteral("Rust"), QStringLiteral("AWS"),
    QStringLiteral("Terraform"), QStringLiteral("Kafka"), QStringLiteral("Spark"), QStringLiteral("gRPC"),
    QStringLiteral("GraphQL"), QStringLiteral("Swift"), QStringLiteral("Java"), QStringLiteral("C++"),
};

QByteArray jsonList(const QStringList &list)
{
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

/// A signed-in workspace of @p candidates new candidates (eight skills each, with their
/// match) and @p postings active roles (three must-have and two nice-to-have skills each).
struct ReviewWorkspace
{
    ReviewWorkspace(int candidates, int postings)
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        ModelContext &context = container->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto *user = context.insert(new User({.tokenIdentifier = QStringLiteral("user_bench"),
                                              .email = QStringLiteral("bench@example.com"), .createdAt = now.addDays(-900)}));
        auto *org = context.insert(new Organization({.user = user, .name = QStringLiteral("Acme"),
                                                     .iconName = QStringLiteral("building.2.fill"), .createdAt = now.addDays(-900)}));
        QList<JobPosting *> roles;
        for (int p = 0; p < postings; ++p) {
            auto *role = context.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(p),
                                                        .department = QStringLiteral("Engineering"),
                                                        .roleDescription = QStringLiteral("Builds things"),
                                                        .createdAt = now.addSecs(-3600LL * p)}));
            role->setOrganization(org);
            QStringList must, nice;
            for (int k = 0; k < 3; ++k)
                must.append(kSkills.at((p + 5 * k) % kSkills.size()).toLower());
            for (int k = 0; k < 2; ++k)
                nice.append(kSkills.at((p * 3 + k + 1) % kSkills.size()));
            role->setMustHaveSkillsData(jsonList(must));
            role->setNiceToHaveSkillsData(jsonList(nice));
            roles.append(role);
        }
        for (int n = 0; n < candidates; ++n) {
            auto *c = context.insert(new Candidate({.jobPosting = roles.isEmpty() ? nullptr : roles.at(n % roles.size()),
                                                    .name = QStringLiteral("Candidate %1").arg(n),
                                                    .addedAt = now.addSecs(-60LL * n)}));
            c->setExtractedRole(QStringLiteral("Engineer"));
            c->setExtractedSummary(QStringLiteral("Ships reliable services and mentors the team."));
            c->setEmail(QStringLiteral("c%1@example.com").arg(n));
            QStringList skills;
            MatchResult match;
            match.overallScore = n % 101;
            for (int k = 0; k < 8; ++k) {
                const QString skill = kSkills.at((n + 3 * k) % kSkills.size());
                skills.append(skill);
                match.skillMatches.append(SkillMatch{skill, (n + k) % 5 != 0, double((n * 7 + k * 13) % 100) / 100.0,
                                                     QStringLiteral("Mentioned in the résumé"), std::nullopt});
            }
            c->setExtractedSkills(skills);
            c->setMatchDetails(match);
            c->setMatchScore(match.overallScore);
        }
        context.save();
        QCoreApplication::processEvents();
        auth.setCurrentUser(user);
        auth.setActiveOrganization(org);
        lists = std::make_unique<ScopedRecordLists>(context, auth);
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    ReviewSignedIn auth;
    std::unique_ptr<ScopedRecordLists> lists;
};

ReviewWorkspace &reviewWorkspace(int candidates, int postings)
{
    static std::map<std::pair<int, int>, std::unique_ptr<ReviewWorkspace>> made;
    auto &w = made[{candidates, postings}];
    if (!w)
        w = std::make_unique<ReviewWorkspace>(candidates, postings);
    return *w;
}

void BM_ReviewQueuePage(benchmark::State &state)
{
    ReviewWorkspace &w = reviewWorkspace(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        ReviewQueueModel queue(*w.lists, w.container->mainContext(), nullptr);
        benchmark::DoNotOptimize(queue.count());
    }
}
BENCHMARK(BM_ReviewQueuePage)->Args({500, 100})->Unit(benchmark::kMillisecond);

void BM_SkillRowPopover(benchmark::State &state)
{
    ReviewWorkspace &w = reviewWorkspace(int(state.range(0)), 100);
    SkillRowModel row;
    row.setLists(w.lists.get());
    row.setSkill(QStringLiteral("kubernetes"));
    row.setFound(true);
    row.setConfidence(0.8);
    row.setCandidateId(w.lists->candidates().first()->persistentModelID().toString());
    for (auto _ : state) {
        row.openPopover();
        benchmark::DoNotOptimize(row.strongCount());
        row.dismissPopover();
    }
}
BENCHMARK(BM_SkillRowPopover)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
