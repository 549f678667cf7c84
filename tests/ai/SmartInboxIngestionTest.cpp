// SPDX-License-Identifier: MIT
// Application e-mails: what reading one finds, as a table of messages, and importing drafts
// into a real store file: created or refreshed candidates, their match and timeline, the
// workspace a refresh may touch, and a failed save that leaves nothing behind.
#include "ScoringFixture.h"

#include "ai/SmartInboxIngestion.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Organization.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/User.h"

#include <gtest/gtest.h>

#include <chrono>

namespace SmartInboxIngestionTestFile {

using namespace std::chrono_literals;
namespace Inbox = SmartInboxIngestion;

namespace {

// One e-mail and what must be found in it. An optional left at nullopt is also checked: nothing
// may be found there.
struct ParseCase
{
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char *name;
    const char *from;
    const char *subject;
    const char *body;
    const char *candidateName;
    std::optional<QString> email = std::nullopt;
    std::optional<QString> roleHint = std::nullopt;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ParseCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

std::optional<QString> text(const char *s) { return QString::fromUtf8(s); }

// The order of the sources is the point here: sender before subject before body for the address,
// which comes out in lower case. Without a display name or a name line, the name is made from the
// part before the @, so "ada.park-lee" gives "Ada Park Lee". A name line holding only quotes still
// wins and leaves the name empty. A level word may start inside another word, so "Pyramid
// engineer" gives "mid engineer".
const ParseCase kParseCases[] = {
    {"DisplayNameAndAddress", "Ada Park <Ada.Park@Example.com>", "Hello", "Hi there", "Ada Park", text("ada.park@example.com")},
    {"AddressOnly", "ada.park-lee@example.com", "", "Hi", "Ada Park Lee", text("ada.park-lee@example.com")},
    {"NameLineWithTheNameOnTheNextLine", "x@example.com", "", "Name:\r\nBo Chen\r\nThanks", "Bo Chen", text("x@example.com")},
    {"NameLineOfQuotesOnly", "Ada Park <a@example.com>", "", "Name: \"''\"\nHi", "", text("a@example.com")},
    {"CandidateLineQuoted", "", "", "Candidate: \"Cy Diaz\"\nmail me at cy@example.org", "Cy Diaz", text("cy@example.org")},
    {"SenderAddressWinsOverTheSubjectsAndTheBodys", "me@first.io", "cc two@second.io", "three@third.io", "Me",
     text("me@first.io")},
    {"SubjectAddressBeforeTheBodys", "", "from two@second.io", "three@third.io", "Two", text("two@second.io")},
    {"NothingToNameBy", "", "Hello", "Hi", "Unknown"},
    {"ApplicationForWithAFullStop", "", "Application for Senior iOS Engineer.", "Hi", "Unknown", std::nullopt,
     text("Senior iOS Engineer")},
    {"LevelWordRunsOn", "", "Senior Backend Developer - Ada Park", "Hi", "Unknown", std::nullopt,
     text("Senior Backend Developer - Ada Park")},
    {"LevelWordNeedsNoWordStart", "", "Pyramid engineer", "", "Unknown", std::nullopt, text("mid engineer")},
    {"RoleLineInTheBody", "", "Hi", "Position: Data Analyst;\nThanks", "Unknown", std::nullopt, text("Data Analyst")},
};

// Adds nothing of its own; it gives the parameter a type and the suite a name.
class ParseCases : public ::testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(ParseCases, FindsNameAddressAndRole)
{
    const ParseCase &c = GetParam();
    const InboxApplicationDraft d =
        Inbox::parseApplicationEmail(QString::fromUtf8(c.from), QString::fromUtf8(c.subject), QString::fromUtf8(c.body));
    EXPECT_EQ(d.candidateName, QString::fromUtf8(c.candidateName));
    // Compares optionals, so an address found where none is expected fails as well.
    EXPECT_EQ(d.email, c.email);
    EXPECT_EQ(d.roleHint, c.roleHint);
}

INSTANTIATE_TEST_SUITE_P(Inbox, ParseCases, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InboxParsing, SkillsSummaryPhoneAndSource)
{
    // Skills come back in their display form and in the order of the skill table, not of the text,
    // each once even if mentioned twice. Short words need the right surroundings: "go daily" gives
    // Go, while "Let's go." gives nothing.
    const struct
    {
        const char *text;
        QStringList skills;
    } skillCases[] = {
        {"java, kotlin", {QStringLiteral("Java"), QStringLiteral("Kotlin")}},
        {"javascript only", {QStringLiteral("JavaScript")}}, // not Java
        {"javascript, please", {QStringLiteral("JavaScript")}},
        {"Let's go.", {}},
        {"golang and go daily", {QStringLiteral("Go")}},
        {"node, react", {QStringLiteral("React"), QStringLiteral("Node.js")}}, // table order
        {"ai and design systems.", {QStringLiteral("Design Systems")}}, // "ai " wants two blanks after it
        {"ml and ai  ops", {QStringLiteral("AI")}},
    };
    for (const auto &c : skillCases)
        EXPECT_EQ(Inbox::extractSkills(QString::fromUtf8(c.text)), c.skills) << c.text;

    const QString role = QStringLiteral("iOS Engineer");
    // A body of white space alone counts as empty, so the summary falls back to a fixed sentence,
    // or to the role if one is known.
    EXPECT_EQ(Inbox::buildSummary(QStringLiteral("\n \t\n"), std::nullopt), QStringLiteral("Application imported from inbox."));
    EXPECT_EQ(Inbox::buildSummary(QString(), role), QStringLiteral("Application received for iOS Engineer."));
    // The body already names the role, in another case, so no "Applying for" is put in front. The
    // ends are trimmed and the line break with its tab becomes one blank, but the two blanks
    // inside the line stay.
    EXPECT_EQ(Inbox::buildSummary(QStringLiteral("  I am an IOS ENGINEER\n\twith  six years "), role),
              QStringLiteral("I am an IOS ENGINEER with  six years"));
    EXPECT_EQ(Inbox::buildSummary(QStringLiteral("Hello"), role), QStringLiteral("Applying for iOS Engineer. Hello"));
    // 300 characters go in and 220 come out, with no ellipsis added.
    const QString longBody = QString(300, QLatin1Char('x'));
    EXPECT_EQ(Inbox::buildSummary(longBody, std::nullopt), QString(220, QLatin1Char('x')));

    // Covers the fields that the table of cases leaves out. The sender is trimmed but otherwise
    // kept whole in the source label, the full stop after the phone number is not part of it, and
    // the résumé text is the subject and the body joined by a line feed.
    const InboxApplicationDraft d = Inbox::parseApplicationEmail(
        QStringLiteral("  Ada <ada@example.com> "), QStringLiteral("Application for Android Developer"),
        QStringLiteral("Call me on +44 (20) 7946-0000.\nKotlin, SQL."));
    EXPECT_EQ(d.phone, QStringLiteral("+44 (20) 7946-0000"));
    EXPECT_EQ(d.sourceLabel, QStringLiteral("Inbox Email (Ada <ada@example.com>)"));
    EXPECT_EQ(d.resumeText, QStringLiteral("Application for Android Developer\nCall me on +44 (20) 7946-0000.\nKotlin, SQL."));
    EXPECT_EQ(d.extractedSkills, (QStringList{QStringLiteral("Kotlin"), QStringLiteral("SQL")}));

    EXPECT_EQ(Inbox::parseApplicationEmail(QString(), QString(), QStringLiteral("Hi")).sourceLabel, QStringLiteral("Inbox Email"));
    // Fields that hold only white space count as missing, so the three together are refused.
    try {
        (void)Inbox::parseApplicationEmail(QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("\t"));
        ADD_FAILURE() << "blank e-mail must fail";
    } catch (const SmartInboxIngestionError &e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Add at least one email field before importing."));
    }
}

TEST(InboxParsing, PatternsReadOnlyTheHeadOfAHugeBody)
{
    // A name line and an address past the first 100 KB are not looked for; the text is kept.
    const QString body = QString(Inbox::kPatternTextLimit, QLatin1Char('a')) + QStringLiteral("\nName: Late Name\nlate@example.com");
    const InboxApplicationDraft d = Inbox::parseApplicationEmail(QString(), QStringLiteral("Hi"), body);
    EXPECT_EQ(d.candidateName, QStringLiteral("Unknown"));
    EXPECT_EQ(d.email, std::nullopt);
    EXPECT_TRUE(d.resumeText.endsWith(QStringLiteral("late@example.com")));
}

// --- importing into a real store ----------------------------------------------------------

namespace {

class InboxImport : public ScoringFixture
{
protected:
    // Sender and subject are fixed, so two drafts always come from the same address and hint at
    // the same role; tests vary only the body.
    InboxApplicationDraft draft(const QString &body = QStringLiteral("I use Docker and SQL daily."))
    {
        return Inbox::parseApplicationEmail(QStringLiteral("Ada Park <ada@example.com>"),
                                            QStringLiteral("Application for Platform Engineer"), body);
    }
    // Counts through a connection of its own, so it sees what has been committed to the file and
    // not what the context holds in memory. The table name is put into the text because SQL can't
    // bind an identifier as a value. Without a row the result is -1, which no expected count
    // matches.
    qsizetype storedCount(const char *table)
    {
        SqliteConnection reader(storePath());
        SqliteStatement count(reader, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
        return count.step() ? count.columnInt(0) : -1;
    }
    // A default scope, for the tests in which workspaces play no part.
    WorkspaceScope everything;
};

} // namespace

TEST_F(InboxImport, TheSameEmailTwiceIsOneCandidateWithThreeEvents)
{
    // The draft mentions Docker and SQL but not Figma, so one of two must-haves and the only
    // nice-to-have are found.
    JobPosting *role = newRole({QStringLiteral("docker"), QStringLiteral("figma")}, {QStringLiteral("sql")});
    const Inbox::ImportOutcome first = Inbox::importApplication(draft(), role, context(), everything);
    EXPECT_EQ(first.kind, Inbox::ImportKind::Created);
    Candidate *c = first.candidate;
    // Two of three skills is 66.67 percent, and the fraction is dropped, not rounded up to 67.
    EXPECT_EQ(c->matchScore(), 66);
    const MatchResult match = *c->matchDetails();
    EXPECT_EQ(match.recommendation, MatchResult::Recommendation::GoodMatch);
    // Gaps and standout factors are drawn from the must-haves: SQL was found too, but as a
    // nice-to-have it is not listed as a standout.
    EXPECT_EQ(match.skillGaps, QStringList{QStringLiteral("Figma")});
    EXPECT_EQ(match.standoutFactors, QStringList{QStringLiteral("Docker")});
    EXPECT_EQ(match.summary, QStringLiteral("Inbox import matched 2 of 3 target skills, including 1 must-have requirements."));
    ASSERT_EQ(match.skillMatches.size(), 3);
    EXPECT_EQ(match.skillMatches.at(0).skill, QStringLiteral("Docker"));
    EXPECT_EQ(match.skillMatches.at(0).evidence, QStringLiteral("Imported from application email text"));
    // Index 1 is Figma, the missing must-have, which is stored with a low confidence instead of
    // being left out.
    EXPECT_EQ(match.skillMatches.at(1).confidence, 0.28);
    // 36 characters is a UUID with its hyphens and without braces; the next check wants it in
    // capitals.
    EXPECT_EQ(c->syncID()->size(), 36);
    EXPECT_EQ(*c->syncID(), c->syncID()->toUpper());

    const Inbox::ImportOutcome second = Inbox::importApplication(draft(), role, context(), everything);
    EXPECT_EQ(second.kind, Inbox::ImportKind::Refreshed);
    // The very same object, so pointers held before a refresh still show the current candidate.
    EXPECT_EQ(second.candidate, c);

    // From here the data comes from the file. The role and candidate pointers from before are not
    // used again; the candidate is fetched anew.
    reopen();
    EXPECT_EQ(storedCount("Candidate"), 1);
    QStringList kinds;
    for (const CandidateTimelineEvent *e : context().fetch<Candidate>().first()->timelineEvents())
        kinds.append(e->kindRaw());
    // Sorted because only the set of kinds matters here, not the order in which the store returns
    // them. The first import writes two events and the refresh adds one.
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("added"), QStringLiteral("noteAdded"), QStringLiteral("resumeAnalyzed")}));

    // The same e-mail for another role is another candidate.
    JobPosting *other = newRole({QStringLiteral("figma")});
    // The address alone does not make a duplicate; it has to be the same role too.
    EXPECT_EQ(Inbox::importApplication(draft(), other, context(), everything).kind, Inbox::ImportKind::Created);
    EXPECT_EQ(context().fetch<Candidate>().size(), 2);
}

TEST_F(InboxImport, ARefreshFillsGapsAndKeepsWhatIsReal)
{
    JobPosting *role = newRole({QStringLiteral("sql")});
    // 500 characters is far longer than the draft's subject and one-line body, so this import must
    // leave the résumé alone.
    Candidate *stored = newCandidate(role, PipelineStatus::Interviewed, QString(500, QLatin1Char('r')));
    // The parser's placeholder "Unknown" is recognised in any case and may be replaced, unlike a
    // real name.
    stored->setName(QStringLiteral("UNKNOWN"));
    // Written in mixed case while the draft's address is in lower case: the import must still find
    // this candidate, or none of the checks below would hold.
    stored->setEmail(QStringLiteral("Ada@Example.com"));
    stored->setExtractedSkills({QStringLiteral("Go"), QStringLiteral("SQL")});
    stored->setNotes(QStringLiteral("Keep me"));

    Inbox::importApplication(draft(), role, context(), everything);
    EXPECT_EQ(stored->name(), QStringLiteral("Ada Park"));
    // Old and new skills are merged without duplicates and sorted: Go and SQL with Docker and SQL
    // give Docker, Go, SQL.
    EXPECT_EQ(stored->extractedSkills(), (QStringList{QStringLiteral("Docker"), QStringLiteral("Go"), QStringLiteral("SQL")}));
    EXPECT_EQ(stored->resumeText(), QString(500, QLatin1Char('r'))) << "a shorter text never replaces a longer one";
    // Role and source were empty before, so the refresh fills them from the e-mail.
    EXPECT_EQ(stored->extractedRole(), QStringLiteral("Platform Engineer"));
    EXPECT_EQ(stored->source(), QStringLiteral("Inbox Email (Ada Park <ada@example.com>)"));
    // Status and notes are the recruiter's own work, and an import must not reset them.
    EXPECT_EQ(stored->status(), PipelineStatus::Interviewed);
    EXPECT_EQ(stored->notes(), QStringLiteral("Keep me"));

    stored->setName(QStringLiteral("Ada P."));
    // Now the new text is the longer one and replaces the 500 characters. The check looks only at
    // its end because the subject line stands before the body.
    Inbox::importApplication(draft(QString(600, QLatin1Char('x'))), role, context(), everything);
    EXPECT_EQ(stored->name(), QStringLiteral("Ada P.")) << "a real name stays";
    EXPECT_TRUE(stored->resumeText()->endsWith(QString(600, QLatin1Char('x'))));
}

TEST_F(InboxImport, AnotherWorkspacesCandidateIsNeverChanged)
{
    User::Fields uf;
    uf.tokenIdentifier = QStringLiteral("other");
    uf.email = QStringLiteral("other@example.com");
    uf.createdAt = time.now();
    User *other = context().insert(new User(uf));
    // The same fields are used again with another token, so the two users differ in that alone.
    uf.tokenIdentifier = QStringLiteral("me");
    User *me = context().insert(new User(uf));
    JobPosting *role = newRole({QStringLiteral("sql")});
    // The role and its candidate belong to the other user. Role and address both match the draft,
    // so only the scope passed below keeps this candidate from being refreshed.
    role->setUser(other);
    Candidate *theirs = newCandidate(role);
    theirs->setEmail(QStringLiteral("ada@example.com"));
    // Copied before the import, so the later comparison is not made against a changed object.
    const QString theirName = theirs->name();

    const Inbox::ImportOutcome outcome =
        Inbox::importApplication(draft(), role, context(), WorkspaceScope::of(nullptr, me));
    // A match outside the scope counts as no match: the import creates a separate candidate
    // instead of failing.
    EXPECT_EQ(outcome.kind, Inbox::ImportKind::Created);
    EXPECT_NE(outcome.candidate, theirs);
    EXPECT_EQ(theirs->name(), theirName);
    // No event either, so the other workspace sees no trace of the import.
    EXPECT_EQ(theirs->timelineEvents().size(), 0);
}

TEST_F(InboxImport, AFailedSaveLeavesNothingAndATryAfterwardsImportsOnce)
{
    JobPosting *role = newRole({QStringLiteral("sql")});
    Candidate *stored = newCandidate(role);
    stored->setEmail(QStringLiteral("bo@example.com"));
    // Saved before the file is locked, so the file holds exactly one candidate and no events, and
    // later counts can be compared with that.
    context().save();
    const QString storedResume = *stored->resumeText();

    {
        SqliteConnection holder(storePath());
        // Takes SQLite's write lock at once, without changing anything. Others can still read, so
        // the import gets as far as its save and fails there.
        holder.exec("BEGIN IMMEDIATE");
        // The first pass would create a candidate, the second has the stored candidate's address
        // and would refresh it. A failed save must be undone in both cases.
        for (const bool refresh : {false, true}) {
            // Longer than the stored résumé, so a refresh really would replace it; with a short
            // text the check below would prove nothing.
            InboxApplicationDraft d = draft(QString(900, QLatin1Char('y')));
            if (refresh)
                d.email = QStringLiteral("bo@example.com");
            try {
                Inbox::importApplication(d, role, context(), everything);
                ADD_FAILURE() << "the save must fail while the file is held";
            } catch (const SmartInboxIngestionError &e) {
                // Only the fixed beginning is compared, because the rest tells what went wrong in
                // the store.
                EXPECT_TRUE(e.errorDescription().startsWith(QStringLiteral("Could not import application: ")));
            }
        }
        // Checked while the lock is still held, so this is the state in memory: the new candidate
        // is gone and the refreshed one has its old résumé and no event.
        EXPECT_EQ(context().fetch<Candidate>().size(), 1);
        EXPECT_EQ(stored->resumeText(), storedResume);
        EXPECT_TRUE(stored->timelineEvents().isEmpty());
        // Releases the lock, so the automatic save below is free to write. Otherwise the counts
        // could stay right merely because that save failed too.
        holder.exec("ROLLBACK");
    }
    // The automatic save that follows writes nothing of the failed imports.
    time.advance(3s);
    // Anything left pending in the context would have reached the file by now.
    EXPECT_EQ(storedCount("Candidate"), 1);
    EXPECT_EQ(storedCount("CandidateTimelineEvent"), 0);

    // Created, not Refreshed: a leftover from the failed first pass would have been found by its
    // address.
    EXPECT_EQ(Inbox::importApplication(draft(), role, context(), everything).kind, Inbox::ImportKind::Created);
    reopen();
    EXPECT_EQ(storedCount("Candidate"), 2);
    // Both events belong to the new candidate, as the refresh of the stored one was undone.
    EXPECT_EQ(storedCount("CandidateTimelineEvent"), 2);
    // The first candidate fetched is the one saved before the lock, and its résumé is unchanged in
    // the file as well.
    EXPECT_EQ(context().fetch<Candidate>().first()->resumeText(), storedResume);
}

TEST(InboxMatch, DisplayFormsAndAnEmptyRole)
{
    JobPosting::Fields f;
    f.title = QStringLiteral("Empty");
    // Not put into a store: the match is worked out from the skills and the posting alone.
    const JobPosting empty(f);
    const MatchResult none = Inbox::matchSummary({QStringLiteral("Docker")}, empty);
    EXPECT_EQ(none.overallScore, 0);
    EXPECT_EQ(none.recommendation, MatchResult::Recommendation::WeakMatch);
    EXPECT_TRUE(none.skillMatches.isEmpty());
    // A role without skills scores 0 instead of dividing by zero, and the summary speaks of at
    // least one target skill, hence "0 of 1".
    EXPECT_EQ(none.summary, QStringLiteral("Inbox import matched 0 of 1 target skills, including 0 must-have requirements."));

    // Untidy on purpose: lower case, two blanks inside, blanks around, and words starting with the
    // fi ligature and with ß, which each turn into two letters when capitalised.
    f.mustHaveSkills = {QStringLiteral("node.js"), QStringLiteral("react  native"), QStringLiteral(" SQL "),
                        QString::fromUtf8("\uFB01nance ßtraßenbau")};
    const JobPosting role(f);
    // The skills found are in another case and order than the role's, so matching must ignore
    // both.
    const MatchResult r = Inbox::matchSummary({QStringLiteral("sql"), QStringLiteral("Node.js")}, role);
    QStringList shown;
    for (const SkillMatch &m : r.skillMatches)
        shown.append(m.skill);
    // A skill outside the table gets a capital in title case: "Fi", "Ss", never "FI", "SS".
    const QString finance = QString::fromUtf8("Finance Sstraßenbau");
    // The order is the role's own. Skills in the table get the table's spelling, which is why SQL
    // stays in capitals and does not become "Sql".
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Node.js"), QStringLiteral("React Native"), QStringLiteral("SQL"), finance}));
    // Two of four must-haves, so 50.
    EXPECT_EQ(r.overallScore, 50);
    EXPECT_EQ(r.standoutFactors, (QStringList{QStringLiteral("Node.js"), QStringLiteral("SQL")}));
    EXPECT_EQ(r.skillGaps, (QStringList{QStringLiteral("React Native"), finance}));
}

} // namespace SmartInboxIngestionTestFile
