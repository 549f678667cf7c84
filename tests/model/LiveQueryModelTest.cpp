// SPDX-License-Identifier: MIT
#include "StoreFixture.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/LiveQueryModel.h"
#include "model/Organization.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

namespace {

// Checks that a LiveQueryModel stays equal to its query while records change, and that it gets
// there through row signals without a model reset. Tests change records in the context, run the
// event loop once with processEvents(), and then compare the model's rows and the recorded
// signals. Until the loop runs, the model still shows its earlier rows, so changes made before
// that call belong to one turn. Related records and sort keys read through them are covered as
// well. A QAbstractItemModelTester in fatal mode watches the models that the helpers build.
class LiveQuery : public StoreFixture
{
protected:
    /// Interviews that are not archived, by candidate name.
    LiveQueryModel *makeModel()
    {
        FetchDescriptor<Interview> d;
        d.predicate = [](const Interview &i) { return !i.isArchived(); };
        d.sortBy = [](const Interview &a, const Interview &b) { return a.candidateName() < b.candidateName(); };
        // m_owner outlives the test body, so the model is still there when the fixture is torn
        // down.
        auto *model = LiveQueryModel::create(context(), d, &m_owner);
        // Assigning a new tester destroys the previous one, so m_tester watches the model made
        // last.
        m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        return model;
    }
    QStringList names(const LiveQueryModel *model) const
    {
        // The cast to Interview holds because the models passed in here query interviews. A record
        // without a name appears as an empty string, not as a missing row.
        QStringList out;
        for (PersistentModel *m : model->records())
            out.append(static_cast<Interview *>(m)->candidateName().value_or(QString()));
        return out;
    }

    // Members are destroyed in reverse order, so the tester goes before m_owner, and both go
    // before the store held by the base class.
    QObject m_owner;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(LiveQuery, AppliesChangesAsInsertsMovesAndRemovalsNeverAReset)
{
    Interview *bea = newInterview(QStringLiteral("Bea"));
    Interview *dan = newInterview(QStringLiteral("Dan"));
    // The first fetch now reads from the reopened store. The bea and dan pointers from before are
    // not used again; both are taken anew from the model below.
    reopen();
    LiveQueryModel *model = makeModel();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Bea"), QStringLiteral("Dan")}));

    // The spies are attached after the model was built, so filling it initially is not counted.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    newInterview(QStringLiteral("Cal"));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Bea"), QStringLiteral("Cal"), QStringLiteral("Dan")}));
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row: Cal goes in at row 1, between Bea and Dan.
    EXPECT_EQ(inserted.first().at(1).toInt(), 1);

    bea = static_cast<Interview *>(model->recordAt(0));
    bea->setCandidateName(QStringLiteral("Zoe")); // moves to the end
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Cal"), QStringLiteral("Dan"), QStringLiteral("Zoe")}));
    // One changed sort key is one move, not a removal followed by an insertion, which would cost a
    // view its selection on that row.
    EXPECT_EQ(moved.size(), 1);

    dan = static_cast<Interview *>(model->recordAt(1));
    dan->setTitle(QStringLiteral("renamed, same place"));
    QCoreApplication::processEvents();
    EXPECT_EQ(moved.size(), 1);
    // Both edits so far have to be announced, the rename that moved a row and the title that did
    // not. It is a lower bound because a move may come with more than one dataChanged.
    EXPECT_GE(changed.size(), 2);

    dan->setIsArchived(true); // leaves the query
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Cal"), QStringLiteral("Zoe")}));
    EXPECT_EQ(removed.size(), 1);

    // A removal and an insertion now share one turn. Cal is deleted at row 0 while Dan returns,
    // which brings both totals to two.
    context().deleteRecord(model->recordAt(0));
    dan->setIsArchived(false); // comes back
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Dan"), QStringLiteral("Zoe")}));
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_TRUE(resets.isEmpty());
    // RecordRole hands out the record itself as a QObject, and it is the same object that left the
    // query and came back.
    EXPECT_EQ(model->data(model->index(0), LiveQueryModel::RecordRole).value<QObject *>(), dan);
}

TEST_F(LiveQuery, ManyChangesInOneTurnArriveAsOneChangeSet)
{
    // The model starts on an empty store, so its 30 rows have to come from the change notice
    // alone.
    LiveQueryModel *model = makeModel();
    QSignalSpy changes(&context(), &ModelContext::didChange);
    // Names are padded to two digits so that text order equals number order; without padding N10
    // would sort before N2.
    for (int i = 0; i < 30; ++i)
        newInterview(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
    context().deleteRecord(model->recordAt(0)); // nothing there yet: a no-op
    QCoreApplication::processEvents();
    // All 30 insertions share one notice because the event loop did not run between them.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model->count(), 30);
    EXPECT_EQ(names(model).first(), QStringLiteral("N00"));
}

// One case of sort keys changing together. The names in before must already be in text order,
// since the test inserts them and first checks that the model shows that very order.
struct Reordering
{
    // Becomes the suffix of the test name, so it may hold letters and digits but no spaces.
    const char *name;
    QStringList before;
    QList<std::pair<int, QString>> renames; ///< row, new candidate name; all in one turn
    QStringList after;
};

class LiveQueryReordering : public LiveQuery, public ::testing::WithParamInterface<Reordering>
{
};

TEST_P(LiveQueryReordering, SortKeysChangingTogetherEndInOrderThroughMovesAlone)
{
    const Reordering &c = GetParam();
    for (const QString &name : c.before)
        newInterview(name);
    LiveQueryModel *model = makeModel();
    ASSERT_EQ(names(model), c.before);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);

    // The records are looked up before the first rename, so that each row number refers to the
    // starting order whatever the model does with the later changes.
    QList<Interview *> renamed;
    for (const auto &[row, name] : c.renames)
        renamed.append(static_cast<Interview *>(model->recordAt(row)));
    for (qsizetype i = 0; i < renamed.size(); ++i)
        renamed.at(i)->setCandidateName(c.renames.at(i).second);
    QCoreApplication::processEvents();

    EXPECT_EQ(names(model), c.after);
    EXPECT_TRUE(resets.isEmpty());
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
    // The bound keeps the model from shuffling rows that did not change: two renames among five
    // rows allow at most two moves.
    EXPECT_LE(moved.size(), c.renames.size()) << "no more moves than records that changed";
}

// Names compare as text, so "9" sorts before "95" and "4b" falls between "4" and "5". In
// NeighboursSwap row 1 goes from "2" to "4b" and row 3 from "4" to "2b", so the two change places
// around the untouched "3".
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveQueryReordering,
    ::testing::Values(
        Reordering{"TwoMoveDown",
                   {"1", "2", "3", "4", "5"},
                   {{1, "9"}, {3, "95"}},
                   {"1", "3", "5", "9", "95"}},
        Reordering{"TwoCross",
                   {"1", "2", "3", "4", "5"},
                   {{0, "6"}, {4, "0"}},
                   {"0", "2", "3", "4", "6"}},
        Reordering{"NeighboursSwap",
                   {"1", "2", "3", "4", "5"},
                   {{1, "4b"}, {3, "2b"}},
                   {"1", "2b", "3", "4b", "5"}},
        Reordering{"AllReversed",
                   {"a", "b", "c", "d"},
                   {{0, "z"}, {1, "y"}, {2, "x"}, {3, "w"}},
                   {"w", "x", "y", "z"}}),
    [](const ::testing::TestParamInfo<Reordering> &info) { return std::string(info.param.name); });

// Many changes of every kind in one turn, over and over: a view that follows the model's
// signals alone (as a list view does) ends with the model's rows, in the sort order, and the
// model never resets. Seeded, so that a failure is found again.
TEST_F(LiveQuery, AViewFollowingTheSignalsAloneKeepsTheRowsThroughManyChangesAtOnce)
{
    QRandomGenerator random(0x11FE);
    // Two records may draw the same name. That does no harm, because the checks compare names and
    // equal names look alike in either order.
    const auto randomName = [&random] {
        QString name;
        for (int i = 0; i < 3; ++i)
            name.append(QChar(u'a' + random.bounded(26)));
        return name;
    };
    for (int i = 0; i < 150; ++i)
        newInterview(randomName());
    LiveQueryModel *model = makeModel();

    const auto nameAt = [model](int row) {
        return static_cast<Interview *>(model->recordAt(row))->candidateName().value_or(QString());
    };
    // The copy is taken once. From here on it changes in the handlers alone, so a signal with a
    // wrong row or a missing signal leaves it different from the model.
    QStringList view = names(model);
    // The handlers read names from the model while the signal is being delivered. The model's rows
    // must therefore match each signal at that moment, not just at the end of the turn. Going
    // upward from first keeps each insertion index valid.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [&](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            view.insert(row, nameAt(row));
    });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                     [&](const QModelIndex &, int first, int last) { view.remove(first, last - first + 1); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                     [&](const QModelIndex &, int start, int end, const QModelIndex &, int destination) {
                         // The block is copied before it is removed, since its names are needed
                         // for the insertion afterwards.
                         const QStringList block = view.mid(start, end - start + 1);
                         view.remove(start, block.size());
                         // Qt counts the destination in rows as they were before the move. Moving
                         // row 1 to destination 4 takes one row out from above it, so the block
                         // goes in at 4 - 1 = 3. A move upward needs no correction, because the
                         // rows above the block have not shifted.
                         const int at = destination > start ? destination - int(block.size()) : destination;
                         for (qsizetype i = 0; i < block.size(); ++i)
                             view.insert(at + i, block.at(i));
                     });
    // A renamed record can be moved under its old or new name; this handler brings the copied text
    // up to date wherever the model announces a change.
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         for (int row = from.row(); row <= to.row(); ++row)
                             view[row] = nameAt(row);
                     });
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    // Archived interviews stay in this list after they leave the model, which is what allows a
    // later draw to bring them back. Nothing is deleted in this test, so the pointers remain
    // usable.
    QList<Interview *> all;
    for (PersistentModel *m : model->records())
        all.append(static_cast<Interview *>(m));
    for (int round = 0; round < 25; ++round) {
        // Renamed (so moved), archived (so gone), brought back, and new, all in one turn.
        for (int i = 0; i < 20; ++i)
            all.at(random.bounded(all.size()))->setCandidateName(randomName());
        // The draws are independent, so one record can be renamed, archived and restored within a
        // single turn. The model has to reflect the final state, not each step in between.
        for (int i = 0; i < 8; ++i)
            all.at(random.bounded(all.size()))->setIsArchived(true);
        for (int i = 0; i < 8; ++i)
            all.at(random.bounded(all.size()))->setIsArchived(false);
        for (int i = 0; i < 3; ++i)
            all.append(newInterview(randomName()));
        QCoreApplication::processEvents();
        // Stopping at the first mismatch matters, because the view would carry the error into all
        // later rounds.
        ASSERT_EQ(view, names(model)) << "round " << round;
        // Agreement between view and model is not enough, as both could be in the wrong order; so
        // the model's names are also compared with a sorted copy.
        QStringList sorted = names(model);
        std::stable_sort(sorted.begin(), sorted.end());
        ASSERT_EQ(names(model), sorted) << "round " << round;
    }
    EXPECT_TRUE(resets.isEmpty());
}

// A query ordered by one number per record (the workspace's lists: newest first) puts its
// rows where the same order written as a comparison puts them, ties and dates never set
// included, when it is made and after many dates change in one turn; so does a fetch.
TEST_F(LiveQuery, AnOrderByKeyKeepsTheRowsOfTheSameOrderByComparison)
{
    QRandomGenerator random(0x5EED);
    const QDateTime start = time.now();
    // Few distinct dates, so that many rows tie; a fifth never scheduled.
    const auto randomDate = [&]() -> std::optional<QDateTime> {
        // Picks 0 and 1 of the ten give no date, and picks 2 to 9 give eight distinct days, so 120
        // interviews share very few sort values.
        const int pick = random.bounded(10);
        return pick < 2 ? std::nullopt : std::optional(start.addDays(pick));
    };
    QList<Interview *> all;
    for (int i = 0; i < 120; ++i) {
        all.append(newInterview(QStringLiteral("N%1").arg(i)));
        all.last()->setScheduledAt(randomDate());
    }
    QCoreApplication::processEvents();
    // A missing date turns into an invalid QDateTime, which both orderings below must place after
    // the valid ones.
    const auto when = [](const Interview &i) { return i.scheduledAt().value_or(QDateTime()); };
    FetchDescriptor<Interview> byKey;
    byKey.sortByKey([when](const Interview &i) { return newestFirst(when(i)); });
    FetchDescriptor<Interview> byComparison;
    // Two missing dates compare false in both directions, as do two equal ones. They count as
    // ties, which a strict ordering for sorting requires.
    byComparison.sortBy = [when](const Interview &a, const Interview &b) {
        // Later first; a date never set after every date.
        return when(a).isValid() && (!when(b).isValid() || when(a) > when(b));
    };
    LiveQueryModel *keyed = LiveQueryModel::create(context(), byKey, &m_owner);
    // These models are not built by makeModel(), so the keyed one gets a tester of its own.
    QAbstractItemModelTester tester(keyed, QAbstractItemModelTester::FailureReportingMode::Fatal);
    LiveQueryModel *compared = LiveQueryModel::create(context(), byComparison, &m_owner);
    QSignalSpy resets(keyed, &QAbstractItemModel::modelReset);
    QSignalSpy moved(keyed, &QAbstractItemModel::rowsMoved);
    // Rows are compared by record id and not by date, since tied rows in a different order would
    // show the same dates. The lambda is generic because the model yields PersistentModel pointers
    // and a fetch yields Interview pointers.
    const auto ids = [](const auto &records) {
        QStringList out;
        for (const auto *m : records)
            out.append(m->persistentModelID().toString());
        return out;
    };

    // The comparison comes before the round's changes, so round 0 checks both models as created
    // and each later round checks the batch before it.
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(ids(keyed->records()), ids(compared->records())) << "round " << round;
        ASSERT_EQ(ids(context().fetch(byKey)), ids(context().fetch(byComparison))) << "round " << round;
        for (int i = 0; i < 15; ++i)
            all.at(random.bounded(all.size()))->setScheduledAt(randomDate());
        QCoreApplication::processEvents();
    }
    // Shows that the dates really reordered rows in the keyed model, so the equal lists above were
    // not equal for want of change.
    EXPECT_FALSE(moved.isEmpty());
    EXPECT_TRUE(resets.isEmpty());
}

/// Candidates and what the workspace-scoped lists filter them by.
class LiveQueryAcrossRelationships : public LiveQuery
{
protected:
    Organization *newOrganization(const QString &name)
    {
        return context().insert(new Organization({.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                  .name = name, .iconName = QStringLiteral("building.2.fill"),
                                                  .colorHue = 0.5, .createdAt = time.now()}));
    }
    Candidate *newCandidate(const QString &name)
    {
        return context().insert(new Candidate({.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                               .name = name, .addedAt = time.now()}));
    }
    JobPosting *newPosting(const QString &title)
    {
        return context().insert(new JobPosting({.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                .title = title, .roleDescription = QStringLiteral("Build things"),
                                                .createdAt = time.now()}));
    }
    // Lists the candidates visible in one organization. Without a comparator the order is left to
    // the query, so callers that pass none should not rely on row positions among several rows.
    LiveQueryModel *scopedCandidates(const Organization *org, std::function<bool(const Candidate &, const Candidate &)> sortBy = {})
    {
        FetchDescriptor<Candidate> d;
        // The id is copied into the predicate, which runs again on later changes and so does not
        // depend on the org pointer staying valid.
        d.predicate = [id = org->persistentModelID()](const Candidate &c) { return c.isVisible(id, std::nullopt); };
        d.sortBy = std::move(sortBy);
        auto *model = LiveQueryModel::create(context(), d, &m_owner);
        m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        return model;
    }
};

TEST_F(LiveQueryAcrossRelationships, ARelatedRecordChangingBringsRowsInAndOutInPlace)
{
    Organization *org = newOrganization(QStringLiteral("Acme"));
    Candidate *grace = newCandidate(QStringLiteral("Grace"));
    Interview *interview = newInterview(QStringLiteral("Grace"));
    // Grace has an interview but no posting, and Alan has a posting but no interview, so each
    // reaches the organization by a different path.
    interview->setCandidate(grace);
    Candidate *alan = newCandidate(QStringLiteral("Alan"));
    JobPosting *posting = newPosting(QStringLiteral("Engineer"));
    alan->setJobPosting(posting);
    reopen();
    // The records are fetched again after reopen(), and each type has exactly one record at this
    // point, so first() is unambiguous.
    org = context().fetch<Organization>().first();
    interview = context().fetch<Interview>().first();
    posting = context().fetch<JobPosting>().first();

    LiveQueryModel *model = scopedCandidates(org);
    // Neither the interview nor the posting belongs to the organization yet, so both candidates
    // start outside the query.
    ASSERT_EQ(model->count(), 0);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    // Only the interview changes: the candidate without a posting is seen through it.
    interview->setOrganization(org);
    QCoreApplication::processEvents();
    ASSERT_EQ(model->count(), 1);
    EXPECT_EQ(static_cast<Candidate *>(model->recordAt(0))->name(), QStringLiteral("Grace"));
    EXPECT_EQ(inserted.size(), 1);

    // Only the posting changes: the candidate with a posting is seen through it.
    posting->setOrganization(org);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->count(), 2);
    EXPECT_EQ(inserted.size(), 2);

    // The interview moves to another workspace, then goes altogether.
    interview->setOrganization(newOrganization(QStringLiteral("Other")));
    QCoreApplication::processEvents();
    // Alan remains because his path through the posting was not touched.
    ASSERT_EQ(model->count(), 1);
    EXPECT_EQ(static_cast<Candidate *>(model->recordAt(0))->name(), QStringLiteral("Alan"));
    interview->setOrganization(org);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->count(), 2);
    // Deleting the link must have the same effect as redirecting it: Grace leaves for the second
    // time, which accounts for the two removals counted below.
    context().deleteRecord(interview);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->count(), 1);
    EXPECT_EQ(removed.size(), 2);
    EXPECT_TRUE(resets.isEmpty());
}

TEST_F(LiveQueryAcrossRelationships, ASortKeyReadThroughARelationshipMovesTheRow)
{
    Organization *org = newOrganization(QStringLiteral("Acme"));
    const QStringList titles{QStringLiteral("Analyst"), QStringLiteral("Designer"), QStringLiteral("Engineer")};
    QList<JobPosting *> postings;
    for (const QString &title : titles) {
        JobPosting *posting = newPosting(title);
        posting->setOrganization(org);
        // Each candidate carries the original title in its own name, so a row can still be
        // recognised after its posting is renamed.
        newCandidate(QStringLiteral("For ") + title)->setJobPosting(posting);
        postings.append(posting);
    }
    // The comparator follows jobPosting() without a null check, so each candidate in the query
    // must have a posting, as the loop above arranges.
    LiveQueryModel *model = scopedCandidates(org, [](const Candidate &a, const Candidate &b) {
        return a.jobPosting()->title() < b.jobPosting()->title();
    });
    const auto order = [model] {
        QStringList out;
        for (PersistentModel *m : model->records())
            out.append(static_cast<Candidate *>(m)->name());
        return out;
    };
    ASSERT_EQ(order(), (QStringList{QStringLiteral("For Analyst"), QStringLiteral("For Designer"), QStringLiteral("For Engineer")}));
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);

    // The posting changes and the candidate does not. Its key goes from Analyst to Writer, the
    // largest of the three, so the first row goes to the end in one move.
    postings.first()->setTitle(QStringLiteral("Writer"));
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("For Designer"), QStringLiteral("For Engineer"), QStringLiteral("For Analyst")}));
    EXPECT_EQ(moved.size(), 1);
}

// A role's candidates read the role to know their workspace. A change of the role that keeps
// them (its description, its calibration) announces none of them as changed: only the
// candidate that changed itself. A key read through the role still moves the rows, and the
// role leaving the workspace still takes them along.
TEST_F(LiveQueryAcrossRelationships, ARelatedRecordChangingAnnouncesOnlyTheRowsThatChangedThemselves)
{
    Organization *org = newOrganization(QStringLiteral("Acme"));
    JobPosting *early = newPosting(QStringLiteral("Analyst"));
    JobPosting *late = newPosting(QStringLiteral("Engineer"));
    early->setOrganization(org);
    late->setOrganization(org);
    // The clock stands still during setup, so the two roles need an explicit gap: late is 60 s
    // newer than early.
    late->setCreatedAt(early->createdAt().addSecs(60));
    QList<Candidate *> people;
    for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cy")}) {
        people.append(newCandidate(name));
        people.last()->setJobPosting(early);
    }
    people.append(newCandidate(QStringLiteral("Dee")));
    people.last()->setJobPosting(late);
    // Delivers the setup's changes before the model exists, so they cannot appear among the
    // announcements collected below.
    QCoreApplication::processEvents();
    // Newest role first, through a key read from the candidate's role.
    FetchDescriptor<Candidate> d;
    d.predicate = [id = org->persistentModelID()](const Candidate &c) { return c.isVisible(id, std::nullopt); };
    // Keys sort in ascending order, so the negated time puts the newer role first. Ann, Ben and Cy
    // share one role and therefore one key, and the expected order keeps them as they were
    // created.
    d.sortByKey([](const Candidate &c) { return -c.jobPosting()->createdAt().toMSecsSinceEpoch(); });
    auto *model = LiveQueryModel::create(context(), d, &m_owner);
    m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto order = [model] {
        QStringList out;
        for (PersistentModel *m : model->records())
            out.append(static_cast<Candidate *>(m)->name());
        return out;
    };
    ASSERT_EQ(order(), (QStringList{"Dee", "Ann", "Ben", "Cy"}));
    // Rows are collected one by one from each range, so a range that is too wide shows up as extra
    // numbers and not as a single signal.
    QList<int> announced;
    QObject::connect(model, &QAbstractItemModel::dataChanged, model, [&](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row(); ++row)
            announced.append(row);
    });
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    early->setRoleDescription(QStringLiteral("Reads the numbers"));
    early->setCalibrationData(QByteArrayLiteral("{}"));
    people.at(1)->setName(QStringLiteral("Bea"));
    QCoreApplication::processEvents();
    // The rows are Dee 0, Ann 1, Ben 2 and Cy 3, so row 2 is the renamed candidate. Ann and Cy
    // share the edited role and must stay silent.
    EXPECT_EQ(announced, QList<int>{2});
    EXPECT_EQ(moved.size(), 0);

    announced.clear();
    // Early goes from 60 s older than late to 60 s newer, so its three candidates now belong ahead
    // of Dee.
    early->setCreatedAt(late->createdAt().addSecs(60));
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (QStringList{"Ann", "Bea", "Cy", "Dee"}));
    // The number of moves is left open: taking Dee to the end or lifting the other three gives the
    // same order.
    EXPECT_GE(moved.size(), 1);
    EXPECT_TRUE(announced.isEmpty());

    early->setOrganization(newOrganization(QStringLiteral("Other")));
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), QStringList{"Dee"});
    // The three departing candidates occupy rows 0 to 2, so they leave as one contiguous range in
    // a single signal.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_TRUE(announced.isEmpty());
}

} // namespace
