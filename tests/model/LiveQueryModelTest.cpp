// SPDX-License-Identifier: MIT
#include "StoreFixture.h"
#include "model/LiveQueryModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

class LiveQuery : public StoreFixture
{
protected:
    /// Interviews that are not archived, by candidate name.
    LiveQueryModel *makeModel()
    {
        FetchDescriptor<Interview> d;
        d.predicate = [](const Interview &i) { return !i.isArchived(); };
        d.sortBy = [](const Interview &a, const Interview &b) { return a.candidateName() < b.candidateName(); };
        auto *model = LiveQueryModel::create(context(), d, &m_owner);
        m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        return model;
    }
    QStringList names(const LiveQueryModel *model) const
    {
        QStringList out;
        for (PersistentModel *m : model->records())
            out.append(static_cast<Interview *>(m)->candidateName().value_or(QString()));
        return out;
    }

    QObject m_owner;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(LiveQuery, AppliesChangesAsInsertsMovesAndRemovalsNeverAReset)
{
    Interview *bea = newInterview(QStringLiteral("Bea"));
    Interview *dan = newInterview(QStringLiteral("Dan"));
    reopen();
    LiveQueryModel *model = makeModel();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Bea"), QStringLiteral("Dan")}));

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    newInterview(QStringLiteral("Cal"));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Bea"), QStringLiteral("Cal"), QStringLiteral("Dan")}));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 1);

    bea = static_cast<Interview *>(model->recordAt(0));
    bea->setCandidateName(QStringLiteral("Zoe")); // moves to the end
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Cal"), QStringLiteral("Dan"), QStringLiteral("Zoe")}));
    EXPECT_EQ(moved.size(), 1);

    dan = static_cast<Interview *>(model->recordAt(1));
    dan->setTitle(QStringLiteral("renamed, same place"));
    QCoreApplication::processEvents();
    EXPECT_EQ(moved.size(), 1);
    EXPECT_GE(changed.size(), 2);

    dan->setIsArchived(true); // leaves the query
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Cal"), QStringLiteral("Zoe")}));
    EXPECT_EQ(removed.size(), 1);

    context().deleteRecord(model->recordAt(0));
    dan->setIsArchived(false); // comes back
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), (QStringList{QStringLiteral("Dan"), QStringLiteral("Zoe")}));
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_TRUE(resets.isEmpty());
    EXPECT_EQ(model->data(model->index(0), LiveQueryModel::RecordRole).value<QObject *>(), dan);
}

TEST_F(LiveQuery, ManyChangesInOneTurnArriveAsOneChangeSet)
{
    LiveQueryModel *model = makeModel();
    QSignalSpy changes(&context(), &ModelContext::didChange);
    for (int i = 0; i < 30; ++i)
        newInterview(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
    context().deleteRecord(model->recordAt(0)); // nothing there yet: a no-op
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model->count(), 30);
    EXPECT_EQ(names(model).first(), QStringLiteral("N00"));
}

} // namespace
