// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"

#include <QStringDecoder>

#include <algorithm>
#include <climits>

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

/// Control characters that have no place in text (tabs, line and page breaks do).
bool isStrayControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != u'\v') || c == 0x7F;
}

/// A text file may carry a few stray control characters (an old editor's ^Z at the end, a
/// pasted form feed gone wrong); a file with more of them is no text.
bool fewEnoughControls(qsizetype controls, qsizetype length)
{
    return controls <= 1 + length / 100;
}

qsizetype strayControls(const QString &text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return isStrayControl(c.unicode()); });
}

qsizetype strayControls(const QByteArray &bytes)
{
    return std::count_if(bytes.cbegin(), bytes.cend(), [](char c) { return isStrayControl(static_cast<unsigned char>(c)); });
}

/// UTF-16 without a byte-order mark shows itself by its zero bytes: the high byte of every
/// Latin letter, digit, blank and line break, all on one side of each pair.
std::optional<TextEncoding> utf16ByZeroBytes(const QByteArray &data)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    qsizetype zerosEven = 0;
    qsizetype zerosOdd = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data.at(i) == 0)
            ++(i % 2 == 0 ? zerosEven : zerosOdd);
    }
    const qsizetype units = data.size() / 2;
    const qsizetype main = std::max(zerosEven, zerosOdd);
    const qsizetype other = std::min(zerosEven, zerosOdd);
    if (main * 50 < units || other * 20 > main)
        return std::nullopt;
    return zerosOdd > zerosEven ? TextEncoding::utf16Le : TextEncoding::utf16Be;
}

} // namespace plaintext

std::optional<TextEncoding> textEncodingOf(const QByteArray &data)
{
    using namespace plaintext;
    if (data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return TextEncoding::byteOrderMark;
    if (const std::optional<TextEncoding> utf16 = utf16ByZeroBytes(data)) {
        const QString text = decodeWith(*utf16 == TextEncoding::utf16Le ? "UTF-16LE" : "UTF-16BE", data);
        if (fewEnoughControls(strayControls(text), text.size()))
            return utf16;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return fewEnoughControls(strayControls(text), text.size()) ? std::optional(TextEncoding::utf8) : std::nullopt;
    return fewEnoughControls(strayControls(data), data.size()) ? std::optional(TextEncoding::legacy) : std::nullopt;
}

QString readPlainText(const QByteArray &data, const ResumeLimits &limits)
{
    using namespace plaintext;
    const std::optional<TextEncoding> encoding = textEncodingOf(data);
    if (!encoding)
        throw CVExtractionError::unsupportedFormat();
    QString text;
    switch (*encoding) {
    case TextEncoding::byteOrderMark: {
        // The mark says it all; the decoder drops the mark itself.
        QStringDecoder decoder(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
        text = decoder.decode(data);
        break;
    }
    case TextEncoding::utf16Le: text = decodeWith("UTF-16LE", data); break;
    case TextEncoding::utf16Be: text = decodeWith("UTF-16BE", data); break;
    case TextEncoding::utf8: text = decodeWith("UTF-8", data); break;
    case TextEncoding::legacy: {
        // Not UTF-8: the legacy encodings résumés really come in, the likeliest first on a tie.
        static const char *const candidates[] = {"windows-1251", "KOI8-R", "windows-1252", "IBM866"};
        int best = INT_MIN;
        for (const char *candidate : candidates) {
            const QString decoded = decodeWith(candidate, data);
            if (decoded.isEmpty())
                continue;
            const int score = plausibility(decoded);
            if (score > best) {
                best = score;
                text = decoded;
            }
        }
        break;
    }
    }
    checkTextLength(text, limits);
    // Stray control characters are no text; half a surrogate pair (UTF-16 cut or damaged)
    // is no character.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (isStrayControl(c.unicode()))
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            text[kept++] = c;
            c = text.at(++i);
        } else if (c.isSurrogate()) {
            c = QChar(QChar::ReplacementCharacter);
        }
        text[kept++] = c;
    }
    text.truncate(kept);
    return text;
}

} // namespace ResumeReaders
