// SPDX-License-Identifier: MIT
// The organization sheet's rules on a real store of two users, signed in as Ada: creating and
// editing, the team's additions, roles and removals, the member order and colours, and saves
// that fail, read back from the store file with sqlite3.
#include "SettingsFixture.h"

#include "KeyedRowsModel.h"
#include "OrganizationSheetViewModel.h"
#include "model/Organization.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/TeamMember.h"
#include "Utilities/UserDefaults.h"

#include <QSignalSpy>

using SettingsTest::SettingsFixture;

namespace {

class OrganizationSheet : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        signInAsAda();
    }
    std::unique_ptr<OrganizationSheetViewModel> sheet(Organization *existing = nullptr)
    {
        auto made = std::make_unique<OrganizationSheetViewModel>(*auth, context(), existing);
        made->appear();
        return made;
    }
    /// The member names in the sheet's order.
    static QStringList names(const OrganizationSheetViewModel &s)
    {
        QStringList out;
        for (const QVariantMap &row : s.members()->rows())
            out << row.value(QStringLiteral("name")).toString();
        return out;
    }
    /// An organization of Ada's with @p count members made before the sheet opens; Ada is
    /// the first, so that opening adds nobody.
    Organization *teamOf(int count)
    {
        Organization *org = newOrganization(ada, QStringLiteral("ORG-T%1").arg(count), QStringLiteral("Team"), 9, at(1));
        for (int i = 0; i < count; ++i) {
            TeamMember *m = newMember(org, QStringLiteral("TM-T%1-%2").arg(count).arg(i),
                                      i == 0 ? QStringLiteral("Ada Lovelace") : QStringLiteral("Member %1").arg(i), at(2, i));
            if (i == 0)
                m->setEmail(QStringLiteral("ada@example.com"));
        }
        context().save();
        return org;
    }
};

} // namespace

namespace {

struct NameCase
{
    const char *typed;
    bool canSave;
    const char *stored; ///< nullptr: nothing is written
};

class OrganizationName : public OrganizationSheet, public ::testing::WithParamInterface<NameCase>
{
};

} // namespace

TEST_P(OrganizationName, IsTrimmedBeforeItIsStoredAndABlankOneWritesNothing)
{
    const NameCase c = GetParam();
    const qint64 before = sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\""));
    auto s = sheet();
    QSignalSpy dismissed(s.get(), &OrganizationSheetViewModel::dismissRequested);
    s->setName(QString::fromUtf8(c.typed));
    EXPECT_EQ(s->canSave(), c.canSave);
    const bool saved = s->saveOrganization();
    EXPECT_EQ(saved, c.stored != nullptr);
    EXPECT_EQ(dismissed.count(), saved ? 1 : 0);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\"")), before + (saved ? 1 : 0));
    if (saved) {
        EXPECT_EQ(auth->activeOrganization()->name(), QString::fromUtf8(c.stored));
        EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\" WHERE name='%1'")
                                  .arg(QString::fromUtf8(c.stored))),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OrganizationName,
                         ::testing::Values(NameCase{"  Acme Corp \t", true, "Acme Corp"}, NameCase{"Acme", true, "Acme"},
                                           NameCase{"", false, nullptr}, NameCase{" \t  ", false, nullptr},
                                           // A line break enables the button, but names nothing.
                                           NameCase{"\n", true, nullptr}));

namespace {

struct SortCase
{
    const char *name;
    QList<qint64> existing;
    qint64 expected;
};

class NewOrganizationOrder : public OrganizationSheet, public ::testing::WithParamInterface<SortCase>
{
};

} // namespace

TEST_P(NewOrganizationOrder, ComesAfterTheUsersOthersWithTheUserAsItsOnlyMemberAndBecomesActive)
{
    const SortCase c = GetParam();
    for (Organization *org : ada->organizations())
        context().deleteRecord(org);
    for (qsizetype i = 0; i < c.existing.size(); ++i)
        newOrganization(ada, QStringLiteral("ORG-S%1").arg(i), QStringLiteral("S%1").arg(i), c.existing.at(i), at(1));
    context().save();

    auto s = sheet();
    EXPECT_FALSE(s->isEditing());
    EXPECT_EQ(s->members()->count(), 0);
    s->setName(QStringLiteral("Globex"));
    s->setSelectedIcon(QStringLiteral("star.fill"));
    s->setSelectedIcon(QStringLiteral("not.a.symbol")); // refused: the nine only
    s->setSelectedHue(0.74);
    ASSERT_TRUE(s->saveOrganization());
    Organization *made = auth->activeOrganization();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), QStringLiteral("Globex"));
    EXPECT_EQ(made->sortOrder(), c.expected);
    ASSERT_EQ(made->teamMembers().size(), 1);
    EXPECT_EQ(made->teamMembers().first()->email(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(sqliteCounts({QStringLiteral("SELECT sortOrder FROM \"Organization\" WHERE name='Globex' AND iconName='star.fill' "
                                           "AND abs(colorHue-0.74)<1e-9"),
                            QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE organization=(SELECT id FROM "
                                           "\"Organization\" WHERE name='Globex')")}),
              (QList<qint64>{c.expected, 1}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NewOrganizationOrder,
                         ::testing::Values(SortCase{"ZeroAndThree", {0, 3}, 4}, SortCase{"None", {}, 0},
                                           SortCase{"OnlyFive", {5}, 6}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OrganizationSheet, CreatingWhileNobodyIsSignedInDoesNothing)
{
    TestSupport::awaitTask(auth->signOut());
    auto s = sheet();
    s->setName(QStringLiteral("Globex"));
    const qint64 before = sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\""));
    EXPECT_FALSE(s->saveOrganization());
    EXPECT_TRUE(s->memberError().isEmpty());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\"")), before);
}

TEST_F(OrganizationSheet, EditingLoadsTheStoredValuesAndOpeningTwiceAddsTheUserOnce)
{
    // An organization of Ada's that she is not yet a member of.
    Organization *org = newOrganization(ada, QStringLiteral("ORG-NEW"), QStringLiteral("Newly Shared"), 8, at(1), 0.525);
    org->setIconName(QStringLiteral("person.3.fill"));
    newMember(org, QStringLiteral("TM-ZED"), QStringLiteral("Zed Zero"), at(2));
    context().save();
    const QString members = QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE organization=(SELECT id FROM "
                                           "\"Organization\" WHERE syncID='ORG-NEW')");
    ASSERT_EQ(sqliteCount(members), 1);
    {
        auto s = sheet(org);
        EXPECT_TRUE(s->isEditing());
        EXPECT_EQ(s->name(), QStringLiteral("Newly Shared"));
        EXPECT_EQ(s->selectedIcon(), QStringLiteral("person.3.fill"));
        EXPECT_DOUBLE_EQ(s->selectedHue(), 0.525);
        EXPECT_EQ(s->selectedHueIndex(), 5) << "0.525 shows the 0.52 circle";
        EXPECT_EQ(s->members()->count(), 2);
        EXPECT_EQ(sqliteCount(members), 2) << "Ada's membership is saved at once";
        // Unsaved edits stay in the sheet.
        s->setName(QStringLiteral("Renamed"));
        s->setSelectedHue(0.3);
        EXPECT_EQ(s->selectedHueIndex(), -1);
    }
    EXPECT_EQ(org->name(), QStringLiteral("Newly Shared"));
    auto again = sheet(org);
    EXPECT_EQ(again->members()->count(), 2);
    EXPECT_EQ(sqliteCount(members), 2);

    // A stored icon outside the nine shows as the default one.
    org->setIconName(QStringLiteral("../../etc/passwd"));
    auto odd = sheet(org);
    EXPECT_EQ(odd->selectedIcon(), QStringLiteral("building.2.fill"));
}

namespace {

struct MemberCase
{
    const char *name;
    const char *typedName;
    const char *typedEmail;
    const char *error;       ///< nullptr: added
    const char *storedEmail; ///< when added
};

class AddMember : public OrganizationSheet, public ::testing::WithParamInterface<MemberCase>
{
};

} // namespace

TEST_P(AddMember, ChecksTheNameAndEmailAndStoresThemTrimmed)
{
    const MemberCase c = GetParam();
    Organization *zero = bySyncID<Organization>(QStringLiteral("ORG-0"));
    auto s = sheet(zero); // Carol (carol@example.com) and Ada
    s->setSendInviteOnAdd(false);
    const int before = s->members()->count();
    s->setNewMemberName(QString::fromUtf8(c.typedName));
    s->setNewMemberEmail(QString::fromUtf8(c.typedEmail));
    s->addMember();
    if (c.error) {
        EXPECT_EQ(s->memberError(), QString::fromUtf8(c.error));
        EXPECT_EQ(s->members()->count(), before);
        EXPECT_EQ(s->newMemberName(), QString::fromUtf8(c.typedName)) << "the form keeps its input";
        EXPECT_EQ(s->newMemberEmail(), QString::fromUtf8(c.typedEmail));
    } else {
        EXPECT_TRUE(s->memberError().isEmpty()) << qPrintable(s->memberError());
        ASSERT_EQ(s->members()->count(), before + 1);
        EXPECT_TRUE(s->newMemberName().isEmpty());
        EXPECT_TRUE(s->newMemberEmail().isEmpty());
        EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE name='%1' AND email='%2'")
                                  .arg(QString::fromUtf8(c.typedName).trimmed(), QString::fromUtf8(c.storedEmail))),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddMember,
    ::testing::Values(MemberCase{"FiveCharacters", "Ann", "a@b.c", nullptr, "a@b.c"},
                      MemberCase{"FourCharacters", "Ann", "a@b.", "Enter a valid email or leave it empty.", ""},
                      MemberCase{"NoDot", "Ann", "ann@examplecom", "Enter a valid email or leave it empty.", ""},
                      MemberCase{"NoAt", "Ann", "ann.example.com", "Enter a valid email or leave it empty.", ""},
                      MemberCase{"TrimmedCaseKept", "  Ann Lee \t", "  Ann.Lee@Example.com \n", nullptr, "Ann.Lee@Example.com"},
                      MemberCase{"NoEmail", "Ann", "   ", nullptr, ""},
                      MemberCase{"DuplicateAcrossCase", "Carol Again", " CAROL@example.COM ",
                                 "A team member with this email already exists.", ""},
                      MemberCase{"NoName", " \n ", "ann@example.com", "Member name is required.", ""}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct HueCase
{
    const char *name;
    int members;
    double expected; ///< < 0: the sheet's hue
};

class NextMemberHue : public OrganizationSheet, public ::testing::WithParamInterface<HueCase>
{
};

} // namespace

TEST_P(NextMemberHue, FollowsThePaletteByTheTeamsSize)
{
    const HueCase c = GetParam();
    auto s = sheet(teamOf(c.members));
    ASSERT_EQ(s->members()->count(), c.members);
    s->setSelectedHue(0.88);
    const double expected = c.expected < 0 ? 0.88 : c.expected;
    EXPECT_DOUBLE_EQ(s->nextMemberHue(), expected);
    s->setSendInviteOnAdd(false);
    s->setNewMemberName(QStringLiteral("Newcomer"));
    s->addMember();
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE name='Newcomer' AND abs(colorHue-%1)<1e-9")
                              .arg(expected)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextMemberHue,
                         ::testing::Values(HueCase{"One", 1, 0.52}, HueCase{"Four", 4, 0.12}, HueCase{"Five", 5, 0.4},
                                           HueCase{"Six", 6, -1}, HueCase{"Seven", 7, 0.52}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OrganizationSheet, MembersAreOldestFirstAndTiesGoByNameIgnoringCase)
{
    Organization *org = teamOf(1);
    for (const char *name : {"bob", "Alice", "carl"})
        newMember(org, QStringLiteral("TM-%1").arg(QLatin1String(name)), QString::fromLatin1(name), at(5));
    newMember(org, QStringLiteral("TM-EARLY"), QStringLiteral("Zed"), at(1));
    auto s = sheet(org);
    EXPECT_EQ(names(*s), (QStringList{QStringLiteral("Zed"), QStringLiteral("Ada Lovelace"), QStringLiteral("Alice"),
                                      QStringLiteral("bob"), QStringLiteral("carl")}));
}

TEST_F(OrganizationSheet, RolesChangeAtOnceAndTheLastMemberCannotBeRemoved)
{
    Organization *org = teamOf(2);
    auto s = sheet(org);
    ASSERT_EQ(names(*s), (QStringList{QStringLiteral("Ada Lovelace"), QStringLiteral("Member 1")}));
    // Another stored role text shows as recruiter.
    org->teamMembers().constLast()->setRoleRaw(QStringLiteral("boss"));
    EXPECT_EQ(s->members()->value(1, QStringLiteral("role")).toInt(), 0);

    s->setMemberRole(1, 2);
    EXPECT_EQ(s->members()->value(1, QStringLiteral("role")).toInt(), 2);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE name='Member 1' AND roleRaw='hiring_manager'")), 1);

    EXPECT_TRUE(s->canRemoveMembers());
    s->removeMember(1);
    EXPECT_EQ(names(*s), QStringList{QStringLiteral("Ada Lovelace")});
    EXPECT_FALSE(s->canRemoveMembers());
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE name='Member 1'")), 0);
    s->removeMember(0);
    EXPECT_EQ(s->memberError(), QStringLiteral("At least one team member is required."));
    EXPECT_EQ(s->members()->count(), 1);
}

// A "Create" or "Save" that cannot be saved says why beside the buttons, in either mode, and
// is taken back at once: Cancel then leaves the file and the active organization as they were,
// whatever the store saves later, and saving again makes one organization.
TEST_F(OrganizationSheet, AFailedSaveSaysWhyAndIsTakenBackForCancelOrRetry)
{
    Organization *zero = bySyncID<Organization>(QStringLiteral("ORG-0"));
    Organization *active = auth->activeOrganization();
    ASSERT_EQ(active, zero);
    const QString remembered = QString::fromLatin1(AuthService::kSelectedOrganizationKey);
    ASSERT_EQ(UserDefaults::open()->value(remembered).toString(), QStringLiteral("Sorted Zero"));
    auto editor = sheet(zero);
    auto creator = sheet();
    QSignalSpy editorDismissed(editor.get(), &OrganizationSheetViewModel::dismissRequested);
    QSignalSpy creatorDismissed(creator.get(), &OrganizationSheetViewModel::dismissRequested);
    context().save();
    const QStringList counts{QStringLiteral("SELECT count(*) FROM \"Organization\""),
                             QStringLiteral("SELECT count(*) FROM \"Organization\" WHERE name='Globex'"),
                             QStringLiteral("SELECT count(*) FROM \"Organization\" WHERE name='Sorted Zero'"),
                             QStringLiteral("SELECT count(*) FROM \"TeamMember\"")};
    const QList<qint64> before = sqliteCounts(counts);
    const QString failed =
        QStringLiteral("Could not save the organization: database is locked. Nothing was changed; try again.");
    {
        // Another connection holds the store's write lock.
        SqliteConnection other(storePath());
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        creator->setName(QStringLiteral("Globex"));
        EXPECT_FALSE(creator->saveOrganization());
        EXPECT_EQ(creator->saveError(), failed);
        EXPECT_TRUE(creator->memberError().isEmpty()) << "not in the team section, which a new sheet does not show";

        editor->setName(QStringLiteral("Zero Renamed"));
        EXPECT_FALSE(editor->saveOrganization());
        EXPECT_EQ(editor->saveError(), failed);
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    EXPECT_EQ(creatorDismissed.count(), 0);
    EXPECT_EQ(editorDismissed.count(), 0);
    EXPECT_EQ(zero->name(), QStringLiteral("Sorted Zero"));
    EXPECT_EQ(auth->activeOrganization(), active);
    EXPECT_EQ(UserDefaults::open()->value(remembered).toString(), QStringLiteral("Sorted Zero"));
    EXPECT_FALSE(context().hasChanges());

    // Cancel: the sheet goes, and nothing of it is saved, now or later.
    creator.reset();
    context().save();
    EXPECT_EQ(sqliteCounts(counts), before);
    EXPECT_EQ(auth->activeOrganization(), active);

    // Saved again once the store is free: the edit is written, the message goes, the sheet closes.
    ASSERT_TRUE(editor->saveOrganization());
    EXPECT_TRUE(editor->saveError().isEmpty());
    EXPECT_EQ(editorDismissed.count(), 1);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\" WHERE name='Zero Renamed'")), 1);
    EXPECT_EQ(UserDefaults::open()->value(remembered).toString(), QStringLiteral("Zero Renamed"));
    // A new sheet that failed and is then saved makes exactly one organization, the active one.
    auto retry = sheet();
    retry->setName(QStringLiteral("Globex"));
    {
        SqliteConnection other(storePath());
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        EXPECT_FALSE(retry->saveOrganization());
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    ASSERT_TRUE(retry->saveOrganization());
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\" WHERE name='Globex'")), 1);
    EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("Globex"));
}
