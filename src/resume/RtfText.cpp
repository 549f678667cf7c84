// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"

#include <QHash>
#include <QStringDecoder>

#include <map>
#include <vector>

namespace ResumeReaders {

namespace rtftext {

/// The code page of a font's character set (\fcharsetN); 0 stands for the document's own.
int codePageOfCharset(int charset)
{
    // A charset not listed here, 0 among them, gives 0, and codePage() then falls back to
    // m_documentCodePage. So \fcharset204 gives 1251, while \fcharset0 leaves the choice to the
    // document.
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 850;
    default: return 0;
    }
}

// Any page not listed, 1252 itself included, is read as windows-1252, so flush() has a name to try
// whatever number a file puts in \cpg or \ansicpg.
const char *encodingOfCodePage(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default: return "windows-1252";
    }
}

/// Destinations whose text is not the document's body text.
bool isSkippedDestination(const QByteArray &word)
{
    // Matching is exact and case-sensitive. A word here hides its group even without a \* before
    // it.
    static const QSet<QByteArray> skipped{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "fldinst",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "pgdsctbl", "bkmkstart", "bkmkend", "filetbl", "private",
        "nonshppict", "shpinst", "picprop", "pntext", "pntxta", "pntxtb", "listtext", "template", "docvar", "mmathPr",
        "userprops", "comment", "txe", "xe", "tc", "author", "operator", "title", "subject", "keywords", "doccomm",
        "company", "falt", "panose", "leveltext", "levelnumbers", "objdata", "blipuid", "ftnsep", "ftnsepc",
        "aftnsep", "aftnsepc", "wgrffmtfilter", "passwordhash", "protusertbl", "formfield", "datafield"};
    return skipped.contains(word);
}

// The settings a brace saves and restores: parse() pushes a copy at '{' and takes it back at '}',
// so a group inherits them and its own changes end with it.
struct GroupState
{
    // No control word clears this; only the closing brace that restores the outer state ends it.
    bool skip = false;
    bool deleted = false;
    bool fontTable = false;
    // -1 matches no entry of m_fontCodePages, so text before any font choice uses the document's
    // code page.
    int font = -1;
    int unicodeSkip = 1;
};

// Reads the file in one pass. Text bytes and \'hh escapes gather undecoded in m_bytes, since a
// character may take several of them, and flush() decodes the run with the code page in force.
// Whatever changes the font or appends ready Unicode must therefore flush first. An object serves
// one parse() and keeps references, so the data and limits must outlive it.
class RtfParser
{
public:
    RtfParser(const QByteArray &data, const ResumeLimits &limits)
        : m_data(data)
        , m_limits(limits)
    {
    }

    // Damaged nesting is tolerated: a surplus '}' leaves the state as it is, and groups still open
    // at the end need no closing.
    QString parse()
    {
        const qsizetype size = m_data.size();
        while (m_pos < size) {
            // True only when a step starts on a multiple of 4096, so a control word lying across
            // one passes over that check.
            if ((m_pos & 0xFFF) == 0)
                checkStillWanted();
            const char c = m_data.at(m_pos++);
            if (c == '{') {
                flush();
                // Tested before the push: with a limit of 256, the 257th brace open at once is
                // refused.
                if (static_cast<int>(m_stack.size()) >= m_limits.maxRtfGroupDepth)
                    throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the document nests more than %1 levels deep"),
                                                                   QStringLiteral("вложенность документа больше %1 уровней"))
                                                          .arg(m_limits.maxRtfGroupDepth));
                m_stack.push_back(m_state);
                // Fallback characters do not reach across a brace, so a count left over must not
                // eat text of the next group.
                m_pendingSkip = 0;
                continue;
            }
            if (c == '}') {
                flush();
                if (!m_stack.empty()) {
                    m_state = m_stack.back();
                    m_stack.pop_back();
                }
                m_pendingSkip = 0;
                continue;
            }
            if (c == '\\') {
                controlSequence();
                continue;
            }
            // Raw line breaks only lay out the file; text breaks come from words such as \par.
            // They are passed before the fallback count, so they use up none of it.
            if (c == '\r' || c == '\n')
                continue;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                continue;
            }
            if (c == '\t') {
                put(QStringLiteral("\t"));
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                continue;
            byte(c);
        }
        flush();
        return withoutLoneSurrogates(m_text);
    }

private:
    bool writing() const { return !m_state.skip && !m_state.deleted; }

    // Hidden text is dropped here, before decoding, so it costs neither memory nor text length.
    void byte(char c)
    {
        if (writing())
            m_bytes.append(c);
    }

    int codePage() const
    {
        // 0 means either an unknown font or a charset without a page of its own; both fall back to
        // the document's page.
        const int fontPage = m_fontCodePages.value(m_state.font, 0);
        return fontPage != 0 ? fontPage : m_documentCodePage;
    }

    void flush()
    {
        if (m_bytes.isEmpty())
            return;
        const int page = codePage();
        // Decoders are kept by code page and are stateless, so a character cut off at the end of
        // one run cannot spill into the next. Bytes CF F0 under page 1251 give "Пр".
        auto decoder = m_decoders.find(page);
        if (decoder == m_decoders.end())
            decoder = m_decoders.emplace(page, QStringDecoder(encodingOfCodePage(page), QStringDecoder::Flag::Stateless)).first;
        // Where Qt has no decoder of that name, each byte becomes one Latin-1 character instead of
        // being lost. The result must be a QString before m_bytes is cleared, as decode() converts
        // lazily from those bytes.
        const QString decoded = decoder->second.isValid() ? decoder->second.decode(m_bytes) : QString::fromLatin1(m_bytes);
        m_bytes.clear();
        append(decoded);
    }

    void put(const QString &text)
    {
        if (!writing())
            return;
        // Bytes still waiting come earlier in the document, so they must be appended before this
        // text.
        flush();
        append(text);
    }

    // All output passes through here, so the limit stops the text while it grows.
    void append(const QString &text)
    {
        m_text.append(text);
        if (m_text.size() > m_limits.maxTextLength)
            throwTextTooLong(m_limits);
    }

    /// Reads what follows a backslash.
    void controlSequence()
    {
        const qsizetype size = m_data.size();
        if (m_pos >= size)
            return;
        const char c = m_data.at(m_pos);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        QByteArray word;
        while (m_pos < size && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos)))) {
            // Letters past 32 are consumed but not kept: an endless word costs no memory and
            // matches no known one.
            if (word.size() < 32)
                word.append(m_data.at(m_pos));
            ++m_pos;
        }
        bool hasParameter = false;
        bool negative = false;
        qint64 parameter = 0;
        if (m_pos < size && m_data.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < size && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos)))) {
            hasParameter = true;
            // Capping at 2^40 keeps a long run of digits from overflowing; the clamp below then
            // brings it into int, so 99999999999 arrives as 2147483647.
            parameter = std::min<qint64>(parameter * 10 + (m_data.at(m_pos) - '0'), 1LL << 40);
            ++m_pos;
        }
        if (negative)
            parameter = -parameter;
        // A single blank ends the word and belongs to it; a second one is text.
        if (m_pos < size && m_data.at(m_pos) == ' ')
            ++m_pos;
        controlWord(word, hasParameter, static_cast<int>(std::clamp<qint64>(parameter, INT_MIN, INT_MAX)));
    }

    void controlSymbol(char c)
    {
        if (c == '\'') {
            if (m_pos + 2 > m_data.size())
                return;
            bool ok = false;
            const int value = m_data.mid(m_pos, 2).toInt(&ok, 16);
            // Both characters are consumed even when they are not hexadecimal, so a broken escape
            // leaves no debris in the text.
            m_pos += 2;
            if (!ok)
                return;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            byte(static_cast<char>(value));
            return;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}': byte(c); break;
        case '~': put(QString(QChar(0x00A0))); break;
        case '_': put(QStringLiteral("-")); break;
        // Hides the rest of the group whatever word follows, known or not.
        case '*': m_state.skip = true; break;
        case '\n':
        case '\r': put(QStringLiteral("\n")); break;
        default: break; // \- (optional hyphen), \| and the rest show nothing
        }
    }

    void controlWord(const QByteArray &word, bool hasParameter, int parameter)
    {
        // The font table is read for its code pages while its text stays out.
        if (m_state.fontTable) {
            // For each font the first \fcharset stands, while \cpg overwrites it: \f1\fcharset204
            // stores 1251 for font 1.
            if (word == "f" && hasParameter)
                m_fontBeingDefined = parameter;
            else if (word == "fcharset" && m_fontBeingDefined >= 0 && !m_fontCodePages.contains(m_fontBeingDefined))
                m_fontCodePages.insert(m_fontBeingDefined, codePageOfCharset(parameter));
            else if (word == "cpg" && m_fontBeingDefined >= 0)
                m_fontCodePages.insert(m_fontBeingDefined, parameter);
            return;
        }
        if (word == "u" && hasParameter) {
            put(QString(QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter))));
            m_pendingSkip = m_state.unicodeSkip;
            return;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        // The closing brace ends both flags, but m_fontCodePages is not group state, so the pages
        // learned here serve the whole document.
        if (word == "fonttbl") {
            m_state.fontTable = true;
            m_state.skip = true;
        } else if (isSkippedDestination(word)) {
            m_state.skip = true;
        } else if (word == "uc" && hasParameter) {
            m_state.unicodeSkip = std::clamp(parameter, 0, 16);
        } else if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
            put(QStringLiteral("\n"));
        } else if (word == "tab" || word == "cell") {
            put(QStringLiteral("\t"));
        } else if (word == "emdash") {
            put(QString(QChar(0x2014)));
        } else if (word == "endash") {
            put(QString(QChar(0x2013)));
        } else if (word == "lquote") {
            put(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            put(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            put(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            put(QString(QChar(0x201D)));
        } else if (word == "bullet") {
            put(QString(QChar(0x2022)));
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            put(QStringLiteral(" "));
        } else if (word == "f" && hasParameter) {
            // Bytes gathered so far belong to the former font and must be decoded with its page.
            flush();
            m_state.font = parameter;
        } else if (word == "plain") {
            // Font and deletion are reset but not skip, so \plain cannot reveal a hidden
            // destination.
            flush();
            m_state.font = m_defaultFont;
            m_state.deleted = false;
        } else if (word == "deleted") {
            flush();
            // \deleted and \deleted1 hide text, \deleted0 shows it again.
            m_state.deleted = !hasParameter || parameter != 0;
        } else if (word == "ansicpg" && hasParameter) {
            m_documentCodePage = parameter;
        } else if (word == "mac") {
            m_documentCodePage = 10000;
        } else if (word == "pc") {
            m_documentCodePage = 437;
        } else if (word == "pca") {
            m_documentCodePage = 850;
        } else if (word == "deff" && hasParameter) {
            // Also becomes the current font, so text before the first \f uses its code page.
            m_defaultFont = parameter;
            m_state.font = parameter;
        } else if (word == "bin" && hasParameter) {
            // Binary data is never text.
            m_pos += std::clamp<qint64>(parameter, 0, m_data.size() - m_pos);
        }
    }

    // Replaces one unit by one unit, so the length checked in append() still holds.
    static QString withoutLoneSurrogates(QString text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                text[i] = QChar(QChar::ReplacementCharacter);
        }
        return text;
    }

    const QByteArray &m_data;
    const ResumeLimits &m_limits;
    qsizetype m_pos = 0;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    QHash<int, int> m_fontCodePages;
    std::map<int, QStringDecoder> m_decoders;
    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    int m_fontBeingDefined = -1;
    // Fallback characters still to be dropped; a byte, an escape, a symbol or a control word each
    // count as one.
    int m_pendingSkip = 0;
    QByteArray m_bytes;
    QString m_text;
};

} // namespace rtftext

// No signature is required here: bytes without any RTF markup come out as body text.
QString readRtf(const QByteArray &data, const ResumeLimits &limits)
{
    return rtftext::RtfParser(data, limits).parse();
}

} // namespace ResumeReaders
