// SPDX-License-Identifier: MIT
// velq: no-unity
// Candidate e-mails: the context block case by case, the prompts word for word as they reach
// the model, the reply's split into subject and body, and which service is asked, all over
// the loopback fakes.
#include "Golden.h"
#include "ScoringFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "ai/AIModelError.h"
#include "ai/CandidateEmail.h"
#include "ai/GenerationError.h"
#include "model/Interview.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <ostream>

/// Failures name the tokens as text.
static void PrintTo(const EmailStreamToken &token, std::ostream *os)
{
    *os << (token.kind == EmailStreamToken::Kind::Subject ? "subject(" : "body(") << '"'
        << token.text.toStdString() << "\")";
}

namespace {

using TestSupport::awaitTask;
using Token = EmailStreamToken;
using Kind = EmailStreamToken::Kind;

/// Everything a stream gave, and how it ended.
struct Drafted
{
    // Tokens that came before an error are kept, so a test can tell a failure at the start from
    // one halfway.
    QList<Token> tokens;
    // Null if the stream ended normally.
    std::exception_ptr error;

    // Throws the stored error again to sort it by type. Handlers are tried in order, so the
    // general one stands last and the AI errors give their own description. An error of any other
    // type would leave this method.
    [[nodiscard]] QString errorText() const
    {
        if (!error)
            return QStringLiteral("(none)");
        try {
            std::rethrow_exception(error);
        } catch (const GenerationError &e) {
            return e.errorDescription();
        } catch (const AIModelError &e) {
            return e.errorDescription();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }
};

// Takes the stream by value so that the coroutine owns it while suspended; a reference could
// outlive the caller's temporary. An error ends the reading but is returned with the tokens, not
// thrown.
QCoro::Task<Drafted> readAll(QCoro::AsyncGenerator<Token> stream)
{
    Drafted out;
    try {
        // The generator runs only when awaited, here up to its first token and at the increment up
        // to the next. Either step can throw, so both stand inside the try block.
        auto it = co_await stream.begin();
        while (it != stream.end()) {
            out.tokens.append(*it);
            co_await ++it;
        }
    } catch (...) {
        // The pointer keeps the exception alive after the handler has ended, for errorText() to
        // read later.
        out.error = std::current_exception();
    }
    co_return out;
}

Token subject(const char *text)
{
    return {Kind::Subject, QString::fromUtf8(text)};
}

Token body(const char *text)
{
    return {Kind::BodyDelta, QString::fromUtf8(text)};
}

// Gives each AI service its own server, so a test can make one fail and count its requests
// separately. No key is set here: each test that needs a service sets the keys itself, and the
// choice of keys decides who is asked.
class CandidateEmailTest : public ScoringFixture
{
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the one of the base class, so it has to be called by hand.
        // TearDown does the same in reverse, base class last.
        ScoringFixture::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        // Pins the language, because a Russian interface adds an instruction to the system prompt
        // and would change the expected texts.
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
    }
    void TearDown() override
    {
        // Also clears the "ru" that one test stores under this key, so it does not reach the next
        // test.
        UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
        ScoringFixture::TearDown();
    }

    // Sets only a name and a date, so each context case shows exactly the blocks it adds itself.
    Candidate *named(const QString &name = QStringLiteral("Grace Hopper"))
    {
        Candidate::Fields f;
        f.name = name;
        f.addedAt = time.now();
        return context().insert(new Candidate(f));
    }

    MatchResult match() const
    {
        MatchResult m;
        m.overallScore = 82;
        m.recommendation = MatchResult::Recommendation::GoodMatch;
        // The found flags produce the "Matched Skills" line, here SQL and dbt. The gaps come from
        // the separate list below, so the two have to agree in the test data.
        m.skillMatches = {SkillMatch{.skill = QStringLiteral("SQL"), .found = true},
                          SkillMatch{.skill = QStringLiteral("Airflow"), .found = false},
                          SkillMatch{.skill = QStringLiteral("dbt"), .found = true}};
        m.skillGaps = {QStringLiteral("Airflow")};
        m.standoutFactors = {QStringLiteral("Open-source maintainer")};
        m.summary = QStringLiteral("Strong modeller.");
        return m;
    }

    /// A candidate with every block: posting, match, summary, skills, analysed interview, notes.
    Candidate *full()
    {
        JobPosting *role = newRole({QStringLiteral("SQL")});
        role->setDepartment(QStringLiteral("Data"));
        Candidate *c = newCandidate(role, PipelineStatus::Interviewed);
        c->setName(QStringLiteral("Grace Hopper"));
        c->setEmail(QStringLiteral("grace@example.com"));
        c->setExtractedRole(QStringLiteral("Analytics Engineer"));
        c->setExtractedExperience(QStringLiteral("6 years"));
        c->setExtractedSummary(QStringLiteral("Builds dbt models."));
        // Stored as well as the match details, although the details keep this list out of the
        // context.
        c->setExtractedSkills({QStringLiteral("SQL"), QStringLiteral("dbt")});
        c->setMatchDetails(match());
        c->setNotes(QStringLiteral("Prefers remote work."));
        Interview *interview = newInterview(QStringLiteral("Grace"));
        interview->setCandidate(c);
        interview->setStatus(InterviewStatus::Completed);
        // The length is in milliseconds: 1,799,000 is 1,799 seconds, or 29 minutes and 59 seconds.
        newSegment(interview, 0, 1799000.0);
        interview->setAnalysis(InterviewAnalysis{FitLevel::StrongFit, QStringLiteral("s"), {QStringLiteral("Clear")},
                                                 {QStringLiteral("Vague on Airflow")}, QStringLiteral("Move to onsite")});
        return c;
    }

    // Relies on the order of the messages: the system prompt is first and the user prompt second.
    // A message that is missing gives an empty string, so the comparison fails instead of the
    // lookup.
    static QString systemOf(const RecordedRequest &request)
    {
        return request.json()[QStringLiteral("messages")].toArray().at(0).toObject()[QStringLiteral("content")].toString();
    }
    static QString userOf(const RecordedRequest &request)
    {
        return request.json()[QStringLiteral("messages")].toArray().at(1).toObject()[QStringLiteral("content")].toString();
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    // The fakes take pointers to the servers, and members are built in the order of declaration,
    // so the servers have to stay above them.
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
};

TEST_F(CandidateEmailTest, ContextBlocksCaseByCase)
{
    // Blocks are parted by one blank line, and a block without data leaves neither a heading nor a
    // gap.
    const struct
    {
        const char *what;
        // A function and not a ready candidate, so the records of a case are made only when the
        // loop reaches it.
        std::function<Candidate *()> make;
        // Null only for the notes case, whose long expected text is put together in the loop.
        const char *expected;
    } cases[] = {
        {"a name alone", [&] { return named(); }, "Name: Grace Hopper"},
        {"an address that is set but empty is still told",
         [&] {
             Candidate *c = named();
             // Storing an empty address is not the same as storing none: the line "Email: "
             // appears here, but not in the case before.
             c->setEmail(QString());
             c->setExtractedRole(QString()); // empty: left out
             return c;
         },
         "Name: Grace Hopper\nEmail: "},
        {"skills only without match details",
         [&] {
             Candidate *c = named();
             c->setExtractedSkills({QStringLiteral("SQL"), QStringLiteral("dbt")});
             // A score without details still gives its own block, and the extracted skills are
             // listed because no matched skills can take their place.
             c->setMatchScore(64);
             return c;
         },
         "Name: Grace Hopper\n\nMatch Score: 64%\n\nSkills: SQL, dbt"},
        {"match details hide the skills",
         [&] {
             Candidate *c = named();
             c->setExtractedSkills({QStringLiteral("SQL"), QStringLiteral("dbt")});
             // Now the score is the 82 from the details, and the "Skills" line gives way to
             // "Matched Skills".
             c->setMatchDetails(match());
             return c;
         },
         "Name: Grace Hopper\n\nMatch Score: 82%\nRecommendation: Good Match\nMatched Skills: SQL, dbt\n"
         "Skill Gaps: Airflow\nStandout Factors: Open-source maintainer\nSummary: Strong modeller."},
        {"applied for through the first interview's posting",
         [&] {
             Candidate *c = named();
             // The candidate has no posting of their own here, so title and department can come
             // only through an interview.
             JobPosting *role = newRole({});
             role->setTitle(QStringLiteral("Data Lead"));
             role->setDepartment(QStringLiteral("Analytics"));
             Interview *first = newInterview();
             first->setCandidate(c);
             first->setJobPosting(role);
             // A second interview with another posting, whose title must not show up in the text.
             Interview *second = newInterview();
             second->setCandidate(c);
             second->setJobPosting(newRole({}));
             return c;
         },
         "Name: Grace Hopper\n\nApplied for: Data Lead (Analytics)"},
        {"notes cut at 500 characters, never inside one",
         [&] {
             Candidate *c = named();
             // "é" as a letter and a combining accent: two code units, one character.
             c->setNotes(QString(QStringLiteral("e\u0301")).repeated(800));
             return c;
         },
         nullptr},
        {"1,799 seconds of interview are 29 minutes",
         [&] {
             Candidate *c = named();
             Interview *i = newInterview();
             i->setCandidate(c);
             i->setStatus(InterviewStatus::Completed);
             // 1,799 / 60 is 29.98, and the expected 29 shows that the minutes are cut off, not
             // rounded.
             newSegment(i, 0, 1799000.0);
             // Empty lists leave out their lines, but an empty recommendation still prints its
             // label with nothing after it.
             i->setAnalysis(InterviewAnalysis{FitLevel::PartialFit, QStringLiteral("s"), {}, {}, QString()});
             return c;
         },
         "Name: Grace Hopper\n\nInterview Performance:\n  Overall Fit: Partial Fit\n  Recommendation: \n"
         "  Duration: 29 minutes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one store, so records of earlier cases are still there. Each case makes
        // its own candidate and is told only about that one.
        const QString text = CandidateEmail::buildCandidateContext(*c.make());
        // The notes hold 800 characters in 1,600 code units, and 500 characters, or 1,000 units,
        // must remain. A cut at 500 units would keep only 250 characters.
        if (c.expected)
            EXPECT_EQ(text, QString::fromUtf8(c.expected));
        else
            EXPECT_EQ(text, QStringLiteral("Name: Grace Hopper\n\nNotes: ") + QString(QStringLiteral("e\u0301")).repeated(500));
    }
}

TEST_F(CandidateEmailTest, PromptsAsTheModelReceivesThem)
{
    // Both entry points, an additional context with text and one present but empty, and the
    // Russian interface's instruction appended to the system prompt.
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    // The text of the reply does not matter here; it only lets each stream end without an error.
    openai.replyWith(QStringLiteral("Hello\n---\nBody"));
    Candidate *grace = full();

    // Reads one stream to its end and returns the request that it caused. Since the streams are
    // read one after another, the last recorded request belongs to the stream just read.
    const auto draftFor = [&](QCoro::AsyncGenerator<Token> stream) {
        const Drafted d = awaitTask(readAll(std::move(stream)));
        EXPECT_FALSE(d.error) << qPrintable(d.errorText());
        return openai.chatRequests().last();
    };
    const RecordedRequest candidate = draftFor(CandidateEmail::streamCandidateEmail(
        *grace, QStringLiteral("Acme"), EmailIntent::Reschedule, QStringLiteral("Ann Lee"),
        QStringLiteral("New date: Tuesday 10:00")));
    // The name is empty, the address is absent and the additional context is present but empty, so
    // the golden file records how each of these reaches the prompt.
    const RecordedRequest recipient = draftFor(CandidateEmail::streamRecipientEmail(
        QString(), std::nullopt, QStringLiteral("Acme"), EmailIntent::FollowUp, QStringLiteral("Ann Lee"), QString()));
    // Changed only after the first two requests have been sent, so they stay in plain English and
    // just the third carries the Russian instruction.
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    const RecordedRequest russian = draftFor(CandidateEmail::streamRecipientEmail(
        QStringLiteral("Boris"), QStringLiteral("boris@example.com"), QStringLiteral("Acme"), EmailIntent::Offer,
        QStringLiteral("Ann Lee"), std::nullopt));

    // The golden file holds six parts: the system and the user prompt of the candidate, the
    // recipient and the Russian request, in that order.
    const QString separator = QStringLiteral("\n----8<----\n");
    TestSupport::expectGolden(QStringLiteral("ai/email_prompts.txt"),
                              systemOf(candidate) + separator + userOf(candidate) + separator + systemOf(recipient)
                                  + separator + userOf(recipient) + separator + systemOf(russian) + separator
                                  + userOf(russian));
    EXPECT_DOUBLE_EQ(candidate.json()[QStringLiteral("temperature")].toDouble(), 0.7);
}

TEST_F(CandidateEmailTest, EveryIntentStreamsItsDraft)
{
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    // One reply serves all intents. What differs between the rounds is the prompt, so that is
    // where the intent has to show.
    openai.replyWith(QStringLiteral("Your interview\n---\nDear Grace,\n\nSee you soon."));
    // The title is the name shown for an intent, while kind and tone are the words expected in its
    // system prompt.
    const struct
    {
        EmailIntent intent;
        const char *title;
        const char *kind;
        const char *tone;
    } intents[] = {
        {EmailIntent::Invite, "Interview Invite", "an interview invitation email", "warm, enthusiastic, and professional"},
        {EmailIntent::Offer, "Offer Letter", "an offer letter email", "excited, congratulatory, and professional"},
        {EmailIntent::Rejection, "Application Update", "a respectful application update / rejection email",
         "empathetic, respectful, and encouraging"},
        {EmailIntent::FollowUp, "Follow-up", "a follow-up email", "friendly, concise, and professional"},
        {EmailIntent::Acknowledgment, "Acknowledgment", "an application acknowledgment email",
         "warm, reassuring, and professional"},
        {EmailIntent::Reschedule, "Reschedule", "a professional interview reschedule notification email",
         "apologetic, accommodating, and professional"},
    };
    // An intent added to the enum without a row here fails at this line instead of going untested.
    ASSERT_EQ(allCases<EmailIntent>().size(), std::size(intents));
    Candidate *grace = full();
    for (const auto &i : intents) {
        SCOPED_TRACE(i.title);
        EXPECT_EQ(title(i.intent), QString::fromUtf8(i.title));
        const Drafted d = awaitTask(readAll(CandidateEmail::streamCandidateEmail(
            *grace, QStringLiteral("Acme"), i.intent, QStringLiteral("Ann"), std::nullopt)));
        EXPECT_FALSE(d.error) << qPrintable(d.errorText());
        // The rule line itself is in neither token, and the body comes as one piece with its blank
        // line intact.
        EXPECT_EQ(d.tokens, (QList<Token>{subject("Your interview"), body("Dear Grace,\n\nSee you soon.")}));
        // Matches from the full stop before the sentence to the "Rules:" after it, so it fixes the
        // place as well as the words. The two-argument arg() fills both gaps in one pass.
        EXPECT_TRUE(systemOf(openai.chatRequests().last())
                        .contains(QStringLiteral(".\nWrite %1 that is %2.\n\nRules:")
                                      .arg(QString::fromUtf8(i.kind), QString::fromUtf8(i.tone))));
    }
}

TEST_F(CandidateEmailTest, RepliesSplitIntoSubjectAndBody)
{
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    // The first line is the subject, even if it is "---". The search for the rule starts at the
    // second line and ignores white space around it: in "Hi\nignored\n--- \nBody" the line
    // "ignored" is dropped and the body is "Body". Without a rule, everything after the first line
    // is the body.
    const struct
    {
        const char *what;
        const char *reply;
        // A subject token comes even for an empty reply. A body that is only white space gives no
        // token at all, not an empty one.
        QList<Token> expected;
    } cases[] = {
        {"subject, rule, two paragraphs", "Next steps\n---\nDear Grace,\n\nWe would love to talk.\n",
         {subject("Next steps"), body("Dear Grace,\n\nWe would love to talk.")}},
        {"no rule: the body is every line after the first", "Next steps\nDear Grace,\nThanks.",
         {subject("Next steps"), body("Dear Grace,\nThanks.")}},
        {"a rule first is the subject itself", "---\nDear Grace", {subject("---"), body("Dear Grace")}},
        {"the rule further down starts the body after it", "Hi\nignored\n--- \nBody", {subject("Hi"), body("Body")}},
        {"spaces and tabs off the subject only", " \tNext steps\t \n---\n  Body  ", {subject("Next steps"), body("Body")}},
        {"one line", "Only a subject", {subject("Only a subject")}},
        {"nothing but white space after the subject", "Subject\n---\n  \n\t\n", {subject("Subject")}},
        {"an empty reply", "", {subject("")}},
        {"Windows line endings leave no carriage return", "Next steps\r\n---\r\nDear Grace,\r\n\r\nThanks.\r\n",
         {subject("Next steps"), body("Dear Grace,\n\nThanks.")}},
        // A subject with a line break in it would carry the rest into the mail's headers.
        {"a lone carriage return ends the subject", "Next steps\rBcc: all@example.com\n---\nBody",
         {subject("Next steps"), body("Body")}},
        {"so does a next-line character", "Next steps\u0085Bcc: all@example.com\n---\nBody",
         {subject("Next steps"), body("Body")}},
        {"and a line or paragraph separator", "Next steps\u2028---\u2029Dear Grace,\u2028Thanks.",
         {subject("Next steps"), body("Dear Grace,\nThanks.")}},
    };
    // Carriage return, next line, and the line and paragraph separators all end a line, and in the
    // body they become "\n". A carriage return with a line feed counts as one break, otherwise the
    // single blank line of the Windows case would double. In the "Bcc" cases the rest of the first
    // line becomes a second line, stands before the rule and is dropped with it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the reply of the case before, so each draft sees only its own text.
        openai.replyWith(QString::fromUtf8(c.reply));
        const Drafted d = awaitTask(readAll(CandidateEmail::streamRecipientEmail(
            QStringLiteral("Grace"), std::nullopt, QStringLiteral("Acme"), EmailIntent::Invite, QStringLiteral("Ann"),
            std::nullopt)));
        EXPECT_FALSE(d.error) << qPrintable(d.errorText());
        // Compares the whole list, so an extra empty body token would fail too.
        EXPECT_EQ(d.tokens, c.expected);
    }
}

TEST_F(CandidateEmailTest, KeysDecideWhichServiceIsAsked)
{
    Candidate *grace = full();
    // Makes a new stream on each call, so every draft uses the keys and replies set up to that
    // moment.
    const auto draft = [&] {
        return awaitTask(readAll(CandidateEmail::streamCandidateEmail(*grace, QStringLiteral("Acme"), EmailIntent::Invite,
                                                                      QStringLiteral("Ann"), std::nullopt)));
    };
    // The counts run from the start of the test, Gemini first, so each check below reads as the
    // pair before it plus the requests of the last draft.
    const auto asked = [&] { return std::pair(gemini.generateRequestCount(), openai.chatRequestCount()); };

    // Neither key: both streams end at once with the unavailable text, and no service is asked.
    for (Drafted d : {draft(), awaitTask(readAll(CandidateEmail::streamRecipientEmail(
                                   std::nullopt, std::nullopt, QStringLiteral("Acme"), EmailIntent::Invite,
                                   QStringLiteral("Ann"), std::nullopt)))}) {
        EXPECT_TRUE(d.tokens.isEmpty());
        // The error comes out when the stream is read; making the stream does not throw.
        EXPECT_EQ(d.errorText(),
                  QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    }
    EXPECT_EQ(asked(), (std::pair<qsizetype, qsizetype>(0, 0)));

    // Only OpenAI: Gemini is never asked.
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    openai.replyWith(QStringLiteral("From OpenAI\n---\nBody"));
    // The subject names the service that wrote the draft, and the counts confirm that no other was
    // asked.
    EXPECT_EQ(draft().tokens.first(), subject("From OpenAI"));
    EXPECT_EQ(asked(), (std::pair<qsizetype, qsizetype>(0, 1)));

    // Both keys: Gemini answers, OpenAI is not asked.
    config.set("GEMINI_API_KEY", "AIzaGemini0123456789");
    gemini.replyWith(QStringLiteral("From Gemini\n---\nBody"));
    EXPECT_EQ(draft().tokens.first(), subject("From Gemini"));
    EXPECT_EQ(asked(), (std::pair<qsizetype, qsizetype>(1, 1)));

    // Gemini fails with 500: OpenAI's draft, and no error.
    gemini.replyWith(FakeReply::text("{\"error\":{\"message\":\"internal\"}}", 500, "application/json"));
    const Drafted fallback = draft();
    EXPECT_FALSE(fallback.error) << qPrintable(fallback.errorText());
    // The first reply given to OpenAI is still in place, so the draft is complete, and nothing of
    // the failed attempt is left in the tokens.
    EXPECT_EQ(fallback.tokens, (QList<Token>{subject("From OpenAI"), body("Body")}));
    // Each count rises by one: Gemini is asked once, fails and is not asked again, then OpenAI is
    // asked once.
    EXPECT_EQ(asked(), (std::pair<qsizetype, qsizetype>(2, 2)));

    // OpenAI fails as well: its error ends the stream unchanged, after no token.
    openai.replyWith(FakeReply::text("{}", 503, "application/json"));
    // Gemini still answers with 500 from the step above, so now both services fail in the same
    // draft.
    const Drafted failed = draft();
    EXPECT_TRUE(failed.tokens.isEmpty());
    // The reader sees the error of the last service asked; that of Gemini is not reported.
    EXPECT_EQ(failed.errorText(), QStringLiteral("OpenAI API returned status 503."));
}

TEST_F(CandidateEmailTest, GeminiIsAskedForTheDraftAsPlainText)
{
    // Gemini writes what it is asked for: a draft asked for as JSON would come back as a JSON
    // object, its first line (the subject) the whole object.
    config.set("GEMINI_API_KEY", "AIzaGemini0123456789");
    gemini.replyHonouringFormat(QStringLiteral("Next steps\n---\nDear Grace,\n\nSee you soon."));
    Candidate *grace = full();
    // Covers both entry points. Only a Gemini key is set, so OpenAI cannot step in and hide a
    // wrong answer from Gemini.
    const QList<Drafted> drafts{
        awaitTask(readAll(CandidateEmail::streamCandidateEmail(*grace, QStringLiteral("Acme"), EmailIntent::Invite,
                                                               QStringLiteral("Ann"), std::nullopt))),
        awaitTask(readAll(CandidateEmail::streamRecipientEmail(QStringLiteral("Grace"), std::nullopt,
                                                               QStringLiteral("Acme"), EmailIntent::Invite,
                                                               QStringLiteral("Ann"), std::nullopt))),
    };
    for (const Drafted &d : drafts) {
        EXPECT_FALSE(d.error) << qPrintable(d.errorText());
        // Had the format been JSON, the subject would hold the whole object and no body would
        // follow.
        EXPECT_EQ(d.tokens, (QList<Token>{subject("Next steps"), body("Dear Grace,\n\nSee you soon.")}));
    }
    // Fatal, so that the loop below cannot pass by having no requests to look at.
    ASSERT_EQ(gemini.generateRequestCount(), 2);
    for (const RecordedRequest &r : gemini.generateRequests())
        EXPECT_EQ(FakeGemini::requestedFormat(r), QStringLiteral("text/plain"));
}

TEST_F(CandidateEmailTest, ThePromptIsMadeWhenTheStreamIsMadeNotWhenItIsRead)
{
    // The stream holds only its prompts: the candidate may change or go before it is read.
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    openai.replyWith(QStringLiteral("Hi\n---\nBody"));
    Candidate *grace = full();
    auto stream = CandidateEmail::streamCandidateEmail(*grace, QStringLiteral("Acme"), EmailIntent::Invite,
                                                       QStringLiteral("Ann"), std::nullopt);
    // Making the stream sends nothing; the request goes out when the stream is read.
    EXPECT_EQ(openai.chatRequestCount(), 0);
    grace->setName(QStringLiteral("Renamed Later"));
    // Goes further than the rename: from here on the record must not be used, so a stream that
    // kept a reference to the candidate would read a deleted object.
    context().deleteRecord(grace);
    const Drafted d = awaitTask(readAll(std::move(stream)));
    EXPECT_FALSE(d.error) << qPrintable(d.errorText());
    // The old name proves when the prompt was made. The line break belongs to the match because
    // the address follows on the next line, so the name is compared to its end.
    EXPECT_TRUE(userOf(openai.chatRequests().last()).contains(QStringLiteral("Name: Grace Hopper\n")));
}

} // namespace
