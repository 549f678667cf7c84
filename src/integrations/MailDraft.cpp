// SPDX-License-Identifier: MIT
#include "integrations/MailDraft.h"

#include <QUrlQuery>

namespace MailDraft {

bool isSingleAddress(const QString &address)
{
    // Two "@" name no single mailbox; some mail programs take the text after the second as
    // the host to send to.
    if (address.isEmpty() || address.count(QLatin1Char('@')) > 1)
        return false;
    for (const QChar c : address) {
        switch (c.unicode()) {
        case '?':
        case '&':
        case ',':
        case ';':
        case '%':
            return false;
        default: break;
        }
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

std::optional<QUrl> mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    if (!isSingleAddress(address))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Decoded: whatever the address holds is taken as text, never as an escape of its own.
    url.setPath(address, QUrl::DecodedMode);
    // The values go in already encoded, so that the query's own delimiters and "+" (which
    // some mail programs read as a blank) never stand bare in them.
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject))},
                         {QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body))}});
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString clipboardText(const QString &subject, const QString &body)
{
    return QStringLiteral("Subject: ") + subject + QStringLiteral("\n\n") + body;
}

} // namespace MailDraft
