// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ResumeTest {

/// @brief Writes zip archives byte by byte, so that tests can make the hostile ones no
/// honest tool writes: sizes that lie, thousands of entries, nesting without end.
class ZipBuilder
{
public:
    /// Adds an entry. @p declaredSize, when given, is written as its uncompressed size in
    /// place of the true one.
    ZipBuilder &add(const QString &name, const QByteArray &content, bool deflate = true,
                    std::optional<quint32> declaredSize = std::nullopt)
    {
        Entry e{name.toUtf8(), content, deflate ? rawDeflate(content) : content, deflate, crc32(content),
                declaredSize.value_or(static_cast<quint32>(content.size())), 0};
        m_entries.append(e);
        return *this;
    }

    [[nodiscard]] QByteArray build()
    {
        QByteArray out;
        for (Entry &e : m_entries) {
            e.offset = static_cast<quint32>(out.size());
            out += le32(0x04034b50) + le16(20) + le16(0x0800) + le16(e.deflated ? 8 : 0) + le16(0) + le16(0x21)
                + le32(e.crc) + le32(static_cast<quint32>(e.data.size())) + le32(e.declared)
                + le16(static_cast<quint16>(e.name.size())) + le16(0) + e.name + e.data;
        }
        const quint32 directory = static_cast<quint32>(out.size());
        for (const Entry &e : std::as_const(m_entries)) {
            out += le32(0x02014b50) + le16(20) + le16(20) + le16(0x0800) + le16(e.deflated ? 8 : 0) + le16(0) + le16(0x21)
                + le32(e.crc) + le32(static_cast<quint32>(e.data.size())) + le32(e.declared)
                + le16(static_cast<quint16>(e.name.size())) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0)
                + le32(e.offset) + e.name;
        }
        const quint32 size = static_cast<quint32>(out.size()) - directory;
        const quint16 count = static_cast<quint16>(m_entries.size());
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(count) + le16(count) + le32(size) + le32(directory) + le16(0);
        return out;
    }

    static quint32 crc32(const QByteArray &data)
    {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : data) {
            crc ^= static_cast<quint8>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

private:
    struct Entry
    {
        QByteArray name, content, data;
        bool deflated;
        quint32 crc, declared, offset;
    };

    /// qCompress writes a 4-byte length, a 2-byte zlib header, the deflate stream and a
    /// 4-byte checksum; zip wants the bare stream.
    static QByteArray rawDeflate(const QByteArray &data)
    {
        const QByteArray z = qCompress(data, 9);
        return z.mid(6, z.size() - 10);
    }
    static QByteArray le16(quint16 v)
    {
        QByteArray b(2, '\0');
        b[0] = char(v & 0xFF);
        b[1] = char(v >> 8);
        return b;
    }
    static QByteArray le32(quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); }

    QList<Entry> m_entries;
};

inline const QString kWordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

/// A Word document whose main part is @p documentXml.
inline QByteArray docx(const QByteArray &documentXml, const QByteArray &rels = {})
{
    const QByteArray defaultRels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
    return ZipBuilder()
        .add(QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>")
        .add(QStringLiteral("_rels/.rels"), rels.isEmpty() ? defaultRels : rels)
        .add(QStringLiteral("word/document.xml"), documentXml)
        .build();
}

/// A Word body of @p inner (WordprocessingML inside w:body), with the w and mc prefixes.
inline QByteArray wordBody(const QByteArray &inner)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
           R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><w:body>)"
        + inner + "</w:body></w:document>";
}

/// An OpenDocument text whose content is @p contentXml.
inline QByteArray odt(const QByteArray &contentXml, const QByteArray &mimeType = "application/vnd.oasis.opendocument.text")
{
    return ZipBuilder().add(QStringLiteral("mimetype"), mimeType, false).add(QStringLiteral("content.xml"), contentXml).build();
}

/// An OpenDocument text body of @p inner (inside office:text), with the office and text prefixes.
inline QByteArray odfBody(const QByteArray &inner)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>)"
        + inner + "</office:text></office:body></office:document-content>";
}

} // namespace ResumeTest
