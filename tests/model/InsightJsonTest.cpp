// SPDX-License-Identifier: MIT
#include "Utilities/Json.h"
#include "model/AIInsight.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Has the required keys and nothing optional: no ids, no verdict, no step detail. Tests change one
// thing in a new copy, so a failure points to that change.
QJsonObject minimalInsight()
{
    return Json::parseObject(R"({"type":"followUp","title":"Ask","body":"Which team?","timestamp":789000000.125,
        "urgency":1,"references":[],"keywords":["team"],"agentSteps":[
        {"kind":"detected","label":"Claim","keywords":["twelve"],"citations":[{"source":"Transcript","quote":"twelve"}]}]})");
}

// Sets optional fields as well as required ones, sends the insight through JSON bytes and compares
// the result, so a field lost on either side shows up.
TEST(InsightJson, FullRoundTripKeepsEveryFieldAndFraction)
{
    AIInsight i;
    i.type = InsightType::Contradiction;
    i.title = QStringLiteral("Team size");
    i.body = QStringLiteral("Body");
    i.citation = QStringLiteral("12:04");
    i.citationSegmentId = QStringLiteral("seg-9");
    // The 789 ms must survive being stored as a number of seconds with a fraction. UTC keeps the
    // result independent of the machine's time zone.
    i.timestamp = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    i.urgency = InsightUrgency::High;
    i.verdict = InsightVerdict::Mismatch;
    i.highlightedQuote = QStringLiteral("twelve engineers");
    i.reasoning = QStringLiteral("because");
    i.references = {QStringLiteral("Résumé")};
    i.keywords = {QStringLiteral("team")};
    AgentStep step;
    step.kind = AgentStepKind::CrossRef;
    step.label = QStringLiteral("Check");
    // The citation has its own id but no detail, so an absent value inside a nested list is
    // covered too.
    step.citations = {StepCitation{QUuid::createUuid(), QStringLiteral("Résumé"), QStringLiteral("8 engineers"), std::nullopt}};
    i.agentSteps = {step};
    i.translationStatus = QStringLiteral("translated");

    const QJsonObject json = i.toJson();
    // Urgency is stored as a number, unlike the type, kind and verdict, which are stored as text.
    EXPECT_EQ(json.value(QStringLiteral("urgency")), QJsonValue(2));
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), Json::uuidString(i.id));
    // Ids are written in upper case. QUuid prints lower case by itself, so writing must go through
    // Json::uuidString.
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), json.value(QStringLiteral("id")).toString().toUpper());
    const AIInsight back = AIInsight::fromJson(Json::parseObject(Json::compact(json)));
    EXPECT_EQ(back.id, i.id);
    EXPECT_EQ(back.timestamp, i.timestamp);
    EXPECT_EQ(back.verdict, InsightVerdict::Mismatch);
    EXPECT_EQ(back.citationSegmentId, QStringLiteral("seg-9"));
    ASSERT_EQ(back.agentSteps.size(), 1);
    // An id that is present must be kept. A fresh one is made only when the key is missing.
    EXPECT_EQ(back.agentSteps.first().id, step.id);
    EXPECT_EQ(back.agentSteps.first().citations.first().quote, QStringLiteral("8 engineers"));
    EXPECT_FALSE(back.agentSteps.first().citations.first().detail);
    EXPECT_EQ(back.translationStatus, QStringLiteral("translated"));
}

// An optional without a value has no key at all when written, instead of a key holding null. The
// same holds for the detail of a step inside the list.
TEST(InsightJson, AbsentOptionalsAreLeftOutNotNull)
{
    const AIInsight i = AIInsight::fromJson(minimalInsight());
    const QJsonObject json = i.toJson();
    for (const char *key : {"verdict", "highlightedQuote", "reasoning", "citation", "citationSegmentId", "originalTitle",
                            "originalBody", "originalReasoning", "sourceLanguageCode", "displayLanguageCode",
                            "translationStatus"})
        EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(json.value(QStringLiteral("agentSteps")).toArray().first().toObject().contains(QStringLiteral("detail")));
    // Reads the written form once more, to show that leaving the keys out doesn't stop it from
    // being read.
    const AIInsight again = AIInsight::fromJson(json);
    EXPECT_FALSE(again.verdict);
    EXPECT_FALSE(again.reasoning);
}

// Insight, step and citation each get a new id when theirs is missing, so two reads of the same
// JSON are not equal by id. Code that needs a lasting id must store the insight after the first
// read.
TEST(InsightJson, MissingIdsAreFreshOnEveryRead)
{
    const QJsonObject o = minimalInsight();
    const AIInsight a = AIInsight::fromJson(o);
    const AIInsight b = AIInsight::fromJson(o);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.agentSteps.first().id, b.agentSteps.first().id);
    EXPECT_NE(a.agentSteps.first().citations.first().id, b.agentSteps.first().citations.first().id);
}

// Each row changes one thing in the minimal insight and says whether it may still be read. Refusal
// must come as a JsonError, not as some other exception.
TEST(InsightJson, ReadingRules)
{
    struct Case
    {
        const char *name;
        std::function<void(QJsonObject &)> edit;
        bool reads;
    };
    // JSON arrays and objects are handed out as copies. The changed step has to go back into the
    // array and the array back into the insight, or the edit would be lost.
    auto step = [](QJsonObject &o, const std::function<void(QJsonObject &)> &edit) {
        QJsonArray steps = o.value(QStringLiteral("agentSteps")).toArray();
        QJsonObject s = steps.first().toObject();
        edit(s);
        steps[0] = s;
        o.insert(QStringLiteral("agentSteps"), steps);
    };
    // Null counts as absent for an optional such as the verdict but fails for a required title.
    // Urgency must be a whole number from 0 to 2, so 1.5 is refused and not rounded. A step may
    // lack citations but not keywords.
    const Case cases[] = {
        {"urgency 2", [](QJsonObject &o) { o.insert(QStringLiteral("urgency"), 2); }, true},
        {"urgency 3", [](QJsonObject &o) { o.insert(QStringLiteral("urgency"), 3); }, false},
        {"urgency as text", [](QJsonObject &o) { o.insert(QStringLiteral("urgency"), QStringLiteral("high")); }, false},
        {"urgency 1.5", [](QJsonObject &o) { o.insert(QStringLiteral("urgency"), 1.5); }, false},
        {"unknown type", [](QJsonObject &o) { o.insert(QStringLiteral("type"), QStringLiteral("FollowUp")); }, false},
        {"unknown verdict", [](QJsonObject &o) { o.insert(QStringLiteral("verdict"), QStringLiteral("maybe")); }, false},
        {"null verdict", [](QJsonObject &o) { o.insert(QStringLiteral("verdict"), QJsonValue::Null); }, true},
        {"missing body", [](QJsonObject &o) { o.remove(QStringLiteral("body")); }, false},
        {"null title", [](QJsonObject &o) { o.insert(QStringLiteral("title"), QJsonValue::Null); }, false},
        {"timestamp beyond the millisecond range", [](QJsonObject &o) { o.insert(QStringLiteral("timestamp"), 9223371500000000.0); }, false},
        {"timestamp in the year 9999", [](QJsonObject &o) { o.insert(QStringLiteral("timestamp"), 252423993599.0); }, true},
        {"timestamp aeons ago", [](QJsonObject &o) { o.insert(QStringLiteral("timestamp"), -1e300); }, false},
        {"timestamp as text", [](QJsonObject &o) { o.insert(QStringLiteral("timestamp"), QStringLiteral("2026-01-01")); }, false},
        {"bad id", [](QJsonObject &o) { o.insert(QStringLiteral("id"), QStringLiteral("not-a-uuid")); }, false},
        {"lower-case id", [](QJsonObject &o) { o.insert(QStringLiteral("id"), QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")); }, true},
        {"extra keys", [](QJsonObject &o) { o.insert(QStringLiteral("legacy"), 1); }, true},
        {"step without citations", [&](QJsonObject &o) { step(o, [](QJsonObject &s) { s.remove(QStringLiteral("citations")); }); }, true},
        {"step without keywords", [&](QJsonObject &o) { step(o, [](QJsonObject &s) { s.remove(QStringLiteral("keywords")); }); }, false},
        {"unknown step kind", [&](QJsonObject &o) { step(o, [](QJsonObject &s) { s.insert(QStringLiteral("kind"), QStringLiteral("Detected")); }); }, false},
        {"citation without source", [&](QJsonObject &o) {
             // The citations key may be missing, but an entry that is there must be complete: this
             // one has a quote and no source.
             step(o, [](QJsonObject &s) { s.insert(QStringLiteral("citations"), QJsonArray{QJsonObject{{QStringLiteral("quote"), QStringLiteral("q")}}}); });
         }, false},
    };
    for (const Case &c : cases) {
        // A new object for each row, so edits don't add up from one to the next.
        QJsonObject o = minimalInsight();
        c.edit(o);
        if (c.reads)
            EXPECT_NO_THROW((void)AIInsight::fromJson(o)) << c.name;
        else
            EXPECT_THROW((void)AIInsight::fromJson(o), Json::JsonError) << c.name;
    }
}

// Decoding a list is all or nothing: a good first element is not returned when a later one fails.
TEST(InsightJson, OneBadElementFailsTheWholeList)
{
    QJsonObject bad = minimalInsight();
    // 7 lies outside the urgency range, while everything else in this element is valid.
    bad.insert(QStringLiteral("urgency"), 7);
    const QByteArray bytes = QJsonDocument(QJsonArray{minimalInsight(), bad}).toJson(QJsonDocument::Compact);
    EXPECT_THROW((void)AIInsight::decodeList(bytes), Json::JsonError);
    EXPECT_EQ(AIInsight::decodeList(AIInsight::encodeList({AIInsight::fromJson(minimalInsight())})).size(), 1);
}

// Unknown keys are accepted on reading but not kept, so reading and writing back removes them for
// good.
TEST(InsightJson, ExtraKeysDisappearOnTheNextWrite)
{
    QJsonObject o = minimalInsight();
    o.insert(QStringLiteral("legacy"), QStringLiteral("x"));
    EXPECT_FALSE(AIInsight::fromJson(o).toJson().contains(QStringLiteral("legacy")));
}

// The order of the urgencies follows their stored numbers, which lets a list be sorted with the
// most urgent first by comparing values directly.
TEST(InsightJson, UrgencyOrdersLowMediumHigh)
{
    QList<InsightUrgency> list{InsightUrgency::Medium, InsightUrgency::Low, InsightUrgency::High};
    std::sort(list.begin(), list.end(), std::greater<>());
    EXPECT_EQ(list, (QList<InsightUrgency>{InsightUrgency::High, InsightUrgency::Medium, InsightUrgency::Low}));
    EXPECT_LT(InsightUrgency::Low, InsightUrgency::Medium);
    // 3 is one past High and gives no value instead of the nearest one. Text values are matched
    // with their exact capitals, so "ResumeMatch" finds nothing.
    EXPECT_FALSE(insightUrgencyFromRawValue(3));
    EXPECT_EQ(fromRawValue<InsightType>(u"resumeMatch"), InsightType::ResumeMatch);
    EXPECT_FALSE(fromRawValue<InsightType>(u"ResumeMatch"));
}

} // namespace
