// SPDX-License-Identifier: MIT
// The prep guide sheet on screen, offscreen, in English and Russian: the placeholder while
// the guide is written, the guide with its sections, copy by Return, a regeneration that
// fails back to the stored guide, a first generation that fails and is tried again, and
// Escape closing.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include "PrepGuideSheetModel.h"
#include "ai/AITranslationService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>

// This file's own names, apart from those of the other tests compiled with it.
namespace PrepGuideSheetScreenTestFile {

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

const QUrl kSheet(QStringLiteral("qrc:/VELQ/PastInterview/PrepGuideSheet.qml"));

class PrepGuideSheetScreen : public StoreFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", QStringLiteral("http://127.0.0.1:9"));
        config.set("OPENAI_API_KEY", QStringLiteral("sk-openai-0123456789"));
        config.set("AppLanguage", GetParam());
        JobPosting::Fields f;
        f.title = QStringLiteral("Analytics Engineer");
        f.roleDescription = QStringLiteral("Owns the warehouse.");
        f.createdAt = time.now();
        role = context().insert(new JobPosting(f));
    }

    Candidate *candidate(const QString &name)
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = role;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        c->setExtractedRole(QStringLiteral("Analytics Engineer"));
        return c;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
    JobPosting *role = nullptr;
};

InterviewPrepGuide sampleGuide(bool russian)
{
    auto t = [russian](const char *en, const char *ru) { return QString::fromUtf8(russian ? ru : en); };
    InterviewPrepGuide g;
    g.summary = t("Grace is strong on modelling and light on orchestration. Probe the outage she mentioned and how she "
                  "works with analysts.",
                  "Грейс сильна в моделировании данных и слабее в оркестрации. Расспросите об упомянутом сбое и о работе "
                  "с аналитиками.");
    g.questions = {
        PrepQuestion{QuestionCategory::Technical, t("How do you model slowly changing dimensions?", "Как вы моделируете медленно меняющиеся измерения?"),
                     t("Core to the warehouse work.", "Основа работы с хранилищем."), t("When would you pick type 2?", "Когда вы выберете тип 2?")},
        PrepQuestion{QuestionCategory::Behavioral, t("Tell me about a disagreement with an analyst.", "Расскажите о разногласии с аналитиком."),
                     t("The role partners with analysts daily.", "Роль ежедневно работает с аналитиками."), std::nullopt},
        PrepQuestion{QuestionCategory::Probing, t("Walk me through the outage.", "Расскажите подробно о сбое."),
                     t("Mentioned but not explained.", "Упомянут, но не объяснён."), QString()},
    };
    g.focusAreas = {FocusArea{QStringLiteral("Airflow"), t("Not on the résumé.", "Нет в резюме."), t("Ask her to sketch a DAG.", "Попросите набросать DAG.")}};
    g.redFlags = {RedFlag{t("Short tenures", "Короткие сроки работы"), t("Résumé", "Резюме"), t("Ask why she moved on.", "Спросите о причинах ухода.")}};
    g.predictedWeakAreas = {t("Orchestration", "Оркестрация"), t("Stakeholder updates", "Отчёты для заинтересованных лиц")};
    return g;
}

} // namespace

TEST_P(PrepGuideSheetScreen, GuideIsWrittenShownCopiedAndKeptThroughAFailure)
{
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    const InterviewPrepGuide guide = sampleGuide(russian);
    // The guide is held back until the placeholder has been looked at, however long the
    // sheet takes to load.
    openai.replyWith(FakeOpenAI::chatReply(QString::fromUtf8(QJsonDocument(guide.toJson()).toJson(QJsonDocument::Compact))));
    openaiServer.holdReplies();
    Candidate *grace = candidate(QStringLiteral("Grace Hopper"));
    PrepGuideSheetModel model(grace, role, translator, QStringLiteral("Acme"), time);
    bool closeAsked = false;
    QObject::connect(&model, &PrepGuideSheetModel::closeRequested, [&] { closeAsked = true; });

    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kSheet, {{QStringLiteral("model"), QVariant::fromValue(&model)}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    EXPECT_TRUE(model.isGenerating());
    EXPECT_TRUE(screen.shows(QStringLiteral("prepPlaceholder")));
    EXPECT_FALSE(screen.shows(QStringLiteral("copyQuestionsButton")));
    screen.shoot(QStringLiteral("prep-sheet-01-generating"), language);
    ASSERT_TRUE(waitUntil([&] { return openaiServer.heldReplyCount() == 1; }));
    openaiServer.releaseHeldReplies();

    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    ASSERT_TRUE(model.hasGuide()) << qPrintable(model.errorText());
    for (const char *section : {"section:questions", "section:focus", "section:redFlags", "section:weakAreas"})
        EXPECT_TRUE(screen.shows(QString::fromLatin1(section))) << section;
    EXPECT_EQ(screen.text(QStringLiteral("guideSummary")), guide.summary);
    ASSERT_TRUE(grace->prepGuide().has_value());
    screen.shoot(QStringLiteral("prep-sheet-02-guide"), language);

    // Return copies every question; the card's own button copies one.
    screen.key(Qt::Key_Return);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("1. [")));
    EXPECT_TRUE(model.copied());
    screen.shoot(QStringLiteral("prep-sheet-03-copied"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("copyQuestionButton")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), guide.questions.first().question);

    // A regeneration that fails falls back to the stored guide.
    openai.replyWith(FakeReply::text("{}", 500, "application/json"));
    ASSERT_TRUE(screen.click(QStringLiteral("regenerateButton")));
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    EXPECT_FALSE(model.errorText().isEmpty());
    EXPECT_TRUE(screen.shows(QStringLiteral("guideScroll")));
    EXPECT_FALSE(screen.shows(QStringLiteral("prepError")));
    EXPECT_EQ(grace->prepGuide()->summary, guide.summary);

    // Another candidate whose first guide fails: the error with a way to try again, and no
    // bottom buttons; trying again (by mouse, then by Return) writes the guide.
    Candidate *alan = candidate(QStringLiteral("Alan Turing"));
    model.setCandidate(alan, role);
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("prepError")));
    EXPECT_TRUE(screen.shows(QStringLiteral("tryAgainButton")));
    EXPECT_FALSE(screen.shows(QStringLiteral("regenerateButton")));
    screen.shoot(QStringLiteral("prep-sheet-04-failed"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("tryAgainButton")));
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    EXPECT_FALSE(model.hasGuide()) << "the service still fails";
    openai.replyWith(FakeOpenAI::chatReply(QString::fromUtf8(QJsonDocument(guide.toJson()).toJson(QJsonDocument::Compact))));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    EXPECT_TRUE(model.hasGuide()) << qPrintable(model.errorText());
    EXPECT_TRUE(alan->prepGuide().has_value());
    EXPECT_FALSE(screen.shows(QStringLiteral("prepError")));

    screen.key(Qt::Key_Escape);
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, PrepGuideSheetScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace PrepGuideSheetScreenTestFile
