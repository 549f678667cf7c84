// SPDX-License-Identifier: MIT
// The export sheet's rules, headless: file names, format choice, the panel's answers, and
// what reaches the disk when an export succeeds or fails.
#include "export/ExportFixture.h"

#include "../app/ShellScreenDriver.h"
#include "AwaitTask.h"
#include "InterviewExportSheetModel.h"
#include "export/ExportError.h"
#include "export/ExportFile.h"
#include "export/ExportFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <unistd.h>

namespace InterviewExportSheetTestFile {

using namespace ExportTest;
using TestSupport::waitUntil;

namespace {

std::optional<QString> text(const char *t)
{
    if (!t)
        return std::nullopt;
    return QString::fromUtf8(t);
}

TEST(ExportFileName, BuiltFromOrganizationCandidateAndTitle)
{
    const struct
    {
        const char *organization;
        const char *candidate;
        const char *title;
        ExportFormat format;
        const char *expected;
    } cases[] = {
        {"Sales Team", "Ann Lee", "Screen: Backend", ExportFormat::Markdown, "Sales Team - Ann Lee - Screen - Backend.md"},
        {nullptr, nullptr, "10:30 sync", ExportFormat::Pdf, "10 -30 sync.pdf"},
        {nullptr, nullptr, nullptr, ExportFormat::Json, "interview.json"},
        {"", "", "", ExportFormat::Csv, "interview.csv"},
        {nullptr, "A/B Test", nullptr, ExportFormat::Json, "A-B Test.json"},
        {"Org", nullptr, " ", ExportFormat::Json, "Org -  .json"},
        // A leading dot would hide the file.
        {nullptr, "../../etc/passwd", nullptr, ExportFormat::Json, "-..-etc-passwd.json"},
        {nullptr, "...", nullptr, ExportFormat::Pdf, "interview.pdf"},
        // Names from mail and résumés: line breaks of every kind, other control characters,
        // and the marks that turn "fdp.exe" around into "exe.pdf".
        {"Acme\r\nCorp", "Ann\u2028Lee\u0085", "Screen\tBackend", ExportFormat::Json, "Acme  Corp - Ann Lee  - Screen Backend.json"},
        {nullptr, "Ann \u202Efdp.exe", nullptr, ExportFormat::Pdf, "Ann fdp.exe.pdf"},
        {nullptr, "\u2066Lee\u2069\u200F\u061C", nullptr, ExportFormat::Csv, "Lee.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExportFormats::suggestedFileName(text(c.organization), text(c.candidate), text(c.title), c.format),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

TEST(ExportFileName, LongNameIsCutTo255BytesOnACharacterBoundary)
{
    // Two-byte letters and a flag of eight bytes (two regional indicators): a cut at any
    // byte count must not split either.
    const QString flag = QString::fromUtf8("🇺🇦");
    for (const QString &unit : {QString::fromUtf8("Ж"), flag, QStringLiteral("e\u0301")}) {
        const QString name = ExportFormats::suggestedFileName(std::nullopt, unit.repeated(200), std::nullopt, ExportFormat::Markdown);
        SCOPED_TRACE(qPrintable(unit));
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_GT(name.toUtf8().size(), 255 - unit.toUtf8().size() - 1);
        ASSERT_TRUE(name.endsWith(QStringLiteral(".md")));
        const QString stem = name.chopped(3);
        EXPECT_EQ(stem, unit.repeated(stem.size() / unit.size())) << "only whole characters";
        // A real file of that name can be made.
        QTemporaryDir dir;
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(f.errorString());
    }
}

TEST(ExportFormatChoice, RawValuesAreExact)
{
    EXPECT_EQ(ExportFormats::fromRaw(QStringLiteral("markdown")), ExportFormat::Markdown);
    for (const char *raw : {"md", "PDF", "", "Json"})
        EXPECT_FALSE(ExportFormats::fromRaw(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(ExportFormats::all(), (QList<ExportFormat>{ExportFormat::Json, ExportFormat::Csv, ExportFormat::Markdown,
                                                         ExportFormat::Pdf}));
}

// What a save dialog hands back, as a path to write or none: Qt 6.4's own dialog gives a
// typed name back as a URL with no scheme.
TEST(ExportFileChoice, OnlyLocalAbsolutePathsAreChosen)
{
    QUrl typed;
    typed.setPath(QStringLiteral("/tmp/with space/Интервью #1.json"));
    const struct
    {
        QUrl chosen;
        QString path;
    } cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a b.json")), QStringLiteral("/tmp/a b.json")},
        {typed, QStringLiteral("/tmp/with space/Интервью #1.json")},
        {QUrl(QStringLiteral("file:///tmp/x.csv")), QStringLiteral("/tmp/x.csv")},
        {QUrl(QStringLiteral("x.csv")), QString()},
        {QUrl(QStringLiteral("https://example.com/x.csv")), QString()},
        {QUrl(QStringLiteral("qrc:/x.csv")), QString()},
        {QUrl(QStringLiteral("//host/share/x.csv")), QString()},
        {QUrl(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExportFile::chosenPath(c.chosen), c.path) << qPrintable(c.chosen.toString());
}

class InterviewExportSheet : public ExportFixture
{
protected:
    std::unique_ptr<InterviewExportSheetModel> sheet(Interview *interview, InterviewExportSheetModel::PdfRendering pdf = {})
    {
        return std::make_unique<InterviewExportSheetModel>(interview, time, std::move(pdf), files.path());
    }
    /// The panel's answer for @p name in the test's folder; waits for the export to end.
    void save(InterviewExportSheetModel &model, const QString &path)
    {
        model.beginExport();
        ASSERT_TRUE(model.isExporting());
        model.saveTo(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitUntil([&] { return !model.isExporting(); }, 20000));
    }
};

TEST_F(InterviewExportSheet, ANameTypedInQtsOwnDialogIsSavedThere)
{
    auto model = sheet(richInterview());
    QUrl typed;
    typed.setPath(files.filePath(QStringLiteral("typed.json")));
    model->beginExport();
    model->saveTo(typed);
    ASSERT_TRUE(waitUntil([&] { return !model->isExporting(); }, 20000));
    EXPECT_TRUE(model->errorText().isEmpty()) << qPrintable(model->errorText());
    EXPECT_GT(QFileInfo(files.filePath(QStringLiteral("typed.json"))).size(), 0);
    // A place that is not on this computer is refused, and nothing is written.
    model->beginExport();
    model->saveTo(QUrl(QStringLiteral("https://example.com/typed.json")));
    ASSERT_TRUE(waitUntil([&] { return !model->isExporting(); }, 20000));
    EXPECT_EQ(model->errorText(), ExportError(ExportError::Kind::NotALocalFile).errorDescription());
}

TEST_F(InterviewExportSheet, OpensOnJsonWithTheCountAndTheWarning)
{
    Interview *bare = bareInterview();
    segment(bare, QStringLiteral("system"), 0, QStringLiteral("one"));
    auto model = sheet(bare);
    EXPECT_EQ(model->selectedFormat(), QStringLiteral("json"));
    EXPECT_FALSE(model->isExporting());
    EXPECT_EQ(model->segmentCount(), 1);
    EXPECT_FALSE(model->hasAnalysis());
    EXPECT_EQ(model->fileName(), QStringLiteral("interview.json"));
    EXPECT_EQ(model->proposedFile(), QUrl::fromLocalFile(files.filePath(QStringLiteral("interview.json"))));
    EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("JSON (*.json)")});
    EXPECT_TRUE(sheet(richInterview())->hasAnalysis());
    Interview *undecodable = bareInterview();
    undecodable->setAnalysisData(QByteArray("{broken"));
    EXPECT_FALSE(sheet(undecodable)->hasAnalysis());
}

TEST_F(InterviewExportSheet, PdfIsListedButOfferedOnlyWithARenderer)
{
    auto without = sheet(richInterview());
    const QVariantMap pdf = without->formats().last().toMap();
    EXPECT_EQ(pdf.value(QStringLiteral("raw")).toString(), QStringLiteral("pdf"));
    EXPECT_FALSE(pdf.value(QStringLiteral("available")).toBool());
    without->setSelectedFormat(QStringLiteral("pdf"));
    EXPECT_EQ(without->selectedFormat(), QStringLiteral("json"));

    Interview *titled = bareInterview();
    titled->setTitle(QStringLiteral("10:30 sync"));
    auto with = sheet(titled, [](const Interview &) -> std::function<QByteArray()> {
        return [] { return QByteArray("%PDF-1.4\n%%EOF\n"); };
    });
    with->setSelectedFormat(QStringLiteral("pdf"));
    EXPECT_EQ(with->selectedFormat(), QStringLiteral("pdf"));
    EXPECT_EQ(with->fileName(), QStringLiteral("10 -30 sync.pdf"));
    QSignalSpy dismissed(with.get(), &InterviewExportSheetModel::dismissRequested);
    save(*with, files.filePath(with->fileName()));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(readFile(files.filePath(QStringLiteral("10 -30 sync.pdf"))), QByteArray("%PDF-1.4\n%%EOF\n"));
}

TEST_F(InterviewExportSheet, EachFormatWritesItsFileAndCloses)
{
    Interview *interview = richInterview();
    for (const char *raw : {"json", "csv", "markdown"}) {
        SCOPED_TRACE(raw);
        auto model = sheet(interview);
        model->setSelectedFormat(QString::fromLatin1(raw));
        EXPECT_TRUE(model->fileName().startsWith(QStringLiteral("Sales Team - Ann Lee - Screen - Backend.")));
        QSignalSpy dismissed(model.get(), &InterviewExportSheetModel::dismissRequested);
        // The user took the extension away: the format's comes back.
        const QString chosen = files.filePath(QStringLiteral("export-") + QString::fromLatin1(raw));
        save(*model, chosen);
        EXPECT_EQ(model->errorText(), QString());
        EXPECT_EQ(dismissed.count(), 1);
        const QString written = chosen + QLatin1Char('.') + model->defaultSuffix();
        EXPECT_EQ(model->savedPath(), written);
        EXPECT_EQ(readFile(written), model->produce(model->format()));
    }
    EXPECT_EQ(jq(readFile(files.filePath(QStringLiteral("export-json.json"))), QStringLiteral(".candidateName")),
              QByteArray("\"Ann Lee\""));
    EXPECT_TRUE(readFile(files.filePath(QStringLiteral("export-csv.csv"))).startsWith("Timestamp,Speaker,"));
    EXPECT_TRUE(readFile(files.filePath(QStringLiteral("export-markdown.md"))).startsWith("# Interview: Screen: Backend"));
}

TEST_F(InterviewExportSheet, CancelledPanelKeepsTheSheetAndItsChoice)
{
    auto model = sheet(richInterview());
    model->setSelectedFormat(QStringLiteral("csv"));
    QSignalSpy asked(model.get(), &InterviewExportSheetModel::savePanelRequested);
    QSignalSpy dismissed(model.get(), &InterviewExportSheetModel::dismissRequested);
    model->beginExport();
    model->beginExport(); // a second press while the panel is open does nothing
    EXPECT_EQ(asked.count(), 1);
    model->savePanelCancelled();
    EXPECT_FALSE(model->isExporting());
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model->selectedFormat(), QStringLiteral("csv"));
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    model->saveTo(QUrl::fromLocalFile(files.filePath(QStringLiteral("late.csv"))));
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("late.csv")))) << "no answer after the panel closed";
}

TEST_F(InterviewExportSheet, FailuresShowInTheSheetAndLeaveNoFile)
{
    // A number with no JSON form.
    Interview *nan = bareInterview();
    segment(nan, QStringLiteral("system"), 0, QStringLiteral("x"), std::nan(""), 0.5);
    auto model = sheet(nan);
    QSignalSpy dismissed(model.get(), &InterviewExportSheetModel::dismissRequested);
    save(*model, files.filePath(QStringLiteral("nan.json")));
    EXPECT_TRUE(model->errorText().contains(QStringLiteral("segments[0].endTime"))) << qPrintable(model->errorText());
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("nan.json"))));
    EXPECT_EQ(dismissed.count(), 0);
    // The same sheet exports as CSV afterwards; the error goes with the new attempt.
    model->setSelectedFormat(QStringLiteral("csv"));
    save(*model, files.filePath(QStringLiteral("nan.csv")));
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_TRUE(QFileInfo::exists(files.filePath(QStringLiteral("nan.csv"))));

    // A renderer that produced nothing: no empty file.
    auto empty = sheet(bareInterview(), [](const Interview &) -> std::function<QByteArray()> { return [] { return QByteArray(); }; });
    empty->setSelectedFormat(QStringLiteral("pdf"));
    save(*empty, files.filePath(QStringLiteral("empty.pdf")));
    EXPECT_FALSE(empty->errorText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("empty.pdf"))));
    // A report that could not be drawn says why, in the sheet, and leaves no file.
    auto failing = sheet(bareInterview(), [](const Interview &) -> std::function<QByteArray()> {
        return []() -> QByteArray { throw ExportError(ExportError::Kind::RenderFailed, QStringLiteral("no font")); };
    });
    failing->setSelectedFormat(QStringLiteral("pdf"));
    save(*failing, files.filePath(QStringLiteral("failing.pdf")));
    EXPECT_TRUE(failing->errorText().contains(QStringLiteral("no font"))) << failing->errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("failing.pdf"))));

    // A folder that refuses the write: a read-only folder, or for the superuser (whom
    // permissions do not stop) the kernel's own folder of devices.
    QString refusing = files.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(refusing));
    ASSERT_TRUE(QFile::setPermissions(refusing, QFile::ReadOwner | QFile::ExeOwner));
    if (::geteuid() == 0)
        refusing = QStringLiteral("/sys");
    auto locked = sheet(richInterview());
    QSignalSpy lockedDismissed(locked.get(), &InterviewExportSheetModel::dismissRequested);
    const QString target = refusing + QStringLiteral("/velq-export.json");
    save(*locked, target);
    EXPECT_FALSE(locked->errorText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(lockedDismissed.count(), 0);
    EXPECT_TRUE(QDir(files.filePath(QStringLiteral("locked"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    QFile::setPermissions(files.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(InterviewExportSheet, FailedWriteLeavesNothingBehind)
{
    // The target is a folder: QSaveFile cannot replace it, and nothing beside it is left.
    const QString target = files.filePath(QStringLiteral("taken.json"));
    ASSERT_TRUE(QDir().mkpath(target));
    auto model = sheet(richInterview());
    save(*model, target);
    EXPECT_FALSE(model->errorText().isEmpty());
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("taken.json")});
}

TEST_F(InterviewExportSheet, CountTextInBothLanguages)
{
    Interview *interview = bareInterview();
    for (int i = 0; i < 22; ++i)
        segment(interview, QStringLiteral("system"), i, QStringLiteral("x"));
    auto model = sheet(interview);
    {
        ShellTest::InterfaceLanguage english(QStringLiteral("en"));
        EXPECT_EQ(model->segmentCountText(), QStringLiteral("22 segments will be exported"));
    }
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    EXPECT_EQ(model->segmentCountText(), QString::fromUtf8("22 сегмента будут экспортированы"));
    segment(interview, QStringLiteral("system"), 99, QStringLiteral("x"));
    EXPECT_EQ(sheet(interview)->segmentCountText(), QString::fromUtf8("23 сегмента будут экспортированы"));
    for (int i = 0; i < 2; ++i)
        segment(interview, QStringLiteral("system"), 100 + i, QStringLiteral("x"));
    EXPECT_EQ(sheet(interview)->segmentCountText(), QString::fromUtf8("25 сегментов будет экспортировано"));
}

} // namespace

} // namespace InterviewExportSheetTestFile
