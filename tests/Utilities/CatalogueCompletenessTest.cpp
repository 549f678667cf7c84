// SPDX-License-Identifier: MIT
// Every text the code sends through the translation catalogue has a Russian entry.
#include "TestPaths.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct CatalogueUse
{
    QString context;
    QString text;
    QString where;
};

QString unescaped(QString s)
{
    // A character written as a universal character name ("\u2014") is that character.
    static const QRegularExpression universal(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
    for (auto m = universal.match(s); m.hasMatch(); m = universal.match(s, m.capturedStart()))
        s.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toUShort(nullptr, 16))));
    s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return s;
}

/// The catalogue lookups written with literal texts anywhere under src/.
QList<CatalogueUse> catalogueUses(const QString &sourceRoot)
{
    // A backslash is consumed together with the character after it, so an escaped quote does not
    // end the literal: "say \"hi\"" is captured whole, from say to the last escaped quote.
    const QString literal = QString::fromLatin1(R"re("((?:[^"\\]|\\.)*)")re");
    const auto opts = QRegularExpression::UseUnicodePropertiesOption;
    // Pattern, and the context when the pattern names none.
    const QList<std::pair<QRegularExpression, QString>> patterns = {
        {QRegularExpression(QString::fromLatin1(R"re(QT_TRANSLATE_NOOP\(\s*"([^"]+)"\s*,\s*)re") + literal, opts), QString()},
        {QRegularExpression(QString::fromLatin1(R"re(QCoreApplication::translate\(\s*"([^"]+)"\s*,\s*)re") + literal, opts), QString()},
        {QRegularExpression(QString::fromLatin1(R"re(catalogueText\(\s*(?:QStringLiteral\(\s*)?)re") + literal, opts), QStringLiteral("VELQ")},
        {QRegularExpression(QString::fromLatin1(R"re(catalogueFor\([^,()]*,\s*)re") + literal, opts), QStringLiteral("VELQ")},
    };
    QList<CatalogueUse> uses;
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const auto &[pattern, fixedContext] : patterns) {
            for (auto m = pattern.globalMatch(source); m.hasNext();) {
                const auto match = m.next();
                // Patterns without a fixed context capture the context as group 1 and the text as
                // group 2; the others capture just the text, as group 1.
                const bool named = fixedContext.isEmpty();
                uses.append({named ? match.captured(1) : fixedContext, unescaped(match.captured(named ? 2 : 1)),
                             QDir(sourceRoot).relativeFilePath(path)});
            }
        }
    }
    return uses;
}

} // namespace

TEST(Catalogue, EveryLookedUpTextHasARussianEntry)
{
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    const QString sourceRoot = TestSupport::TestPaths::source(QStringLiteral("src"));
    const QList<CatalogueUse> uses = catalogueUses(sourceRoot);
    ASSERT_GE(uses.size(), 10) << "the scan found the catalogue lookups";
    for (const CatalogueUse &use : uses) {
        // Named arrays keep the UTF-8 bytes alive for the pointers handed to translate and to the
        // failure message.
        const QByteArray context = use.context.toUtf8();
        const QByteArray text = use.text.toUtf8();
        EXPECT_FALSE(russian.translate(context.constData(), text.constData()).isEmpty())
            << "add a Russian entry to src/translations/velq_ru.ts: context \"" << context.constData() << "\", text \""
            << text.constData() << "\" (used in " << qPrintable(use.where) << ")";
    }
}

// The pattern holds word stems, so any ending is caught, and matching ignores case. "транскрипт"
// does not occur in "транскрибация", which is why the permitted word passes.
TEST(Catalogue, TheRussianInterfaceNamesInsightsAndTheTranscriptOneWay)
{
    // Insights are "инсайты" and the transcript is "расшифровка" wherever a Russian reader meets
    // them; other words for the same things ("подсказки", "транскрипт", "стенограмма") make the
    // interface read as if it had two features. Transcription as a process ("транскрибация")
    // is another word and stays.
    const QRegularExpression otherName(QStringLiteral("подсказ|транскрипт|стенограм"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QString sourceRoot = TestSupport::TestPaths::source(QStringLiteral("src"));
    int scanned = 0;
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml"), QStringLiteral("*.ts")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        ++scanned;
        const QString source = QString::fromUtf8(file.readAll());
        // No stem contains a line break, so a file without a match here has none in its lines
        // either and need not be split.
        if (!otherName.match(source).hasMatch())
            continue;
        const QStringList lines = source.split(QLatin1Char('\n'));
        // Each line is matched once: two rival words on one line give one failure, which names the
        // first of them and the line number counted from 1.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto match = otherName.match(lines.at(i));
            EXPECT_FALSE(match.hasMatch()) << qPrintable(QDir(sourceRoot).relativeFilePath(path)) << ":" << i + 1 << ": \""
                                           << qPrintable(match.captured()) << "\" in " << qPrintable(lines.at(i).trimmed());
        }
    }
    ASSERT_GT(scanned, 10) << "the scan found the sources";

    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    EXPECT_EQ(russian.translate("VELQ", "Insights"), QString::fromUtf8("Инсайты"));
    EXPECT_EQ(russian.translate("VELQ", "Transcript"), QString::fromUtf8("Расшифровка"));
}
