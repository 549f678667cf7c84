// SPDX-License-Identifier: MIT
// Where the keywords of a text are, and which icon and tint a citation's wording chooses.
#include "KeywordRuns.h"
#include "ReasoningRules.h"

#include <gtest/gtest.h>

namespace {

/// The runs as "[keyword]" and "plain" pieces of the text, joined with "|".
QString describe(const QString &text, const QStringList &keywords)
{
    QStringList pieces;
    qsizetype covered = 0;
    for (const KeywordRuns::Run &run : KeywordRuns::split(text, keywords)) {
        EXPECT_EQ(run.start, covered) << "runs must follow each other without gap or overlap";
        covered = run.start + run.length;
        const QString piece = text.mid(run.start, run.length);
        pieces.append(run.keyword ? QLatin1Char('[') + piece + QLatin1Char(']') : piece);
    }
    EXPECT_EQ(covered, text.size()) << "runs must cover the text";
    return pieces.join(QLatin1Char('|'));
}

} // namespace

TEST(KeywordRuns, FirstOccurrenceWinsThenTheFirstListedKeyword)
{
    struct Case
    {
        const char *text;
        QStringList keywords;
        const char *runs;
    };
    const Case cases[] = {
        {"database design", {"data", "database"}, "[data]|base design"},
        {"database design", {"database", "data"}, "[database]| design"},
        {"Budget and BUDGET", {"budget"}, "[Budget]| and |[BUDGET]"},
        {"going", {"go"}, "[go]|ing"},
        {"plain text", {}, "plain text"},
        {"plain text", {"absent", ""}, "plain text"},
        {"", {"x"}, ""},
        // Overlapping keywords: the one that starts first takes its span, the other
        // only matches after it.
        {"machine learning engineer", {"learning engineer", "machine learning"}, "[machine learning]| engineer"},
        {"ab ab", {"b a", "ab"}, "[ab]| |[ab]"},
        // Cyrillic, matched without regard to case.
        {"Опыт в Kubernetes и МИКРОСЕРВИСАХ", {"микросервисах", "kubernetes"}, "Опыт в |[Kubernetes]| и |[МИКРОСЕРВИСАХ]"},
        {"Ёлка и ёж", {"ё"}, "[Ё]|лка и |[ё]|ж"},
        // No diacritic folding: a composed é is not e.
        {"café cafe", {"cafe"}, "café |[cafe]"},
        // A keyword never splits a letter from its combining marks…
        {"cafe\u0301 cafe", {"cafe"}, "cafe\u0301 |[cafe]"},
        // …but a keyword that carries the mark matches the whole letter.
        {"cafe\u0301s", {"cafe\u0301"}, "[cafe\u0301]|s"},
        {"й and и\u0306", {"и"}, "й and и\u0306"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(QString::fromUtf8(c.text), c.keywords), QString::fromUtf8(c.runs)) << c.text;
}

TEST(CitationStyle, TheSourceWordingChoosesIconAndTint)
{
    struct Case
    {
        const char *source;
        const char *symbol;
        const char *tint;
    };
    const Case cases[] = {
        {"Resume — Experience", "doc.text.fill", "purple"},
        {"CV summary", "doc.text.fill", "purple"},
        {"Transcript 12:04", "waveform", "teal"},
        {"LinkedIn profile", "person.crop.rectangle.fill", "blue"},
        {"Job description", "briefcase.fill", "orange"},
        {"Posting", "briefcase.fill", "orange"},
        {"Role description", "briefcase.fill", "orange"},
        {"Skills matrix", "star.fill", "secondary"},
        {"Reference call", "doc.fill", "secondary"},
        {"Resume and transcript", "doc.text.fill", "purple"},
        {"Транскрипт 12:04", "doc.fill", "secondary"},
        {"", "doc.fill", "secondary"},
    };
    for (const Case &c : cases) {
        const ReasoningRules::CitationStyle style = ReasoningRules::citationStyle(QString::fromUtf8(c.source));
        EXPECT_EQ(style.symbol, QString::fromLatin1(c.symbol)) << c.source;
        EXPECT_EQ(ReasoningRules::tintName(style.tint), QString::fromLatin1(c.tint)) << c.source;
    }
}
