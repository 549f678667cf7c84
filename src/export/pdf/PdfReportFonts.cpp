// SPDX-License-Identifier: MIT
#include "export/pdf/PdfReportFonts.h"

#include <QFontDatabase>
#include <QStandardPaths>

#include <mutex>

namespace PdfReportFonts {

namespace {

struct Registration
{
    bool available = false;
    bool oblique = false;
};

const Registration &registration()
{
    static Registration result;
    static std::once_flag once;
    std::call_once(once, [] {
        // The files of fonts-dejavu-core and fonts-dejavu-extra. Registered by file, so that
        // the report is set in these very faces whatever the font configuration substitutes.
        for (const char *file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf"}) {
            const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                        QStringLiteral("fonts/truetype/dejavu/") + QLatin1String(file));
            if (!path.isEmpty())
                QFontDatabase::addApplicationFont(path);
        }
        const QString family = QString::fromLatin1(kFamily);
        result.available = QFontDatabase::families().contains(family);
        const QStringList styles = QFontDatabase::styles(family);
        result.oblique = styles.contains(QStringLiteral("Oblique")) || styles.contains(QStringLiteral("Italic"));
    });
    return result;
}

} // namespace

bool available()
{
    return registration().available;
}

bool hasOblique()
{
    return registration().oblique;
}

QFont font(qreal points, bool bold, bool oblique)
{
    QFont f(QString::fromLatin1(kFamily));
    f.setPointSizeF(points);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setStyle(oblique && hasOblique() ? QFont::StyleOblique : QFont::StyleNormal);
    // Exactly this family (no fallback to another), with its own outlines and advances:
    // the PDF is read at any size, so screen hinting has no place in its metrics.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    // No ligatures: a viewer copies and searches the "fi" of a ligature as the one character
    // U+FB01, so "Verified" could not be found or pasted as typed. Qt 6.4 turns ligatures off
    // only for a font with letter spacing; one of 1/64 per cent changes no width one can see.
    f.setLetterSpacing(QFont::PercentageSpacing, 100.015625);
    return f;
}

} // namespace PdfReportFonts
