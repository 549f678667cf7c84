// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "TestPaths.h"
#include "ZipBuilder.h"
#include "resume/CVExtraction.h"
#include "resume/CVExtractionError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace ResumeReadingBoundsTestFile {

using namespace ResumeTest;

namespace {

// Checks that reading a résumé keeps to its bounds: a time limit, a memory limit, an end when
// readings are abandoned, and a refusal of paths that are not regular files. Input comes from
// fixture files, from the zip builders or from a PDF assembled here. The tests on bytes get the
// thrown error back as a value from refusalOf, while the tests on paths catch it themselves; both
// then look at its kind, and mostly its detail, to tell one bound from another.
QByteArray bytesOf(const QString &name)
{
    QFile file(TestSupport::TestPaths::data(QStringLiteral("resume/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A PDF of @p pages pages that all draw the same @p words words far off the page: nothing
/// to show for much to lay out.
QByteArray offPagePdf(int pages, int words)
{
    // Td moves are relative, so y climbs by 9 a word: 2000 words end at -30000 + 18000 = -12000,
    // still below the page, and x stays at -30000 throughout.
    QByteArray content = "BT /F1 12 Tf -30000 -30000 Td";
    for (int i = 0; i < words; ++i)
        content += " (experience) Tj 0 9 Td";
    content += " ET";
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(5 + i) + " 0 R ";
    // An object's number is its place in this list plus one: catalog 1, page tree 2, font 3,
    // shared content 4. Pages therefore start at 5, as the kids above assume, and inserting an
    // object here would break those references.
    QList<QByteArray> objects{
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[" + kids + "]/Count " + QByteArray::number(pages) + ">>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content + "\nendstream",
    };
    for (int i = 0; i < pages; ++i)
        objects.append("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 3 0 R>>>>/Contents 4 0 R>>");
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the table must hold the byte where "N 0 obj"
        // begins. The first is 9, the length of the header line.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry has to be exactly 20 bytes: ten digits, then ten more characters with the space
    // and newline at the end. Offset 9 becomes "0000000009 00000 n ".
    for (const qsizetype offset : std::as_const(offsets))
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer<</Size " + QByteArray::number(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

/// What reading @p data refuses it with; ADD_FAILURE when it reads.
std::optional<CVExtractionError> refusalOf(const QByteArray &data, const ResumeLimits &limits)
{
    try {
        (void)CVExtraction::extractTextFromData(data, limits);
    } catch (const CVExtractionError &e) {
        return e;
    }
    // Data that reads without an error gives nullopt, which the callers assert against; an
    // exception of another type passes through and fails the test.
    return std::nullopt;
}

} // namespace

TEST(ResumeReadingBounds, EveryReaderKeepsToTheTimeLimit)
{
    QByteArray paragraphs;
    for (int i = 0; i < 20000; ++i)
        paragraphs += "<w:p><w:r><w:t>Led a team of engineers</w:t></w:r></w:p>";
    QByteArray odfParagraphs;
    for (int i = 0; i < 20000; ++i)
        odfParagraphs += "<text:p>Led a team of engineers</text:p>";
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        rtf += "Led a team of engineers\\par ";
    rtf += "}";
    // A millisecond is over before any of these could be read.
    ResumeLimits limits;
    limits.timeLimit = std::chrono::milliseconds(1);
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"PDF of off-page glyphs", offPagePdf(1999, 200)},
        {"DOCX", docx(wordBody(paragraphs))},
        {"ODT", odt(odfBody(odfParagraphs))},
        {"RTF", rtf},
        {"DOC", bytesOf(QStringLiteral("resume-ru.doc"))},
    };
    for (const auto &c : cases) {
        const std::optional<CVExtractionError> refusal = refusalOf(c.bytes, limits);
        ASSERT_TRUE(refusal.has_value()) << c.what << " was read";
        // The kind is shared with the memory limit, so the detail's wording is what shows that
        // time ran out.
        EXPECT_EQ(refusal->kind(), CVExtractionError::Kind::tooLarge) << c.what << ": " << refusal->detail().toStdString();
        EXPECT_TRUE(refusal->detail().contains(QLatin1String("longer than"))) << c.what << ": " << refusal->detail().toStdString();
    }
}

TEST(ResumeReadingBounds, AbandonedReadingsEndAtOnceAndHoldNoSharedThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hostile.pdf"));
    {
        // The inner scope closes the file, so its bytes are all written before the reading opens
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(offPagePdf(1999, 2000));
    }
    // The task starts running when called, not when awaited, which is why the reading already
    // counts as in progress on the next line.
    QCoro::Task<QString> reading = CVExtraction::extractTextInBackground(path);
    EXPECT_EQ(CVExtraction::readsInProgress(), 1);
    // The application's teardown waits for the shared thread pool: no reading may be in it.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    CVExtraction::abandonReads();
    try {
        (void)TestSupport::awaitTask(std::move(reading));
        ADD_FAILURE() << "an abandoned reading was read to its end";
    } catch (const CVExtractionError &e) {
        EXPECT_EQ(e.kind(), CVExtractionError::Kind::unreadable) << e.detail().toStdString();
    }
    // Polled, because the count need not have dropped by the time the task throws.
    EXPECT_TRUE(TestSupport::waitUntil([] { return CVExtraction::readsInProgress() == 0; }));

    // Readings asked for after that are not affected.
    EXPECT_FALSE(TestSupport::awaitTask(CVExtraction::extractTextInBackground(
                                            TestSupport::TestPaths::data(QStringLiteral("resume/resume-en.txt"))))
                     .isEmpty());
}

TEST(ResumeReadingBounds, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("resume.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe without a writer would block and /dev/zero has no end, so a reader that took
    // either would hang here instead of failing.
    for (const QString &path : {fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        try {
            (void)CVExtraction::extractText(path);
            ADD_FAILURE() << path.toStdString() << " was read";
        } catch (const CVExtractionError &e) {
            EXPECT_EQ(e.kind(), CVExtractionError::Kind::unreadable) << path.toStdString();
            EXPECT_FALSE(e.detail().isEmpty());
        }
    }
}

TEST(ResumeReadingBounds, ReadersInProcessesOfTheirOwnKeepToTheirMemoryLimit)
{
    ResumeLimits limits;
    // Both limits are lowered because the two fixtures are of different formats. 2 * 1024 * 1024
    // bytes is the "2 MB" looked for in the detail.
    limits.converterMemoryBytes = 2 * 1024 * 1024;
    limits.pdfReaderMemoryBytes = 2 * 1024 * 1024;
    for (const char *fixture : {"resume-en.doc", "resume-en.pdf"}) {
        const std::optional<CVExtractionError> refusal = refusalOf(bytesOf(QString::fromLatin1(fixture)), limits);
        ASSERT_TRUE(refusal.has_value()) << fixture << " read within 2 MB";
        EXPECT_EQ(refusal->kind(), CVExtractionError::Kind::tooLarge) << fixture;
        EXPECT_TRUE(refusal->detail().contains(QLatin1String("2 MB of memory"))) << fixture << ": " << refusal->detail().toStdString();
    }
    // The default bounds leave a real résumé room to be read.
    EXPECT_FALSE(CVExtraction::extractTextFromData(bytesOf(QStringLiteral("resume-en.pdf")), ResumeLimits{}).isEmpty());
}

} // namespace ResumeReadingBoundsTestFile
