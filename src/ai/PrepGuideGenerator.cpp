// SPDX-License-Identifier: MIT
#include "ai/PrepGuideGenerator.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "ai/GenerationError.h"
#include "ai/ModelReplyJson.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace PrepGuideGenerator {

namespace {

const QString kJoin = QStringLiteral(", ");

// Unset and empty both count as absent; text made only of spaces counts as present.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

PrepQuestion question(QuestionCategory category, QString text, QString rationale, QString followUp)
{
    return {category, std::move(text), std::move(rationale), std::move(followUp)};
}

// Lists a skill that was not found whatever its confidence, and a found one whose confidence is
// strictly below the bound: with 0.6, a found skill at exactly 0.6 is left out. Names keep the
// order of the match result.
QStringList weakSkills(const std::optional<MatchResult> &match, double bound)
{
    QStringList names;
    if (match)
        for (const SkillMatch &m : match->skillMatches)
            if (!m.found || m.confidence < bound)
                names.append(m.skill);
    return names;
}

// Begins with a full stop because systemInstruction() puts it directly after the company name. The
// schema is a contract with InterviewPrepGuide::fromJson(), which parseReply() feeds with the
// answer, so a key renamed on one side has to be renamed on the other.
const QString kGuideText = QStringLiteral(
    ".\n"
    "Generate a structured interview prep guide. Return ONLY valid JSON matching this schema:\n"
    "\n"
    "{\n"
    "  \"questions\": [\n"
    "    {\n"
    "      \"category\": \"technical\" | \"behavioral\" | \"probing\" | \"culturalFit\",\n"
    "      \"question\": \"...\",\n"
    "      \"rationale\": \"Why this question matters\",\n"
    "      \"followUp\": \"Optional follow-up probe\" | null\n"
    "    }\n"
    "  ],\n"
    "  \"focusAreas\": [\n"
    "    {\n"
    "      \"skill\": \"Skill name\",\n"
    "      \"reason\": \"Why this needs focus\",\n"
    "      \"suggestedApproach\": \"How to probe this\"\n"
    "    }\n"
    "  ],\n"
    "  \"redFlags\": [\n"
    "    {\n"
    "      \"description\": \"What's concerning\",\n"
    "      \"source\": \"Resume\" | \"Match Analysis\" | \"Past Interview Pattern\",\n"
    "      \"suggestedProbe\": \"How to investigate\"\n"
    "    }\n"
    "  ],\n"
    "  \"predictedWeakAreas\": [\"area1\", \"area2\"],\n"
    "  \"summary\": \"2-3 sentence executive prep summary\"\n"
    "}\n"
    "\n"
    "Guidelines:\n"
    "- Generate 5-8 questions total across categories\n"
    "- Technical questions should target skills with 0.5-0.8 confidence (partial evidence)\n"
    "- Probing questions should target claims with evidence but need deeper validation\n"
    "- Behavioral questions should probe standout factors for authenticity\n"
    "- Cultural fit questions based on role description context\n"
    "- Each question must have a rationale explaining why it's important\n"
    "- Red flags: Any skill listed as found=false but present on resume, or confidence < 0.3\n"
    "- Use peer candidate patterns to predict common weak areas for this role");

} // namespace

// Compares names trimmed and in lower case but keeps the first spelling untouched: " Swift",
// "swift" and "" give just " Swift". Since the first occurrence wins, callers set priority by the
// order in which they join their lists.
QStringList dedupeSkillNames(const QStringList &names)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString key = name.trimmed().toLower();
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(name);
    }
    return kept;
}

// Only the exact question text counts: two questions that differ in category or rationale but
// share the text are duplicates, and the first is kept. Unlike skill names, case and spaces
// matter.
QList<PrepQuestion> dedupeQuestions(const QList<PrepQuestion> &questions)
{
    QList<PrepQuestion> kept;
    QSet<QString> seen;
    for (const PrepQuestion &q : questions) {
        if (seen.contains(q.question))
            continue;
        seen.insert(q.question);
        kept.append(q);
    }
    return kept;
}

// Counts how often each gap is named across the candidates and returns the names, most frequent
// first. Names are compared exactly, so "SQL" and "sql" are counted apart. The pointers must not
// be null.
QStringList peerSkillGapPatterns(const QList<Candidate *> &candidates)
{
    QHash<QString, int> counts;
    for (const Candidate *c : candidates)
        if (const auto match = c->matchDetails())
            for (const QString &gap : match->skillGaps)
                ++counts[gap];
    QStringList names = counts.keys();
    // Keys come out of a QHash in no defined order, so ties are settled by name to give the same
    // list on each run. Gaps {SQL, Git} and {SQL} give SQL with 2, then Git with 1.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int ca = counts.value(a), cb = counts.value(b);
        return ca != cb ? ca > cb : a < b;
    });
    return names;
}

// Builds a complete guide from stored data and fixed English sentences, without a model.
// generate() uses it when no key is set and then passes it through localize() like a model's
// guide.
InterviewPrepGuide localGuide(const Candidate &candidate, const JobPosting &jobPosting,
                              const QList<Candidate *> &allCandidates, const QString &companyName)
{
    const QStringList must = jobPosting.mustHaveSkills();
    const QStringList nice = jobPosting.niceToHaveSkills();
    // Must-have skills are joined first, so they fill the three technical questions before any
    // nice-to-have skill gets one.
    const QStringList roleSkills = dedupeSkillNames(must + nice);
    const std::optional<MatchResult> match = candidate.matchDetails();
    // Every name in the 0.35 list is also in the 0.6 list. The narrower one exists only to put the
    // weakest skills at the front of the gaps below. Without a match result both are empty.
    const QStringList weak06 = weakSkills(match, 0.6);
    const QStringList weak035 = weakSkills(match, 0.35);
    QSet<QString> extracted;
    for (const QString &s : candidate.extractedSkills())
        extracted.insert(s.toLower());
    QStringList missingMust;
    // Both sides are lowered for the lookup, so "SQL" in the posting matches "sql" from the
    // candidate. Spaces are not trimmed here.
    for (const QString &s : must)
        if (!extracted.contains(s.toLower()))
            missingMust.append(s);
    // The joining order is the priority, since only the first two or three gaps are used later.
    // With A found at 0.5, B found at 0.2 and a must-have C absent from the extracted skills, the
    // parts are [B], [A, B] and [C], and the result is B, A, C.
    const QStringList gaps = dedupeSkillNames(weak035 + weak06 + missingMust);

    QList<PrepQuestion> questions;
    for (const QString &skill : roleSkills.mid(0, 3))
        questions.append(question(QuestionCategory::Technical,
                                  QStringLiteral("Walk me through a recent project where you applied ") + skill
                                      + QStringLiteral(" end-to-end."),
                                  QStringLiteral("Confirms practical depth and ownership, not just keyword familiarity."),
                                  QStringLiteral("What tradeoffs did you make and why?")));
    // Exactly one behavioral question is added either way; the general one stands in when there is
    // no match result or it names no standout factor.
    if (match && !match->standoutFactors.isEmpty())
        questions.append(question(QuestionCategory::Behavioral,
                                  QStringLiteral("Tell me about a time you demonstrated: ") + match->standoutFactors.first()
                                      + QLatin1Char('.'),
                                  QStringLiteral("Validates whether standout claims translate into concrete behavior."),
                                  QStringLiteral("What was the measurable result?")));
    else
        questions.append(question(QuestionCategory::Behavioral,
                                  QStringLiteral("Describe a challenging delivery situation and how you handled it."),
                                  QStringLiteral("Assesses ownership, communication, and resilience under pressure."),
                                  QStringLiteral("What would you do differently now?")));
    // Falls back from weak skills to must-have, then nice-to-have skills, then a general phrase,
    // so the question always has a subject. It uses the 0.6 list in match order rather than the
    // ranked gaps: in the example with A, B and C the topic is A.
    const QString topic = !weak06.isEmpty() ? weak06.first()
                          : !must.isEmpty() ? must.first()
                          : !nice.isEmpty() ? nice.first()
                                            : QStringLiteral("core role skills");
    questions.append(question(QuestionCategory::Probing,
                              QStringLiteral("Your profile mentions ") + topic
                                  + QStringLiteral(". Can you break down your decision-making process on a specific task?"),
                              QStringLiteral("Tests depth and separates broad claims from concrete decision quality."),
                              QStringLiteral("Which metrics or signals informed your decisions?")));
    // Trimming serves only to detect a blank name; a name that is not blank is inserted as given.
    const QString company = companyName.trimmed().isEmpty() ? QStringLiteral("our team") : companyName;
    questions.append(question(QuestionCategory::CulturalFit,
                              QStringLiteral("What type of team environment helps you do your best work, and what do you "
                                             "expect from ")
                                  + company + QLatin1Char('?'),
                              QStringLiteral("Surfaces collaboration expectations and long-term fit risks."),
                              QStringLiteral("Describe a mismatch you've experienced and how you handled it.")));
    questions = dedupeQuestions(questions);
    if (questions.size() >= 9)
        questions = questions.mid(0, 8);
    // A role without skills arrives here with three questions and gets two fillers. This has to
    // stay after dedupeQuestions(), which would collapse fillers that share one text.
    while (questions.size() < 5)
        questions.append(question(QuestionCategory::Probing,
                                  QStringLiteral("What is one area where you still want to grow for this role?"),
                                  QStringLiteral("Assesses self-awareness and coachability."),
                                  QStringLiteral("How are you currently closing that gap?")));

    InterviewPrepGuide guide;
    guide.questions = questions;
    for (const QString &gap : gaps.mid(0, 3))
        guide.focusAreas.append({gap, QStringLiteral("Current evidence for ") + gap + QStringLiteral(" is incomplete or inconsistent."),
                                 QStringLiteral("Ask for one recent project, concrete responsibilities, and outcome metrics.")});
    // The first two gaps appear both as focus areas and as red flags. The source is one of the
    // three labels that the schema in kGuideText allows, so local and model guides use the same
    // vocabulary.
    for (const QString &gap : gaps.mid(0, 2))
        guide.redFlags.append({QStringLiteral("Potential gap in ") + gap + QStringLiteral(" relative to role expectations."),
                               QStringLiteral("Match Analysis"),
                               QStringLiteral("Request specific examples, scope, and ownership boundaries for ") + gap
                                   + QLatin1Char('.')});
    // The whole list is counted, including the candidate being prepared for if it is in there;
    // buildContext(), by contrast, leaves that one out of its peers.
    guide.predictedWeakAreas = peerSkillGapPatterns(allCandidates).mid(0, 3);
    // When no candidate has recorded gaps, the summary names this candidate's own first two
    // instead, while predictedWeakAreas stays empty.
    const QStringList named = guide.predictedWeakAreas.isEmpty() ? gaps.mid(0, 2) : guide.predictedWeakAreas;
    guide.summary = QStringLiteral("Local prep mode suggests prioritizing ") + named.join(kJoin)
                    + QStringLiteral(". Focus on evidence-based probes for role-critical skills and behavioral ownership signals.");
    return guide;
}

// Collects titled sections and joins them with blank lines. The profile and the job posting are
// always there; match analysis, resume and peers are added only when they have data, so the model
// sees no empty headings.
QString buildContext(const Candidate &candidate, const JobPosting &jobPosting, const QList<Candidate *> &allCandidates)
{
    QStringList sections;
    QString profile = QStringLiteral("CANDIDATE PROFILE:\nName: ") + candidate.name();
    if (present(candidate.extractedRole()))
        profile += QStringLiteral("\nRole: ") + *candidate.extractedRole();
    if (present(candidate.extractedExperience()))
        profile += QStringLiteral("\nExperience: ") + *candidate.extractedExperience();
    if (present(candidate.extractedSummary()))
        profile += QStringLiteral("\nSummary: ") + *candidate.extractedSummary();
    sections.append(profile);

    QString role = QStringLiteral("JOB POSTING:\nTitle: ") + jobPosting.title();
    if (present(jobPosting.department()))
        role += QStringLiteral("\nDepartment: ") + *jobPosting.department();
    if (!jobPosting.roleDescription().isEmpty())
        role += QStringLiteral("\nDescription: ") + jobPosting.roleDescription();
    if (!jobPosting.mustHaveSkills().isEmpty())
        role += QStringLiteral("\nMust-Have Skills: ") + jobPosting.mustHaveSkills().join(kJoin);
    if (!jobPosting.niceToHaveSkills().isEmpty())
        role += QStringLiteral("\nNice-to-Have Skills: ") + jobPosting.niceToHaveSkills().join(kJoin);
    sections.append(role);

    if (const auto match = candidate.matchDetails()) {
        // arg() applies to this literal alone, before any stored text is attached. Calling it on
        // the joined string would also replace a "%1" that happens to occur in that text.
        QString block = QStringLiteral("MATCH ANALYSIS:\nOverall Score: %1%").arg(match->overallScore)
                        + QStringLiteral("\nRecommendation: ") + displayName(match->recommendation);
        for (const SkillMatch &m : match->skillMatches) {
            // Confidence is written with two decimals, so 0.5 becomes "0.50", in the same 0 to 1
            // scale that the guidelines in kGuideText refer to.
            block += QStringLiteral("\n  - ") + m.skill + QStringLiteral(": found=")
                     + (m.found ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", confidence=")
                     + QString::asprintf("%.2f", m.confidence);
            if (present(m.evidence))
                block += QStringLiteral(", evidence: \"") + *m.evidence + QLatin1Char('"');
        }
        if (!match->skillGaps.isEmpty())
            block += QStringLiteral("\nSkill Gaps: ") + match->skillGaps.join(kJoin);
        if (!match->standoutFactors.isEmpty())
            block += QStringLiteral("\nStandout Factors: ") + match->standoutFactors.join(kJoin);
        block += QStringLiteral("\nSummary: ") + match->summary;
        sections.append(block);
    }

    // The resume is the only part with a length limit; the other sections go in whole.
    if (present(candidate.resumeText()))
        sections.append(QStringLiteral("RESUME TEXT:\n") + Graphemes::prefix(*candidate.resumeText(), kResumeCharacters));

    // Gathered apart from the sections so that the heading is added only if at least one peer
    // qualifies.
    QString peers;
    for (const Candidate *peer : allCandidates) {
        // Compares addresses, so the candidate passed in must be the same object as the one in the
        // list; a separate copy would show up as its own peer.
        if (peer == &candidate)
            continue;
        const Interview *latest = peer->latestInterview();
        const std::optional<InterviewAnalysis> analysis = latest ? latest->analysis() : std::nullopt;
        // A peer needs an analysis of the latest interview to be included; an analysis of an
        // earlier interview alone is not enough. The remaining peer lines are each optional.
        if (!analysis)
            continue;
        peers += QStringLiteral("\n\n  Candidate: ") + peer->name();
        if (const auto score = peer->matchScore())
            peers += QStringLiteral("\n  Match Score: %1%").arg(*score);
        if (const auto match = peer->matchDetails(); match && !match->skillGaps.isEmpty())
            peers += QStringLiteral("\n  Skill Gaps: ") + match->skillGaps.join(kJoin);
        if (!analysis->concerns.isEmpty())
            peers += QStringLiteral("\n  Interview Concerns: ") + analysis->concerns.join(kJoin);
        if (!analysis->strengths.isEmpty())
            peers += QStringLiteral("\n  Interview Strengths: ") + analysis->strengths.join(kJoin);
    }
    if (!peers.isEmpty())
        sections.append(QStringLiteral("PEER CANDIDATE PATTERNS (same role, already interviewed):") + peers);
    return sections.join(QStringLiteral("\n\n"));
}

QString systemInstruction(const QString &companyName)
{
    return QStringLiteral("You are an expert HR interviewer preparing for a candidate interview at ") + companyName + kGuideText
           + Constants::languageInstruction();
}

QString userPrompt(const QString &context)
{
    return QStringLiteral("Candidate context:\n") + context
           + QStringLiteral("\n\nGenerate the interview prep guide now. Return ONLY JSON, no markdown.");
}

InterviewPrepGuide parseReply(const QString &reply)
{
    try {
        // The prompt forbids markdown, but a model may still wrap its answer, so fence markers are
        // removed before parsing. Bad JSON and an object that fromJson() rejects with a JsonError
        // both leave as the one GenerationError; other exceptions pass through.
        return InterviewPrepGuide::fromJson(Json::parseObject(withoutCodeFences(reply).toUtf8()));
    } catch (const Json::JsonError &) {
        throw GenerationError::parseError();
    }
}

// Flattens the guide's texts into one list, translates them in a single batch and writes them back
// by position. The two halves must visit the same fields in the same order: with two weak areas
// and one each of question with follow-up, focus area and red flag, there are 12 texts, where 0 is
// the summary, 1 and 2 the areas, 3 to 5 the question, 6 to 8 the focus area and 9 to 11 the red
// flag.
QCoro::Task<InterviewPrepGuide> localize(const AITranslationService &translator, InterviewPrepGuide guide)
{
    const QString target = Constants::translationTargetLanguageCode();
    if (target.isEmpty() || target == QLatin1String("en"))
        co_return guide;
    QStringList texts{guide.summary};
    texts += guide.predictedWeakAreas;
    // Iterating through as_const keeps the Qt list from detaching, which would copy shared data
    // just to read it. The category is an enumerator, not text, so it is not sent.
    for (const PrepQuestion &q : std::as_const(guide.questions)) {
        texts << q.question << q.rationale;
        // An unset follow-up takes no slot, and the loop that writes back makes the same test. If
        // only one side skipped it, every later text would land in the wrong field.
        if (q.followUp)
            texts << *q.followUp;
    }
    for (const FocusArea &f : std::as_const(guide.focusAreas))
        texts << f.skill << f.reason << f.suggestedApproach;
    for (const RedFlag &r : std::as_const(guide.redFlags))
        texts << r.description << r.source << r.suggestedProbe;

    const QStringList back = co_await translator.translateBatch(texts, target);
    // With a different number of texts the positions no longer correspond, so the guide is
    // returned untranslated rather than mixed up. This check also keeps the at() calls below
    // within range.
    if (back.size() != texts.size())
        co_return guide;
    qsizetype i = 0;
    guide.summary = back.at(i++);
    for (QString &area : guide.predictedWeakAreas)
        area = back.at(i++);
    for (PrepQuestion &q : guide.questions) {
        q.question = back.at(i++);
        q.rationale = back.at(i++);
        if (q.followUp)
            q.followUp = back.at(i++);
    }
    for (FocusArea &f : guide.focusAreas) {
        f.skill = back.at(i++);
        f.reason = back.at(i++);
        f.suggestedApproach = back.at(i++);
    }
    for (RedFlag &r : guide.redFlags) {
        r.description = back.at(i++);
        r.source = back.at(i++);
        r.suggestedProbe = back.at(i++);
    }
    co_return guide;
}

// Candidate and job posting are read before the first suspension. The translator is needed after
// the model has replied, so it must live until the task ends. The list and the company name are
// the coroutine's own copies, though the list still holds plain pointers.
QCoro::Task<InterviewPrepGuide> generate(const AITranslationService &translator, const Candidate &candidate,
                                         const JobPosting &jobPosting, QList<Candidate *> allCandidates,
                                         QString companyName, Sleeper *sleeper, CancelToken token)
{
    InterviewPrepGuide guide;
    // The local guide is chosen only when both keys are absent. Once a model is asked, a failed
    // request or an unreadable reply reaches the caller as an exception and is not replaced by the
    // local guide.
    if (!Constants::geminiAPIKey() && !Constants::openAIAPIKey()) {
        guide = localGuide(candidate, jobPosting, allCandidates, companyName);
    } else {
        const QString context = buildContext(candidate, jobPosting, allCandidates);
        if (context.isEmpty())
            throw GenerationError::noPrepData();
        const QString reply = co_await AIModelClient::reply(AIModelClient::ReplyFormat::Json,
                                                            systemInstruction(companyName), userPrompt(context),
                                                            kTemperature, kTimeoutSeconds, sleeper, token);
        guide = parseReply(reply);
    }
    // Both paths meet here. The guide is moved into the call and must not be read afterwards; the
    // returned value takes its place.
    InterviewPrepGuide localized = co_await localize(translator, std::move(guide));
    co_return localized;
}

} // namespace PrepGuideGenerator
