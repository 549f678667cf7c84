// SPDX-License-Identifier: MIT
#include "live/InsightPrompts.h"

#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <algorithm>

namespace InsightPrompts {

namespace {

constexpr qsizetype kClassifyWindow = 800;
constexpr qsizetype kInsightWindow = 1200;
constexpr qsizetype kAnalysisTranscriptChars = 6000;

QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(QLatin1Char('\n'));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ModelPrompt classifyClaim(const QString &recentTranscript, const QString &statement)
{
    ModelPrompt p;
    p.operation = QStringLiteral("classifyClaim");
    p.temperature = 0.1;
    p.systemInstruction = lines({
        "You are a claim classifier for a live interview transcript. Determine whether a candidate statement contains a substantive, verifiable claim worth cross-referencing against their resume.",
        "",
        "A verifiable claim includes:",
        R"(- Quantitative metrics (e.g., "improved conversion by 30%"))",
        R"(- Duration/timeline statements (e.g., "5 years of experience"))",
        R"(- Company or role references (e.g., "worked at Google as a PM"))",
        R"(- Skill proficiency assertions (e.g., "expert in React and TypeScript"))",
        R"(- Education credentials (e.g., "graduated from MIT in 2019"))",
        "",
        "NOT verifiable (reject these):",
        R"(- Casual numbers ("I'll take 5 minutes", "we had a team of about 10"))",
        R"(- Opinions or preferences ("I love design systems"))",
        R"(- Future intentions ("I want to learn Rust"))",
        R"(- Generic filler ("I've done a lot of work in this area"))",
        "",
        "Return ONLY valid JSON, no markdown:",
        R"({"isVerifiable": true/false, "claimType": "quantitative|experience|skill|education|role", "normalizedClaim": "brief normalized form"})",
    });
    p.userPrompt = QStringLiteral("Recent transcript context:\n") + Graphemes::suffix(recentTranscript, kClassifyWindow)
        + QStringLiteral("\n\nDetected statement to classify:\n") + quoted(statement);
    return p;
}

ModelPrompt verifyClaim(const SessionContext &context, const QString &recentTranscript, const AnalysisTrigger &trigger,
                        const QString &claimType)
{
    ModelPrompt p;
    p.operation = QStringLiteral("verifyClaimInsight");
    p.temperature = 0.3;
    p.systemInstruction = lines({
        "You are a real-time interview verification agent. Cross-reference the candidate's verbal claim against their resume and job description to determine accuracy.",
        "",
        "Return ONLY valid JSON matching this exact schema (no markdown, no code fences):",
        "{",
        R"(  "type": "resumeMatch" or "contradiction",)",
        R"(  "title": "short 2-5 word title",)",
        R"(  "body": "1-2 sentence explanation of the finding",)",
        R"(  "urgency": "low" or "medium" or "high",)",
        R"(  "verdict": "confirmed" or "mismatch" or "uncertain",)",
        R"(  "highlightedQuote": "the exact candidate quote being verified",)",
        R"(  "reasoning": "2-3 sentence detailed reasoning",)",
        R"(  "references": ["source 1", "source 2"],)",
        R"(  "keywords": ["key", "terms", "max 4"],)",
        R"(  "agentSteps": [)",
        R"(    {"kind": "listening", "label": "<localized monitoring label>", "keywords": [], "citations": []},)",
        R"(    {"kind": "detected", "label": "<localized claim detected label>", "detail": "<localized claim detail>", "keywords": ["<term>"], "citations": [{"source": "Transcript", "detail": "<localized timestamp context>"}]},)",
        R"(    {"kind": "crossRef", "label": "<localized cross-reference label>", "reasoning": "<localized what you're checking>", "keywords": [], "citations": [{"source": "Resume", "quote": "<localized relevant excerpt>", "detail": "<localized section>"}]},)",
        R"(    {"kind": "analyzing", "label": "<localized comparison label>", "detail": "<localized comparison detail>", "keywords": ["<term>"], "reasoning": "<localized analysis>"},)",
        R"(    {"kind": "verdict", "label": "<localized verdict label>", "reasoning": "<localized final reasoning>"})",
        "  ]",
        "}",
        "",
        "Rules:",
        R"(- Use "resumeMatch" type when claim is confirmed or uncertain)",
        R"(- Use "contradiction" type ONLY when there is a clear mismatch)",
        R"(- "uncertain" verdict when data is insufficient to confirm or deny)",
        R"(- If resume/profile data is missing, do NOT force a contradiction; return "resumeMatch" with "uncertain" and explain what should be clarified next)",
        "- All text fields in the JSON (title, body, labels, detail, reasoning, references) MUST be in the language required by the prompt language instruction below",
        "- Keep title under 8 words and body under 2 concise sentences",
        R"(- Each agentStep must have "kind", "label", and "keywords" (array, can be empty))",
        "- Citations in steps should reference actual resume sections or transcript moments",
        "- Keep total response under 500 tokens",
    }) + Constants::languageInstruction();
    p.userPrompt = QStringLiteral("SESSION CONTEXT:\n") + context.promptText() + QStringLiteral("\n\nRECENT TRANSCRIPT:\n")
        + Graphemes::suffix(recentTranscript, kInsightWindow) + QStringLiteral("\n\nCLAIM TO VERIFY (") + claimType
        + QStringLiteral("):\n") + quoted(trigger.segmentText);
    return p;
}

QString triggerDescription(const TriggerType &type)
{
    switch (type.kind) {
    case TriggerType::Kind::CandidateTurnEnd:
        return QStringLiteral("Candidate turn ended \u2014 good moment for a follow-up");
    case TriggerType::Kind::SkillMention: return QStringLiteral("Candidate mentioned skill: ") + type.skill;
    case TriggerType::Kind::QuantitativeClaim:
    case TriggerType::Kind::ExperienceClaim: return QStringLiteral("Conversation flow suggests a probing opportunity");
    }
    return {};
}

QString topicList(const QSet<QString> &topics)
{
    if (topics.isEmpty())
        return QStringLiteral("None yet");
    QStringList sorted(topics.cbegin(), topics.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QStringLiteral(", "));
}

ModelPrompt suggestFollowUp(const SessionContext &context, const QString &recentTranscript,
                            const QSet<QString> &topicsDiscussed, const QSet<QString> &suggestedTopics,
                            const AnalysisTrigger &trigger)
{
    ModelPrompt p;
    p.operation = QStringLiteral("suggestFollowUp");
    p.temperature = 0.5;
    p.systemInstruction = lines({
        "You are a real-time interview coaching agent. Suggest ONE targeted follow-up question the interviewer should ask based on the current conversation flow.",
        "",
        "The question should:",
        "- Be specific to what was just discussed (not generic)",
        "- Probe deeper into claims, reveal methodology, or test understanding",
        "- Be open-ended (avoid yes/no questions)",
        "- NOT repeat topics already discussed or previously suggested",
        "",
        "Return ONLY valid JSON (no markdown, no code fences):",
        "{",
        R"(  "title": "short 2-5 word title",)",
        R"(  "body": "the suggested follow-up question",)",
        R"(  "urgency": "low",)",
        R"(  "highlightedQuote": "the candidate statement that triggered this suggestion",)",
        R"(  "reasoning": "why this question is valuable right now",)",
        R"(  "references": ["source 1", "source 2"],)",
        R"(  "keywords": ["key", "terms", "max 4"],)",
        R"(  "agentSteps": [)",
        R"(    {"kind": "listening", "label": "<localized monitoring label>", "keywords": [], "citations": []},)",
        R"(    {"kind": "detected", "label": "<localized opportunity label>", "detail": "<localized what triggered this>", "keywords": ["<term>"], "citations": [{"source": "Transcript", "detail": "<localized context>"}]},)",
        R"(    {"kind": "crossRef", "label": "<localized context check label>", "reasoning": "<localized relevant context>", "keywords": [], "citations": [{"source": "Job Description or Resume", "quote": "<localized relevant excerpt>", "detail": "<localized section>"}]},)",
        R"(    {"kind": "analyzing", "label": "<localized depth assessment label>", "detail": "<localized why deeper probing helps>", "keywords": ["<term>"], "reasoning": "<localized gap analysis>"},)",
        R"(    {"kind": "suggestion", "label": "<localized follow-up label>", "detail": "<localized question>", "keywords": ["<term>"], "reasoning": "<localized expected value>"})",
        "  ]",
        "}",
    }) + Constants::languageInstruction() + QStringLiteral("\n\n")
        + lines({"All JSON text fields must be in the language required by the prompt language instruction.",
                 "Keep title under 8 words and body as one clear question sentence."});
    p.userPrompt = QStringLiteral("SESSION CONTEXT:\n") + context.promptText() + QStringLiteral("\n\nRECENT TRANSCRIPT:\n")
        + Graphemes::suffix(recentTranscript, kInsightWindow) + QStringLiteral("\n\nTOPICS ALREADY DISCUSSED: ")
        + topicList(topicsDiscussed) + QStringLiteral("\nPREVIOUSLY SUGGESTED TOPICS: ") + topicList(suggestedTopics)
        + QStringLiteral("\n\nTRIGGER: ") + triggerDescription(trigger.type);
    return p;
}

QString formatInsightsForPrompt(const QList<AIInsight> &insights)
{
    QStringList out;
    out.reserve(insights.size());
    for (const AIInsight &insight : insights) {
        QString line = QLatin1Char('[') + rawValue(insight.type);
        if (insight.verdict)
            line += QStringLiteral(" (") + rawValue(*insight.verdict) + QLatin1Char(')');
        line += QStringLiteral("] ") + insight.title + QStringLiteral(": ") + insight.body;
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

int countExploredFollowUps(const QList<AIInsight> &insights, const QString &fullTranscript)
{
    const bool anyFollowUp = std::any_of(insights.cbegin(), insights.cend(),
                                         [](const AIInsight &i) { return i.type == InsightType::FollowUp; });
    if (!anyFollowUp)
        return 0;
    const QString transcript = fullTranscript.toLower();
    int explored = 0;
    for (const AIInsight &insight : insights) {
        if (insight.type != InsightType::FollowUp)
            continue;
        const bool hit = std::any_of(insight.keywords.cbegin(), insight.keywords.cend(), [&](const QString &k) {
            return !k.isEmpty() && transcript.contains(k.toLower());
        });
        if (hit)
            ++explored;
    }
    return explored;
}

ModelPrompt postInterviewAnalysis(const SessionContext &context, const QString &fullTranscript,
                                  const QList<AIInsight> &insights)
{
    ModelPrompt p;
    p.operation = QStringLiteral("postInterviewAnalysis");
    p.temperature = 0.3;
    p.systemInstruction = lines({
        "You are a senior hiring analyst. Based on the complete interview transcript, candidate context, and real-time insights generated during the session, produce a comprehensive post-interview analysis.",
        "",
        "Return ONLY valid JSON (no markdown, no code fences):",
        "{",
        R"(  "overallFit": "strongFit" or "goodFit" or "partialFit" or "notAFit",)",
        R"(  "summary": "2-3 sentence overall assessment",)",
        R"(  "strengths": ["strength 1", "strength 2", "...max 5"],)",
        R"(  "concerns": ["concern 1", "...max 5, empty array if none"],)",
        R"(  "recommendation": "1-2 sentence actionable recommendation")",
        "}",
        "",
        "Evaluation criteria:",
        "- How well do verified claims align with role requirements?",
        "- Were there contradictions or unresolved discrepancies?",
        "- Did the candidate demonstrate depth vs surface-level knowledge?",
        "- How does their experience timeline map to role seniority?",
        "- Overall communication quality and interview engagement",
    }) + Constants::languageInstruction();
    p.userPrompt = QStringLiteral("SESSION CONTEXT:\n") + context.promptText() + QStringLiteral("\n\nFULL TRANSCRIPT:\n")
        + Graphemes::prefix(fullTranscript, kAnalysisTranscriptChars)
        + QStringLiteral("\n\nREAL-TIME INSIGHTS DURING SESSION:\n") + formatInsightsForPrompt(insights);
    return p;
}

ModelPrompt interviewerAnalysis(const SessionContext &context, const QString &fullTranscript,
                                const QList<AIInsight> &insights)
{
    ModelPrompt p;
    p.operation = QStringLiteral("interviewerAnalysis");
    p.temperature = 0.4;
    p.systemInstruction = lines({
        "You are an interview coaching expert. Evaluate the INTERVIEWER's performance (not the candidate) based on the transcript and AI-generated insights.",
        "",
        "Assess: question quality, follow-up on AI suggestions, conversation structure, whether key topics were explored, and interviewing technique.",
        "",
        "Return ONLY valid JSON (no markdown, no code fences):",
        "{",
        R"(  "rating": "excellent" or "good" or "needsImprovement" or "poor",)",
        R"(  "summary": "2-3 sentence performance assessment",)",
        R"(  "strengths": ["strength 1", "strength 2", "...max 4"],)",
        R"(  "improvements": ["improvement 1", "...max 4"],)",
        R"(  "tips": ["actionable tip 1", "...max 3"])",
        "}",
    }) + Constants::languageInstruction();
    const auto suggested = std::count_if(insights.cbegin(), insights.cend(),
                                         [](const AIInsight &i) { return i.type == InsightType::FollowUp; });
    p.userPrompt = QStringLiteral("SESSION CONTEXT:\n") + context.promptText() + QStringLiteral("\n\nFULL TRANSCRIPT:\n")
        + Graphemes::prefix(fullTranscript, kAnalysisTranscriptChars) + QStringLiteral("\n\nAI INSIGHTS GENERATED:\n")
        + formatInsightsForPrompt(insights) + QStringLiteral("\n\nAI suggested ") + QString::number(suggested)
        + QStringLiteral(" follow-up topics. The interviewer explored approximately ")
        + QString::number(countExploredFollowUps(insights, fullTranscript)) + QStringLiteral(" of them.");
    return p;
}

} // namespace InsightPrompts
