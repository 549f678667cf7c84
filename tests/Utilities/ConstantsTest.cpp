// SPDX-License-Identifier: MIT
#include "Utilities/Constants.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include "ScopedConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <tuple>

using TestSupport::ScopedConfiguration;

namespace {

// Pins down how Constants finds, cleans and types configuration values. Lookup tests feed
// ScopedConfiguration with .env and property-list maps and environment variables, then read
// through the Constants functions. The search tests instead write real .env.local files below a
// temporary directory, with the modes, owners and access lists that decide whether loadDotEnv
// accepts them. Many tables use nullptr for an absent value, which opt turns into an empty
// optional so that it compares directly with what a reader returns.
std::optional<QString> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// --- where a value comes from --------------------------------------------------------------

struct PrecedenceCase
{
    // Becomes the last part of the generated test name, so it must be unique and made of letters
    // and digits.
    const char *name;
    // One pair per source, each with the plain key and its VITE_ twin. nullptr leaves the key out
    // of that source, whereas "" puts it there with an empty text.
    const char *envPlain, *envTwin, *dotPlain, *dotTwin, *plistPlain, *plistTwin;
    const char *expected; // nullptr: unset
};

class Precedence : public ::testing::TestWithParam<PrecedenceCase>
{
};

// The key is the outer loop and the source the inner one: the plain key is sought in all three
// sources before the twin is tried at all. In plainPlistBeatsTwinEnv the environment holds just
// the twin, "envT", and the property list the plain key, "pl"; the answer is "pl", although the
// environment ranks first for any single key.
TEST_P(Precedence, EnvironmentThenDotEnvThenPropertyListForEachKeyInTurn)
{
    const PrecedenceCase &c = GetParam();
    ConfigMap dot;
    ConfigMap plist;
    if (c.dotPlain)
        dot.insert(QStringLiteral("OPENAI_API_KEY"), QString::fromUtf8(c.dotPlain));
    if (c.dotTwin)
        dot.insert(QStringLiteral("VITE_OPENAI_API_KEY"), QString::fromUtf8(c.dotTwin));
    if (c.plistPlain)
        plist.insert(QStringLiteral("OPENAI_API_KEY"), QString::fromUtf8(c.plistPlain));
    if (c.plistTwin)
        plist.insert(QStringLiteral("VITE_OPENAI_API_KEY"), QString::fromUtf8(c.plistTwin));
    ScopedConfiguration config(dot, plist);
    if (c.envPlain)
        config.set("OPENAI_API_KEY", QString::fromUtf8(c.envPlain));
    if (c.envTwin)
        config.set("VITE_OPENAI_API_KEY", QString::fromUtf8(c.envTwin));

    EXPECT_EQ(Constants::openAIAPIKey(), opt(c.expected));
    // The named reader and a lookup over the key list built by withTwin must agree on every row.
    EXPECT_EQ(Constants::valueForAnyOf(Constants::withTwin(QStringLiteral("OPENAI_API_KEY"))), opt(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, Precedence,
    ::testing::Values(
        PrecedenceCase{"everywhere", "env", "envT", "dot", "dotT", "pl", "plT", "env"},
        PrecedenceCase{"dotBeatsPlistAndTwin", nullptr, "envT", "dot", "dotT", "pl", "plT", "dot"},
        PrecedenceCase{"plainPlistBeatsTwinEnv", nullptr, "envT", nullptr, nullptr, "pl", nullptr, "pl"},
        PrecedenceCase{"twinOnlyInPlist", nullptr, nullptr, nullptr, nullptr, nullptr, "plT", "plT"},
        PrecedenceCase{"twinEnvBeatsTwinDot", nullptr, "envT", nullptr, "dotT", nullptr, "plT", "envT"},
        PrecedenceCase{"blankEnvFallsThrough", "   ", nullptr, "dot", nullptr, nullptr, nullptr, "dot"},
        PrecedenceCase{"buildSettingFallsThrough", "$(OPENAI_API_KEY)", nullptr, nullptr, nullptr, "pl", nullptr, "pl"},
        PrecedenceCase{"placeholdersEverywhere", "xxxx", "sk-xxxx", "XXXX", "key_xxxx", "", "\t", nullptr},
        PrecedenceCase{"trimmed", "  sk-live \n", nullptr, nullptr, nullptr, nullptr, nullptr, "sk-live"},
        PrecedenceCase{"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConfigurationLookup, EnvironmentIsReadAtEveryLookup)
{
    ScopedConfiguration config;
    EXPECT_FALSE(Constants::geminiAPIKey());
    config.set("GEMINI_API_KEY", QStringLiteral("g1"));
    EXPECT_EQ(Constants::geminiAPIKey(), opt("g1"));
    config.set("GEMINI_API_KEY", QStringLiteral("g2"));
    EXPECT_EQ(Constants::geminiAPIKey(), opt("g2"));
    // Without a key to look up there is no value, and no failure either.
    EXPECT_FALSE(Constants::valueForAnyOf({}));
}

TEST(ConfigurationLookup, NormalisationTable)
{
    // After trimming, a value counts as absent when it is empty, a complete $(...) setting, or
    // four x's in any case, alone or after a prefix ending in _ or -. The near misses stay: "$(X"
    // lacks its bracket, "xxxxx" has five, "xxxx_" has the separator on the wrong side and "axxxx"
    // has none. Other text keeps its case and its inner spaces.
    const struct
    {
        const char *raw;
        const char *expected;
    } cases[] = {
        {"  value  ", "value"},  {" \t\n ", nullptr},        {"", nullptr},          {"$(OPENAI_API_KEY)", nullptr},
        {" $(X) ", nullptr},     {"$(X", "$(X"},             {"xxxx", nullptr},      {"XxXx", nullptr},
        {"sk_xxxx", nullptr},    {"key-XXXX", nullptr},      {"xxxxx", "xxxxx"},     {"xxxx_", "xxxx_"},
        {"axxxx", "axxxx"},      {"Mixed Case", "Mixed Case"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Constants::normalizedValue(opt(c.raw)), opt(c.expected)) << c.raw;
    EXPECT_FALSE(Constants::normalizedValue(std::nullopt));
}

// --- the .env.local format and where it is found -------------------------------------------

TEST(DotEnv, ParsesTheFormatAndItsEdges)
{
    // The first equals sign after the key splits the line, so the URL's value keeps a=b=c. Leading
    // equals signs are skipped: "==LEAD=ok" yields LEAD, while "=orphan" is left without a value
    // and, like "EMPTY=", adds no entry. Quotes and a leading export are kept as text. CRLF and
    // U+2028 end a line too, no-break spaces are trimmed, and of two lines with the same key the
    // later wins, so DUP is "second".
    const QString text = QStringLiteral(
        "# comment\n"
        "\n"
        "  PLAIN = value with spaces  \n"
        "URL=https://x.example/?a=b=c\n"
        "QUOTED=\"kept\"\n"
        "EMPTY=\n"
        "=orphan\n"
        "==LEAD=ok\n"
        "NOEQUALS\n"
        "  # indented comment=1\n"
        "export EXPORTED=1\n"
        "DUP=first\r\n"
        "DUP=second\u2028"
        "TAB\t=\u00a0nbsp\u00a0\n"
        "LAST=no newline");
    const ConfigMap map = Constants::parseDotEnv(text);
    const ConfigMap expected = {
        {QStringLiteral("PLAIN"), QStringLiteral("value with spaces")},
        {QStringLiteral("URL"), QStringLiteral("https://x.example/?a=b=c")},
        {QStringLiteral("QUOTED"), QStringLiteral("\"kept\"")},
        {QStringLiteral("LEAD"), QStringLiteral("ok")},
        {QStringLiteral("export EXPORTED"), QStringLiteral("1")},
        {QStringLiteral("DUP"), QStringLiteral("second")},
        {QStringLiteral("TAB"), QStringLiteral("nbsp")},
        {QStringLiteral("LAST"), QStringLiteral("no newline")},
    };
    EXPECT_EQ(map, expected);
}

class DotEnvSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The leaf lies six folders below the root: write(0) puts the file in f, write(5) in a,
        // and write(6) in the root itself.
        m_leaf = m_root.path() + QStringLiteral("/a/b/c/d/e/f");
        ASSERT_TRUE(QDir().mkpath(m_leaf));
        // Each level private, as a user's own checkout would be.
        for (QString p = m_leaf; p.startsWith(m_root.path()); p = QFileInfo(p).path())
            ::chmod(QFile::encodeName(p).constData(), 0700);
    }
    /// Writes ".env.local" @p levels above the leaf.
    QString write(int levels, const QByteArray &bytes, mode_t mode = 0600)
    {
        QDir dir(m_leaf);
        for (int i = 0; i < levels; ++i)
            dir.cdUp();
        const QString path = dir.filePath(QStringLiteral(".env.local"));
        // The mode is set once the file is written, because a new file's bits depend on the
        // process umask and need not be the ones a test asks for.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    // Deleted with its contents along with the fixture, so each test starts from an empty tree.
    QTemporaryDir m_root;
    QString m_leaf;
};

TEST_F(DotEnvSearch, NearestReadableFileWinsWithinSixFolders)
{
    write(4, "K=far\n");
    write(2, "K=near\n");
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("near"));
}

TEST_F(DotEnvSearch, SixthFolderIsTheLastTried)
{
    // The six folders tried are the leaf and its five nearest ancestors, f up to a. Level 6 would
    // be the seventh, so this file is not read, while the one at level 5 is.
    write(6, "K=too far\n");
    EXPECT_TRUE(Constants::loadDotEnv(m_leaf).isEmpty());
    write(5, "K=fifth ancestor\n");
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("fifth ancestor"));
}

TEST_F(DotEnvSearch, AnEmptyFileEndsTheSearch)
{
    write(3, "K=beyond\n");
    // The comment line yields no entries, yet finding the file is enough to stop: the result is
    // empty instead of K=beyond.
    write(0, "# nothing here\n");
    EXPECT_TRUE(Constants::loadDotEnv(m_leaf).isEmpty());
}

TEST_F(DotEnvSearch, InvalidUtf8MovesTheSearchOn)
{
    write(3, "K=good\n");
    // The bytes ff and fe cannot occur in UTF-8. The nearer file is passed over as a whole, rather
    // than read with replacement characters.
    write(1, QByteArray("K=bad\xff\xfe\n"));
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("good"));
}

TEST_F(DotEnvSearch, FilesOthersCouldHaveWrittenAreIgnored)
{
    // This file is the fallback: whenever the nearer one is refused, the search goes on to level 3
    // and returns "private". The text that comes back thus tells which file was accepted.
    write(3, "K=private\n");
    const QString shared = write(1, "K=group-writable\n", 0620);
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("private"));

    ::chmod(QFile::encodeName(shared).constData(), 0606);
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("private"));

    // A private file in a folder that others may write (and so replace the file) is ignored too.
    ::chmod(QFile::encodeName(shared).constData(), 0600);
    const QString folder = QFileInfo(shared).path();
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("private"));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The file has not changed since the last refusal, so accepting it now shows that the folder's
    // mode alone had ruled it out.
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("group-writable"));
}

TEST_F(DotEnvSearch, AFolderOnlyTheUsersPrivateGroupMayWriteCounts)
{
    // Debian makes every user a group of the user's own name and a umask of 002.
    const struct passwd *me = ::getpwuid(::geteuid());
    // mine is null whenever me is, so the single check below guards both names.
    const struct group *mine = me ? ::getgrgid(me->pw_gid) : nullptr;
    if (!mine || QByteArray(mine->gr_name) != QByteArray(me->pw_name))
        GTEST_SKIP() << "this account has no group of its own name";
    // getpwuid returns a shared record that later calls may overwrite, so the group id is copied
    // out.
    const gid_t privateGroup = me->pw_gid;

    write(3, "K=private\n");
    const QString path = write(1, "K=checkout\n");
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    // An owner id of -1 leaves the owner as it is; just the group is set.
    ASSERT_EQ(::chown(folder.constData(), static_cast<uid_t>(-1), privateGroup), 0);
    struct Case
    {
        const char *name;
        mode_t folderMode;
        mode_t fileMode;
        const char *read;
    };
    // The allowance covers the folder only. At 0775 with a 0600 file the search accepts it, but
    // the same group's write bit on the file itself (0660) still rules it out.
    const Case cases[] = {
        {"folder writable by the private group", 0775, 0600, "checkout"},
        {"folder writable by everyone", 0777, 0600, "private"},
        {"file writable by the private group", 0775, 0660, "private"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(folder.constData(), c.folderMode);
        ::chmod(file.constData(), c.fileMode);
        EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QString::fromLatin1(c.read));
    }

    // Any other group may not write the folder.
    ::chmod(file.constData(), 0600);
    // The last case left the folder at 0775, so once its group changes, the write bit belongs to a
    // group that is not the user's own. The file is back at 0600 and cannot be the cause of a
    // refusal.
    const struct group *other = ::getgrnam("nogroup");
    if (!other || ::chown(folder.constData(), static_cast<uid_t>(-1), other->gr_gid) != 0)
        GTEST_SKIP() << "giving the folder to another group needs root";
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("private"));
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("checkout"))
        << "a group that may not write the folder does not matter";
}

TEST_F(DotEnvSearch, SymbolicLinksAndOtherOwnersAreIgnored)
{
    write(3, "K=private\n");
    // The target belongs to the user and gets mode 0600, so nothing but the link itself can make
    // the search pass over it. Its name and place also keep it from being found directly.
    const QString target = m_root.path() + QStringLiteral("/elsewhere.env");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("K=linked\n");
    f.close();
    ::chmod(QFile::encodeName(target).constData(), 0600);
    ASSERT_TRUE(QFile::link(target, m_leaf + QStringLiteral("/.env.local")));
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("private"));

    // The link check has already run by now; without root just the ownership half is left out.
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    const QString foreign = write(1, "K=foreign\n");
    // Root can open the file whoever owns it, so falling back to "private" comes from the
    // ownership rule and not from a failed open.
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QStringLiteral("private"));
}

TEST_F(DotEnvSearch, AFolderWhoseAccessListLetsOthersWriteIsIgnored)
{
    const struct passwd *me = ::getpwuid(::geteuid());
    const struct group *mine = me ? ::getgrgid(me->pw_gid) : nullptr;
    if (!mine || QByteArray(mine->gr_name) != QByteArray(me->pw_name))
        GTEST_SKIP() << "this account has no group of its own name";
    write(3, "K=private\n");
    const QString path = write(1, "K=checkout\n");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    // With the user's own group on the folder, writing by the owning group is permitted, which
    // leaves the named entries to decide each case.
    ASSERT_EQ(::chown(folder.constData(), static_cast<uid_t>(-1), me->pw_gid), 0);

    // The folder's access list as setfacl writes it: version 2, then tag, permissions and id,
    // the entries in the order of their tags.
    enum : quint16 { Owner = 0x01, NamedUser = 0x02, OwningGroup = 0x04, NamedGroup = 0x08, Mask = 0x10, Others = 0x20 };
    using Acl = std::vector<std::tuple<quint16, quint16, quint32>>;
    const auto setAcl = [&](const Acl &entries) {
        QByteArray list;
        // Appends the raw bytes of its argument, so the argument's type fixes the width: four
        // bytes for the version, then 2 + 2 + 4 for each entry. A list of five entries takes 4 + 5
        // * 8 = 44 bytes.
        const auto put = [&](auto value) { list.append(reinterpret_cast<const char *>(&value), sizeof value); };
        put(quint32(2));
        for (const auto &[tag, permissions, id] : entries) {
            put(tag);
            put(permissions);
            put(id);
        }
        // Flags of 0 create the attribute or replace it, so each case overwrites the list of the
        // one before.
        return ::setxattr(folder.constData(), "system.posix_acl_access", list.constData(), size_t(list.size()), 0) == 0;
    };
    // Fills the id of entries that name nobody: owner, owning group, mask and others.
    constexpr quint32 none = 0xffffffff;
    const quint32 other = 65534; // nobody / nogroup, never this user's
    struct Case
    {
        const char *name;
        Acl acl;
        const char *read;
    };
    // Permissions add up read 4, write 2 and execute 1, and the mask caps named entries and the
    // owning group. A named group with 7 under a mask of 7 can write, so the folder is refused;
    // under a mask of 5 it keeps 7 & 5 = 5, has no write bit, and the folder counts. In the third
    // row the owning group has 7, which is allowed because it is the user's own.
    const Case cases[] = {
        {"another group may write", {{Owner, 7, none}, {OwningGroup, 5, none}, {NamedGroup, 7, other}, {Mask, 7, none}, {Others, 5, none}},
         "private"},
        {"another user may write", {{Owner, 7, none}, {NamedUser, 7, other}, {OwningGroup, 5, none}, {Mask, 7, none}, {Others, 5, none}},
         "private"},
        {"another group may only read", {{Owner, 7, none}, {OwningGroup, 7, none}, {NamedGroup, 5, other}, {Mask, 7, none}, {Others, 5, none}},
         "checkout"},
        {"the mask takes its writing away", {{Owner, 7, none}, {OwningGroup, 5, none}, {NamedGroup, 7, other}, {Mask, 5, none}, {Others, 5, none}},
         "checkout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Some file systems hold no such attribute. The remaining cases could not be set up
        // either, so the whole test is skipped.
        if (!setAcl(c.acl))
            GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
        EXPECT_EQ(Constants::loadDotEnv(m_leaf).value(QStringLiteral("K")), QString::fromLatin1(c.read));
    }
}

TEST(PropertyList, OnlyTextValuesCount)
{
    const ConfigMap map = Constants::parsePropertyList(R"({"A":"text","B":3,"C":true,"D":{"x":"y"},"E":""})");
    // Numbers, booleans and objects are dropped, not converted to text. E stays with an empty
    // value, unlike "EMPTY=" in the .env format, which adds no entry; QString() compares equal to
    // an empty text.
    EXPECT_EQ(map, (ConfigMap{{QStringLiteral("A"), QStringLiteral("text")}, {QStringLiteral("E"), QString()}}));
    // Valid JSON whose root is not an object gives an empty map, just as unreadable text does.
    EXPECT_TRUE(Constants::parsePropertyList("[\"A\"]").isEmpty());
    EXPECT_TRUE(Constants::parsePropertyList("not json").isEmpty());
    // The app carries a property list resource even when the builder named no file.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/velq/Info.json")));
}

// --- typed readers -------------------------------------------------------------------------

TEST(TypedReaders, BatchSize)
{
    // The two ends differ: 20 is cut to the maximum 8, but 0 and -3 return to the default 2
    // instead of rising to 1. Text that is no signed 64-bit integer gives 2 as well.
    // 9223372036854775807 is the largest that fits, so it is cut to 8, while one more overflows
    // and gives 2. A single plus sign is accepted, digits of other scripts are not.
    const struct
    {
        const char *value;
        int expected;
    } cases[] = {{nullptr, 2}, {"20", 8},  {"8", 8},   {"1", 1},    {"0", 2},    {"-3", 2},
                 {"+3", 3},    {"3.0", 2}, {"abc", 2}, {"+-3", 2},  {"+", 2},    {"9223372036854775808", 2},
                 {"9223372036854775807", 8}, {"٣", 2}, {" 5 ", 5}};
    for (const auto &c : cases) {
        ScopedConfiguration config;
        if (c.value)
            config.set("VITE_VELQ_TRANSLATION_MAX_BATCH_SEGMENTS", QString::fromUtf8(c.value));
        EXPECT_EQ(Constants::translationMaxBatchSegments(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(TypedReaders, FallbackInterval)
{
    // The minimum of 5 is inclusive and is not a clamp: 4.9 goes to the default 30, not up to 5.
    // Exponents and a plus sign are read, so "1e2" is 100, but infinity, NaN, hexadecimal and any
    // comma lead to the default.
    const struct
    {
        const char *value;
        double expected;
    } cases[] = {{nullptr, 30}, {"4.9", 30}, {"5", 5},     {"5.0", 5},   {"12.5", 12.5}, {"1e2", 100},
                 {"+6", 6},     {"abc", 30}, {"12,5", 30}, {"inf", 30},  {"nan", 30},    {"0x10", 30},
                 {"-10", 30},   {"1,000", 30}};
    for (const auto &c : cases) {
        ScopedConfiguration config;
        if (c.value)
            config.set("VELQ_INSIGHT_FALLBACK_INTERVAL_SEC", QString::fromUtf8(c.value));
        EXPECT_DOUBLE_EQ(Constants::insightFallbackIntervalSec(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(TypedReaders, StreamSwitch)
{
    // The switch is on unless a recognised word turns it off, in any case of letters. An unknown
    // word such as "maybe" therefore leaves it on.
    const struct
    {
        const char *value;
        bool expected;
    } cases[] = {{nullptr, true}, {"OFF", false}, {"off", false}, {"No", false}, {"0", false}, {"false", false},
                 {"maybe", true}, {"1", true},    {"YES", true},  {"On", true}};
    for (const auto &c : cases) {
        ScopedConfiguration config;
        if (c.value)
            config.set("VELQ_TRANSLATION_STREAM_ENABLED", QString::fromUtf8(c.value));
        EXPECT_EQ(Constants::translationStreamEnabled(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(TypedReaders, TranscriptionLanguageCodes)
{
    // A code is two or three letters of any script, trimmed and lowercased, so " EN " becomes
    // "en". Digits, hyphens, spaces and other lengths make it unset; "en-US" is not shortened to
    // "en".
    const struct
    {
        const char *value;
        const char *expected;
    } cases[] = {{" EN ", "en"}, {"deu", "deu"}, {"ру", "ру"},   {"e", nullptr},     {"English", nullptr},
                 {"e1", nullptr}, {"en-US", nullptr}, {"a b", nullptr}, {nullptr, nullptr}};
    for (const auto &c : cases) {
        ScopedConfiguration config;
        if (c.value)
            config.set("OPENAI_TRANSCRIPTION_LANGUAGE", QString::fromUtf8(c.value));
        EXPECT_EQ(Constants::transcriptionLanguage(), opt(c.expected)) << (c.value ? c.value : "(unset)");
    }
    // Letters with combining marks are letters; three characters may be more than three scalars.
    EXPECT_TRUE(Constants::isValidLanguageCode(QStringLiteral("e\u0301s")));
    EXPECT_FALSE(Constants::isValidLanguageCode(QStringLiteral("12")));
}

TEST(KeyTable, DefaultsWhenNothingIsConfigured)
{
    ScopedConfiguration config;
    // Both spellings are unset, since a lookup would otherwise take a value left under the VITE_
    // twin and the defaults below would not show.
    for (const char *key : {"OPENAI_TRANSCRIPTION_MODEL", "WORKOS_CLIENT_ID", "WORKOS_AUTH_PROVIDER",
                            "WORKOS_DIRECT_FALLBACK_PROVIDER", "WORKOS_AUTH_SETTINGS_URL", "CONVEX_URL",
                            "OUTLOOK_OAUTH_TENANT", "GMAIL_OAUTH_CLIENT_ID"}) {
        config.unset(key);
        config.unset(qPrintable(QStringLiteral("VITE_") + QLatin1String(key)));
    }
    EXPECT_EQ(Constants::transcriptionModel(), QStringLiteral("gpt-4o-transcribe"));
    EXPECT_EQ(Constants::translationModel(), QStringLiteral("gpt-4o-mini"));
    EXPECT_EQ(Constants::workOSClientID(), QString());
    EXPECT_EQ(Constants::workOSAuthProvider(), QStringLiteral("authkit"));
    EXPECT_EQ(Constants::workOSDirectFallbackProvider(), QStringLiteral("GoogleOAuth"));
    EXPECT_EQ(Constants::convexURL(), QString());
    EXPECT_EQ(Constants::gmailClientID(), QString());
    EXPECT_EQ(Constants::outlookTenant(), QStringLiteral("common"));
    EXPECT_EQ(Constants::workOSAuthSettingsURL().scheme(), QStringLiteral("https"));
    // The tenant is the first segment of the path, so the default "common" appears here and in the
    // token address.
    EXPECT_EQ(Constants::outlookAuthorizeURL().path(), QStringLiteral("/common/oauth2/v2.0/authorize"));
    EXPECT_EQ(Constants::outlookTokenURL().path(), QStringLiteral("/common/oauth2/v2.0/token"));
    EXPECT_EQ(Constants::openAIChatURL().path(), QStringLiteral("/v1/chat/completions"));
    EXPECT_EQ(Constants::openAITranscriptionURL().path(), QStringLiteral("/v1/audio/transcriptions"));
    EXPECT_EQ(Constants::privacyURL().path(), QStringLiteral("/privacy"));
    EXPECT_EQ(Constants::termsURL().path(), QStringLiteral("/terms"));
    EXPECT_EQ(Constants::supportURL().path(), QStringLiteral("/support"));
}

TEST(KeyTable, AuthProviderFallsBackToAConfiguredFallbackProvider)
{
    // With no provider key of its own configured, the provider takes over the fallback's value
    // instead of "authkit".
    ScopedConfiguration config({{QStringLiteral("WORKOS_DIRECT_FALLBACK_PROVIDER"), QStringLiteral("MicrosoftOAuth")}});
    EXPECT_EQ(Constants::workOSAuthProvider(), QStringLiteral("MicrosoftOAuth"));
    EXPECT_EQ(Constants::workOSDirectFallbackProvider(), QStringLiteral("MicrosoftOAuth"));

    // New sources must take effect for values already read: the provider seen above as
    // MicrosoftOAuth is now GitHubOAuth. Its own key outranks the fallback even when given as the
    // VITE_ twin.
    ScopedConfiguration::sources({{QStringLiteral("VITE_WORKOS_AUTH_PROVIDER"), QStringLiteral("GitHubOAuth")},
                                  {QStringLiteral("WORKOS_DIRECT_FALLBACK_PROVIDER"), QStringLiteral("MicrosoftOAuth")}});
    EXPECT_EQ(Constants::workOSAuthProvider(), QStringLiteral("GitHubOAuth"));

    EXPECT_EQ(Constants::resolveWorkOSAuthProvider(std::nullopt, std::nullopt), QStringLiteral("authkit"));
}

TEST(KeyTable, ValuesReadOnceStayForTheProcess)
{
    ScopedConfiguration config;
    config.set("CONVEX_URL", QStringLiteral("https://first.example"));
    EXPECT_EQ(Constants::convexURL(), QStringLiteral("https://first.example"));
    // geminiAPIKey follows each change of the environment, but convexURL keeps the first value it
    // read, so this second set must have no effect.
    config.set("CONVEX_URL", QStringLiteral("https://second.example"));
    EXPECT_EQ(Constants::convexURL(), QStringLiteral("https://first.example"));
}

TEST(KeyTable, SettingsPageMustBeAWebAddress)
{
    // Resolving an absent setting gives the default page, the yardstick for the refused values
    // below.
    const QUrl dashboard = Constants::resolveWorkOSAuthSettingsURL(std::nullopt);
    EXPECT_EQ(Constants::resolveWorkOSAuthSettingsURL(opt(" https://auth.example/settings ")),
              QUrl(QStringLiteral("https://auth.example/settings")));
    // Each of these falls back for a reason of its own: the first has no scheme, the next two have
    // one that is not for web pages, and the last has no host.
    for (const char *bad : {"not a url", "javascript:alert(1)", "file:///etc/passwd", "https://"})
        EXPECT_EQ(Constants::resolveWorkOSAuthSettingsURL(opt(bad)), dashboard) << bad;
}

TEST(KeyTable, TenantCannotChangeTheEndpointPath)
{
    // A slash, question mark, hash or double dot inside the tenant could move the request to
    // another path, so such a value is replaced whole by "common". Single dots are fine, as the
    // domain name further down shows.
    for (const char *bad : {"../evil", "common/x", "a?b", "a#b", "..", "contoso..com"}) {
        ScopedConfiguration config;
        config.set("OUTLOOK_OAUTH_TENANT", QString::fromUtf8(bad));
        EXPECT_EQ(Constants::outlookTenant(), QStringLiteral("common")) << bad;
    }
    ScopedConfiguration config;
    config.set("OUTLOOK_OAUTH_TENANT", QStringLiteral("contoso.onmicrosoft.com"));
    EXPECT_EQ(Constants::outlookTokenURL().path(), QStringLiteral("/contoso.onmicrosoft.com/oauth2/v2.0/token"));
}

TEST(KeyTable, TranslationTargetIsConfiguredElseTheInterfaceLanguage)
{
    ScopedConfiguration config;
    const auto defaults = UserDefaults::open();
    defaults->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral(" RU "));
    EXPECT_EQ(Constants::translationTargetLanguageCode(), QStringLiteral("ru"));
    // The configured target wins although the stored interface language is still " RU ". Both are
    // trimmed and lowercased.
    config.set("VITE_VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral(" DE\n"));
    EXPECT_EQ(Constants::translationTargetLanguageCode(), QStringLiteral("de"));
    EXPECT_EQ(Constants::translationTargetLanguageName(), QStringLiteral("German"));
    // Removes the language stored above, so that it does not stay behind in the settings.
    defaults->remove(QLatin1String(Constants::kAppLanguageKey));
}

} // namespace
