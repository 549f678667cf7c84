// SPDX-License-Identifier: MIT
// A role's page on screen, offscreen, in English and Russian, light and dark: the empty
// page with its placeholders, and the full page with its figures, funnel and rows in each
// sort order.
#include "../app/ShellScreenDriver.h"
#include "PipelineFixture.h"

#include "Theme.h"

#include <QQuickItem>

namespace PipelineScreenTestFile {

using namespace PipelineTest;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

const QUrl kPage(QStringLiteral("qrc:/VELQ/Pipeline/PipelinePage.qml"));

struct Look
{
    const char *language;
    bool dark;
};

class PipelineScreen : public PipelineFixture, public ::testing::WithParamInterface<Look>
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        wasDark = Theme::instance().dark();
        Theme::instance().setDark(GetParam().dark);
    }
    void TearDown() override
    {
        Theme::instance().setDark(wasDark);
        PipelineFixture::TearDown();
    }
    [[nodiscard]] QString language() const { return QString::fromLatin1(GetParam().language); }
    [[nodiscard]] QString state(const char *name) const
    {
        return QStringLiteral("pipeline-%1-%2").arg(QString::fromLatin1(name),
                                                    GetParam().dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    /// The rows on screen, top to bottom, by their candidates' names.
    static QStringList shownRows(ScreenDriver &screen)
    {
        QList<QQuickItem *> rows;
        QList<QQuickItem *> pending{screen.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *i = pending.takeLast();
            if (!i->isVisible())
                continue;
            if (i->objectName().startsWith(QLatin1String("candidateRow:")))
                rows.append(i);
            pending.append(i->childItems());
        }
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QStringList out;
        for (QQuickItem *r : rows)
            out.append(r->objectName().mid(int(qstrlen("candidateRow:"))));
        return out;
    }
    /// Opens the menu of @p name's row with a right click. @return whether it opened.
    static bool openMenu(ScreenDriver &screen, const QString &name)
    {
        QQuickItem *row = screen.item(QStringLiteral("candidateRow:") + name);
        if (!row)
            return false;
        QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier,
                          row->mapToScene(QPointF(40, row->height() / 2)).toPoint());
        screen.settle();
        return screen.openPopup(QStringLiteral("candidateMenu")) != nullptr;
    }

    bool wasDark = false;
};

TEST_P(PipelineScreen, EmptyRoleShowsItsEmptyStateAndPlaceholders)
{
    InterfaceLanguage scope(language());
    JobPosting *r = role(QStringLiteral("Platform Engineer"), acme);
    r->setDepartment(QString());
    PipelineViewModel &p = open(r);
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kPage, {{QStringLiteral("page"), QVariant::fromValue(&p)}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_TRUE(screen.shows(QStringLiteral("pipelineEmptyState")));
    EXPECT_FALSE(screen.shows(QStringLiteral("candidateCountBadge")));
    EXPECT_FALSE(screen.shows(QStringLiteral("pipelineDepartment")));
    EXPECT_FALSE(screen.shows(QStringLiteral("compareButton")));
    EXPECT_FALSE(screen.shows(QStringLiteral("mustHaveGroup")));
    EXPECT_TRUE(screen.shows(QStringLiteral("pipelineSkills")));
    EXPECT_EQ(screen.text(QStringLiteral("figureCandidates")), QStringLiteral("0"));
    EXPECT_EQ(screen.text(QStringLiteral("figureAverage")), QStringLiteral("\u2014"));
    EXPECT_EQ(screen.text(QStringLiteral("figureTop")), QStringLiteral("\u2014"));
    // Five placeholder bars, each 15 % of its track.
    for (const char *s : {"new", "screening", "interviewed", "offered", "rejected"}) {
        EXPECT_FALSE(screen.shows(QStringLiteral("funnelBar:") + QLatin1String(s))) << s;
        QQuickItem *bar = screen.item(QStringLiteral("funnelPlaceholder:") + QLatin1String(s));
        ASSERT_NE(bar, nullptr) << s;
        EXPECT_NEAR(bar->width(), 0.15 * bar->parentItem()->width(), 0.01) << s;
        EXPECT_EQ(screen.text(QStringLiteral("funnelCount:") + QLatin1String(s)), QStringLiteral("0"));
    }
    screen.shoot(state("empty"), language());
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(PipelineScreen, FullRoleShowsItsFiguresFunnelAndSortedRows)
{
    InterfaceLanguage scope(language());
    const bool russian = language() == QLatin1String("ru");
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme, 0,
                         {QStringLiteral("Go"), QStringLiteral("PostgreSQL"), QStringLiteral("Distributed systems")},
                         {QStringLiteral("Kubernetes"), QStringLiteral("gRPC")});
    candidate(russian ? QStringLiteral("Анна Ли") : QStringLiteral("Ann Lee"), r, 88, PipelineStatus::Interviewed, 4);
    candidate(russian ? QStringLiteral("борис Ким") : QStringLiteral("ben Kim"), r, 64, PipelineStatus::Screening, 2);
    candidate(russian ? QStringLiteral("Яков Орлов") : QStringLiteral("Yuri Orlov"), r, std::nullopt,
              PipelineStatus::New, 1);
    candidate(russian ? QStringLiteral("Ёлка Ивлева") : QStringLiteral("Cara Diaz"), r, 72, PipelineStatus::New, 3);
    candidate(russian ? QStringLiteral("Вера Соколова") : QStringLiteral("Dev Patel"), r, 41, PipelineStatus::Rejected, 6);
    PipelineViewModel &p = open(r);
    const QStringList names = [&] {
        QStringList n;
        for (const Candidate *c : r->candidates())
            n.append(c->name());
        return n;
    }();
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kPage, {{QStringLiteral("page"), QVariant::fromValue(&p)}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_FALSE(screen.shows(QStringLiteral("pipelineEmptyState")));
    EXPECT_EQ(screen.text(QStringLiteral("countBadgeText")).isEmpty(), false);
    EXPECT_EQ(screen.text(QStringLiteral("figureCandidates")), QStringLiteral("5"));
    EXPECT_EQ(screen.text(QStringLiteral("figureAverage")), QStringLiteral("66%"));
    EXPECT_EQ(screen.text(QStringLiteral("figureInPipeline")), QStringLiteral("4"));
    EXPECT_EQ(screen.text(QStringLiteral("figureTop")), QStringLiteral("88%"));
    // High to low first: 88, 72, 64, 41, unscored.
    EXPECT_EQ(shownRows(screen), (QStringList{names[0], names[3], names[1], names[4], names[2]}));
    screen.shoot(state("full"), language());

    // Sorted by name, under the interface language's collation.
    p.setSortOrder(PipelineViewModel::SortOrder::NameAsc);
    screen.settle();
    const QStringList byName = russian ? QStringList{names[0], names[1], names[4], names[3], names[2]}
                                       : QStringList{names[0], names[1], names[3], names[4], names[2]};
    EXPECT_EQ(shownRows(screen), byName);
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Looks, PipelineScreen,
                         ::testing::Values(Look{"en", false}, Look{"ru", false}, Look{"en", true}, Look{"ru", true}),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             return std::string(info.param.language) + (info.param.dark ? "Dark" : "Light");
                         });

} // namespace PipelineScreenTestFile
