// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "TestPaths.h"
#include "ZipBuilder.h"
#include "resume/CVExtraction.h"
#include "resume/CVExtractionError.h"
#include "resume/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ResumeTest;

// Failure kinds by name in test output.
static std::ostream &operator<<(std::ostream &out, CVExtractionError::Kind kind)
{
    const char *names[] = {"apiError", "unsupportedFormat", "noText", "parseError", "tooLarge", "unreadable"};
    return out << names[static_cast<int>(kind)];
}

namespace {

QString fixture(const QString &name)
{
    return TestSupport::TestPaths::data(QStringLiteral("resume/") + name);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every run of white space as one blank: layouts differ between producers, words do not.
QString words(const QString &text)
{
    return text.simplified();
}

QString sourceText(const QString &language)
{
    return QString::fromUtf8(bytesOf(fixture(QStringLiteral("source/resume-%1.txt").arg(language))));
}

/// The kind of CVExtractionError reading @p data ends with, or nullopt when it reads.
std::optional<CVExtractionError::Kind> failureOf(const QByteArray &data, const ResumeLimits &limits = {})
{
    try {
        (void)CVExtraction::extractTextFromData(data, limits);
    } catch (const CVExtractionError &e) {
        return e.kind();
    }
    return std::nullopt;
}

QString textOf(const QByteArray &data)
{
    try {
        return CVExtraction::extractTextFromData(data);
    } catch (const CVExtractionError &e) {
        ADD_FAILURE() << "refused: " << e.errorDescription().toStdString();
    }
    return {};
}

} // namespace

TEST(ResumeExtraction, EveryFixtureGivesItsSourceText)
{
    const struct
    {
        const char *file;
        const char *language;
    } cases[] = {
        {"resume-en.docx", "en"},       {"resume-ru.docx", "ru"},        {"resume-en.odt", "en"},
        {"resume-ru.odt", "ru"},        {"resume-en.rtf", "en"},         {"resume-ru.rtf", "ru"},
        {"resume-en.doc", "en"},        {"resume-ru.doc", "ru"},         {"resume-en-abiword.doc", "en"},
        {"resume-ru-abiword.doc", "ru"}, {"resume-en.pdf", "en"},        {"resume-en-gropdf.pdf", "en"},
        {"resume-en-cairo.pdf", "en"},  {"resume-ru.pdf", "ru"},         {"resume-ru-cairo.pdf", "ru"},
        {"resume-en.txt", "en"},        {"resume-ru-bom.txt", "ru"},     {"resume-ru-utf16.txt", "ru"},
        {"resume-ru-cp1251.txt", "ru"}, {"resume-ru-koi8r.txt", "ru"},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        try {
            EXPECT_EQ(words(CVExtraction::extractText(fixture(file))), words(sourceText(QString::fromLatin1(c.language))))
                << c.file;
        } catch (const CVExtractionError &e) {
            ADD_FAILURE() << c.file << " refused: " << e.errorDescription().toStdString();
        }
    }
}

TEST(ResumeExtraction, ContentDecidesTheTypeNotTheName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *from;
        const char *as;
    } cases[] = {{"resume-ru.pdf", "resume.docx"}, {"resume-en.docx", "resume.pdf"}, {"resume-ru.odt", "resume"},
                 {"resume-ru-cp1251.txt", "resume.rtf"}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.as));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(c.from)), path));
        EXPECT_EQ(words(CVExtraction::extractText(path)), words(CVExtraction::extractText(fixture(QString::fromLatin1(c.from)))))
            << c.from << " as " << c.as;
    }
    // A PDF with a line of something else in front is still a PDF.
    const QByteArray pdf = bytesOf(fixture(QStringLiteral("resume-en.pdf")));
    EXPECT_EQ(words(textOf("From: a mail gateway\n" + pdf)), words(textOf(pdf)));
}

TEST(ResumeExtraction, PdfPagesWithoutTextAreLeftOut)
{
    // Three pages, the second without text: the first page's last line and the third page's
    // first line meet at one line feed.
    const QString text = CVExtraction::extractText(fixture(QStringLiteral("resume-blank-page.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Go and PostgreSQL.\nLed a team"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\f')));
}

TEST(ResumeExtraction, LockedPdfGivesNoText)
{
    EXPECT_EQ(failureOf(bytesOf(fixture(QStringLiteral("resume-locked.pdf")))), CVExtractionError::Kind::noText);
}

TEST(ResumeExtraction, WordBodyKeepsOnlyWhatTheReaderSees)
{
    const QByteArray body = wordBody(
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
        "<w:r><w:t>Jane</w:t></w:r><w:r><w:tab/><w:t xml:space=\"preserve\">Doe </w:t></w:r>"
        "<w:del w:id=\"1\"><w:r><w:delText>Deleted</w:delText></w:r></w:del>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>HYPERLINK \"x\"</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>link</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>Box</w:t></mc:Choice>"
        "<mc:Fallback><w:t>Box again</w:t></mc:Fallback></mc:AlternateContent></w:r>"
        "<w:r><w:br/><w:t>Go</w:t><w:noBreakHyphen/><w:t>lang</w:t></w:r></w:p>"
        "<w:sectPr><w:t>properties</w:t></w:sectPr>");
    EXPECT_EQ(textOf(docx(body)), QStringLiteral("Jane\tDoe link\nBox\nGo-lang"));
}

TEST(ResumeExtraction, OpenDocumentBodyKeepsOnlyWhatTheReaderSees)
{
    const QByteArray body = odfBody(
        "<text:tracked-changes><text:changed-region><text:deletion><text:p>Deleted</text:p></text:deletion>"
        "</text:changed-region></text:tracked-changes>"
        "<text:h>Иван  \n Петров</text:h>"
        "<text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d<office:annotation><text:p>note</text:p></office:annotation></text:p>");
    EXPECT_EQ(textOf(odt(body)), QStringLiteral("Иван Петров\na   b\tc\nd"));
}

TEST(ResumeExtraction, RtfDecodesUnicodeAndCodePages)
{
    const struct
    {
        const char *rtf;
        const char *text;
    } cases[] = {
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        {R"({\rtf1\ansi{\fonttbl{\f0 Times;}{\f1\fcharset204 Arial;}}\f0 A\f1 \'cf\'f0\'e8})", "AПри"},
        {R"({\rtf1\ansi\ansicpg20866 \'f0\'d2\'c9})", "При"},
        {R"({\rtf1 \u1055?\u1088?\u1080?x})", "Приx"},
        {R"({\rtf1\uc2 \u1055\'3f\'3fa\uc0\u1088 b})", "Пa\u0440b"},
        {R"({\rtf1 \u-10179?\u-8704?!})", "\U0001F600!"},
        {R"({\rtf1 \u-10179? lone})", "\uFFFD lone"},
        {R"({\rtf1 a\par b\line c\tab d\~e\_f\{g\}\\})", "a\nb\nc\td e-f{g}\\"},
        {R"({\rtf1 {\deleted gone}kept {\*\fldinst HYPERLINK "x"}{\fldrslt shown}})", "kept shown"},
        {R"({\rtf1 {\header head}{\footnote foot}{\*\unknown hidden}{\info{\title t}}body})", "body"},
        {R"({\rtf1 a{\*\bkmkstart b}\bin3 xyzc})", "ac"},
        {R"({\rtf1 \emdash\endash\bullet\ldblquote\rdblquote})", "\u2014\u2013\u2022\u201C\u201D"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textOf(QByteArray(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(ResumeExtraction, PlainTextEncodings)
{
    const QString russian = QStringLiteral("Навыки: руководство командой, проектирование систем");
    const QString german = QStringLiteral("Jürgen Müller, Straße 5, Köln");
    const auto encode = [](const char *encoding, const QString &text) { return QByteArray(QStringEncoder(encoding).encode(text)); };
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {encode("windows-1251", russian), russian},
        {encode("KOI8-R", russian), russian},
        {encode("IBM866", russian), russian},
        {encode("windows-1252", german), german},
        {german.toUtf8(), german},
        {"\xEF\xBB\xBF" + russian.toUtf8(), russian},
        {encode("UTF-16BE", russian).prepend("\xFE\xFF"), russian},
        {QByteArray("a\xC2\xA0") + "b \xC2\xA0\n", QStringLiteral("a b")},
        // An old editor's end-of-file mark, a stray control byte: text all the same.
        {russian.toUtf8() + "\r\n\x1A", russian},
        {german.toUtf8().insert(6, '\x01'), german},
        // UTF-16 without a byte-order mark.
        {encode("UTF-16LE", russian), russian},
        {encode("UTF-16BE", german + QStringLiteral("\n") + russian), german + QStringLiteral("\n") + russian},
        // Half a surrogate pair is no character.
        {QByteArray("\xFF\xFE") + QByteArray("\x3D\xD8" "a\0", 4) + QByteArray("\x00\xDE" "b\0", 4),
         QStringLiteral("\uFFFDa\uFFFDb")},
        // A text that mentions a PDF header is still a text.
        {"Skills: parsing PDF files (%PDF-1.7), C++.", QStringLiteral("Skills: parsing PDF files (%PDF-1.7), C++.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textOf(c.bytes), c.text) << c.bytes.toHex().left(40).toStdString();
}

TEST(ResumeExtraction, RefusalsNameTheLimitTheyMet)
{
    QByteArray attributes = "<w:p><w:r><w:t";
    for (int i = 0; i < 50000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    attributes += ">many</w:t></w:r></w:p>";
    // Two megabytes of one repeated line pack into a few kilobytes.
    const QByteArray repetitive = wordBody(QByteArray("<w:p><w:r><w:t>Jane Doe</w:t></w:r></w:p>").repeated(50000));
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *named;
    } cases[] = {
        {"an element with 50,000 attributes", docx(wordBody(attributes)), "more than 256 attributes"},
        {"a part packed 200 times tighter", docx(repetitive), "more than 200 times its packed size"},
    };
    for (const auto &c : cases) {
        try {
            (void)CVExtraction::extractTextFromData(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const CVExtractionError &e) {
            EXPECT_EQ(e.kind(), CVExtractionError::Kind::tooLarge) << c.what;
            EXPECT_TRUE(e.detail().contains(QLatin1String(c.named))) << c.what << ": " << e.detail().toStdString();
        }
    }
    // Comments, CDATA sections and quoted values hold no attributes.
    const QByteArray quiet = wordBody("<!-- a=1 b=2 c=3 d=4 --><w:p><w:r w:rsidR=\"a=b=c=d\"><w:t xml:space=\"preserve\">x=1 y=2</w:t></w:r></w:p>"
                                      "<w:p><w:r><w:t><![CDATA[c=3 d=4 e=5 f=6]]></w:t></w:r></w:p>");
    ResumeLimits strict;
    strict.maxXmlAttributes = 3;
    EXPECT_EQ(CVExtraction::extractTextFromData(docx(quiet), strict), QStringLiteral("x=1 y=2\nc=3 d=4 e=5 f=6"));
}

TEST(ResumeExtraction, EmptyOrUnknownContentIsRefused)
{
    const struct
    {
        QByteArray bytes;
        CVExtractionError::Kind kind;
    } cases[] = {
        {QByteArray(), CVExtractionError::Kind::noText},
        {QByteArray(" \xC2\xA0 \n\t "), CVExtractionError::Kind::noText},
        {QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10), CVExtractionError::Kind::unsupportedFormat},
        {odt(odfBody(""), "application/vnd.oasis.opendocument.spreadsheet"), CVExtractionError::Kind::unsupportedFormat},
        {ZipBuilder().add(QStringLiteral("photo.jpg"), "jpeg").build(), CVExtractionError::Kind::unsupportedFormat},
        {docx(wordBody("")), CVExtractionError::Kind::noText},
        {QByteArray("%PDF-1.7\nnot really"), CVExtractionError::Kind::noText},
        {QByteArray("PK\x03\x04garbage", 11), CVExtractionError::Kind::unreadable},
        {QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 broken", 15), CVExtractionError::Kind::unreadable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.bytes), c.kind) << c.bytes.left(20).toHex().toStdString();
}

TEST(ResumeExtraction, AFileNamedAsAResumeTypeThatCannotBeReadSaysSoNotThatItsTypeIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Real files damaged as a broken download leaves them: their first part gone.
    const QByteArray pdf = bytesOf(fixture(QStringLiteral("resume-en.pdf"))).mid(2048);
    const QByteArray docx = bytesOf(fixture(QStringLiteral("resume-en.docx"))).mid(512);
    const QByteArray notWord = ZipBuilder().add(QStringLiteral("photo.jpg"), "jpeg").build();
    const struct
    {
        const char *name;
        QByteArray bytes;
        CVExtractionError::Kind kind;
    } cases[] = {
        {"resume.pdf", pdf, CVExtractionError::Kind::noText},
        {"Resume.PDF", pdf, CVExtractionError::Kind::noText},
        {"resume.docx", docx, CVExtractionError::Kind::noText},
        {"resume.docx", notWord, CVExtractionError::Kind::noText},
        {"resume.txt", pdf, CVExtractionError::Kind::noText},
        // Not named as anything we read: the type is what is refused.
        {"resume.bin", pdf, CVExtractionError::Kind::unsupportedFormat},
        {"photo.zip", notWord, CVExtractionError::Kind::unsupportedFormat},
        {"resume", docx, CVExtractionError::Kind::unsupportedFormat},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(failureOf(c.bytes), CVExtractionError::Kind::unsupportedFormat) << "the content alone shows no type";
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        try {
            (void)CVExtraction::extractText(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CVExtractionError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            if (c.kind == CVExtractionError::Kind::noText) {
                EXPECT_EQ(e.errorDescription(), QStringLiteral("Could not extract text from the file.")) << c.name;
            }
        }
        QFile::remove(path);
    }
}

TEST(ResumeExtraction, HostileFilesAreRefusedBeforeTheyCostMuch)
{
    const QByteArray zeros(8 * 1024 * 1024, '\0');
    QByteArray deepXml;
    for (int i = 0; i < 100000; ++i)
        deepXml += "<w:p>";
    QByteArray deepOdf;
    for (int i = 0; i < 100000; ++i)
        deepOdf += "<text:span>";
    ZipBuilder many;
    for (int i = 0; i < 2500; ++i)
        many.add(QStringLiteral("part%1.xml").arg(i), "x", false);
    const QByteArray billionLaughs = R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
                                     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>)";

    ResumeLimits small;
    small.maxUncompressedBytes = 1024 * 1024;
    ResumeLimits tiny;
    tiny.maxFileBytes = 4096;
    ResumeLimits capped;
    capped.maxConverterOutputBytes = 10;
    capped.maxTextLength = 10;
    capped.maxPdfPages = 1;
    const struct
    {
        const char *what;
        QByteArray bytes;
        ResumeLimits limits;
        CVExtractionError::Kind kind;
    } cases[] = {
        // Honest sizes: refused from the declared sizes, before anything is inflated.
        {"zip bomb", docx(wordBody("") + zeros + zeros + zeros + zeros + zeros + zeros + zeros + zeros + zeros), {},
         CVExtractionError::Kind::tooLarge},
        // Lying sizes: refused while inflating.
        {"zip bomb with false sizes",
         ZipBuilder().add(QStringLiteral("[Content_Types].xml"), "<Types/>").add(QStringLiteral("word/document.xml"), zeros, true, 100).build(),
         small, CVExtractionError::Kind::tooLarge},
        {"too many entries", many.build(), {}, CVExtractionError::Kind::tooLarge},
        {"deep Word XML", docx(wordBody(deepXml)), {}, CVExtractionError::Kind::tooLarge},
        {"deep OpenDocument XML", odt(odfBody(deepOdf)), {}, CVExtractionError::Kind::tooLarge},
        {"deep RTF", "{\\rtf1 " + QByteArray(100000, '{'), {}, CVExtractionError::Kind::tooLarge},
        {"entities", docx(billionLaughs), {}, CVExtractionError::Kind::unreadable},
        {"file over the size limit", QByteArray(5000, 'a'), tiny, CVExtractionError::Kind::tooLarge},
        {"text over the length limit", bytesOf(fixture(QStringLiteral("resume-ru.rtf"))), capped, CVExtractionError::Kind::tooLarge},
        {"converter output over its limit", bytesOf(fixture(QStringLiteral("resume-ru.doc"))), capped, CVExtractionError::Kind::tooLarge},
        {"PDF over the page limit", bytesOf(fixture(QStringLiteral("resume-two-page.pdf"))), capped, CVExtractionError::Kind::tooLarge},
    };
    for (const auto &c : cases) {
        try {
            (void)CVExtraction::extractTextFromData(c.bytes, c.limits);
            ADD_FAILURE() << c.what << " was read";
        } catch (const CVExtractionError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.errorDescription().toStdString();
            EXPECT_FALSE(e.errorDescription().isEmpty());
        }
    }
}

TEST(ResumeExtraction, ArchivePathsNeverLeaveTheArchive)
{
    const struct
    {
        const char *base;
        const char *target;
        std::optional<QString> entry;
    } cases[] = {
        {"", "word/document.xml", QStringLiteral("word/document.xml")},
        {"", "/word/./document.xml", QStringLiteral("word/document.xml")},
        {"word", "../word/document.xml", QStringLiteral("word/document.xml")},
        {"", "../../etc/passwd", std::nullopt},
        {"word", "../../etc/passwd", std::nullopt},
        {"", "/../etc/passwd", std::nullopt},
        {"", "file:///etc/passwd", std::nullopt},
        {"", "C:\\Windows\\win.ini", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResumeReaders::ZipArchive::resolve(QString::fromLatin1(c.base), QString::fromLatin1(c.target)), c.entry)
            << c.target;

    // A package that points its document outside itself is read from its own entry only.
    const QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="../../../../etc/passwd"/></Relationships>)";
    EXPECT_EQ(textOf(docx(wordBody("<w:p><w:r><w:t>inside</w:t></w:r></w:p>"), rels)), QStringLiteral("inside"));
}

TEST(ResumeExtraction, BackgroundReadingResumesOnTheCaller)
{
    EXPECT_EQ(words(TestSupport::awaitTask(CVExtraction::extractTextInBackground(fixture(QStringLiteral("resume-ru.docx"))))),
              words(sourceText(QStringLiteral("ru"))));
    try {
        (void)TestSupport::awaitTask(CVExtraction::extractTextInBackground(fixture(QStringLiteral("no-such-file.pdf"))));
        ADD_FAILURE() << "a missing file was read";
    } catch (const CVExtractionError &e) {
        EXPECT_EQ(e.kind(), CVExtractionError::Kind::unreadable);
    }
}
