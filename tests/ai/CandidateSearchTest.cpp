// SPDX-License-Identifier: MIT
// Candidate search: the profile documents and the prompt word for word, the keyword ranking's
// worked scores and sources, the strict reading of the model's answer, and whole searches
// over the loopback fakes against candidates in a real store file.
#include "Golden.h"
#include "ScoringFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/CandidateProfileIndex.h"
#include "ai/CandidateSearchService.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace CandidateSearchTestFile {

using TestSupport::awaitTask;
using Entry = CandidateSearchService::Entry;

namespace {

// Writes to the user defaults, which outlive the test that calls this. SearchFixture removes the
// key again in TearDown; a test outside that fixture would have to do so itself.
void setInterfaceLanguage(const QString &code)
{
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
}

// Builds an entry without a store. The name goes in front as a tagged "[Name]" line, so words of
// the name can be found like the rest of the document.
Entry entry(const QString &name, const QString &document)
{
    // Static, so the row numbers go on rising across tests and no two entries share an identifier.
    // Results are told apart by candidate, and equal identifiers could merge them.
    static qint64 row = 0;
    return {PersistentIdentifier{&Candidate::entity(), ++row}, name, QStringLiteral("[Name] ") + name + QLatin1Char('\n') + document};
}

QString searchReply(const QJsonArray &elements)
{
    return QString::fromUtf8(QJsonDocument(elements).toJson(QJsonDocument::Compact));
}

// Holds the four fields that decodeReply() insists on. The index is the candidate's zero-based
// position in the list of entries; the defaults let a test vary only what it is about.
QJsonObject element(qint64 index, qint64 score, const QString &reason = QStringLiteral("Fits."),
                    const QStringList &sources = {QStringLiteral("Resume")})
{
    return {{QStringLiteral("index"), index},
            {QStringLiteral("relevanceScore"), score},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("sources"), QJsonArray::fromStringList(sources)}};
}

} // namespace

// --- the keyword ranking ------------------------------------------------------------------

TEST(CandidateSearchKeywords, WorkedScores)
{
    // The term scores fit a share of 72 points: 1 of 2 gives 36, 2 of 3 gives 48, and 1 of 3 gives
    // 24, which the floor lifts to 30. The exact phrase adds to that, so a query of stop words
    // alone can reach 92. Without the phrase such a query finds nothing, even where one of its
    // words occurs.
    const struct
    {
        const char *query;
        const char *document;
        qint64 score; // -1: no result
    } cases[] = {
        {"kotlin swift", "[Skills] Swift, UIKit", 36},                   // 1 of 2
        {"kotlin swift rust", "[Skills] Swift, Kotlin", 48},             // 2 of 3
        {"kotlin swift rust", "[Skills] Swift", 30},                     // 1 of 3: 24, raised to 30
        {"alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa",
         "[Notes] alpha", 30},                                           // 1 of 16: 4.5 rounds to 5, raised to 30
        {"senior swift ios lead", "[Summary] Senior Swift iOS lead for a decade", 100}, // all, phrase, 3 or more
        {"and the", "[Notes] Ran the design and the build", 92},         // stop words only: the phrase alone
        {"and the", "[Notes] Ran the build", -1},
        {"iOS", "[Role] ios engineer", 72},                              // too short for the phrase
        {"rust", "[Skills] Swift", -1},
    };
    for (const auto &c : cases) {
        const QList<CandidateSearchResult> results = CandidateSearchService::keywordResults(
            QString::fromUtf8(c.query), {entry(QStringLiteral("Ada"), QString::fromUtf8(c.document))});
        // The case ends here, because first() below needs a result to read.
        if (c.score < 0) {
            EXPECT_TRUE(results.isEmpty()) << c.query << " / " << c.document;
            continue;
        }
        ASSERT_EQ(results.size(), 1) << c.query << " / " << c.document;
        EXPECT_EQ(results.first().relevanceScore, c.score) << c.query << " / " << c.document;
    }
}

TEST(CandidateSearchKeywords, QueryTerms)
{
    // Terms come out in lower case, in the order first seen and without repeats. "+" and "#"
    // belong to a word while a hyphen separates two, and the single letter "a" is dropped. "of" is
    // kept although "and" and "with" are not, so a query made up of common words can still leave a
    // term.
    const struct
    {
        const char *query;
        QStringList terms;
    } cases[] = {
        {"C++ and C# developer", {QStringLiteral("c++"), QStringLiteral("c#"), QStringLiteral("developer")}},
        {"design of", {QStringLiteral("design"), QStringLiteral("of")}},
        {"Candidates with years of experience", {QStringLiteral("of")}},
        {"Swift swift SWIFT a", {QStringLiteral("swift")}},
        {"iOS-инженер", {QStringLiteral("ios"), QStringLiteral("инженер")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CandidateSearchService::queryTerms(QString::fromUtf8(c.query)), c.terms) << c.query;
}

TEST(CandidateSearchKeywords, SourcesAndReasonsNameTheSectionsThatHoldTheWords)
{
    // Each section tag maps to a label, and several tags may share one: both "[Summary]" and a
    // word found outside a tagged line give "Profile". The reason names only words that matched,
    // so "kmp" is missing from it, and at most three of them, so "looker" is left out after sql,
    // dbt and airflow. A match of the whole phrase has its own wording without keywords.
    const struct
    {
        const char *query;
        const char *document;
        QStringList sources;
        const char *reason;
    } cases[] = {
        {"kotlin java", "[Resume] Android developer\nKotlin and Java since 2015", {QStringLiteral("Profile")},
         "Matched keywords (kotlin, java) in Profile."}, // only a section's tagged first line is read
        {"kmp kotlin", "[Standout] Shipped Kotlin Multiplatform", {QStringLiteral("Match Analysis")},
         "Matched keywords (kotlin) in Match Analysis."},
        {"ada", "[Skills] SQL", {QStringLiteral("Profile")}, "Matched keywords (ada) in Profile."}, // the name line
        {"sql dbt airflow looker", "[Skills] SQL, dbt, Airflow, Looker\n[Interview] we moved to dbt and Looker",
         {QStringLiteral("Skills"), QStringLiteral("Interview")}, "Matched keywords (sql, dbt, airflow) in Skills, Interview."},
        {"data platform", "[Summary] Built a data platform\n[Custom] data platform team", {QStringLiteral("Profile"), QStringLiteral("Custom")},
         "Strong textual match for your query, with supporting evidence across Profile, Custom."},
    };
    for (const auto &c : cases) {
        const QList<CandidateSearchResult> results = CandidateSearchService::keywordResults(
            QString::fromUtf8(c.query), {entry(QStringLiteral("Ada"), QString::fromUtf8(c.document))});
        ASSERT_EQ(results.size(), 1) << c.query;
        EXPECT_EQ(results.first().matchedSources, c.sources) << c.query;
        EXPECT_EQ(results.first().matchReason, QString::fromUtf8(c.reason)) << c.query;
    }
}

TEST(CandidateSearchKeywords, EqualScoresKeepTheListsOrderAndBlankQueriesReadNothing)
{
    // Ada matches both terms and moves to the front from second place. Bo and Cy each match one of
    // two, 36 points, and must keep the order in which they were passed.
    const QList<Entry> entries = {entry(QStringLiteral("Bo"), QStringLiteral("[Skills] Go")),
                                  entry(QStringLiteral("Ada"), QStringLiteral("[Skills] Rust, Go")),
                                  entry(QStringLiteral("Cy"), QStringLiteral("[Skills] Go"))};
    const QList<CandidateSearchResult> results = CandidateSearchService::keywordResults(QStringLiteral("rust go"), entries);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results.at(0).candidateName, QStringLiteral("Ada"));
    EXPECT_EQ(results.at(1).candidateName, QStringLiteral("Bo"));
    EXPECT_EQ(results.at(2).candidateName, QStringLiteral("Cy"));

    // A blank query is settled before the entries are looked at: the same empty list that gives no
    // results here is an error for "go" below.
    EXPECT_TRUE(CandidateSearchService::keywordResults(QStringLiteral(" \n\t"), {}).isEmpty());
    try {
        (void)CandidateSearchService::keywordResults(QStringLiteral("go"), {});
        ADD_FAILURE() << "nothing searchable must fail";
    } catch (const CandidateSearchError &e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Nothing to search yet \u2014 add some candidates first."));
    }
}

// --- reading the model's answer -----------------------------------------------------------

TEST(CandidateSearchReplies, FencesScoresIndexesAndRepeats)
{
    const QList<Entry> entries = {entry(QStringLiteral("Ada"), QStringLiteral("[Skills] Swift")),
                                  entry(QStringLiteral("Bo"), QStringLiteral("[Skills] Go")),
                                  entry(QStringLiteral("Cy"), QStringLiteral("[Skills] Rust")),
                                  entry(QStringLiteral("Di"), QStringLiteral("[Skills] SQL"))};
    // One element for each rule: 120 is lowered to 100, 30 is the lowest score kept, 29 and -5 are
    // dropped, and index 4 points past the four entries, so it is dropped in spite of its 90.
    const QString bare = searchReply({element(0, 120), element(1, 30), element(2, 29), element(3, -5), element(4, 90)});
    // The same array bare, in a fence with a language name, and in a plain fence with spaces
    // around it and no line break before the closing marks. All three must read alike.
    const QStringList replies = {bare, QStringLiteral("```json\n") + bare + QStringLiteral("\n```"),
                                 QStringLiteral("  ```\n") + bare + QStringLiteral("```  ")};
    for (const QString &reply : replies) {
        const QList<CandidateSearchResult> results =
            CandidateSearchService::resultsFor(CandidateSearchService::decodeReply(reply), entries);
        ASSERT_EQ(results.size(), 2) << qPrintable(reply);
        EXPECT_EQ(results.at(0).candidateName, QStringLiteral("Ada"));
        EXPECT_EQ(results.at(0).relevanceScore, 100);
        EXPECT_EQ(results.at(1).candidateName, QStringLiteral("Bo"));
        EXPECT_EQ(results.at(1).relevanceScore, 30);
        EXPECT_EQ(results.at(1).matchedSources, QStringList{QStringLiteral("Resume")});
    }

    // One candidate named twice is one result with its higher score, where it was first named.
    const QList<CandidateSearchResult> repeated = CandidateSearchService::resultsFor(
        CandidateSearchService::decodeReply(
            searchReply({element(1, 40, QStringLiteral("first")), element(0, 60), element(1, 80, QStringLiteral("second"))})),
        entries);
    ASSERT_EQ(repeated.size(), 2);
    EXPECT_EQ(repeated.at(0).candidateName, QStringLiteral("Bo"));
    EXPECT_EQ(repeated.at(0).relevanceScore, 80);
    // The reason comes from the element with the higher score, so score and reason still belong
    // together after the merge.
    EXPECT_EQ(repeated.at(0).matchReason, QStringLiteral("second"));
    EXPECT_EQ(repeated.at(1).candidateName, QStringLiteral("Ada"));
}

TEST(CandidateSearchReplies, AnythingButTheArrayIsTheDecodersError)
{
    // In order: prose before the array, an object without an array, a fractional score, a score
    // too large for an integer, a missing field, and an index given as a string. A whole number
    // out of range is different: it decodes, and resultsFor() limits or drops it.
    const char *replies[] = {
        R"(Here you go: [{"index": 0, "relevanceScore": 70, "reason": "x", "sources": []}])",
        R"({"index": 0, "relevanceScore": 70, "reason": "x", "sources": []})",
        R"([{"index": 0, "relevanceScore": 70.5, "reason": "x", "sources": []}])",
        R"([{"index": 0, "relevanceScore": 1e300, "reason": "x", "sources": []}])",
        R"([{"index": 0, "relevanceScore": 70, "reason": "x"}])",
        R"([{"index": "0", "relevanceScore": 70, "reason": "x", "sources": []}])",
    };
    for (const char *reply : replies)
        EXPECT_THROW((void)CandidateSearchService::decodeReply(QString::fromUtf8(reply)), Json::JsonError) << reply;

    QString lone = QStringLiteral("[]");
    // Puts half of a surrogate pair between the brackets. It has no valid UTF-8 form, so the text
    // cannot be handed on as JSON bytes, and the error is the search's own and not the JSON
    // reader's.
    lone.insert(1, QChar(0xD800));
    EXPECT_THROW((void)CandidateSearchService::decodeReply(lone), CandidateSearchError);
}

TEST(CandidateSearchDocuments, CapsShareTheRequestUpToAHundredAndFiftyCandidates)
{
    // The share is 30,000 characters divided by the number of candidates, rounded down: 30,000 / 7
    // gives 4,285. At 150 it reaches 200 and falls no further, so 400 candidates may send 80,000
    // characters in total.
    const std::pair<qsizetype, qsizetype> cases[] = {{1, 30000}, {7, 4285}, {150, 200}, {151, 200}, {400, 200}};
    for (const auto &[count, cap] : cases)
        EXPECT_EQ(CandidateSearchService::documentCharacters(count), cap) << count;
}

// --- whole searches over the fakes, against a real store ----------------------------------

namespace {

// Sets up a whole CandidateSearchService over the fixture's store, with both model services
// answered by loopback fakes. A test fills the store through person() and the base fixture,
// chooses the service by the keys it sets, and scripts the answer before it calls search().
// Without a key, searches use the local keyword ranking.
class SearchFixture : public ScoringFixture
{
protected:
    void SetUp() override
    {
        ScoringFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        setInterfaceLanguage(QStringLiteral("en"));
        // Comes last, because the service takes the store's context, which the base SetUp must
        // have prepared, and the base URLs are then in place before a search can run.
        service = std::make_unique<CandidateSearchService>(context(), translator, &time);
    }
    void TearDown() override
    {
        // The service was built on the store's context, so it goes before the base fixture takes
        // down what it set up.
        service.reset();
        // The stored language would otherwise carry over into whichever test runs next.
        UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
        ScoringFixture::TearDown();
    }

    // Has no role. Without @p resume the candidate has nothing but a name, which is how the tests
    // make one that cannot be searched.
    Candidate *person(const QString &name, const std::optional<QString> &resume = std::nullopt)
    {
        Candidate *c = newCandidate(nullptr);
        c->setName(name);
        c->setResumeText(resume);
        return c;
    }

    /// Answers the search with @p reply and translation requests with "RU:" before each text.
    void answerSearch(const FakeReply &reply)
    {
        // A search is told from a translation by this phrase of its prompt, so the phrase has to
        // agree with what systemInstruction() returns.
        openai.replyToOrTranslate(QStringLiteral("You are an expert HR search engine"), reply);
    }

    /// The search request's user prompt, split into its candidate documents.
    [[nodiscard]] QStringList sentDocuments() const
    {
        // Reads the first recorded request, so a test that searches more than once must clear the
        // requests before each search. Message 0 is the system prompt and message 1 the user
        // prompt.
        const QString user =
            openai.chatRequests().first().json()[QStringLiteral("messages")].toArray().at(1)[QStringLiteral("content")].toString();
        // The part before the first marker is the query. Once that is removed, one block is left
        // for each candidate, in the order sent.
        QStringList blocks = user.split(QRegularExpression(QStringLiteral("\n\n--- Candidate \\d+ ---\n")));
        blocks.removeFirst(); // "Query: …"
        return blocks;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    // The service is handed this translator, so the translator is declared first and outlives it.
    AITranslationService translator{&time};
    std::unique_ptr<CandidateSearchService> service;
};

} // namespace

TEST_F(SearchFixture, PromptAndProfileDocumentsMatchTheirGoldenFile)
{
    JobPosting *role = newRole({QStringLiteral("Swift")});
    Candidate *ada = newCandidate(role, PipelineStatus::Interviewed, QStringLiteral("Ada Park\nSenior iOS engineer.\nLed six."));
    ada->setName(QStringLiteral("Ada Park"));
    ada->setExtractedRole(QStringLiteral("iOS Engineer"));
    ada->setExtractedSummary(QString()); // empty: no line
    ada->setExtractedSkills({QStringLiteral("Swift"), QStringLiteral("SwiftUI")});
    ada->setNotes(QStringLiteral("Prefers remote."));
    MatchResult match;
    match.summary = QString(); // an empty summary still gives its line
    match.standoutFactors = {QStringLiteral("Led a team"), QStringLiteral("App Store launch")};
    ada->setMatchDetails(match);
    Interview *older = newInterview(QStringLiteral("Ada Park"));
    older->setCandidate(ada);
    newSegment(older, 0, 1, QStringLiteral("an older interview"));
    // Moves the test clock on, so that the second interview is the newer one and the choice
    // between them does not rest on equal times.
    time.advance(std::chrono::seconds(60));
    Interview *latest = newInterview(QStringLiteral("Ada Park"));
    latest->setCandidate(ada);
    newSegment(latest, 0, 1, QStringLiteral("I led six engineers."));
    newSegment(latest, 1, 2, QStringLiteral("still typing"))->setIsFinal(false);
    newSegment(latest, 2, 3, QStringLiteral("We shipped in Swift."));
    person(QStringLiteral("Name Only"));
    person(QStringLiteral("Bo Lee"), QStringLiteral("Go and Kubernetes"));

    // Set before the entries and prompts are made, so the golden file fixes their wording under a
    // Russian interface too.
    setInterfaceLanguage(QStringLiteral("ru"));
    const QList<Entry> entries = CandidateSearchService::searchableEntries(context().fetch<Candidate>());
    ASSERT_EQ(entries.size(), 2) << "a name alone is nothing to search";
    // System and user prompt share one golden file, parted by a marker line. The query is passed
    // with spaces at both ends, so the file also fixes what becomes of them.
    TestSupport::expectGolden(QStringLiteral("ai/candidate_search_prompt.txt"),
                              CandidateSearchService::systemInstruction() + QStringLiteral("\n----8<----\n")
                                  + CandidateSearchService::userPrompt(QStringLiteral("  senior iOS lead "), entries));
}

TEST_F(SearchFixture, EachDocumentIsCutToItsShareOfTheRequest)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    // An empty array is a valid answer with no matches, so the search ends normally and only the
    // request matters here.
    answerSearch(FakeOpenAI::chatReply(QStringLiteral("[]")));
    // Every document is far longer than its share: 2,000 notes characters, each two code units.
    const QString notes = QString(2000, QChar(0x00E9)).replace(QChar(0x00E9), QStringLiteral("e\u0301"));
    QList<Candidate *> people;
    for (const qsizetype count : {qsizetype(7), qsizetype(151)}) {
        // The list grows from 7 to 151, and the second round uses the first seven candidates
        // again.
        while (people.size() < count) {
            Candidate *c = person(QStringLiteral("P%1").arg(people.size()), QString(3000, QLatin1Char('r')));
            c->setNotes(notes);
            people.append(c);
        }
        // sentDocuments() reads the first request on record, which in the second round would still
        // be that of the first.
        openaiServer.clearRequests();
        EXPECT_TRUE(awaitTask(service->search(QStringLiteral("rust"), people)).isEmpty());
        const QStringList documents = sentDocuments();
        ASSERT_EQ(documents.size(), count);
        const qsizetype cap = count == 7 ? 4285 : 200;
        // Counts characters as a reader sees them: "e" and its combining accent are one character
        // in two code units. A cut made by code units would leave too few. The assertion is fatal,
        // so a wrong cap is reported once and not for each of 151 documents.
        for (const QString &d : documents)
            ASSERT_EQ(Graphemes::count(d), cap) << count;
    }
}

TEST_F(SearchFixture, ProvidersFailAsTheModelClientDoes)
{
    Candidate *ada = person(QStringLiteral("Ada"), QStringLiteral("Swift"));
    const QList<Candidate *> people{ada};
    const QString reply = searchReply({element(0, 70)});

    // Gemini failing without an OpenAI key: the model client says how Gemini failed.
    config.set("GEMINI_API_KEY", QStringLiteral("gm-test"));
    gemini.replyWith(FakeReply::text("busy", 500));
    // A service that fails is reported to the caller. The keyword ranking takes over when no key
    // is set, not when a call goes wrong.
    try {
        (void)awaitTask(service->search(QStringLiteral("swift"), people));
        ADD_FAILURE() << "expected Gemini's failure";
    } catch (const AIModelError &e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Gemini request failed: Gemini API returned status 500."));
    }

    // With an OpenAI key the search goes on there.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    answerSearch(FakeOpenAI::chatReply(reply));
    const QList<CandidateSearchResult> results = awaitTask(service->search(QStringLiteral("swift"), people));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().id, ada->persistentModelID());
    // One request from the failed search above and one from this search: Gemini is still asked
    // first, and OpenAI only after it fails.
    EXPECT_EQ(gemini.generateRequestCount(), 2);
    EXPECT_EQ(openai.chatRequestCount(), 1) << "an English search sends nothing for translation";

    // OpenAI's own failure is the caller's.
    answerSearch(FakeReply::text("down", 503));
    try {
        (void)awaitTask(service->search(QStringLiteral("swift"), people));
        ADD_FAILURE() << "expected OpenAI's error";
    } catch (const AIModelError &e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("OpenAI API returned status 503."));
    }

    // Nothing searchable asks no model at all, even for a blank query.
    openaiServer.clearRequests();
    // search() checks for something searchable before it looks at the query, so this throws.
    // keywordResults() does it the other way round and gives an empty list for a blank query.
    EXPECT_THROW((void)awaitTask(service->search(QStringLiteral(" "), {person(QStringLiteral("Name Only"))})), CandidateSearchError);
    EXPECT_EQ(openai.chatRequestCount(), 0);
}

// The profiles a workspace keeps between searches: a search after the first makes again only
// the profiles of candidates that changed since, or whose latest interview did, and finds what
// profiles made afresh find.
TEST_F(SearchFixture, KeptProfilesFollowTheStoreAndFindWhatFreshOnesFind)
{
    Candidate *ada = person(QStringLiteral("Ada"), QStringLiteral("Swift and UIKit for eight years."));
    Candidate *bo = person(QStringLiteral("Bo"), QStringLiteral("Go, Kubernetes and ПОСТГРЕС."));
    // Lower case makes this one longer: "İ" becomes "i" and a combining dot.
    Candidate *cy = person(QStringLiteral("Cy"), QStringLiteral("İstanbul office.\nKotlin, mostly."));
    person(QStringLiteral("Name Only"));
    Interview *first = newInterview(QStringLiteral("Bo"));
    first->setCandidate(bo);
    newSegment(first, 0, 1, QStringLiteral("We ran Kafka."));
    QCoreApplication::processEvents();

    CandidateProfileIndex profiles(context());
    // Ranks the same candidates twice, once from the kept profiles and once from entries made
    // anew, and compares the full results and not just the names. The candidates are fetched on
    // each call, so additions and deletions since the last one count. The names are returned for
    // the caller to check, since two equal rankings could both be wrong.
    const auto expectSameAsFresh = [&](const QString &query) {
        const QList<Candidate *> all = context().fetch<Candidate>();
        const QList<CandidateSearchResult> kept = CandidateSearchService::keywordRanking(query, profiles.entries(all));
        EXPECT_EQ(kept, CandidateSearchService::keywordResults(query, CandidateSearchService::searchableEntries(all))) << query.toStdString();
        QStringList names;
        for (const CandidateSearchResult &r : kept)
            names.append(r.candidateName);
        return names;
    };
    EXPECT_EQ(expectSameAsFresh(QStringLiteral("swift")), QStringList{QStringLiteral("Ada")});
    EXPECT_EQ(expectSameAsFresh(QStringLiteral("kafka постгрес")), QStringList{QStringLiteral("Bo")});
    // The query uses the lower-case form, "i" with a combining dot. In lower case the text is one
    // code unit longer than the original, so positions in one do not fit the other, and "kotlin"
    // after that point must still be found.
    EXPECT_EQ(expectSameAsFresh(QStringLiteral("i\u0307stanbul kotlin")), QStringList{QStringLiteral("Cy")});
    // Four and not three: the candidate with only a name has a profile made as well, though it
    // yields no entry. The second and third searches made none.
    EXPECT_EQ(profiles.buildCount(), 4) << "each candidate's profile made once";

    ada->setNotes(QStringLiteral("Leads the iOS guild."));
    // After each change the event loop gets a turn before the index is asked again. The test keeps
    // to this order throughout, and the build counts below hold for it.
    QCoreApplication::processEvents();
    EXPECT_EQ(expectSameAsFresh(QStringLiteral("guild")), QStringList{QStringLiteral("Ada")});
    EXPECT_EQ(profiles.buildCount(), 5);

    // Changes only the interview's transcript and not Bo's own record, yet his profile has to be
    // made again, because it includes that text.
    newSegment(first, 1, 2, QStringLiteral("Then we moved to Pulsar."));
    QCoreApplication::processEvents();
    EXPECT_EQ(expectSameAsFresh(QStringLiteral("pulsar")), QStringList{QStringLiteral("Bo")});
    EXPECT_EQ(profiles.buildCount(), 6);

    // A newer interview is the one a profile reads.
    time.advance(std::chrono::seconds(60));
    Interview *second = newInterview(QStringLiteral("Bo"));
    second->setCandidate(bo);
    newSegment(second, 0, 1, QStringLiteral("Only Rust now."));
    QCoreApplication::processEvents();
    EXPECT_EQ(expectSameAsFresh(QStringLiteral("rust")), QStringList{QStringLiteral("Bo")});
    // "Pulsar" is still in the store, but in the older interview, which the profile no longer
    // reads.
    EXPECT_TRUE(expectSameAsFresh(QStringLiteral("pulsar")).isEmpty());
    // A new interview, its link to Bo and its segment are three changes, but they lead to a single
    // rebuild at the next search.
    EXPECT_EQ(profiles.buildCount(), 7);

    context().deleteRecord(cy);
    QCoreApplication::processEvents();
    EXPECT_TRUE(expectSameAsFresh(QStringLiteral("kotlin")).isEmpty());
    // A deleted candidate drops out without any profile being made, so the count stays at 7.
    EXPECT_EQ(profiles.buildCount(), 7);
}

TEST_F(SearchFixture, CandidatesAreFoundAgainWhenTheAnswerArrives)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    Candidate *ada = person(QStringLiteral("Ada"), QStringLiteral("Swift"));
    Candidate *bo = person(QStringLiteral("Bo"), QStringLiteral("Swift"));
    answerSearch(FakeOpenAI::chatReply(searchReply({element(0, 90), element(1, 80)})));
    // While the model thinks, Ada is renamed and Bo deleted.
    QObject::connect(&openaiServer, &FakeHttpServer::requestReceived, &openaiServer, [&](const RecordedRequest &) {
        ada->setName(QStringLiteral("Ada Park"));
        context().deleteRecord(bo);
    });
    const QList<CandidateSearchResult> results = awaitTask(service->search(QStringLiteral("swift"), {ada, bo}));
    // The model named both candidates. Index 1 now leads to a record that is gone and gives no
    // result, and index 0 must show the new name, so the records have to be looked up again after
    // the wait and not used through the pointers passed in.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().candidateName, QStringLiteral("Ada Park"));
}

TEST_F(SearchFixture, ReasonsFollowTheTranslationTargetAndLabelsTheCatalogue)
{
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    setInterfaceLanguage(QStringLiteral("ru"));
    const QList<Candidate *> people{person(QStringLiteral("Ada"), QStringLiteral("Swift"))};

    // No key: the keyword ranking's labels come from the catalogue, the reasons stay English.
    const QList<CandidateSearchResult> local = awaitTask(service->search(QStringLiteral("swift ios"), people));
    // Only "swift" occurs in the résumé, so the reason below names it alone. Its sentence stays
    // English around a Russian label.
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(local.first().matchedSources, QStringList{QStringLiteral("Резюме")});
    EXPECT_EQ(local.first().matchReason, QStringLiteral("Matched keywords (swift) in Резюме."));

    // A model key: reasons are translated, the model's source names shown in their Russian form.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    // "resume" is in lower case to show that known source names are recognised whatever their
    // case. "GitHub" is not a known label and must pass through as it is.
    answerSearch(FakeOpenAI::chatReply(searchReply({element(0, 70, QStringLiteral("Knows Swift."), {QStringLiteral("resume"), QStringLiteral("GitHub")})})));
    const QList<CandidateSearchResult> model = awaitTask(service->search(QStringLiteral("swift"), people));
    ASSERT_EQ(model.size(), 1);
    EXPECT_EQ(model.first().matchReason, QStringLiteral("RU:Knows Swift."));
    EXPECT_EQ(model.first().matchedSources, (QStringList{QStringLiteral("Резюме"), QStringLiteral("GitHub")}));
    // One request for the search and one for the translation. The local search before them sent
    // nothing.
    EXPECT_EQ(openai.chatRequestCount(), 2);

    // " EN " is English: nothing is translated and the model's words pass unchanged.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral(" EN "));
    openaiServer.clearRequests();
    const QList<CandidateSearchResult> english = awaitTask(service->search(QStringLiteral("swift"), people));
    EXPECT_EQ(english.first().matchReason, QStringLiteral("Knows Swift."));
    // The source names stay as the model wrote them, even in lower case, although the Russian
    // catalogue is still installed. For a model's answer the labels thus depend on the translation
    // target too.
    EXPECT_EQ(english.first().matchedSources, (QStringList{QStringLiteral("resume"), QStringLiteral("GitHub")}));
    EXPECT_EQ(openai.chatRequestCount(), 1);
    // The translator is installed for the whole application, so it is taken out before later tests
    // compare English text.
    QCoreApplication::removeTranslator(&russian);
}

} // namespace CandidateSearchTestFile
