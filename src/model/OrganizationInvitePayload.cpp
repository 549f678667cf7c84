// SPDX-License-Identifier: MIT
#include "model/OrganizationInvitePayload.h"

#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Turns an invitation into a link and a message, and reads such a link back. inviteURL() writes
// percent-encoded query items, inviteBody() places that link in localized text, and fromUrl()
// takes a link apart. Scheme, target and organization name decide whether there is an invitation
// at all, while an unusable icon, hue or role falls back to a default. Length caps apply on
// reading only, so an overlong name does not survive a round trip whole.
constexpr auto kDefaultIcon = "building.2.fill";
constexpr double kDefaultHue = 0.52;

// Absent and blank text both come out empty, so callers need a single isEmpty() test.
QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

bool looksLikeSymbolName(const QString &name)
{
    // Lower-case letters and digits in groups joined by single dots: "building.2.fill" matches,
    // "Building" and "a..b" do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    return name.size() <= 64 && shape.match(name).hasMatch();
}

/// The query items of @p url, percent-decoded; "+" stays "+". The first of a repeated
/// name wins.
QHash<QString, QString> queryItems(const QUrl &url)
{
    QHash<QString, QString> items;
    // The query is split while still encoded and decoded piece by piece afterwards. Decoding first
    // would turn a %26 or %3D inside a value into a separator.
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Splits at the first "=": "a=b=c" gives the name "a" and the value "b=c". An item without
        // "=" is a name with an empty value.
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
    // An empty item is treated like a missing one. Callers trim first, so blank text ends here
    // too.
    if (text.isEmpty())
        return std::nullopt;
    return Graphemes::prefix(text, max);
}

} // namespace

QUrl OrganizationInvitePayload::inviteURL() const
{
    QStringList parts;
    // Encoding the value keeps its own separators out of the query: "R&D" is written as "R%26D".
    auto add = [&](const char *name, const QString &value) {
        parts.append(QLatin1String(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("org", organizationName);
    add("icon", organizationIconName);
    // Four decimals are kept: 0.52 is written as "0.5200", and 0.12346 comes back as 0.1235.
    add("hue", QString::asprintf("%.4f", organizationHue)); // asprintf formats in the C locale
    add("role", rawValue(role));
    // Blank optional values are left out, and fromUrl() reads the missing item back as nullopt.
    if (const QString v = trimmed(inviteeEmail); !v.isEmpty())
        add("invitee", v);
    if (const QString v = trimmed(inviterName); !v.isEmpty())
        add("inviter_name", v);
    if (const QString v = trimmed(inviterEmail); !v.isEmpty())
        add("inviter_email", v);
    QUrl url;
    url.setScheme(QStringLiteral("velqai"));
    url.setHost(QStringLiteral("invite"));
    // The items are already percent-encoded, so StrictMode takes them without repairs. If they did
    // not parse, the URL would be invalid and an empty one returned.
    url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString OrganizationInvitePayload::inviteBody() const
{
    const QString appName = QStringLiteral("VELQ AI");
    const QString inviter = trimmed(inviterName);
    // Passing the texts to one arg() call replaces the markers in a single pass. With chained
    // calls, an organization named "%2" would have its own name replaced.
    QString body = inviter.isEmpty()
        ? localizeText(QStringLiteral("You are invited to join %1 in %2."),
                       QStringLiteral("Вас приглашают присоединиться к %1 в %2."))
              .arg(organizationName, appName)
        : localizeText(QStringLiteral("%1 invited you to join %2 in %3."),
                       QStringLiteral("%1 приглашает вас присоединиться к %2 в %3."))
              .arg(inviter, organizationName, appName);
    body += localizeText(QStringLiteral("\n\nSuggested role: "), QStringLiteral("\n\nПредлагаемая роль: "))
        + displayName(role);
    const QUrl url = inviteURL();
    // The link is joined with + and stays outside the arg() call further down, which would take an
    // encoded space, "%20", for a place marker.
    body += localizeText(QStringLiteral("\n\nAccept invite link:\n"), QStringLiteral("\n\nСсылка, чтобы принять приглашение:\n"))
        + (url.isValid() ? url.toString(QUrl::FullyEncoded) : QString(QStringLiteral("velqai://invite")));
    // The link opens the installed app through its address scheme: on the computer it is on.
    body += localizeText(QStringLiteral("\n\nNext steps:\n1) Open the link above on the computer where %1 is installed.\n"
                                        "2) Sign in with this email in %1.\n"
                                        "3) The app will auto-join the organization after sign-in.\n\n"
                                        "If you need help with access, reply to this email."),
                         QStringLiteral("\n\nЧто дальше:\n1) Откройте ссылку выше на компьютере, где установлен %1.\n"
                                        "2) Войдите в %1 с этим адресом электронной почты.\n"
                                        "3) После входа приложение само добавит вас в организацию.\n\n"
                                        "Если нужна помощь с доступом, ответьте на это письмо."))
                .arg(appName);
    return body;
}

std::optional<OrganizationInvitePayload> OrganizationInvitePayload::fromUrl(const QUrl &url, const SymbolCheck &isKnownSymbol)
{
    if (url.scheme().toLower() != QLatin1String("velqai"))
        return std::nullopt;
    // The word may be the host, as inviteURL() writes it, or the whole path after one slash. The
    // link is refused when it is neither.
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
    // The comparison is exact, so a missing, unknown or differently cased role becomes Recruiter.
    p.role = role == QLatin1String("interviewer")        ? TeamMemberRole::Interviewer
        : role == QLatin1String("hiring_manager")        ? TeamMemberRole::HiringManager
                                                         : TeamMemberRole::Recruiter;

    const QString icon = items.value(QStringLiteral("icon"));
    // A supplied check replaces the shape test completely, including its limit of 64 characters.
    const bool known = isKnownSymbol ? isKnownSymbol(icon) : looksLikeSymbolName(icon);
    p.organizationIconName = (!icon.trimmed().isEmpty() && known) ? icon : QString::fromLatin1(kDefaultIcon);

    // The whole value must be the number: no white space on either side, no group separators.
    bool ok = false;
    const QString hueText = items.value(QStringLiteral("hue"));
    // The C locale reads "." as the decimal point whatever the user's language, which matches the
    // way the hue is written.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    // ok stays false for empty or padded text, so the test below handles that case and a failed
    // conversion alike.
    double hue = hueText.isEmpty() || hueText.front().isSpace() || hueText.back().isSpace()
        ? kDefaultHue
        : c.toDouble(hueText, &ok);
    if (!ok)
        hue = kDefaultHue;
    // std::clamp would let a NaN through, because comparisons with it are false, so it is replaced
    // beforehand.
    if (std::isnan(hue))
        hue = 1;
    // A hue of 1.7 becomes 1 and one of -0.2 becomes 0.
    p.organizationHue = std::clamp(hue, 0.0, 1.0);

    // Trimming comes before the cap, so surrounding spaces do not use up the allowed length.
    p.inviteeEmail = capped(items.value(QStringLiteral("invitee")).trimmed(), kMaxEmailLength);
    p.inviterName = capped(items.value(QStringLiteral("inviter_name")).trimmed(), kMaxNameLength);
    p.inviterEmail = capped(items.value(QStringLiteral("inviter_email")).trimmed(), kMaxEmailLength);
    return p;
}
