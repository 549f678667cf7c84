// SPDX-License-Identifier: MIT
#include "integrations/MailText.h"

#include "integrations/HtmlCharacterReferences.h"
#include "integrations/LibXml2.h"
#include "Utilities/Logging.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace MailText {

QString charsetOf(const QString &contentType)
{
    static const QRegularExpression charset(QStringLiteral(R"re((?:^|;)\s*charset\s*=\s*"?([^";\s]+)"?)re"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = charset.match(contentType);
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {

std::optional<QString> utf8OrAscii(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7f)
            return std::nullopt;
    }
    return QString::fromLatin1(bytes);
}

struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};

} // namespace

std::optional<QString> decode(const QByteArray &bytes, const QString &charset)
{
    const QString name = charset.trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("us-ascii"), Qt::CaseInsensitive) == 0)
        return utf8OrAscii(bytes);

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name.toLatin1().constData(), &status));
    if (U_FAILURE(status) || !converter)
        return utf8OrAscii(bytes); // a charset nobody knows: read it the common way
    // A byte that does not belong to the charset is an error, not a silent substitute.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    QString out;
    out.resize(bytes.size() * 2 + 16);
    const int32_t written = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()),
                                          static_cast<int32_t>(out.size()), bytes.constData(),
                                          static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(written);
    return out;
}

namespace {

/// Elements whose text is not part of what a reader sees.
bool isHidden(const char *name)
{
    return qstrcmp(name, "title") == 0 || qstrcmp(name, "script") == 0 || qstrcmp(name, "style") == 0
        || qstrcmp(name, "template") == 0;
}

/// Elements that stand on lines of their own: a line break where they start and end.
bool isBlock(const char *name)
{
    static constexpr const char *kBlocks[] = {
        "address", "article", "aside", "blockquote", "center", "dd", "div", "dl", "dt", "fieldset",
        "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr",
        "li", "main", "nav", "ol", "p", "pre", "section", "table", "tr", "ul",
    };
    return std::any_of(std::begin(kBlocks), std::end(kBlocks), [name](const char *b) { return qstrcmp(name, b) == 0; });
}

/// @brief The text of an HTML document as it arrives from the parser: blanks folded into
/// one space (line breaks kept inside <pre>), a line break around every block and at <br>,
/// at most one blank line in a row, nothing at either end.
class TextBuilder
{
public:
    /// How deep the parser's elements may nest. libxml2's HTML parser looks through all of
    /// its open elements for each end tag that closes none of them, so nesting without end
    /// would make every such tag cost more: past this depth the outermost elements after
    /// the first few are taken as closed (boundDepth()).
    static constexpr int kDepthLimit = 256;
    static constexpr int kKeptOutermost = 4;

    explicit TextBuilder(htmlParserCtxtPtr parser)
        : m_parser(parser)
    {
    }

    [[nodiscard]] QString text() const { return m_out; }

    void open(const char *name)
    {
        Element element{isHidden(name), qstrcmp(name, "pre") == 0, isBlock(name)};
        if (qstrcmp(name, "br") == 0)
            lineBreak();
        if (element.block)
            lineBreak();
        enter(element, +1);
        m_open.push_back(element);
        // A line break right after <pre> belongs to the markup, not to the text.
        m_preStarting = element.pre;
        boundDepth();
    }

    void close(const char *name)
    {
        if (m_open.empty())
            return;
        const Element element = m_open.back();
        m_open.pop_back();
        m_preStarting = false;
        enter(element, -1);
        if (element.block)
            lineBreak();
        else if (qstrcmp(name, "td") == 0 || qstrcmp(name, "th") == 0)
            m_space = true;
    }

    void characters(const char *bytes, int size)
    {
        if (m_hidden > 0 || size <= 0)
            return;
        const QString text = QString::fromUtf8(bytes, size);
        const bool preStarting = std::exchange(m_preStarting, false);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (preStarting && i == 0 && u == u'\n')
                continue;
            if (u == u'\n' && m_pre > 0) {
                ++m_breaks;
                m_space = false;
            } else if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == 0x00A0) {
                m_space = true;
            } else {
                flush();
                m_out += c;
            }
        }
    }

private:
    struct Element
    {
        bool hidden = false;
        bool pre = false;
        bool block = false;
    };

    void enter(const Element &element, int step)
    {
        m_hidden += element.hidden ? step : 0;
        m_pre += element.pre ? step : 0;
    }

    void lineBreak()
    {
        ++m_breaks;
        m_space = false;
    }

    /// Writes the blanks waiting before the next visible character.
    void flush()
    {
        if (!m_out.isEmpty()) {
            if (m_breaks > 0)
                m_out += m_breaks > 1 ? QStringLiteral("\n\n") : QStringLiteral("\n");
            else if (m_space)
                m_out += QLatin1Char(' ');
        }
        m_breaks = 0;
        m_space = false;
    }

    /// Keeps the parser's open elements, and ours with them, at most kDepthLimit deep: past
    /// it, half of them (after the first few) are taken as closed at once, so that each
    /// element costs the trimming little however deep the nesting goes. The parser hands
    /// this the element it has just opened, on top of its list.
    void boundDepth()
    {
        if (m_parser->nameNr <= kDepthLimit)
            return;
        constexpr int dropped = kDepthLimit / 2;
        std::memmove(&m_parser->nameTab[kKeptOutermost], &m_parser->nameTab[kKeptOutermost + dropped],
                     sizeof(m_parser->nameTab[0]) * std::size_t(m_parser->nameNr - kKeptOutermost - dropped));
        m_parser->nameNr -= dropped;
        const auto first = m_open.begin() + std::min<qsizetype>(kKeptOutermost, qsizetype(m_open.size()));
        const auto last = first + std::min<qsizetype>(dropped, m_open.end() - first);
        for (auto element = first; element != last; ++element)
            enter(*element, -1);
        m_open.erase(first, last);
    }

    htmlParserCtxtPtr m_parser;
    std::vector<Element> m_open;
    int m_hidden = 0;
    int m_pre = 0;
    int m_breaks = 0;
    bool m_space = false;
    bool m_preStarting = false;
    QString m_out;
};

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

/// A character of the document as the parser may read it: no control characters or
/// non-characters, which it refuses (the form feed, a blank in HTML, becomes a space).
void appendCharacter(QByteArray &out, char32_t c)
{
    if (c == u'\f')
        out += ' ';
    else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
        return;
    else
        appendUtf8(out, c);
}

/// @brief @p html as UTF-8 for libxml2, with every character reference already read.
///
/// libxml2 knows the references of HTML 4 only and leaves the others ("&check;", "&NewLine;")
/// as text: here each reads as the HTML standard says, and what it stands for goes in as the
/// character itself, or as a numeric reference where it would otherwise read as markup
/// ("&lt;" stays "<" of the text). An "&" that starts no reference is text too.
QByteArray parserInput(const QString &html)
{
    QByteArray out;
    out.reserve(html.size() + html.size() / 4);
    const qsizetype size = html.size();
    const QChar *const text = html.constData();
    // Characters that go in as they are, in runs.
    const auto plain = [](char16_t u) {
        return u != u'&' && (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r') && (u < 0xD800 || u > 0xDFFF)
            && u < 0xFFFE;
    };
    for (qsizetype i = 0; i < size;) {
        qsizetype end = i;
        while (end < size && plain(text[end].unicode()))
            ++end;
        if (end > i) {
            out += QStringView(html).sliced(i, end - i).toUtf8();
            i = end;
            continue;
        }
        const QChar c = html.at(i);
        if (c == u'&') {
            const HtmlCharacterReferences::Reference ref =
                HtmlCharacterReferences::read(QStringView(html).sliced(i + 1));
            if (ref.length == 0) {
                out += "&amp;";
                ++i;
                continue;
            }
            for (const char32_t meant : {ref.first, ref.second}) {
                if (meant == u'<' || meant == u'>' || meant == u'&' || meant == u'"' || meant == u'\'')
                    out += "&#" + QByteArray::number(uint(meant)) + ';';
                else if (meant != 0)
                    appendCharacter(out, meant);
            }
            i += 1 + ref.length;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < size && html.at(i + 1).isLowSurrogate()) {
            appendCharacter(out, QChar::surrogateToUcs4(c, html.at(i + 1)));
            i += 2;
            continue;
        }
        appendCharacter(out, c.isSurrogate() ? char32_t(0xFFFD) : char32_t(c.unicode()));
        ++i;
    }
    return out;
}

TextBuilder *builderOf(void *context)
{
    return static_cast<TextBuilder *>(context);
}

} // namespace

QString htmlToText(const QString &html)
{
    if (html.isEmpty())
        return {};
    if (const QString why = LibXml2::load(); !why.isEmpty()) {
        static std::once_flag told;
        std::call_once(told, [&] { qCWarning(lcApp).noquote() << "HTML mail cannot be read:" << why; });
        return {};
    }
    const LibXml2::Functions &xml = LibXml2::functions();
    const QByteArray input = parserInput(html);
    if (input.size() > std::numeric_limits<int>::max())
        return {};

    htmlParserCtxtPtr parser = xml.htmlCreateMemoryParserCtxt(input.constData(), int(input.size()));
    if (!parser)
        return {};
    TextBuilder builder(parser);
    htmlSAXHandler handler{};
    handler.startElement = [](void *context, const xmlChar *name, const xmlChar **) {
        builderOf(context)->open(reinterpret_cast<const char *>(name));
    };
    handler.endElement = [](void *context, const xmlChar *name) {
        builderOf(context)->close(reinterpret_cast<const char *>(name));
    };
    handler.characters = [](void *context, const xmlChar *text, int size) {
        builderOf(context)->characters(reinterpret_cast<const char *>(text), size);
    };
    handler.ignorableWhitespace = handler.characters;
    // Scripts and styles arrive as character data blocks, which are left out; so are comments.
    htmlSAXHandlerPtr ownHandler = parser->sax;
    parser->sax = &handler;
    parser->userData = &builder;
    // The text is UTF-8 whatever the document declares; no implied elements, no network.
    xml.htmlCtxtUseOptions(parser, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                                       | HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);
    xml.xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
    xml.htmlParseDocument(parser);
    parser->sax = ownHandler;
    xml.htmlFreeParserCtxt(parser);
    return builder.text();
}

} // namespace MailText
