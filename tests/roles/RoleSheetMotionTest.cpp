// SPDX-License-Identifier: MIT
// The new-role sheet's motion and looks, offscreen: a skill field's add button and chips
// grow, fade and move with reduced motion off, and change at once with it on; the sheet
// without its auroras while transparency is reduced; a description copied after the sheet
// was shown, read through the fake model (the banner shimmering meanwhile), filling the form
// and taking the banner away. Saved as PNG in English and Russian, with no QML warning.
#include "app/DashboardFixture.h"
#include "app/ShellScreenDriver.h"

#include "FakeOpenAI.h"
#include "FindItem.h"
#include "Motion.h"
#include "NewJobPostingViewModel.h"
#include "QmlSmoke.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace RoleSheetMotionTestFile {

using TestSupport::waitUntil;

namespace {

const QUrl kSkillEditor(QStringLiteral("qrc:/VELQ/Roles/RoleSkillEditor.qml"));
const QUrl kSheet(QStringLiteral("qrc:/VELQ/Roles/NewJobPostingSheet.qml"));

QQuickItem *named(QQuickWindow *window, const QString &name) { return TestSupport::findItem(window->contentItem(), name, TestSupport::Among::All); }

void clickCentre(QQuickWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

/// The lowest opacity @p item had from now on.
class OpacityLog : public QObject
{
public:
    explicit OpacityLog(QQuickItem *item)
        : m_lowest(item->opacity())
    {
        connect(item, &QQuickItem::opacityChanged, this, [this, item] { m_lowest = std::min(m_lowest, item->opacity()); });
    }
    [[nodiscard]] qreal lowest() const { return m_lowest; }

private:
    qreal m_lowest;
};

class SkillChipMotion : public ::testing::TestWithParam<bool>
{
protected:
    void TearDown() override { Motion::instance().setReduceMotion(false); }
};

class RoleSheetLooks : public DashboardTest::DashboardFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void TearDown() override
    {
        Motion::instance().setReduceTransparency(false);
        QGuiApplication::clipboard()->clear();
        DashboardFixture::TearDown();
    }
};

} // namespace

TEST_P(SkillChipMotion, TheAddButtonAndTheChipsAnimateUnlessMotionIsReduced)
{
    const bool reduced = GetParam();
    Motion::instance().setReduceMotion(reduced);
    SkillListEditor editor;
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(smoke.load(kSkillEditor, {{QStringLiteral("editor"), QVariant::fromValue(&editor)},
                                        {QStringLiteral("name"), QStringLiteral("Must-Have Skills")},
                                        {QStringLiteral("objectName"), QStringLiteral("mustHave")},
                                        {QStringLiteral("width"), 400}}),
              nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    QQuickWindow *window = smoke.window();
    window->resize(400, 160);
    smoke.renderFrames();
    QQuickItem *add = named(window, QStringLiteral("mustHaveAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isVisible()) << "no add button for an empty field";

    // A visible character: the button grows and fades in, or is there at once.
    editor.setInput(QStringLiteral("Go"));
    if (reduced) {
        EXPECT_EQ(add->opacity(), 1.0);
        EXPECT_EQ(add->scale(), 1.0);
    } else {
        EXPECT_LT(add->opacity(), 1.0);
        EXPECT_LT(add->scale(), 1.0);
    }
    ASSERT_TRUE(waitUntil([&] {
        smoke.renderFrames(1);
        return add->opacity() == 1.0 && add->scale() == 1.0 && add->isVisible();
    }));

    // Added by the button: the chip fades in, or stands at once.
    clickCentre(window, add);
    ASSERT_EQ(editor.skills(), QStringList{QStringLiteral("Go")});
    QQuickItem *chip = named(window, QStringLiteral("mustHaveChip0"));
    ASSERT_NE(chip, nullptr);
    OpacityLog chipLog(chip);
    ASSERT_TRUE(waitUntil([&] {
        smoke.renderFrames(1);
        return chip->opacity() == 1.0 && chip->isVisible();
    }));
    if (reduced)
        EXPECT_EQ(chipLog.lowest(), 1.0);
    else
        EXPECT_LT(chipLog.lowest(), 1.0);
    // The empty field takes the button away again, the same way.
    ASSERT_TRUE(waitUntil([&] {
        smoke.renderFrames(1);
        return !add->isVisible();
    }));

    // Removed by its cross: the chip fades out before its skill leaves, or leaves at once.
    QQuickItem *cross = named(window, QStringLiteral("mustHaveRemove0"));
    ASSERT_NE(cross, nullptr);
    clickCentre(window, cross);
    if (reduced) {
        EXPECT_EQ(editor.count(), 0);
    } else {
        EXPECT_EQ(editor.count(), 1) << "still fading";
        ASSERT_TRUE(waitUntil([&] {
            smoke.renderFrames(1);
            return editor.count() == 0;
        }));
    }
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Motion, SkillChipMotion, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("reduced") : std::string("full"); });

TEST_P(RoleSheetLooks, ACopiedDescriptionIsReadIntoTheFormWithoutAuroraUnderReducedTransparency)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    FakeOpenAI openai(&server);
    config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    FakeReply parsed = FakeOpenAI::chatReply(QStringLiteral(
        R"({"title": "Staff Data Engineer", "department": "Data", "roleDescription": "Own the warehouse.",)"
        R"( "mustHaveSkills": ["SQL", "Airflow", "Python"], "niceToHaveSkills": ["dbt"]})"));
    // Long enough to see the banner at work, however loaded the machine.
    parsed.delayMs = 3000;
    openai.replyWith(parsed);

    QGuiApplication::clipboard()->clear();
    Motion::instance().setReduceTransparency(true);
    NewJobPostingViewModel sheet(*auth, context(), readJobDescription(), &time);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(smoke.load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&sheet)},
                                  {QStringLiteral("width"), 440},
                                  {QStringLiteral("height"), 600}}),
              nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("newRoleTopAurora")));
    EXPECT_FALSE(screen.shows(QStringLiteral("newRoleBottomAurora")));
    EXPECT_EQ(screen.text(QStringLiteral("pasteBannerText")),
              ru ? QStringLiteral("Вставьте описание вакансии для автозаполнения")
                 : QStringLiteral("Paste job description to auto-fill"));

    // Copied after the sheet was shown: the banner keeps its invitation; the tap reads it.
    const QString copied = QStringLiteral("Staff data engineer wanted: own our warehouse, SQL and Airflow daily, Python "
                                          "for the rest; dbt is a plus. Data team, remote.");
    QGuiApplication::clipboard()->setText(copied);
    screen.settle();
    EXPECT_FALSE(sheet.clipboardHasJobDescription());
    EXPECT_EQ(screen.text(QStringLiteral("pasteBannerText")),
              ru ? QStringLiteral("Вставьте описание вакансии для автозаполнения")
                 : QStringLiteral("Paste job description to auto-fill"));
    sheet.mustHave()->setInput(QStringLiteral("Go"));
    sheet.mustHave()->add();
    ASSERT_TRUE(screen.click(QStringLiteral("pasteBanner")));
    ASSERT_TRUE(sheet.isParsing());
    EXPECT_TRUE(screen.shows(QStringLiteral("pasteBannerAnalyzing")));
    EXPECT_TRUE(screen.shows(QStringLiteral("createRoleProgress")));
    EXPECT_FALSE(sheet.canCreate());
    screen.shoot(QStringLiteral("role-sheet-parsing"), language);

    ASSERT_TRUE(waitUntil([&] {
        screen.settle();
        return !sheet.isParsing();
    }));
    // The text copied after the sheet was shown is what was read (a Russian interface may
    // also have its result translated).
    bool readCopied = false;
    for (const RecordedRequest &r : openai.chatRequests())
        readCopied |= r.json()[QStringLiteral("messages")].toArray()[1][QStringLiteral("content")].toString() == copied;
    EXPECT_TRUE(readCopied);
    EXPECT_FALSE(screen.shows(QStringLiteral("pasteBanner"))) << "gone for good after a reading";
    EXPECT_EQ(sheet.title(), QStringLiteral("Staff Data Engineer"));
    EXPECT_EQ(sheet.mustHave()->skills(), (QStringList{QStringLiteral("SQL"), QStringLiteral("Airflow"), QStringLiteral("Python")}));
    ASSERT_TRUE(waitUntil([&] {
        screen.settle();
        QQuickItem *last = screen.item(QStringLiteral("mustHaveChip2"));
        return last && last->opacity() == 1.0;
    }));
    EXPECT_EQ(sheet.niceToHave()->skills(), QStringList{QStringLiteral("dbt")});
    screen.shoot(QStringLiteral("role-sheet-autofilled"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, RoleSheetLooks, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace RoleSheetMotionTestFile
