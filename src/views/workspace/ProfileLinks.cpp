// SPDX-License-Identifier: MIT
#include "ProfileLinks.h"

#include "Utilities/Blanks.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QUrl>


namespace ProfileLinks {

std::optional<QString> normalized(const QString &typed)
{
    QString link = Blanks::trimmed(typed);
    if (link.isEmpty())
        return std::nullopt;
    if (!link.contains(QStringLiteral("://")))
        link.prepend(QStringLiteral("https://"));
    if (!isWebAddress(link))
        return std::nullopt;
    return link;
}

QString refusalText()
{
    return localizeText(QStringLiteral("Only web addresses (http or https) can be added as profile links."),
                        QStringLiteral("Ссылкой на профиль может быть только веб-адрес (http или https)."));
}

bool isWebAddress(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString icon(const QString &link)
{
    const QString lower = link.toLower();
    if (lower.contains(QStringLiteral("linkedin")))
        return QStringLiteral("person.crop.rectangle");
    if (lower.contains(QStringLiteral("github")))
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    return QStringLiteral("globe");
}

QString label(const QString &link)
{
    const QString lower = link.toLower();
    if (lower.contains(QStringLiteral("linkedin")))
        return QStringLiteral("LinkedIn");
    if (lower.contains(QStringLiteral("github")))
        return QStringLiteral("GitHub");
    const QUrl url(link);
    if (url.isValid() && !url.host().isEmpty())
        return url.host().remove(QStringLiteral("www."));
    if (Graphemes::count(link) > 30)
        return Graphemes::prefix(link, 30) + QChar(0x2026);
    return link;
}

} // namespace ProfileLinks
