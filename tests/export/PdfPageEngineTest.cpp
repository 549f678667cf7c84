// SPDX-License-Identifier: MIT
// The PDF report's pages, read back with poppler-utils and qpdf.
#include "PdfProbe.h"

#include "export/pdf/PdfPageEngine.h"
#include "export/pdf/PdfReportStyle.h"

#include <gtest/gtest.h>

namespace {

using PdfProbe::Word;

/// An engine with a footer date that counts the pages it was asked for.
struct Pages
{
    int datesAsked = 0;
    PdfPageEngine engine{PdfReportStyle::make(), QStringLiteral("Backend Screen"),
                         [this] { return QStringLiteral("Jan 5, 2026 at 9:0%1 AM").arg(++datesAsked); }};
};

/// "w0001 w0002 …": words whose order and count can be checked after the round trip.
QString numberedWords(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words.append(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
    return words.join(QLatin1Char(' '));
}

void expectNothingOffTheColumn(const QList<Word> &words)
{
    for (const Word &w : words) {
        if (PdfProbe::isFurniture(w))
            continue;
        EXPECT_GE(w.bottom, 60 - 0.5) << w;
        EXPECT_LE(w.top, 728 + 0.5) << w;
        EXPECT_GE(w.xMin, 48 - 0.5) << w;
        EXPECT_LE(w.xMax, 564 + 0.5) << w;
    }
}

TEST(PdfPageEngine, EveryPageIsUsLetterWithHeaderAndFooter)
{
    Pages pages;
    pages.engine.begin();
    EXPECT_EQ(pages.engine.pageNumber(), 1);
    EXPECT_EQ(pages.engine.cursorY(), 728);
    pages.engine.lowerCursor(300);
    pages.engine.startNewPage();
    EXPECT_EQ(pages.engine.pageNumber(), 2);
    EXPECT_EQ(pages.engine.cursorY(), 728);
    pages.engine.startNewPage();
    const PdfProbe::Document doc(pages.engine.finish());

    const PdfProbe::ToolRun check = PdfProbe::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), doc.path()});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    const auto info = PdfProbe::info(doc.path());
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")))
        << info.value(QStringLiteral("Page size")).toStdString();
    EXPECT_EQ(pages.datesAsked, 3) << "the footer's date is taken anew for every page";

    const QList<Word> words = PdfProbe::words(doc.path());
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const Word title = PdfProbe::find(words, QStringLiteral("Backend"), page);
        EXPECT_NEAR(title.xMin, 48, 0.6);
        EXPECT_NEAR(title.baseline(), 756, 0.6);
        const Word brand = PdfProbe::find(words, QStringLiteral("AI"), page);
        EXPECT_NEAR(brand.xMax, 564, 0.6);
        EXPECT_NEAR(brand.baseline(), 756, 0.6);
        const Word number = PdfProbe::find(words, QString::number(page), page);
        const Word pageWord = PdfProbe::find(words, QStringLiteral("Page"), page);
        EXPECT_NEAR((pageWord.xMin + number.xMax) / 2, 306, 0.6) << "Page N is centred";
        EXPECT_NEAR(pageWord.baseline(), 34, 0.6);
        const Word date = PdfProbe::find(words, QStringLiteral("9:0%1").arg(page), page);
        EXPECT_NEAR(date.baseline(), 34, 0.6);
    }
    EXPECT_EQ(PdfProbe::saveScreenshots(doc.path(), QStringLiteral("blank")), 3);

    // The band along the top, the two rules and the white page, as a viewer paints them.
    const QImage image = PdfProbe::render(doc.path(), 2, 144);
    const PdfReportStyle style = PdfReportStyle::make();
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(image, 300, 790.5, 144), PdfProbe::overWhite(style.tealAccent, 0.4)))
        << PdfProbe::sample(image, 300, 790.5, 144).name().toStdString();
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(image, 300, 400, 144), Qt::white));
}

TEST(PdfPageEngine, ParagraphOverThreePagesComesBackWordForWord)
{
    Pages pages;
    pages.engine.begin();
    pages.engine.lowerCursor(200);
    const QString source = numberedWords(2400);
    pages.engine.drawWrappedText(source, 0, 516, pages.engine.style().smallFont, pages.engine.style().primaryText);
    const QByteArray bytes = pages.engine.finish();
    const PdfProbe::Document doc(bytes);

    const int count = PdfProbe::pageCount(doc.path());
    EXPECT_GE(count, 3);
    const QList<Word> words = PdfProbe::words(doc.path());
    EXPECT_EQ(PdfProbe::contentText(words), source) << "nothing lost or repeated across the page breaks";
    expectNothingOffTheColumn(words);
    for (int page = 2; page <= count; ++page) {
        const QList<Word> content = PdfProbe::onPage(words, page);
        const auto first = std::find_if(content.begin(), content.end(), [](const Word &w) { return !PdfProbe::isFurniture(w); });
        ASSERT_NE(first, content.end());
        EXPECT_NEAR(first->top, 728, 1.5) << "page " << page << " starts at the top of the content: " << *first;
    }
    PdfProbe::saveScreenshots(doc.path(), QStringLiteral("paragraph"));
}

TEST(PdfPageEngine, ParagraphNeedsFourteenPointsOfRoom)
{
    struct Case
    {
        qreal cursor;
        int expectedPage;
    };
    for (const Case c : {Case{73, 2}, Case{74, 1}}) {
        SCOPED_TRACE(c.cursor);
        Pages pages;
        pages.engine.begin();
        pages.engine.setCursorY(c.cursor);
        pages.engine.drawWrappedText(QStringLiteral("Roomword"), 0, 516, pages.engine.style().smallFont,
                                     pages.engine.style().primaryText);
        EXPECT_EQ(pages.engine.pageNumber(), c.expectedPage);
        const PdfProbe::Document doc(pages.engine.finish());
        const Word word = PdfProbe::find(PdfProbe::words(doc.path()), QStringLiteral("Roomword"));
        EXPECT_EQ(word.page, c.expectedPage);
        EXPECT_GE(word.bottom, 60 - 0.5);
    }
}

TEST(PdfPageEngine, EmptyParagraphNeitherDrawsNorMoves)
{
    Pages pages;
    pages.engine.begin();
    pages.engine.setCursorY(61);
    pages.engine.drawWrappedText(QString(), 0, 516, pages.engine.style().bodyFont, pages.engine.style().primaryText);
    EXPECT_EQ(pages.engine.cursorY(), 61);
    EXPECT_EQ(pages.engine.pageNumber(), 1);
}

TEST(PdfPageEngine, ParagraphKeepsItsLineBreaksAndRussianText)
{
    Pages pages;
    pages.engine.begin();
    const QString source = QStringLiteral("Кандидат руководил командой из двенадцати инженеров.\nВторая строка — «ёлка».");
    pages.engine.drawWrappedText(source, 16, 500, pages.engine.style().bodyFont, pages.engine.style().primaryText);
    const PdfProbe::Document doc(pages.engine.finish());
    const QList<Word> words = PdfProbe::words(doc.path());
    EXPECT_EQ(PdfProbe::contentText(words), PdfProbe::normalised(source));
    const Word second = PdfProbe::find(words, QStringLiteral("Вторая"));
    const Word first = PdfProbe::find(words, QStringLiteral("Кандидат"));
    EXPECT_LT(second.top, first.bottom) << "the line break starts a new line";
    EXPECT_NEAR(first.xMin, 64, 0.6);
}

TEST(PdfPageEngine, SectionHeaderPillSitsEightPointsRightOfTheTitle)
{
    Pages pages;
    pages.engine.begin();
    const PdfReportStyle &style = pages.engine.style();
    pages.engine.drawSectionHeader(QStringLiteral("Insights"), style.lavenderAccent, 12, false, 0);
    EXPECT_EQ(pages.engine.cursorY(), 728 - 44);
    pages.engine.drawSectionHeader(QStringLiteral("Transcript"), style.tealAccent, 7, true, 0);
    const qreal titleWidth = pages.engine.textWidth(QStringLiteral("Insights"), style.h2Font);
    const PdfProbe::Document doc(pages.engine.finish());
    const QList<Word> words = PdfProbe::words(doc.path());
    const Word title = PdfProbe::find(words, QStringLiteral("Insights"));
    EXPECT_NEAR(title.xMin, 60, 0.6);
    EXPECT_NEAR(title.baseline(), 728 - 20 - 13, 0.6);
    const Word pill = PdfProbe::find(words, QStringLiteral("12"));
    EXPECT_NEAR(pill.xMin, 60 + titleWidth + 8 + 5, 0.6);
    EXPECT_NEAR(pill.baseline(), 728 - 20 - 11, 0.6);
    for (const Word &w : words)
        EXPECT_NE(w.text, QStringLiteral("7")) << "a hidden count draws no pill";
}

TEST(PdfPageEngine, SectionHeaderStartsANewPageRatherThanCrossTheBottom)
{
    // A header started with 50 points left would end 44 + what follows below the cursor.
    Pages pages;
    pages.engine.begin();
    pages.engine.setCursorY(110);
    pages.engine.drawSectionHeader(QStringLiteral("Transcript"), pages.engine.style().tealAccent, 0, true, 26);
    EXPECT_EQ(pages.engine.pageNumber(), 2);
    EXPECT_EQ(pages.engine.cursorY(), 728 - 44);
}

TEST(PdfPageEngine, BarGoesOnFromTheTopOfTheNextPage)
{
    Pages pages;
    pages.engine.begin();
    const PdfReportStyle &style = pages.engine.style();
    pages.engine.setCursorY(200);
    const QColor red = PdfReportStyle::rgb(0.75, 0.22, 0.22);
    const int bar = pages.engine.openBar(48, 3, red, 200);
    pages.engine.drawWrappedText(numberedWords(600), 12, 496, style.bodyFont, style.primaryText);
    ASSERT_EQ(pages.engine.pageNumber(), 2);
    const qreal end = pages.engine.cursorY();
    pages.engine.closeBar(bar, end);
    const PdfProbe::Document doc(pages.engine.finish());
    const QImage first = PdfProbe::render(doc.path(), 1, 144);
    const QImage second = PdfProbe::render(doc.path(), 2, 144);
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(first, 49.5, 150, 144), red)) << "the bar beside the first part";
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(first, 49.5, 61, 144), red)) << "down to the bottom of the first page";
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(first, 49.5, 55, 144), Qt::white)) << "never below y = 60";
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(second, 49.5, 727, 144), red)) << "from the top on the next page";
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(second, 49.5, end + 1, 144), red));
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(second, 49.5, end - 3, 144), Qt::white)) << "and no further";
}

} // namespace
