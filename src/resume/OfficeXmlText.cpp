// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "resume/ZipArchive.h"
#include "Utilities/Localization.h"

#include <QXmlStreamReader>

namespace ResumeReaders {

namespace officexml {

// Word files use one of two namespaces for the same elements, the transitional and the strict one;
// isWord accepts both.
const QString kWordMain = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kWordStrict = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
const QString kMarkupCompatibility = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kOdfOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kOdfText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOdtMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

// Used for XML that does not parse, for a document type declaration and for an OpenDocument
// without its content part.
QString damagedXml()
{
    return localizeText(QStringLiteral("the document's XML is damaged"), QStringLiteral("XML документа повреждён"));
}

/// @return the most attributes one start tag of @p xml has, counted by their "=" outside
/// quotes, stopping as soon as one passes @p limit. A quick pass over the bytes: the XML
/// reader checks each attribute against all before it in the element, so an element with
/// a hundred thousand of them would keep it busy for minutes before any check of ours ran.
/// Comments, CDATA sections and processing instructions hold no attributes.
int mostAttributes(QByteArrayView xml, int limit)
{
    int most = 0;
    const qsizetype size = xml.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Text between tags is passed over, so an "=" in it is not counted.
        if (xml[i] != '<')
            continue;
        const QByteArrayView rest = xml.sliced(i);
        QByteArrayView end;
        if (rest.startsWith("<!--"))
            end = "-->";
        else if (rest.startsWith("<![CDATA["))
            end = "]]>";
        else if (rest.startsWith("<?"))
            end = "?>";
        if (!end.isEmpty()) {
            // Jumps to the last byte of the closing mark, and the loop's own step moves past it.
            // Without a closing mark nothing after it can be a tag, and the scan ends; the XML
            // reader reports the damage itself.
            const qsizetype at = rest.indexOf(end);
            if (at < 0)
                break;
            i += at + end.size() - 1;
            continue;
        }
        int attributes = 0;
        char quote = 0;
        // Counts within one tag up to its ">". Quoted values are passed over, so a ">" or "="
        // inside them has no effect: <a x="1" y='>='> counts two. End tags normally count none.
        for (++i; i < size; ++i) {
            const char c = xml[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                // Leaves with limit + 1, which is all the caller needs to refuse the document.
                if (++attributes > limit)
                    return attributes;
            } else if (c == '>') {
                break;
            }
        }
        most = std::max(most, attributes);
    }
    return most;
}

/// @brief A QXmlStreamReader that keeps to the nesting and attribute limits and the reading's
/// time limit, and refuses document type declarations (the only way to declare entities,
/// which office documents never need).
class BoundedXml
{
public:
    // The attribute count runs here, before the first token is read; constructing the reader does
    // not parse yet. The limits are kept by reference and must outlive this object.
    BoundedXml(const QByteArray &xml, const ResumeLimits &limits)
        : m_reader(xml)
        , m_limits(limits)
    {
        if (mostAttributes(xml, limits.maxXmlAttributes) > limits.maxXmlAttributes)
            throw CVExtractionError::tooLarge(localizeText(QStringLiteral("an element of the document has more than %1 attributes"),
                                                           QStringLiteral("у элемента документа больше %1 атрибутов"))
                                                  .arg(limits.maxXmlAttributes));
    }

    /// @return the next token, or EndDocument at the end. @throws CVExtractionError
    QXmlStreamReader::TokenType next()
    {
        // Asked at every token, so a long document can be abandoned midway.
        checkStillWanted();
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            // A depth equal to the limit is still accepted. An empty element such as <w:tab/>
            // gives a start and an end token, so the count stays balanced.
            if (++m_depth > m_limits.maxXmlDepth)
                throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the document nests more than %1 levels deep"),
                                                               QStringLiteral("вложенность документа больше %1 уровней"))
                                                      .arg(m_limits.maxXmlDepth));
            break;
        case QXmlStreamReader::EndElement: --m_depth; break;
        // Thrown at the declaration itself, before any element that could refer to an entity it
        // declares.
        case QXmlStreamReader::DTD: throw CVExtractionError::unreadable(damagedXml());
        // Covers truncated input too. The callers' loops wait for EndDocument alone, so an error
        // has to leave by exception or they would not end.
        case QXmlStreamReader::Invalid: throw CVExtractionError::unreadable(damagedXml());
        default: break;
        }
        return token;
    }

    // Read-only access to the current token. Callers advance through next(), since reading past it
    // would skip the depth count and the time check. Names and text taken from it are views that
    // last until the next token.
    [[nodiscard]] const QXmlStreamReader &reader() const { return m_reader; }

private:
    QXmlStreamReader m_reader;
    const ResumeLimits &m_limits;
    int m_depth = 0;
};

/// Collects text and keeps its length within the limit.
class TextSink
{
public:
    explicit TextSink(const ResumeLimits &limits)
        : m_limits(limits)
    {
    }
    void append(QStringView text)
    {
        // Appended first and measured after, so the text may pass the limit by one piece before
        // the exception. The length is in UTF-16 units.
        m_text.append(text);
        if (m_text.size() > m_limits.maxTextLength)
            throwTextTooLong(m_limits);
    }
    // Goes through the other overload, so single characters count towards the limit as well.
    void append(QChar c) { append(QStringView(&c, 1)); }
    // Moves the text out, so it is meant as the last call on the sink.
    [[nodiscard]] QString take() { return std::move(m_text); }
    [[nodiscard]] bool endsWithSpace() const { return !m_text.isEmpty() && m_text.back() == QLatin1Char(' '); }

private:
    const ResumeLimits &m_limits;
    QString m_text;
};

bool isWord(QStringView ns)
{
    return ns == kWordMain || ns == kWordStrict;
}

/// The name of the archive's main Word part from the package relationships; the usual name
/// when the package does not say.
QString wordDocumentPart(ZipArchive &archive, const ResumeLimits &limits)
{
    // Without a relationships part the usual name is used, but a damaged one throws rather than
    // falling back.
    if (const std::optional<QByteArray> rels = archive.read(QStringLiteral("_rels/.rels"))) {
        BoundedXml xml(*rels, limits);
        while (xml.next() != QXmlStreamReader::EndDocument) {
            const QXmlStreamReader &r = xml.reader();
            if (!r.isStartElement() || r.namespaceUri() != kRelationships || r.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes attributes = r.attributes();
            // Comparing just the end of the type accepts the transitional and the strict form,
            // whose addresses differ before it. External targets lie outside the archive and are
            // passed over.
            if (!attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument"))
                || attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            // Package relationships are resolved against the archive's root, hence the empty base.
            // A target that does not resolve is passed over and the search goes on.
            if (const std::optional<QString> part = ZipArchive::resolve(QString(), attributes.value(QLatin1String("Target")).toString()))
                return *part;
        }
    }
    return QStringLiteral("word/document.xml");
}

/// The text of a WordprocessingML body: paragraphs end with a line feed; tabs and breaks
/// are kept; deleted and moved-away text, field instructions, the fallback copies of
/// alternate content and all formatting properties are left out.
QString wordBodyText(const QByteArray &document, const ResumeLimits &limits)
{
    // Some of these would add stray text if read: pPr holds tab stops that are also named "tab",
    // and moveFrom holds ordinary "t" runs, which would repeat the text at its old place.
    static const QStringList skippedWord{
        QStringLiteral("del"),      QStringLiteral("delText"), QStringLiteral("instrText"), QStringLiteral("delInstrText"),
        QStringLiteral("moveFrom"), QStringLiteral("pPr"),     QStringLiteral("rPr"),       QStringLiteral("sectPr"),
        QStringLiteral("tblPr"),    QStringLiteral("trPr"),    QStringLiteral("tcPr"),      QStringLiteral("tblGrid"),
        QStringLiteral("customXmlPr"), QStringLiteral("sdtPr"),
    };
    BoundedXml xml(document, limits);
    TextSink text(limits);
    // Counts the open elements from the skipped one inwards. For del > r > delText it goes 1, 2, 3
    // and returns to 0 at the end of del, so a nested skipped name needs no care of its own.
    int skipping = 0;
    bool inBody = false;
    bool inText = false;
    for (QXmlStreamReader::TokenType token; (token = xml.next()) != QXmlStreamReader::EndDocument;) {
        const QXmlStreamReader &r = xml.reader();
        if (token == QXmlStreamReader::StartElement) {
            if (skipping > 0) {
                ++skipping;
                continue;
            }
            const QStringView ns = r.namespaceUri();
            const QStringView name = r.name();
            // The Choice beside a Fallback holds the same content, so reading both would give it
            // twice.
            if (ns == kMarkupCompatibility && name == QLatin1String("Fallback")) {
                skipping = 1;
            } else if (isWord(ns)) {
                // Elements of other namespaces are passed over without being skipped, so Word text
                // nested in them, such as a text box in a drawing, is still read.
                if (name == QLatin1String("body"))
                    inBody = true;
                else if (!inBody)
                    continue;
                else if (skippedWord.contains(name))
                    skipping = 1;
                else if (name == QLatin1String("t"))
                    inText = true;
                else if (name == QLatin1String("tab"))
                    text.append(QLatin1Char('\t'));
                else if (name == QLatin1String("br") || name == QLatin1String("cr"))
                    text.append(QLatin1Char('\n'));
                else if (name == QLatin1String("noBreakHyphen"))
                    text.append(QLatin1Char('-'));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The end tag that brings the count to 0 belongs to the skipped element itself and is
            // consumed here too, so it does not reach the paragraph handling below.
            if (skipping > 0) {
                --skipping;
                continue;
            }
            if (!isWord(r.namespaceUri()))
                continue;
            if (r.name() == QLatin1String("t"))
                inText = false;
            else if (r.name() == QLatin1String("p") && inBody)
                text.append(QLatin1Char('\n'));
            else if (r.name() == QLatin1String("body"))
                inBody = false;
        } else if (token == QXmlStreamReader::Characters && skipping == 0 && inBody && inText) {
            // Only characters inside a "t" element come this far, so indentation between tags is
            // left out while blanks within the text are kept as written.
            text.append(r.text());
        }
    }
    return text.take();
}

/// The text of an OpenDocument's office:text: paragraphs and headings end with a line feed,
/// white space inside them collapses as the format says, text:s, text:tab and
/// text:line-break give their spaces, tabs and breaks; tracked changes (which hold the
/// deleted text), annotations and note citations are left out.
QString odfBodyText(const QByteArray &content, const ResumeLimits &limits)
{
    // The citation is the note's mark in the running text; the note's own body is not listed here
    // and is read like other paragraphs.
    static const QStringList skippedText{QStringLiteral("tracked-changes"), QStringLiteral("note-citation"),
                                         QStringLiteral("deletion")};
    BoundedXml xml(content, limits);
    TextSink text(limits);
    int skipping = 0;
    int inOfficeText = 0;
    // A count and not a flag, because paragraphs nest: a text box or note inside a paragraph has
    // paragraphs of its own. With a flag, the inner end would lose the rest of the outer
    // paragraph.
    int paragraphs = 0;
    // True where blanks are to be dropped: after a paragraph's start or end and after a line
    // break.
    bool atParagraphStart = false;
    for (QXmlStreamReader::TokenType token; (token = xml.next()) != QXmlStreamReader::EndDocument;) {
        const QXmlStreamReader &r = xml.reader();
        const QStringView ns = r.namespaceUri();
        const QStringView name = r.name();
        if (token == QXmlStreamReader::StartElement) {
            if (skipping > 0) {
                ++skipping;
                continue;
            }
            // This is office:text, the body, not an element of the text namespace; the test for
            // the namespace keeps the two apart.
            if (ns == kOdfOffice && name == QLatin1String("text")) {
                ++inOfficeText;
                continue;
            }
            if (inOfficeText == 0)
                continue;
            // An annotation-end is empty, so skipping goes to 1 and its end tag brings it straight
            // back to 0.
            if (ns == kOdfOffice && (name == QLatin1String("annotation") || name == QLatin1String("annotation-end"))) {
                skipping = 1;
            } else if (ns == kOdfText) {
                if (skippedText.contains(name)) {
                    skipping = 1;
                } else if (name == QLatin1String("p") || name == QLatin1String("h")) {
                    ++paragraphs;
                    atParagraphStart = true;
                } else if (name == QLatin1String("s")) {
                    bool ok = false;
                    const int count = r.attributes().value(kOdfText, QLatin1String("c")).toInt(&ok);
                    // A missing or unreadable count means one space. c="3" gives 3, a negative
                    // count gives none and 5000 is cut to 1024, so a single element cannot ask for
                    // an enormous run.
                    const int spaces = ok ? std::clamp(count, 0, 1024) : 1;
                    for (int i = 0; i < spaces; ++i)
                        text.append(QLatin1Char(' '));
                    atParagraphStart = false;
                } else if (name == QLatin1String("tab")) {
                    text.append(QLatin1Char('\t'));
                    // A blank after a tab is kept, since the text then ends with a tab and not
                    // with a space.
                    atParagraphStart = false;
                } else if (name == QLatin1String("line-break")) {
                    text.append(QLatin1Char('\n'));
                    atParagraphStart = true;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (skipping > 0) {
                --skipping;
                continue;
            }
            if (ns == kOdfOffice && name == QLatin1String("text")) {
                --inOfficeText;
            } else if (inOfficeText > 0 && ns == kOdfText && (name == QLatin1String("p") || name == QLatin1String("h"))) {
                --paragraphs;
                // Also written at the end of a nested paragraph, so its text stands on a line
                // apart from what follows in the outer one.
                text.append(QLatin1Char('\n'));
                atParagraphStart = true;
            }
        } else if (token == QXmlStreamReader::Characters && skipping == 0 && inOfficeText > 0 && paragraphs > 0) {
            // Reduces each run of blanks to one space and drops it at a paragraph's start: "  a \n
            // b" becomes "a b". The state lives outside this loop, so a run split between two
            // spans still gives one space.
            for (QChar c : r.text()) {
                const bool space = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
                if (!space) {
                    text.append(c);
                    atParagraphStart = false;
                } else if (!atParagraphStart && !text.endsWithSpace()) {
                    text.append(QLatin1Char(' '));
                }
            }
        }
    }
    return text.take();
}

} // namespace officexml

QString readOfficeArchive(const QByteArray &data, const ResumeLimits &limits)
{
    using namespace officexml;
    ZipArchive archive(data, limits);
    // An archive with this entry is judged as an OpenDocument alone: another type is refused here
    // and not tried as a Word file. Trimming allows for a line end after the type.
    if (const std::optional<QByteArray> mimeType = archive.read(QStringLiteral("mimetype"))) {
        // An OpenDocument names its kind; only text documents are résumés.
        if (QString::fromUtf8(*mimeType).trimmed() != kOdtMimeType)
            throw CVExtractionError::unsupportedFormat();
        const std::optional<QByteArray> content = archive.read(QStringLiteral("content.xml"));
        // The archive has declared itself a text document, so a missing content part is reported
        // as damage and not as an unknown format.
        if (!content)
            throw CVExtractionError::unreadable(damagedXml());
        return odfBodyText(*content, limits);
    }
    if (archive.contains(QStringLiteral("[Content_Types].xml"))) {
        const std::optional<QByteArray> document = archive.read(wordDocumentPart(archive, limits));
        // Reached when the relationships, or the usual name, lead to a part the archive does not
        // hold.
        if (!document)
            throw CVExtractionError::unsupportedFormat();
        return wordBodyText(*document, limits);
    }
    throw CVExtractionError::unsupportedFormat();
}

} // namespace ResumeReaders
