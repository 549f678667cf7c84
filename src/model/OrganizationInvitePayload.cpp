// SPDX-License-Identifier: MIT
#include "model/OrganizationInvitePayload.h"

#include "Utilities/Graphemes.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr auto kDefaultIcon = "building.2.fill";
constexpr double kDefaultHue = 0.52;

QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

bool looksLikeSymbolName(const QString &name)
{
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    return name.size() <= 64 && shape.match(name).hasMatch();
}

/// The query items of @p url, percent-decoded; "+" stays "+". The first of a repeated
/// name wins.
QHash<QString, QString> queryItems(const QUrl &url)
{
    QHash<QString, QString> items;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        const QString value = eq < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
        if (!items.contains(name))
            items.insert(name, value);
    }
    return items;
}

std::optional<QString> capped(const QString &text, qsizetype max)
{
    if (text.isEmpty())
        return std::nullopt;
    return Graphemes::prefix(text, max);
}

} // namespace

QUrl OrganizationInvitePayload::inviteURL() const
{
    QStringList parts;
    auto add = [&](const char *name, const QString &value) {
        parts.append(QLatin1String(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("org", organizationName);
    add("icon", organizationIconName);
    add("hue", QString::asprintf("%.4f", organizationHue)); // asprintf formats in the C locale
    add("role", rawValue(role));
    if (const QString v = trimmed(inviteeEmail); !v.isEmpty())
        add("invitee", v);
    if (const QString v = trimmed(inviterName); !v.isEmpty())
        add("inviter_name", v);
    if (const QString v = trimmed(inviterEmail); !v.isEmpty())
        add("inviter_email", v);
    QUrl url;
    url.setScheme(QStringLiteral("velqai"));
    url.setHost(QStringLiteral("invite"));
    url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString OrganizationInvitePayload::inviteBody() const
{
    const QString appName = QStringLiteral("VELQ AI");
    const QString inviter = trimmed(inviterName);
    const QString opening = inviter.isEmpty() ? QStringLiteral("You are invited to join ")
                                              : inviter + QStringLiteral(" invited you to join ");
    QString body = opening + organizationName + QStringLiteral(" in ") + appName + QLatin1Char('.');
    body += QStringLiteral("\n\nSuggested role: ") + displayName(role);
    const QUrl url = inviteURL();
    body += QStringLiteral("\n\nAccept invite link:\n") + (url.isValid() ? url.toString(QUrl::FullyEncoded) : QString(QStringLiteral("velqai://invite")));
    body += QStringLiteral("\n\nNext steps:\n1) Open the link above from your Mac.\n2) Sign in with this email in ") + appName
        + QStringLiteral(".\n3) The app will auto-join the organization after sign-in.\n\nIf you need help with access, reply to this email.");
    return body;
}

std::optional<OrganizationInvitePayload> OrganizationInvitePayload::fromUrl(const QUrl &url, const SymbolCheck &isKnownSymbol)
{
    if (url.scheme().toLower() != QLatin1String("velqai"))
        return std::nullopt;
    if (url.host().toLower() != QLatin1String("invite") && url.path().toLower() != QLatin1String("/invite"))
        return std::nullopt;
    if (!url.hasQuery())
        return std::nullopt;
    const QHash<QString, QString> items = queryItems(url);

    OrganizationInvitePayload p;
    const QString org = items.value(QStringLiteral("org")).trimmed();
    if (org.isEmpty())
        return std::nullopt;
    p.organizationName = Graphemes::prefix(org, kMaxNameLength);

    const QString role = items.value(QStringLiteral("role"));
    p.role = role == QLatin1String("interviewer")        ? TeamMemberRole::Interviewer
        : role == QLatin1String("hiring_manager")        ? TeamMemberRole::HiringManager
                                                         : TeamMemberRole::Recruiter;

    const QString icon = items.value(QStringLiteral("icon"));
    const bool known = isKnownSymbol ? isKnownSymbol(icon) : looksLikeSymbolName(icon);
    p.organizationIconName = (!icon.trimmed().isEmpty() && known) ? icon : QString::fromLatin1(kDefaultIcon);

    // The whole value must be the number: no white space on either side, no group separators.
    bool ok = false;
    const QString hueText = items.value(QStringLiteral("hue"));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    double hue = hueText.isEmpty() || hueText.front().isSpace() || hueText.back().isSpace()
        ? kDefaultHue
        : c.toDouble(hueText, &ok);
    if (!ok)
        hue = kDefaultHue;
    if (std::isnan(hue))
        hue = 1;
    p.organizationHue = std::clamp(hue, 0.0, 1.0);

    p.inviteeEmail = capped(items.value(QStringLiteral("invitee")).trimmed(), kMaxEmailLength);
    p.inviterName = capped(items.value(QStringLiteral("inviter_name")).trimmed(), kMaxNameLength);
    p.inviterEmail = capped(items.value(QStringLiteral("inviter_email")).trimmed(), kMaxEmailLength);
    return p;
}
