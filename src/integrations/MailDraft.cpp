// SPDX-License-Identifier: MIT
#include "integrations/MailDraft.h"

#include <QUrlQuery>

namespace MailDraft {

namespace {

/// "mailto:" + @p address, the address taken as text (never as an escape of its own).
QUrl linkTo(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    return url;
}

} // namespace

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
    // What no link can carry ("//a@b.io" reads as a host part the link does not have) is no
    // address either: the check and the link agree.
    return linkTo(address).isValid();
}

std::optional<QUrl> mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    if (!isSingleAddress(address))
        return std::nullopt;
    QUrl url = linkTo(address);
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
