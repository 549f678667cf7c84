// SPDX-License-Identifier: MIT
// JSON forms of the value types: round trips and strict reading.
#include "Utilities/Json.h"
#include "model/CalibrationProfile.h"
#include "model/DebriefResponse.h"
#include "model/InterviewPrepGuide.h"
#include "model/MatchResult.h"
#include "model/MeetingInfo.h"
#include "model/PipelineRecommendation.h"
#include "model/SchedulingContext.h"
#include "model/SchedulingSuggestion.h"

#include <gtest/gtest.h>

namespace {

// Each call builds a new object, so a test may edit its copy without affecting other cases.
QJsonObject parse(const char *json) { return Json::parseObject(QByteArray(json)); }

/// Applies each edit to a valid document and checks whether @p read still accepts it.
template<typename Read>
void checkReading(const char *valid, const std::vector<std::pair<const char *, std::function<void(QJsonObject &)>>> &failing, Read read)
{
    // The unedited document has to be accepted first, or a throw below could come from the
    // document instead of the edit.
    EXPECT_NO_THROW(read(parse(valid))) << valid;
    for (const auto &[name, edit] : failing) {
        // Parsing again for each case keeps edits from piling up, so a failure has exactly one
        // cause.
        QJsonObject o = parse(valid);
        edit(o);
        // An exception of an unrelated type also fails the check, and the case name tells which
        // edit was let through.
        EXPECT_THROW(read(o), Json::JsonError) << name;
    }
}

// Lifts an edit of one array element to an edit of the whole document, in the form checkReading
// takes. The array must already hold an object, because element 0 is the one edited.
template<typename Edit>
std::function<void(QJsonObject &)> inFirst(const char *arrayKey, Edit edit)
{
    // The key and the edit are captured by value because the returned function runs after this
    // call has ended.
    return [key = QString::fromLatin1(arrayKey), edit](QJsonObject &o) {
        QJsonArray array = o.value(key).toArray();
        QJsonObject first = array.first().toObject();
        edit(first);
        // Qt's JSON arrays and objects are values, so first is a copy. The change reaches the
        // document only by writing it into the array and then the array back under its key.
        array[0] = first;
        o.insert(key, array);
    };
}

// Removing an absent key does nothing. A misspelt key therefore leaves the document valid, and
// checkReading reports the missing throw.
std::function<void(QJsonObject &)> without(const char *key)
{
    return [k = QString::fromLatin1(key)](QJsonObject &o) { o.remove(k); };
}
// Inserting under an existing key replaces its value, which is how the cases swap in a wrong type
// or an unknown name.
std::function<void(QJsonObject &)> with(const char *key, QJsonValue v)
{
    return [k = QString::fromLatin1(key), v](QJsonObject &o) { o.insert(k, v); };
}

// Holds one null and one filled evidence, two empty arrays and an unknown key, so a single
// document covers the optional, empty and ignored forms.
const char *kMatch = R"({"overallScore":72,"skillMatches":[{"skill":"Go","found":true,"confidence":0.9,"evidence":null},
    {"skill":"SQL","found":false,"confidence":0.4,"evidence":"no mention"}],"skillGaps":[],"standoutFactors":[],
    "summary":"Solid.","recommendation":"good_match","extra":true})";

TEST(MatchResultJson, RoundTripAndStrictReading)
{
    const MatchResult r = MatchResult::fromJson(parse(kMatch));
    EXPECT_EQ(r.overallScore, 72);
    EXPECT_EQ(r.recommendation, MatchResult::Recommendation::GoodMatch);
    // A JSON null reads as an absent optional, not as an empty string.
    EXPECT_FALSE(r.skillMatches.first().evidence);
    EXPECT_EQ(r.skillMatches.first().id(), QStringLiteral("Go"));
    const QJsonObject back = r.toJson();
    // The source has seven keys. The unknown "extra" is dropped on reading, while the empty arrays
    // are still written, which leaves six.
    EXPECT_EQ(back.keys().size(), 6);
    // Absent evidence is left out when writing instead of being written as null. The read that
    // follows shows that a missing key is accepted too.
    EXPECT_FALSE(back.value(QStringLiteral("skillMatches")).toArray().first().toObject().contains(QStringLiteral("evidence")));
    EXPECT_EQ(MatchResult::fromJson(back).skillMatches.last().evidence, QStringLiteral("no mention"));

    // Bands must match the stored spelling exactly, required keys may not be missing even when
    // their list could be empty, and text is not converted to a number or a boolean.
    checkReading(kMatch,
                 {{"display name as band", with("recommendation", QStringLiteral("Good Match"))},
                  {"band in capitals", with("recommendation", QStringLiteral("GOOD_MATCH"))},
                  {"no standoutFactors", without("standoutFactors")},
                  {"score as text", with("overallScore", QStringLiteral("72"))},
                  {"found as text", inFirst("skillMatches", [](QJsonObject &m) { m.insert(QStringLiteral("found"), QStringLiteral("true")); })},
                  {"no confidence", inFirst("skillMatches", [](QJsonObject &m) { m.remove(QStringLiteral("confidence")); })}},
                 [](const QJsonObject &o) { return MatchResult::fromJson(o); });

    QJsonObject mismatched = parse(kMatch);
    mismatched.insert(QStringLiteral("overallScore"), 91);
    mismatched.insert(QStringLiteral("recommendation"), QStringLiteral("partial_match"));
    EXPECT_EQ(MatchResult::fromJson(mismatched).recommendation, MatchResult::Recommendation::PartialMatch) << "no band is recomputed";
    // Display names are separate from both the enumerator and the stored value: WeakMatch shows as
    // "Light match", with a small m, so they cannot be used for reading.
    EXPECT_EQ(displayName(MatchResult::Recommendation::WeakMatch), QStringLiteral("Light match"));
    EXPECT_EQ(displayName(MatchResult::Recommendation::StrongMatch), QStringLiteral("Strong Match"));
}

// The null followUp and the free-form source are deliberate inputs: the first must read as absent,
// the second must be kept word for word.
const char *kGuide = R"({"questions":[{"category":"probing","question":"Why?","rationale":"Depth","followUp":null}],
    "focusAreas":[{"skill":"Go","reason":"core","suggestedApproach":"pair"}],
    "redFlags":[{"description":"Gap","source":"Something else","suggestedProbe":"Ask"}],
    "predictedWeakAreas":["SQL"],"summary":"Prepare."})";

TEST(PrepGuideJson, RoundTripAndStrictReading)
{
    const InterviewPrepGuide g = InterviewPrepGuide::fromJson(parse(kGuide));
    EXPECT_EQ(g.questions.first().category, QuestionCategory::Probing);
    EXPECT_FALSE(g.questions.first().followUp);
    EXPECT_EQ(g.redFlags.first().source, QStringLiteral("Something else"));
    EXPECT_FALSE(g.toJson().value(QStringLiteral("questions")).toArray().first().toObject().contains(QStringLiteral("followUp")));
    // Empty lists are valid and are written back as empty arrays, so all five keys remain. Leaving
    // a list out is a different matter, as the predictedWeakAreas case shows.
    const InterviewPrepGuide empty = InterviewPrepGuide::fromJson(parse(R"({"questions":[],"focusAreas":[],"redFlags":[],"predictedWeakAreas":[],"summary":"s"})"));
    EXPECT_EQ(empty.toJson().keys().size(), 5);

    // The category cases fail on the capital letter, since kGuide itself reads with "probing". The
    // last two cases show that keys inside nested objects are required as well.
    checkReading(kGuide,
                 {{"display name as category", inFirst("questions", [](QJsonObject &q) { q.insert(QStringLiteral("category"), QStringLiteral("Behavioral")); })},
                  {"category in capitals", inFirst("questions", [](QJsonObject &q) { q.insert(QStringLiteral("category"), QStringLiteral("Probing")); })},
                  {"no predictedWeakAreas", without("predictedWeakAreas")},
                  {"focus area without approach", inFirst("focusAreas", [](QJsonObject &f) { f.remove(QStringLiteral("suggestedApproach")); })},
                  {"red flag without probe", inFirst("redFlags", [](QJsonObject &f) { f.remove(QStringLiteral("suggestedProbe")); })}},
                 [](const QJsonObject &o) { return InterviewPrepGuide::fromJson(o); });
    // List equality compares position by position, so reordering the categories fails here as
    // surely as adding or removing one.
    EXPECT_EQ(allCases<QuestionCategory>(), (QList<QuestionCategory>{QuestionCategory::Technical, QuestionCategory::Behavioral,
                                                                     QuestionCategory::Probing, QuestionCategory::CulturalFit}));
    EXPECT_EQ(displayName(QuestionCategory::Probing), QStringLiteral("Deep-dive"));
}

// The citation has no endTimeMs, and its start is a whole number, which matters for the id built
// from it.
const char *kDebrief = R"({"answer":"They led it.","confidence":"not_found","citations":[
    {"speakerId":"microphone","quote":"I led","startTimeMs":14000,"relevance":"claim"}]})";

TEST(DebriefJson, RoundTripIdentityAndStrictReading)
{
    const DebriefResponse r = DebriefResponse::fromJson(parse(kDebrief));
    // Confidence stays a plain string here, unlike the match band, which is read into an
    // enumeration.
    EXPECT_EQ(r.confidence, QStringLiteral("not_found"));
    ASSERT_EQ(r.citations.size(), 1);
    EXPECT_FALSE(r.citations.first().endTimeMs);
    // The id joins the speaker and the start time, and a whole number still gets one decimal:
    // 14000 becomes "14000.0".
    EXPECT_EQ(r.citations.first().id(), QStringLiteral("microphone-14000.0"));
    // Fixes the number format inside the id. Fractions keep their digits, whole values end in
    // ".0", and large ones are written out in full, so 1e16 gives seventeen digits and no
    // exponent. Any change in formatting would change the ids.
    for (const auto &[startMs, id] : std::initializer_list<std::pair<double, const char *>>{
             {1500.25, "system-1500.25"}, {5000, "system-5000.0"}, {5000.5, "system-5000.5"}, {100000, "system-100000.0"},
             {1234567.5, "system-1234567.5"}, {1e16, "system-10000000000000000.0"}, {0, "system-0.0"}})
        EXPECT_EQ((DebriefCitation{QStringLiteral("system"), {}, startMs, {}, {}}).id(), QString::fromLatin1(id)) << startMs;
    EXPECT_FALSE(r.toJson().value(QStringLiteral("citations")).toArray().first().toObject().contains(QStringLiteral("endTimeMs")));
    // An empty citations array is accepted, while the first failing case below shows that the key
    // itself must be present.
    EXPECT_TRUE(DebriefResponse::fromJson(parse(R"({"answer":"a","citations":[],"confidence":"low"})")).citations.isEmpty());

    checkReading(kDebrief,
                 {{"no citations key", without("citations")},
                  {"citation without relevance", inFirst("citations", [](QJsonObject &c) { c.remove(QStringLiteral("relevance")); })},
                  {"start as text", inFirst("citations", [](QJsonObject &c) { c.insert(QStringLiteral("startTimeMs"), QStringLiteral("14000")); })}},
                 [](const QJsonObject &o) { return DebriefResponse::fromJson(o); });
}

TEST(CalibrationJson, RoundTripAndEveryKeyRequired)
{
    // The time is a number with a fraction, and the weights are an object keyed by skill name, not
    // an array.
    const char *valid = R"({"skillWeights":{"Go":{"value":1.5,"offeredWith":2,"rejectedWith":0}},"decisionCount":2,
        "offeredCount":2,"rejectedCount":0,"computedAt":789000000.5})";
    const CalibrationProfile p = CalibrationProfile::fromJson(parse(valid));
    EXPECT_DOUBLE_EQ(p.skillWeights.value(QStringLiteral("Go")).value, 1.5);
    const CalibrationProfile back = CalibrationProfile::fromJson(p.toJson());
    // Both sides come from reading, so this shows that toJson and fromJson agree with each other;
    // it does not pin down which moment the number means.
    EXPECT_EQ(back.computedAt, p.computedAt);
    EXPECT_EQ(back.offeredCount, 2);
    checkReading(valid,
                 {{"no computedAt", without("computedAt")},
                  {"count as text", with("decisionCount", QStringLiteral("2"))},
                  {"weight without rejectedWith", [](QJsonObject &o) {
                       // inFirst works on arrays, so this case replaces the whole skillWeights
                       // object with one whose only weight lacks rejectedWith.
                       o.insert(QStringLiteral("skillWeights"), parse(R"({"Go":{"value":1,"offeredWith":1}})"));
                   }}},
                 [](const QJsonObject &o) { return CalibrationProfile::fromJson(o); });
}

TEST(SchedulingJson, SuggestionAndContext)
{
    SchedulingSuggestion s;
    s.date = QDateTime(QDate(2026, 4, 1), QTime(14, 30), Qt::UTC);
    s.confidence = 0.8;
    s.reasons = {QStringLiteral("No calendar conflict")};
    QJsonObject json = s.toJson();
    // An unset label is left out of the JSON, in contrast to the candidate time zone further down,
    // which is written as null.
    EXPECT_FALSE(json.contains(QStringLiteral("urgencyLabel")));
    // Comparing the id with its own upper-case form checks the letter case without knowing the
    // random value. The length of 36 is a UUID's 32 hex digits and 4 hyphens, with no braces.
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), json.value(QStringLiteral("id")).toString().toUpper());
    EXPECT_EQ(json.value(QStringLiteral("id")).toString().size(), 36);
    // Added before either read, so the successful one also proves that unknown keys are ignored.
    json.insert(QStringLiteral("notAField"), 1);
    // The date is removed from a copy because json has to stay complete for the read that must
    // succeed.
    QJsonObject noDate = json;
    noDate.remove(QStringLiteral("date"));
    EXPECT_THROW((void)SchedulingSuggestion::fromJson(noDate), Json::JsonError);
    const SchedulingSuggestion back = SchedulingSuggestion::fromJson(json);
    EXPECT_EQ(back.id, s.id);
    EXPECT_EQ(back.date, s.date);
    EXPECT_FALSE(back.urgencyLabel);
    // Each default-constructed suggestion draws its own id, while reading JSON keeps the stored
    // one, as checked above.
    EXPECT_NE(SchedulingSuggestion{}.id, SchedulingSuggestion{}.id);

    SchedulingContext c;
    c.recruiterTimezone = QTimeZone("Europe/Berlin");
    const QJsonObject cj = c.toJson();
    // QJsonObject gives an undefined value for a missing key, and isNull is false for that, so the
    // key must be present and hold null.
    EXPECT_TRUE(cj.value(QStringLiteral("candidateTimezoneId")).isNull());
    // The default range is 9 to 17. It is stored as two separate keys, and no combined key may
    // appear.
    EXPECT_EQ(cj.value(QStringLiteral("preferredHourRangeLower")).toInt(), 9);
    EXPECT_EQ(cj.value(QStringLiteral("preferredHourRangeUpper")).toInt(), 17);
    EXPECT_FALSE(cj.contains(QStringLiteral("preferredHourRange")));
    const SchedulingContext cb = SchedulingContext::fromJson(cj);
    EXPECT_FALSE(cb.candidateTimezone);
    EXPECT_EQ(cb.recruiterTimezone.id(), QByteArray("Europe/Berlin"));
    EXPECT_EQ(cb.preferredHourRange, c.preferredHourRange);

    // Unknown zone names are not an error. The recruiter's zone is required and falls back to the
    // system zone, while the candidate's is optional and becomes absent.
    QJsonObject unknown = cj;
    unknown.insert(QStringLiteral("recruiterTimezoneId"), QStringLiteral("Mars/Olympus"));
    unknown.insert(QStringLiteral("candidateTimezoneId"), QStringLiteral("Nowhere/Else"));
    const SchedulingContext fallback = SchedulingContext::fromJson(unknown);
    EXPECT_EQ(fallback.recruiterTimezone, QTimeZone::systemTimeZone());
    EXPECT_FALSE(fallback.candidateTimezone);
    // Only the lower bound changes, so the range runs from 18 to 17. A reversed range is refused,
    // not swapped.
    QJsonObject reversed = cj;
    reversed.insert(QStringLiteral("preferredHourRangeLower"), 18);
    EXPECT_THROW((void)SchedulingContext::fromJson(reversed), Json::JsonError);
    QJsonObject missing = cj;
    missing.remove(QStringLiteral("urgencyScore"));
    EXPECT_THROW((void)SchedulingContext::fromJson(missing), Json::JsonError);
}

TEST(MeetingJson, RoundTripAndStrictReading)
{
    // The time includes 6 milliseconds, so the comparison with m.detectedAt fails if writing or
    // reading rounds to whole seconds.
    const MeetingInfo m{MeetingPlatform::Teams, 3, ConnectionQuality::Fair, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC),
                        {QStringLiteral("Ada"), QStringLiteral("Grace")}};
    const MeetingInfo back = MeetingInfo::fromJson(m.toJson());
    EXPECT_EQ(back.platform, MeetingPlatform::Teams);
    EXPECT_EQ(back.participantCount, 3);
    EXPECT_EQ(back.connectionQuality, ConnectionQuality::Fair);
    EXPECT_EQ(back.detectedAt, m.detectedAt);
    EXPECT_EQ(back.participants, m.participants);
    QJsonObject extra = m.toJson();
    extra.insert(QStringLiteral("notAField"), QStringLiteral("ignored"));
    EXPECT_NO_THROW((void)MeetingInfo::fromJson(extra));
    // bad is rebuilt from m before each change, so every expected throw has a single cause.
    QJsonObject bad = m.toJson();
    bad.insert(QStringLiteral("participantCount"), QStringLiteral("3"));
    EXPECT_THROW((void)MeetingInfo::fromJson(bad), Json::JsonError);
    bad = m.toJson();
    // An unrecognised platform name is an error when reading JSON; it is not mapped to
    // MeetingPlatform::Unknown.
    bad.insert(QStringLiteral("platform"), QStringLiteral("webex"));
    EXPECT_THROW((void)MeetingInfo::fromJson(bad), Json::JsonError);
    bad = m.toJson();
    bad.remove(QStringLiteral("participants"));
    EXPECT_THROW((void)MeetingInfo::fromJson(bad), Json::JsonError);
    // Raw value lookup reports a miss as an empty optional and is case-sensitive, so the capital Z
    // finds nothing.
    EXPECT_FALSE(fromRawValue<MeetingPlatform>(u"Zoom"));
    EXPECT_EQ(allCases<MeetingPlatform>().last(), MeetingPlatform::Unknown);
    EXPECT_EQ(displayName(ConnectionQuality::Fair), QStringLiteral("Fair"));
}

TEST(PipelineRecommendationTypes, LabelsOrderAndRawValues)
{
    // These two labels are put together from a verb and the display name of the status or intent
    // they carry; the next two are fixed phrases.
    EXPECT_EQ(SuggestedAction::moveToStatus(PipelineStatus::Screening).label(), QStringLiteral("Move to Screening"));
    EXPECT_EQ(SuggestedAction::sendEmail(EmailIntent::FollowUp).label(), QStringLiteral("Send Follow-up"));
    EXPECT_EQ(SuggestedAction::scheduleInterview().label(), QStringLiteral("Schedule Interview"));
    EXPECT_EQ(SuggestedAction::openCandidate().label(), QStringLiteral("View Candidate"));
    // The list starts in neither rising nor falling order, so the sort has to rely on High
    // comparing greater than Medium, and Medium greater than Low.
    QList<RecommendationUrgency> urgencies{RecommendationUrgency::Medium, RecommendationUrgency::High, RecommendationUrgency::Low};
    std::sort(urgencies.begin(), urgencies.end(), std::greater<>());
    EXPECT_EQ(urgencies, (QList<RecommendationUrgency>{RecommendationUrgency::High, RecommendationUrgency::Medium, RecommendationUrgency::Low}));
    // Numbers on either side of the valid range give an empty optional instead of being cast to an
    // urgency that does not exist.
    EXPECT_FALSE(recommendationUrgencyFromRawValue(3));
    EXPECT_FALSE(recommendationUrgencyFromRawValue(-1));
    EXPECT_FALSE(fromRawValue<RecommendationType>(u"StaleCandidate"));
    EXPECT_EQ(fromRawValue<RecommendationType>(u"staleCandidate"), RecommendationType::StaleCandidate);
    EXPECT_NE(PipelineRecommendation{}.id, PipelineRecommendation{}.id);
    // The title shown for a rejection does not reveal the intent's name, so it must not be derived
    // from the enumerator.
    EXPECT_EQ(title(EmailIntent::Rejection), QStringLiteral("Application Update"));
}

} // namespace
