// SPDX-License-Identifier: MIT
// The export sheet on screen, offscreen, in English and Russian: the format picked by mouse
// and keys, Export by Return, the file chooser answered by keys (cancelled, then confirmed),
// and a folder that refuses the file showing its error in the sheet.
#include "export/ExportFixture.h"

#include "../app/ShellScreenDriver.h"
#include "AwaitTask.h"
#include "FindItem.h"
#include "QmlSmoke.h"
#include "TestPaths.h"

#include "InterviewExportSheetModel.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <unistd.h>

namespace InterviewExportSheetScreenTestFile {

using namespace ExportTest;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

class InterviewExportSheetScreen : public ExportFixture, public ::testing::WithParamInterface<QString>
{
protected:
    /// The interview of the screens: named, with a transcript, without an analysis.
    Interview *screenInterview()
    {
        Interview *interview = richInterview();
        interview->setAnalysisData(std::nullopt);
        return interview;
    }
    QObject *stage(TestSupport::QmlSmoke &smoke, InterviewExportSheetModel &model)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        return smoke.load(QUrl::fromLocalFile(TestSupport::TestPaths::data(QStringLiteral("export/ExportSheetStage.qml"))),
                          {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    }
    static QObject *savePanel(QObject *root) { return root->findChild<QObject *>(QStringLiteral("exportSavePanel")); }
    /// The chooser's button that saves, pressed with the mouse.
    static bool pressSave(ScreenDriver &screen, bool ru)
    {
        QQuickItem *button =
            TestSupport::findButton(screen.window()->contentItem(), ru ? QString::fromUtf8("Сохранить") : QStringLiteral("Save"));
        if (!button)
            return false;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
        return true;
    }
};

TEST_P(InterviewExportSheetScreen, ExportByKeysThroughTheFileChooser)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    InterviewExportSheetModel model(screenInterview(), time, {}, files.path());
    QSignalSpy dismissed(&model, &InterviewExportSheetModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, model);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    EXPECT_EQ(screen.text(QStringLiteral("exportTitle")), ru ? QString::fromUtf8("Экспорт собеседования") : QStringLiteral("Export Interview"));
    EXPECT_TRUE(screen.shows(QStringLiteral("analysisWarning")));
    EXPECT_EQ(screen.text(QStringLiteral("segmentCount")), model.segmentCountText());
    EXPECT_TRUE(screen.item(QStringLiteral("format_json"))->property("checked").toBool());
    EXPECT_FALSE(screen.item(QStringLiteral("format_pdf"))->isEnabled()) << "no report renderer in this build";
    QAccessibleInterface *pdf = QAccessible::queryAccessibleInterface(screen.item(QStringLiteral("format_pdf")));
    ASSERT_NE(pdf, nullptr);
    EXPECT_TRUE(pdf->text(QAccessible::Name).startsWith(QStringLiteral("PDF — ")));
    screen.shoot(QStringLiteral("export-sheet"), language);

    // The format by mouse, then by keys: Space on the focused choice.
    ASSERT_TRUE(screen.click(QStringLiteral("format_csv")));
    EXPECT_EQ(model.selectedFormat(), QStringLiteral("csv"));
    QQuickItem *markdown = screen.item(QStringLiteral("format_markdown"));
    markdown->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    EXPECT_EQ(model.selectedFormat(), QStringLiteral("markdown"));
    screen.shoot(QStringLiteral("export-markdown"), language);

    // Return: the chooser opens on the proposed name; Escape closes it and keeps the sheet.
    screen.key(Qt::Key_Return);
    QObject *panel = savePanel(root);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->property("visible").toBool(); }, 10000))
        << qPrintable(smoke.warnings().join('\n'));
    EXPECT_TRUE(model.isExporting());
    EXPECT_FALSE(screen.item(QStringLiteral("exportConfirm"))->isEnabled());
    screen.settle();
    EXPECT_EQ(panel->property("selectedFile").toUrl(),
              QUrl::fromLocalFile(files.filePath(QStringLiteral("Sales Team - Ann Lee - Screen - Backend.md"))));
    screen.shoot(QStringLiteral("export-save-panel"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !panel->property("visible").toBool(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !model.isExporting(); }));
    EXPECT_TRUE(screen.shows(QStringLiteral("exportTitle")));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model.selectedFormat(), QStringLiteral("markdown"));
    EXPECT_TRUE(QDir(files.path()).isEmpty());

    // Again, and Save keeps the proposed name: the report is written and the sheet asks to close.
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return panel->property("visible").toBool(); }, 10000));
    screen.settle();
    ASSERT_TRUE(pressSave(screen, ru));
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }, 20000)) << qPrintable(model.errorText());
    const QString written = files.filePath(QStringLiteral("Sales Team - Ann Lee - Screen - Backend.md"));
    EXPECT_TRUE(readFile(written).startsWith("# Interview: Screen: Backend\n"));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(InterviewExportSheetScreen, FolderThatRefusesTheFileShowsTheErrorInTheSheet)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    // A read-only folder; the superuser, whom permissions do not stop, gets the kernel's
    // folder of devices, where no file can be made.
    QString refusing = files.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(refusing));
    ASSERT_TRUE(QFile::setPermissions(refusing, QFile::ReadOwner | QFile::ExeOwner));
    if (::geteuid() == 0)
        refusing = QStringLiteral("/sys");
    InterviewExportSheetModel model(screenInterview(), time, {}, refusing);
    QSignalSpy dismissed(&model, &InterviewExportSheetModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, model);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    ASSERT_TRUE(screen.click(QStringLiteral("exportConfirm")));
    QObject *panel = savePanel(root);
    ASSERT_TRUE(waitUntil([&] { return panel->property("visible").toBool(); }, 10000));
    screen.settle();
    ASSERT_TRUE(pressSave(screen, language == QLatin1String("ru")));
    ASSERT_TRUE(waitUntil([&] { return !model.isExporting(); }, 20000));
    screen.settle();
    EXPECT_EQ(dismissed.count(), 0) << "the sheet stays open";
    ASSERT_TRUE(screen.shows(QStringLiteral("exportError")));
    EXPECT_EQ(screen.text(QStringLiteral("exportError")), model.errorText());
    EXPECT_FALSE(QFileInfo::exists(refusing + QStringLiteral("/Sales Team - Ann Lee - Screen - Backend.json")));
    EXPECT_TRUE(screen.item(QStringLiteral("exportConfirm"))->isEnabled()) << "the user can try another folder";
    screen.shoot(QStringLiteral("export-error"), language);

    // Escape closes the sheet.
    screen.key(Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    QFile::setPermissions(files.filePath(QStringLiteral("read-only")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(Languages, InterviewExportSheetScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace InterviewExportSheetScreenTestFile
