// SPDX-License-Identifier: MIT
#include "integrations/MailText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <memory>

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

QString htmlToText(const QString &html)
{
    constexpr auto opts = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
        | QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression hidden(QStringLiteral(R"(<(script|style|head|title)\b[^>]*>.*?</\1\s*>)"), opts);
    static const QRegularExpression comment(QStringLiteral(R"(<!--.*?-->)"), opts);
    static const QRegularExpression lineBreak(
        QStringLiteral(R"(<br\b[^>]*>|</(p|div|li|tr|h[1-6]|blockquote|pre|table|ul|ol)\s*>|<(p|div|tr|li|h[1-6])\b[^>]*>)"), opts);
    static const QRegularExpression cell(QStringLiteral(R"(</t[dh]\s*>)"), opts);
    static const QRegularExpression tag(QStringLiteral(R"(<[^>]*>)"), opts);
    static const QRegularExpression reference(QStringLiteral(R"(&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});)"));
    static const QRegularExpression spaces(QStringLiteral(R"([ \t\x{00A0}]+)"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spacedBreak(QStringLiteral(R"( *\n *)"));
    static const QRegularExpression blankLines(QStringLiteral(R"(\n{3,})"));
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("mdash"), QStringLiteral("\u2014")}, {QStringLiteral("ndash"), QStringLiteral("\u2013")},
        {QStringLiteral("laquo"), QStringLiteral("\u00AB")}, {QStringLiteral("raquo"), QStringLiteral("\u00BB")},
        {QStringLiteral("hellip"), QStringLiteral("\u2026")}, {QStringLiteral("copy"), QStringLiteral("\u00A9")},
    };

    QString text = html;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.remove(comment);
    text.remove(hidden);
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')); // source line breaks are spaces in HTML
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(cell, QStringLiteral(" "));
    text.remove(tag);

    QString decoded;
    decoded.reserve(text.size());
    qsizetype last = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(text).mid(last, m.capturedStart() - last);
        const QString ref = m.captured(1);
        QString replacement = m.captured(0);
        if (ref.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = ref.size() > 1 && (ref.at(1) == QLatin1Char('x') || ref.at(1) == QLatin1Char('X'));
            const uint code = hex ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else if (const auto found = named.constFind(ref.toLower()); found != named.constEnd()) {
            replacement = *found;
        }
        decoded += replacement;
        last = m.capturedEnd();
    }
    decoded += QStringView(text).mid(last);

    decoded.replace(spaces, QStringLiteral(" "));
    decoded.replace(spacedBreak, QStringLiteral("\n"));
    decoded.replace(blankLines, QStringLiteral("\n\n"));
    return decoded.trimmed();
}

} // namespace MailText
