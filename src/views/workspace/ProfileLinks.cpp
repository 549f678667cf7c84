// SPDX-License-Identifier: MIT
#include "ProfileLinks.h"

#include "Utilities/Blanks.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QRegularExpression>
#include <QUrl>

#include <unicode/uscript.h>

#include <algorithm>
#include <set>

namespace ProfileLinks {

namespace {

/// Whether @p link begins with a scheme of its own ("mailto:", "javascript:", "file:"), not
/// with a host and its port ("example.com:8080").
bool namesScheme(const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    return scheme.match(link).hasMatch();
}

/// Whether the letters of @p host come from one script, or from one of the mixes a language
/// writes with (Japanese, Chinese, Korean, each with Latin), as browsers allow them; any other
/// mix is how a look-alike domain ("pаypal.com" with a Cyrillic "а") is made.
bool isSingleScript(const QString &host)
{
    std::set<UScriptCode> scripts;
    for (const char32_t c : host.toUcs4()) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
        if (U_FAILURE(status))
            return false;
        if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED)
            scripts.insert(script);
    }
    if (scripts.size() <= 1)
        return true;
    const std::set<UScriptCode> allowed[] = {
        {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA},
        {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_BOPOMOFO},
        {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_HANGUL},
    };
    for (const std::set<UScriptCode> &mix : allowed) {
        if (std::includes(mix.begin(), mix.end(), scripts.begin(), scripts.end()))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> normalized(const QString &typed)
{
    QString link = Blanks::trimmed(typed);
    if (link.isEmpty())
        return std::nullopt;
    // A link that names a scheme keeps it, to be checked like any other.
    if (!link.contains(QStringLiteral("://")) && !namesScheme(link))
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

Field field(const QString &typed)
{
    Field out;
    if (Blanks::trimmed(typed).isEmpty())
        return out;
    out.link = normalized(typed);
    out.refused = !out.link;
    return out;
}

QString fieldsRefusal(const QString &linkedIn, const QString &portfolio)
{
    QString title;
    if (field(linkedIn).refused)
        title = QStringLiteral("LinkedIn");
    else if (field(portfolio).refused)
        title = localizeText(QStringLiteral("Portfolio"), QStringLiteral("Портфолио"));
    else
        return {};
    return localizeText(QStringLiteral("%1: only a web address (http or https) can be kept as a link."),
                        QStringLiteral("%1: ссылкой может быть только веб-адрес (http или https)."))
        .arg(title);
}

QStringList webAddresses(std::initializer_list<std::optional<QString>> links)
{
    QStringList out;
    for (const std::optional<QString> &link : links) {
        if (!link)
            continue;
        if (const std::optional<QString> web = normalized(*link))
            out << *web;
    }
    return out;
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

QString displayHost(const QUrl &url)
{
    const QString ace = url.host(QUrl::EncodeUnicode);
    const QString unicode = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
    return isSingleScript(unicode) ? unicode : ace;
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
        return displayHost(url).remove(QStringLiteral("www."));
    if (Graphemes::count(link) > 30)
        return Graphemes::prefix(link, 30) + QChar(0x2026);
    return link;
}

} // namespace ProfileLinks
