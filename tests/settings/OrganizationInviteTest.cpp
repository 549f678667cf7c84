// SPDX-License-Identifier: MIT
// Team invitations from the organization sheet: a draft for the mail application that a
// private desktop registers (a script that records the link it is given), or the clipboard
// when there is none or the address could add recipients or headers to a link.
#include "SettingsFixture.h"

#include "PrivateMailHandler.h"

#include "KeyedRowsModel.h"
#include "OrganizationSheetViewModel.h"
#include "model/Organization.h"
#include "model/OrganizationInvitePayload.h"
#include "model/TeamMember.h"
#include "platform/core/MailApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using SettingsTest::SettingsFixture;
using TestSupport::PrivateMailHandler;

namespace {

/// The values of a recorded "mailto" link's query, decoded by hand (not by QUrlQuery, whose
/// reading is what is under test).
QMap<QString, QString> queryOf(const QString &link)
{
    QMap<QString, QString> values;
    const QString query = link.section(QLatin1Char('?'), 1);
    for (const QString &pair : query.split(QLatin1Char('&'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        values.insert(pair.left(eq), QUrl::fromPercentEncoding(pair.mid(eq + 1).toLatin1()));
    }
    return values;
}

class OrganizationInvite : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        signInAsAda();
        org = newOrganization(ada, QStringLiteral("ORG-INV"), QString::fromUtf8("Ёлка & Co #1 + 100%"), 7, at(1), 0.64);
        org->setIconName(QStringLiteral("star.fill"));
        TeamMember *self = newMember(org, QStringLiteral("TM-ADA"), QStringLiteral("Ada Lovelace"), at(2));
        self->setEmail(QStringLiteral("ada@example.com"));
        context().save();
    }
    TeamMember *member(const QString &name, const QString &email, TeamMemberRole role = TeamMemberRole::Interviewer)
    {
        TeamMember *m = newMember(org, QStringLiteral("TM-") + name, name, at(3 + int(org->teamMembers().size())), role);
        m->setEmail(email);
        context().save();
        return m;
    }
    std::unique_ptr<OrganizationSheetViewModel> sheet()
    {
        auto made = std::make_unique<OrganizationSheetViewModel>(*auth, context(), org, &mail);
        made->appear();
        return made;
    }
    /// The row of @p name in the sheet.
    static int rowOf(const OrganizationSheetViewModel &s, const QString &name)
    {
        for (int row = 0; row < s.members()->count(); ++row) {
            if (s.members()->value(row, QStringLiteral("name")).toString() == name)
                return row;
        }
        return -1;
    }
    /// Runs @p start and waits for the invitation to end.
    template<typename Start>
    static void finish(OrganizationSheetViewModel &s, Start start)
    {
        QSignalSpy done(&s, &OrganizationSheetViewModel::inviteFinished);
        start();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }));
    }
    /// The invitation text the payload gives for @p invitee.
    [[nodiscard]] QString bodyFor(const QString &invitee, TeamMemberRole role) const
    {
        OrganizationInvitePayload p;
        p.organizationName = QString::fromUtf8("Ёлка & Co #1 + 100%");
        p.organizationIconName = QStringLiteral("star.fill");
        p.organizationHue = 0.64;
        p.role = role;
        p.inviteeEmail = invitee;
        p.inviterName = QStringLiteral("Ada Lovelace");
        p.inviterEmail = QStringLiteral("ada@example.com");
        return p.inviteBody();
    }

    MailApplication mail{time};
    Organization *org = nullptr;
};

} // namespace

TEST_F(OrganizationInvite, TheDraftCarriesTheTrimmedAddressAndSubjectAndBodyByteForByte)
{
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    member(QStringLiteral("Ann Lee"), QStringLiteral("  ann.lee@example.com \n"));
    auto s = sheet();
    // Unsaved edits of the sheet are not what the invitation names; an old message goes.
    s->setName(QStringLiteral("Not Saved"));
    s->setNewMemberName(QStringLiteral(" "));
    s->addMember();
    ASSERT_FALSE(s->memberError().isEmpty());
    const int row = rowOf(*s, QStringLiteral("Ann Lee"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(s->members()->value(row, QStringLiteral("canInvite")).toBool());

    finish(*s, [&] { s->sendInvite(row); });
    EXPECT_TRUE(s->memberError().isEmpty());
    EXPECT_EQ(s->memberInfo(), QStringLiteral("Invite draft opened for Ann Lee."));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
    const QStringList recorded = desktop.recordedArguments();
    ASSERT_EQ(recorded.value(0), QStringLiteral("1")) << qPrintable(recorded.join(u'|'));
    const QString link = recorded.value(1);
    EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:ann.lee@example.com?subject="))) << qPrintable(link);
    // Nothing of the texts stands bare in the link.
    for (const char *bare : {" ", "#", "+", "\n", "Ё"})
        EXPECT_FALSE(link.section(u'?', 1).contains(QString::fromUtf8(bare))) << bare;
    const QMap<QString, QString> query = queryOf(link);
    EXPECT_EQ(query.keys(), (QStringList{QStringLiteral("body"), QStringLiteral("subject")}));
    const QString subject = QString::fromUtf8("Invitation to join Ёлка & Co #1 + 100% on VELQ AI");
    EXPECT_EQ(query.value(QStringLiteral("subject")).toUtf8(), subject.toUtf8());
    const QString body = bodyFor(QStringLiteral("ann.lee@example.com"), TeamMemberRole::Interviewer);
    ASSERT_TRUE(body.contains(QLatin1Char('\n')));
    EXPECT_EQ(query.value(QStringLiteral("body")).toUtf8(), body.toUtf8());
}

namespace {

struct ClipboardCase
{
    const char *name;
    const char *email;
    bool handler; ///< a mail application is registered
};

class InviteByClipboard : public OrganizationInvite, public ::testing::WithParamInterface<ClipboardCase>
{
};

} // namespace

TEST_P(InviteByClipboard, PutsTheAddressSubjectAndBodyOnTheClipboardAndOpensNothing)
{
    const ClipboardCase c = GetParam();
    PrivateMailHandler desktop(config);
    if (c.handler)
        desktop.registerHandler();
    const QString stored = QString::fromUtf8(c.email);
    member(QStringLiteral("Ann Lee"), stored, TeamMemberRole::HiringManager);
    auto s = sheet();
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    finish(*s, [&] { s->sendInvite(rowOf(*s, QStringLiteral("Ann Lee"))); });
    EXPECT_EQ(s->memberInfo(), QStringLiteral("No mail app found. Invite content copied to clipboard."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("To: ") + stored + QStringLiteral("\nSubject: ")
                  + QString::fromUtf8("Invitation to join Ёлка & Co #1 + 100% on VELQ AI") + QStringLiteral("\n\n")
                  + bodyFor(stored, TeamMemberRole::HiringManager));
    EXPECT_TRUE(desktop.recordedArguments().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InviteByClipboard,
    ::testing::Values(ClipboardCase{"NoMailApplication", "ann@example.com", false},
                      ClipboardCase{"Comma", "ann@example.com,boss@example.org", true},
                      ClipboardCase{"Semicolon", "ann@example.com;boss@example.org", true},
                      ClipboardCase{"QuestionMark", "ann@example.com?cc=boss@example.org", true},
                      ClipboardCase{"Ampersand", "ann@example.com&cc=boss@example.org", true},
                      ClipboardCase{"InnerSpace", "ann @example.com", true},
                      ClipboardCase{"LineBreak", "ann@example.com\nbcc@example.org", true},
                      ClipboardCase{"TwoAts", "ann@example.com@boss.example.org", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OrganizationInvite, AddingWithSendInviteInvitesAtOnceOnlyWhenAnEmailIsGiven)
{
    PrivateMailHandler desktop(config); // no mail application: the clipboard shows it ran
    auto s = sheet();
    EXPECT_TRUE(s->sendInviteOnAdd());
    s->setNewMemberName(QStringLiteral("No Mail"));
    EXPECT_FALSE(s->canInviteOnAdd());
    s->addMember();
    EXPECT_TRUE(s->memberInfo().isEmpty());
    EXPECT_EQ(rowOf(*s, QStringLiteral("No Mail")) >= 0, true);
    EXPECT_FALSE(s->members()->value(rowOf(*s, QStringLiteral("No Mail")), QStringLiteral("canInvite")).toBool());

    s->setNewMemberName(QStringLiteral("Bea Cho"));
    s->setNewMemberEmail(QStringLiteral("bea@example.com"));
    s->setNewMemberRole(1);
    EXPECT_TRUE(s->canInviteOnAdd());
    finish(*s, [&] { s->addMember(); });
    EXPECT_EQ(s->memberInfo(), QStringLiteral("No mail app found. Invite content copied to clipboard."));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("To: bea@example.com\n")));
    EXPECT_EQ(s->newMemberRole(), 0) << "the form is back on the recruiter";
    EXPECT_TRUE(s->sendInviteOnAdd());
}
