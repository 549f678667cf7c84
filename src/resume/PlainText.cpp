// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"

#include <QStringDecoder>

namespace ResumeReaders {

namespace plaintext {

/// How much a decoding looks like real text: lower-case letters gain, while an upper-case
/// letter straight after a lower-case one, a word that mixes Latin and Cyrillic letters,
/// runs of accented Latin letters and symbols where letters should be all lose. Windows-1251
/// read as KOI8-R comes out in inverted case, Cyrillic read as Windows-1252 as runs of
/// accented letters, Western text read as Cyrillic as words of mixed scripts.
int plausibility(const QString &text)
{
    int score = 0;
    QChar previous = QLatin1Char(' ');
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            if (!c.isLetter()) {
                score -= 1;
            } else {
                const bool cyrillic = c.script() == QChar::Script_Cyrillic;
                if (previous.isLetter()) {
                    const bool previousCyrillic = previous.script() == QChar::Script_Cyrillic;
                    if (cyrillic != previousCyrillic)
                        score -= 3;
                    else if (!cyrillic && previous.unicode() >= 0x80)
                        score -= 1;
                    else if (c.isLower())
                        score += 1;
                    if (c.isUpper() && previous.isLower())
                        score -= 3;
                } else if (c.isLower() || c.isUpper()) {
                    score += c.isLower() ? 1 : 0;
                }
            }
        }
        previous = c;
    }
    return score;
}

QString decodeWith(const char *encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.isValid() ? decoder.decode(bytes) : QString();
}

} // namespace plaintext

QString readPlainText(const QByteArray &data, const ResumeLimits &limits)
{
    using namespace plaintext;
    QString text;
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data);
        marked && data.size() >= 2
        && (data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))) {
        // A byte-order mark says it all; the decoder drops the mark itself.
        QStringDecoder decoder(*marked);
        text = decoder.decode(data);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        if (utf8.hasError()) {
            // Not UTF-8: the legacy encodings résumés really come in, the likeliest first on a tie.
            static const char *const candidates[] = {"windows-1251", "KOI8-R", "windows-1252", "IBM866"};
            int best = INT_MIN;
            for (const char *encoding : candidates) {
                const QString decoded = decodeWith(encoding, data);
                if (decoded.isEmpty())
                    continue;
                const int score = plausibility(decoded);
                if (score > best) {
                    best = score;
                    text = decoded;
                }
            }
        }
    }
    checkTextLength(text, limits);
    return text;
}

} // namespace ResumeReaders
