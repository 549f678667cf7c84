// SPDX-License-Identifier: MIT
// The candidate report sheet on screen, offscreen, in English and Russian: the placeholder,
// the report growing with its stop button, the stored report with copy by Return, a failed
// regeneration over the stored report, and Escape closing the sheet.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeOpenAI.h"
#include "Motion.h"
#include "ScopedConfiguration.h"

#include "CandidateReportSheetModel.h"
#include "ai/AITranslationService.h"
#include "model/Candidate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

const QUrl kSheet(QStringLiteral("qrc:/VELQ/PastInterview/CandidateReportSheet.qml"));

class CandidateReportSheetScreen : public StoreFixture, public ::testing::WithParamInterface<QString>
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
    }

    static FakeReply translation(const QString &text)
    {
        const QJsonObject content{{QStringLiteral("translations"),
                                   QJsonArray{QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("text"), text}}}}};
        return FakeOpenAI::chatReply(QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
};

} // namespace

TEST_P(CandidateReportSheetScreen, ReportIsWrittenStoppedCopiedAndKeptThroughAFailure)
{
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    QStringList paragraphs;
    for (int i = 1; i <= 9; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1. Grace brings deep warehouse experience, explains trade-offs "
                                         "clearly and led a migration of forty models without downtime.\n\n").arg(i));
    const QString english = paragraphs.join(QString());
    const QString shown = russian ? QStringLiteral("Грейс — сильный инженер-аналитик. Рекомендуем очное интервью.") : english;
    FakeReply slow = FakeReply::streamed(FakeOpenAI::streamEvents(paragraphs), 64);
    slow.pieceGapMs = 60;
    openai.replyWithSequence({slow, translation(shown)});

    Candidate::Fields f;
    f.name = QStringLiteral("Grace Hopper");
    f.addedAt = time.now();
    Candidate *grace = context().insert(new Candidate(f));
    grace->setExtractedRole(QStringLiteral("Analytics Engineer"));
    CandidateReportSheetModel model(grace, translator, QStringLiteral("Acme"), time);
    bool closeAsked = false;
    QObject::connect(&model, &CandidateReportSheetModel::closeRequested, [&] { closeAsked = true; });

    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    ASSERT_NE(smoke.load(kSheet, {{QStringLiteral("model"), QVariant::fromValue(&model)}}), nullptr)
        << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);

    // Opening without a stored report starts writing one at once.
    EXPECT_TRUE(model.isGenerating());
    EXPECT_TRUE(screen.shows(QStringLiteral("reportPlaceholder")));
    EXPECT_FALSE(screen.shows(QStringLiteral("copyButton")));
    EXPECT_EQ(screen.text(QStringLiteral("candidateRole")), QStringLiteral("Analytics Engineer"));
    screen.shoot(QStringLiteral("report-sheet-01-generating"), language);

    ASSERT_TRUE(waitUntil([&] { return model.reportText().size() > 300; }));
    screen.settle();
    if (model.isGenerating() && !model.isTranslating()) {
        EXPECT_TRUE(screen.shows(QStringLiteral("stopButton")));
        EXPECT_FALSE(screen.shows(QStringLiteral("reportPlaceholder")));
        screen.shoot(QStringLiteral("report-sheet-02-streaming"), language);
    }
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    EXPECT_EQ(model.reportText(), shown);
    EXPECT_EQ(grace->smartReportText(), shown);
    ASSERT_TRUE(screen.shows(QStringLiteral("copyButton")));
    screen.shoot(QStringLiteral("report-sheet-03-done"), language);

    // Return copies.
    screen.key(Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    EXPECT_TRUE(model.copied());
    EXPECT_EQ(screen.item(QStringLiteral("copyButton"))->property("title").toString(),
              russian ? QStringLiteral("Скопировано!") : QStringLiteral("Copied!"));
    screen.shoot(QStringLiteral("report-sheet-04-copied"), language);
    time.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitUntil([&] { return !model.copied(); }));

    // A regeneration that fails shows why over the report that stays stored.
    openai.replyWith(FakeReply::text("{}", 500, "application/json"));
    ASSERT_TRUE(screen.click(QStringLiteral("regenerateButton")));
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("reportError")));
    EXPECT_EQ(model.errorText(),
              russian ? QStringLiteral("Сервис OpenAI ответил ошибкой 500.") : QStringLiteral("OpenAI API returned status 500."));
    EXPECT_EQ(grace->smartReportText(), shown);
    screen.shoot(QStringLiteral("report-sheet-05-regeneration-failed"), language);

    // An endless stream is refused at the reply's size bound, in the interface's language.
    openai.replyWith(FakeReply::flood(": keep-alive\n\n", 64 * 1024 * 1024, false));
    ASSERT_TRUE(screen.click(QStringLiteral("regenerateButton")));
    ASSERT_TRUE(waitUntil([&] { return !model.isGenerating(); }));
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("reportError")));
    EXPECT_EQ(model.errorText(),
              russian ? QStringLiteral("Ответ ИИ оказался длиннее, чем VELQ может принять, поэтому он не использован.")
                      : QStringLiteral("The AI response was longer than VELQ accepts, so it was not used."));
    EXPECT_EQ(grace->smartReportText(), shown);
    screen.shoot(QStringLiteral("report-sheet-06-reply-too-long"), language);

    // Escape closes.
    screen.key(Qt::Key_Escape);
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, CandidateReportSheetScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
