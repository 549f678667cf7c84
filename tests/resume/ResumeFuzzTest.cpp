// SPDX-License-Identifier: MIT
#include "TestPaths.h"
#include "ZipBuilder.h"
#include "platform/core/SharedLibrary.h"
#include "resume/CVExtraction.h"
#include "resume/CVExtractionError.h"
#include "resume/PdfTextModule.h"
#include "resume/ZipArchive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace ResumeFuzzTestFile {

using namespace ResumeTest;

namespace {

// Each fixture gets the same mutations on every run and every machine (the generator is
// seeded by the fixture's name): a failure found once is found again.
constexpr int kMutations = 3000;
// Binary Word documents and PDFs are read by a program of their own, started once per input:
// fewer of them. The PDF reader's own parsing gets the full count in this process below.
constexpr int kConverterMutations = 700;
// Each fixture's mutations are also bounded by time, so that a machine many times slower than
// a developer's (a loaded two-core one) ends the suite within its limit: it runs the same
// mutations in the same order, fewer of them. At least kLeastMutations run whatever the time.
constexpr qint64 kMillisecondsPerFixture = 20000;
constexpr int kLeastMutations = 100;

/// Whether mutation @p run still goes ahead: below the count and, past the first few, within
/// the time.
bool goesAhead(int run, int count, const QElapsedTimer &clock)
{
    if (run >= count)
        return false;
    return run < kLeastMutations || clock.elapsed() < kMillisecondsPerFixture;
}

QByteArray bytesOf(const QString &name)
{
    QFile file(TestSupport::TestPaths::data(QStringLiteral("resume/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// One to four random edits: flipped bits, random bytes, a byte run cut out or repeated, a
/// cut-off end, and the delimiters the parsers care about.
QByteArray mutate(QByteArray data, QRandomGenerator &random)
{
    static const QByteArray interesting[] = {"{", "}", "\\", "<", ">", "</", "\\u-1", "\\'", "\\bin99999 ", "&amp;",
                                             "\xFF", QByteArray(1, '\0'), "endobj", "stream"};
    const int edits = 1 + random.bounded(4);
    for (int e = 0; e < edits && !data.isEmpty(); ++e) {
        const qsizetype at = random.bounded(data.size());
        switch (random.bounded(6)) {
        case 0: data[at] = char(data.at(at) ^ (1 << random.bounded(8))); break;
        case 1: data[at] = char(random.bounded(256)); break;
        case 2: data.remove(at, 1 + random.bounded(std::min<qsizetype>(64, data.size() - at))); break;
        case 3: data.insert(at, data.mid(random.bounded(data.size()), 1 + random.bounded(64))); break;
        case 4: data.truncate(at); break;
        case 5: {
            const QByteArray &token = interesting[random.bounded(int(std::size(interesting)))];
            data.insert(at, token);
            break;
        }
        }
    }
    return data;
}

struct FuzzCase
{
    const char *fixture;
    /// For office archives: the entry whose XML is mutated and packed again (mutating the
    /// compressed bytes would mostly stop at the checksum, before any XML is parsed).
    const char *xmlEntry;
    int mutations = kMutations;
};

// Names the fixture in test names, rather than the bytes of the pointers.
void PrintTo(const FuzzCase &c, std::ostream *out)
{
    *out << c.fixture << (c.xmlEntry ? " (XML)" : "");
}

class ResumeFuzz : public ::testing::TestWithParam<FuzzCase>
{
};

} // namespace

TEST_P(ResumeFuzz, MutationsNeverCrashOrHang)
{
    const FuzzCase c = GetParam();
    const QByteArray original = bytesOf(QString::fromLatin1(c.fixture));
    ASSERT_FALSE(original.isEmpty());

    // The archive's other entries, to pack around the mutated XML.
    QList<std::pair<QString, QByteArray>> entries;
    if (c.xmlEntry) {
        ResumeReaders::ZipArchive archive(original, {});
        for (const char *name : {"mimetype", "[Content_Types].xml", "_rels/.rels", "word/document.xml", "content.xml"}) {
            if (std::optional<QByteArray> content = archive.read(QString::fromLatin1(name)))
                entries.append({QString::fromLatin1(name), *content});
        }
    }

    ResumeLimits limits;
    limits.converterTimeLimit = std::chrono::milliseconds(5000);
    QRandomGenerator random(0x5EED + qHash(QByteArray(c.fixture)));
    int read = 0;
    int run = 0;
    QElapsedTimer clock;
    clock.start();
    for (; goesAhead(run, c.mutations, clock); ++run) {
        QByteArray input;
        if (c.xmlEntry) {
            ZipBuilder zip;
            for (const auto &[name, content] : std::as_const(entries))
                zip.add(name, name == QLatin1String(c.xmlEntry) ? mutate(content, random) : content, name != QLatin1String("mimetype"));
            input = zip.build();
        } else {
            input = mutate(original, random);
        }
        try {
            const QString text = CVExtraction::extractTextFromData(input, limits);
            EXPECT_LE(text.size(), limits.maxTextLength);
            ++read;
        } catch (const CVExtractionError &e) {
            // Every refusal says what is wrong.
            EXPECT_FALSE(e.errorDescription().isEmpty());
        }
    }
    // The mutations are not all fatal: the readers get past the damage as well as refusing it.
    EXPECT_GT(read, 0) << c.fixture;
    std::printf("%s: %d of %d mutations in %lld ms, %d read\n", c.fixture, run, c.mutations,
                static_cast<long long>(clock.elapsed()), read);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ResumeFuzz,
                         ::testing::Values(FuzzCase{"resume-ru.pdf", nullptr, kConverterMutations}, FuzzCase{"resume-en-cairo.pdf", nullptr, kConverterMutations},
                                           FuzzCase{"resume-en-gropdf.pdf", nullptr, kConverterMutations}, FuzzCase{"resume-ru.docx", nullptr},
                                           FuzzCase{"resume-ru.docx", "word/document.xml"},
                                           FuzzCase{"resume-ru.odt", "content.xml"}, FuzzCase{"resume-ru.rtf", nullptr},
                                           FuzzCase{"resume-ru-abiword.doc", nullptr},
                                           FuzzCase{"resume-ru.doc", nullptr, kConverterMutations},
                                           FuzzCase{"resume-ru-koi8r.txt", nullptr}, FuzzCase{"resume-ru-utf16.txt", nullptr}),
                         [](const ::testing::TestParamInfo<FuzzCase> &info) {
                             QString name = QString::fromLatin1(info.param.fixture) + (info.param.xmlEntry ? "_xml" : "");
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// The PDF module's parsing, fuzzed in this process with as many mutations as the formats read
// here: the whole reading above starts a program per input, so it sees fewer of them.
TEST(ResumePdfModuleFuzz, MutationsNeverCrashOrHang)
{
    QLibrary library(SharedLibrary::modulePath(QStringLiteral("pdf")));
    std::vector<QFunctionPointer> functions;
    const QString error = SharedLibrary::resolveAll(library, {VELQ_PDF_READ_PAGES}, functions);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto readPages = reinterpret_cast<VelqPdfReadPages>(functions.front());
    const auto countBytes = [](void *context, const char *, size_t size) -> int {
        *static_cast<size_t *>(context) += size;
        return 1;
    };
    const int maxPages = ResumeLimits{}.maxPdfPages;
    for (const char *fixture : {"resume-ru.pdf", "resume-en-cairo.pdf", "resume-en-gropdf.pdf"}) {
        const QByteArray original = bytesOf(QString::fromLatin1(fixture));
        ASSERT_FALSE(original.isEmpty());
        QRandomGenerator random(0x5EED + qHash(QByteArray(fixture)));
        int read = 0;
        int run = 0;
        QElapsedTimer clock;
        clock.start();
        for (; goesAhead(run, kMutations, clock); ++run) {
            const QByteArray input = mutate(original, random);
            size_t bytes = 0;
            const int outcome = readPages(input.constData(), size_t(input.size()), maxPages, countBytes, &bytes);
            ASSERT_GE(outcome, VelqPdfRead) << fixture << " run " << run;
            ASSERT_LE(outcome, VelqPdfOutOfMemory) << fixture << " run " << run;
            if (outcome == VelqPdfRead)
                ++read;
        }
        EXPECT_GT(read, 0) << fixture;
        std::printf("%s (module): %d of %d mutations in %lld ms, %d read\n", fixture, run, kMutations,
                    static_cast<long long>(clock.elapsed()), read);
    }
}

} // namespace ResumeFuzzTestFile
