// SPDX-License-Identifier: MIT
#pragma once

// Reads a PDF back with the standard tools (poppler-utils, qpdf), as a user's viewer would
// see it: structure, page size, fonts, the words with their places, and rendered pixels.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace PdfProbe {

struct ToolRun
{
    int exitCode = -1;
    QString output; ///< standard output, UTF-8
    QString errors; ///< standard error
};

/// Runs @p program with @p arguments (no shell) and waits for it to end.
inline ToolRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForStarted(30000)) {
        result.errors = program + QStringLiteral(" did not start");
        return result;
    }
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

/// A PDF's bytes kept in a file for the tools.
class Document
{
public:
    explicit Document(const QByteArray &bytes)
        : m_path(m_dir.filePath(QStringLiteral("report.pdf")))
    {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    [[nodiscard]] QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

/// `pdfinfo`'s fields ("Pages", "Page size", …).
inline QMap<QString, QString> info(const QString &path)
{
    QMap<QString, QString> fields;
    const ToolRun r = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    for (const QString &line : r.output.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

inline int pageCount(const QString &path)
{
    return info(path).value(QStringLiteral("Pages")).toInt();
}

struct FontRow
{
    QString name; ///< without the subset prefix
    bool embedded = false;
    bool unicodeMap = false;
};

/// `pdffonts`' table.
inline QList<FontRow> fonts(const QString &path)
{
    const ToolRun r = run(QStringLiteral("pdffonts"), {path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    QList<FontRow> rows;
    const QStringList lines = r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cells.size() < 7)
            continue;
        // name type [encoding…] emb sub uni object ID: read from the end.
        FontRow row;
        row.name = cells.first().section(QLatin1Char('+'), -1);
        row.embedded = cells.at(cells.size() - 5) == QLatin1String("yes");
        row.unicodeMap = cells.at(cells.size() - 3) == QLatin1String("yes");
        rows.append(row);
    }
    return rows;
}

/// One word as `pdftotext -bbox` places it, in the page's own points: origin at the
/// bottom-left, y upward.
struct Word
{
    int page = 0; ///< from 1
    QString text;
    double xMin = 0;
    double xMax = 0;
    double bottom = 0; ///< the lowest point of the word's box
    double top = 0;    ///< the highest point of the word's box
    /// The baseline, from the box: DejaVu Sans reaches 0.928 of its size above it and
    /// 0.236 below.
    [[nodiscard]] double baseline() const { return bottom + (top - bottom) * 0.236 / 1.164; }
    [[nodiscard]] double size() const { return (top - bottom) / 1.164; }
};

inline std::ostream &operator<<(std::ostream &os, const Word &w)
{
    return os << "\"" << w.text.toStdString() << "\" p" << w.page << " x " << w.xMin << "–" << w.xMax << " y "
              << w.bottom << "–" << w.top;
}

/// Every word of the document in reading order.
inline QList<Word> words(const QString &path)
{
    const ToolRun r = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    QList<Word> out;
    QXmlStreamReader xml(r.output);
    int page = 0;
    double height = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
            height = xml.attributes().value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            Word w;
            w.page = page;
            const auto a = xml.attributes();
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.top = height - a.value(QLatin1String("yMin")).toDouble();
            w.bottom = height - a.value(QLatin1String("yMax")).toDouble();
            w.text = xml.readElementText();
            out.append(w);
        }
    }
    return out;
}

/// The words of @p all on @p page.
inline QList<Word> onPage(const QList<Word> &all, int page)
{
    QList<Word> out;
    for (const Word &w : all) {
        if (w.page == page)
            out.append(w);
    }
    return out;
}

/// The first word reading @p text (on @p page, when given); a failure when there is none.
inline Word find(const QList<Word> &all, const QString &text, int page = 0)
{
    for (const Word &w : all) {
        if (w.text == text && (page == 0 || w.page == page))
            return w;
    }
    ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page;
    return {};
}

/// Whether a word belongs to the page furniture (the header above y = 740 or the footer
/// below y = 46).
inline bool isFurniture(const Word &w)
{
    return w.bottom > 740 || w.top < 46;
}

/// The content words (no page furniture) joined by single spaces, in reading order.
inline QString contentText(const QList<Word> &all)
{
    QStringList parts;
    for (const Word &w : all) {
        if (!isFurniture(w))
            parts.append(w.text);
    }
    return parts.join(QLatin1Char(' '));
}

/// @p text with every run of white space as one space, trimmed.
inline QString normalised(const QString &text)
{
    return text.simplified();
}

/// Renders @p page at @p dpi.
inline QImage render(const QString &path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const ToolRun r = run(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                           QString::number(page), QStringLiteral("-l"), QString::number(page),
                           QStringLiteral("-singlefile"), path, prefix});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

/// Renders every page at @p dpi, in one run of the renderer.
inline QList<QImage> renderAll(const QString &path, int dpi)
{
    QTemporaryDir dir;
    const ToolRun r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                       path, dir.filePath(QStringLiteral("page"))});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // pdftoppm numbers the files with as many digits as the last page has.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    QList<QImage> images;
    for (const QString &file : files)
        images.append(QImage(dir.filePath(file)).convertToFormat(QImage::Format_RGB32));
    return images;
}

/// The colour of the rendered @p image at the page's point (x, y), y upward; the image is
/// @p dpi dots per inch.
inline QColor sample(const QImage &image, double x, double y, int dpi)
{
    const double scale = dpi / 72.0;
    return image.pixelColor(int(std::floor(x * scale)), int(std::floor((792 - y) * scale)));
}

/// Whether @p a and @p b differ by at most @p tolerance (0–255) in each channel.
inline bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

/// @p colour at @p alpha over white, as a renderer composes it.
inline QColor overWhite(const QColor &colour, double alpha)
{
    auto mix = [alpha](int c) { return int(std::lround(c * alpha + 255 * (1 - alpha))); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

/// Saves every page of the document as screenshots/pdf-<name>-page<N>.png, for a person
/// to look at. @return the number of pages saved.
inline int saveScreenshots(const QString &path, const QString &name)
{
    QString dir = qEnvironmentVariable("VELQ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const QList<QImage> pages = renderAll(path, 110);
    for (qsizetype page = 1; page <= pages.size(); ++page) {
        const QString target = QDir(dir).filePath(QStringLiteral("pdf-%1-page%2.png").arg(name).arg(page));
        EXPECT_TRUE(pages.at(page - 1).save(target)) << target.toStdString();
    }
    return int(pages.size());
}

} // namespace PdfProbe
