// SPDX-License-Identifier: MIT
#include "model/OrganizationInvitePayload.h"

#include "Utilities/Constants.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// Checks the invitation link and the message that carries it, in both directions. A payload is
// turned into a URL or a body text, and URLs are parsed back into payloads by fromUrl(), which
// returns nothing when the link is not acceptable. Parsing separates what is required, a fitting
// address and an organization name that is not blank, from details that fall back to defaults when
// missing or malformed. The body text follows the language found in the user settings at the time
// of the call, so the test that changes this setting must also remove it.
OrganizationInvitePayload sample()
{
    OrganizationInvitePayload p;
    // The name holds characters that have a meaning of their own in a URL (&, =, #, % and +) as
    // well as spaces and non-ASCII letters. Any of them left unescaped would cut the value short
    // or change it on the way back.
    p.organizationName = QString::fromUtf8("R&D = #1 100% Über+Team für Köln");
    p.organizationIconName = QStringLiteral("person.3.fill");
    p.organizationHue = 0.52;
    p.role = TeamMemberRole::HiringManager;
    p.inviteeEmail = QStringLiteral("new+hire@example.com");
    p.inviterName = QString::fromUtf8("Zoë & Co");
    p.inviterEmail = QStringLiteral("zoe@example.com");
    return p;
}

std::optional<OrganizationInvitePayload> parse(const char *url)
{
    // Strict mode keeps QUrl from repairing malformed input, so the table rows reach the parser as
    // written.
    return OrganizationInvitePayload::fromUrl(QUrl(QString::fromUtf8(url), QUrl::StrictMode));
}

TEST(InviteLink, RoundTripKeepsEveryCharacter)
{
    const OrganizationInvitePayload p = sample();
    const QUrl url = p.inviteURL();
    ASSERT_TRUE(url.isValid());
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).startsWith(QStringLiteral("velqai://invite?org=")));
    // The hue is written with four decimals, 0.52 as 0.5200, and the role by its raw value.
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).contains(QStringLiteral("&hue=0.5200&role=hiring_manager")));
    const auto back = OrganizationInvitePayload::fromUrl(url);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    // And through the text a desktop hands over.
    EXPECT_EQ(OrganizationInvitePayload::fromUrl(QUrl(url.toString(QUrl::FullyEncoded))), p);
}

TEST(InviteLink, BlankOptionalsAreLeftOutAndTrimmed)
{
    OrganizationInvitePayload p = sample();
    // Spaces alone count as blank, so the parameter has to disappear instead of being sent empty.
    p.inviteeEmail = QStringLiteral("   ");
    p.inviterName = QStringLiteral("  Ann  ");
    p.inviterEmail = std::nullopt;
    const QString text = p.inviteURL().toString(QUrl::FullyEncoded);
    EXPECT_FALSE(text.contains(QStringLiteral("invitee=")));
    EXPECT_FALSE(text.contains(QStringLiteral("inviter_email=")));
    // Both endings are allowed so that the check does not depend on parameter order. Untrimmed
    // spaces would fail it, because they would show up as %20 after Ann.
    EXPECT_TRUE(text.contains(QStringLiteral("inviter_name=Ann&")) || text.endsWith(QStringLiteral("inviter_name=Ann")));
    EXPECT_TRUE(p.inviteBody().startsWith(QStringLiteral("Ann invited you to join ")));
    // Without an inviter the opening sentence changes form; it does not leave a gap where the name
    // would be.
    p.inviterName = std::nullopt;
    EXPECT_TRUE(p.inviteBody().startsWith(QStringLiteral("You are invited to join ")));
}

TEST(InviteLink, BodyText)
{
    OrganizationInvitePayload p;
    p.organizationName = QStringLiteral("Acme");
    p.organizationIconName = QStringLiteral("building.2.fill");
    p.role = TeamMemberRole::Interviewer;
    // The hue was never set above, yet the link shows 0.5200: that is the default of a new
    // payload. The absent e-mail addresses and inviter name leave no parameters behind.
    const QString expected = QStringLiteral(
        "You are invited to join Acme in VELQ AI.\n\nSuggested role: Interviewer\n\nAccept invite link:\n"
        "velqai://invite?org=Acme&icon=building.2.fill&hue=0.5200&role=interviewer\n\nNext steps:\n"
        "1) Open the link above on the computer where VELQ AI is installed.\n2) Sign in with this email in VELQ AI.\n"
        "3) The app will auto-join the organization after sign-in.\n\nIf you need help with access, reply to this email.");
    EXPECT_EQ(p.inviteBody(), expected);
}

TEST(InviteLink, BodyTextInRussian)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    OrganizationInvitePayload p;
    p.organizationName = QStringLiteral("Acme 100%");
    // The %1 in the name must come out literally. If the text were filled by chained arg() calls,
    // the second call would find this %1 as the lowest marker and put the organization's name
    // there, giving "Anna Acme 100%".
    p.inviterName = QStringLiteral("Anna %1");
    p.role = TeamMemberRole::Interviewer;
    const QString body = p.inviteBody();
    // The setting is removed before the first check, so it is gone by the time any check can fail
    // and later tests get the default language.
    UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
    EXPECT_TRUE(body.startsWith(QStringLiteral("Anna %1 приглашает вас присоединиться к Acme 100% в VELQ AI.\n\n"
                                               "Предлагаемая роль: ")))
        << qPrintable(body);
    // In the link the space becomes %20 and the percent sign %25, while the sentence above keeps
    // the name as typed.
    EXPECT_TRUE(body.contains(QStringLiteral("\n\nСсылка, чтобы принять приглашение:\nvelqai://invite?org=Acme%20100%25&")));
    EXPECT_TRUE(body.endsWith(QStringLiteral(
        "\n\nЧто дальше:\n1) Откройте ссылку выше на компьютере, где установлен VELQ AI.\n"
        "2) Войдите в VELQ AI с этим адресом электронной почты.\n"
        "3) После входа приложение само добавит вас в организацию.\n\n"
        "Если нужна помощь с доступом, ответьте на это письмо.")))
        << qPrintable(body);
}

// The address counts as an invitation when the scheme is velqai and "invite" is either the host or
// the path, in any letter case for scheme and host. A missing or blank organization name refuses
// the link.
TEST(InviteLink, ParseRules)
{
    struct Case
    {
        const char *url;
        bool accepted;
        // An empty function means that acceptance is all the row checks.
        std::function<void(const OrganizationInvitePayload &)> check;
    };
    // Hue values outside 0 to 1 are clamped, so 1.7 gives 1.0 and -0.2 gives 0.0. Text that is not
    // entirely a number gives the default 0.52; this includes surrounding spaces or a newline,
    // trailing letters and commas, whether for grouping or decimals. Exponents are read, and nan
    // ends at 1.0. A role must match its raw value exactly, so the upper-case spelling falls back
    // to Recruiter.
    const Case cases[] = {
        {"velqai://invite?org=Acme&role=HIRING_MANAGER", true,
         [](const auto &p) { EXPECT_EQ(p.role, TeamMemberRole::Recruiter); }},
        {"velqai://invite?org=Acme&role=interviewer", true, [](const auto &p) { EXPECT_EQ(p.role, TeamMemberRole::Interviewer); }},
        {"velqai://invite?org=Acme&hue=1.7", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 1.0); }},
        {"velqai://invite?org=Acme&hue=-0.2", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.0); }},
        {"velqai://invite?org=Acme&hue=abc", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=%200.3", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=0.3x", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=0.3%20", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=0.3%0A", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=1,000", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=0,3", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.52); }},
        {"velqai://invite?org=Acme&hue=3e-1", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 0.3); }},
        {"velqai://invite?org=Acme&hue=nan", true, [](const auto &p) { EXPECT_EQ(p.organizationHue, 1.0); }},
        {"velqai://invite?org=Acme", true, [](const auto &p) {
             EXPECT_EQ(p.organizationHue, 0.52);
             EXPECT_EQ(p.organizationIconName, QStringLiteral("building.2.fill"));
             EXPECT_FALSE(p.inviteeEmail);
         }},
        {"velqai://invite?org=Acme&icon=%20%20", true,
         [](const auto &p) { EXPECT_EQ(p.organizationIconName, QStringLiteral("building.2.fill")); }},
        {"velqai://invite?org=Acme&icon=..%2F..%2Fetc%2Fpasswd", true,
         [](const auto &p) { EXPECT_EQ(p.organizationIconName, QStringLiteral("building.2.fill")); }},
        {"velqai://invite?org=%20Acme%20&invitee=%20a%40b.c%20&inviter_name=", true, [](const auto &p) {
             // Values are trimmed after percent-decoding, and a parameter that is present but
             // empty reads as absent.
             EXPECT_EQ(p.organizationName, QStringLiteral("Acme"));
             EXPECT_EQ(p.inviteeEmail, QStringLiteral("a@b.c"));
             EXPECT_FALSE(p.inviterName);
         }},
        {"velqai://invite?org=A+B", true, [](const auto &p) { EXPECT_EQ(p.organizationName, QStringLiteral("A+B")); }},
        {"VELQAI://INVITE?org=Acme", true, nullptr},
        {"velqai://elsewhere/invite?org=Acme", true, nullptr},
        {"velqai://invite?org=%20%20", false, nullptr},
        {"velqai://invite?icon=star", false, nullptr},
        {"velqai://invite", false, nullptr},
        {"https://invite?org=Acme", false, nullptr},
        {"velqai://callback?org=Acme", false, nullptr},
        {"invite?org=Acme", false, nullptr},
    };
    for (const Case &c : cases) {
        const auto p = parse(c.url);
        EXPECT_EQ(p.has_value(), c.accepted) << c.url;
        // Both conditions are needed: a refused link has no payload to inspect, and calling an
        // empty std::function throws.
        if (p && c.check)
            c.check(*p);
    }
}

TEST(InviteLink, OutsideInputIsCheckedAndCapped)
{
    const QString longName(5000, QLatin1Char('n'));
    // One arg() call replaces both %1 markers, so both names are 5000 characters long.
    const QUrl url(QStringLiteral("velqai://invite?org=%1&inviter_name=%1&icon=star.fill").arg(longName));
    // The second argument decides which icons are known. It accepts person.fill alone, so the
    // well-formed star.fill is replaced by the default icon.
    const auto p = OrganizationInvitePayload::fromUrl(url, [](const QString &icon) { return icon == QLatin1String("person.fill"); });
    ASSERT_TRUE(p);
    // Overlong names are cut to the limit; the link as a whole is still accepted.
    EXPECT_EQ(p->organizationName.size(), OrganizationInvitePayload::kMaxNameLength);
    EXPECT_EQ(p->inviterName->size(), OrganizationInvitePayload::kMaxNameLength);
    EXPECT_EQ(p->organizationIconName, QStringLiteral("building.2.fill")) << "an icon the app does not know";
}

} // namespace
