// SPDX-License-Identifier: MIT
// Runs the local engines (pipeline recommendations, scheduling habits, urgency, the
// candidate's hours, slot suggestions) on cases written as JSON and prints their results as
// JSON, so that another implementation's answers to the same cases can be compared with a
// plain diff. Identifiers made afresh on every run are left out; instants are written in UTC.
//
//   velq_engine_cases cases.json > results.json      (or the cases on standard input)
//
// {"cases": [
//   {"name": "…", "engine": "recommendations", "now": "2026-03-31T10:00:00Z", "zone": "Europe/Berlin",
//    "candidates": [{"name": "Ann", "email": "ann@example.com", "status": "new", "matchScore": 90,
//                    "updatedAt": "…", "hasInterviews": false, "latestFit": "goodFit"}]},
//   {"name": "…", "engine": "buildContext", "times": ["…"], "recruiterZone": "…", "userZone": "…"},
//   {"name": "…", "engine": "urgencyScore", "now": "…", "zone": "…",
//    "posting": {"createdAt": "…", "activeCandidates": 2},
//    "candidate": {"matchScore": 90, "status": "screening", "hasInterviews": false}},
//   {"name": "…", "engine": "candidateAdjustedHourRange", "now": "…", "hourRange": [9, 17],
//    "recruiterZone": "…", "candidateZone": "…"},
//   {"name": "…", "engine": "suggestSlots", "now": "…", "preferredDays": [2], "hourRange": [9, 17],
//    "urgency": 0.7, "recruiterZone": "…", "candidateZone": null,
//    "busyIntervals": [["…", "…"]], "durationMinutes": 60}]}
//
// "posting", "candidate", "candidateZone", "email", "matchScore" and "latestFit" may be null or
// left out. A case that cannot be read gets {"name", "error"} and the others still run.
#include "ai/PipelineRecommendations.h"
#include "ai/SmartSchedulingService.h"
#include "Utilities/Json.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Each case passes through run, which picks a function by the text in "engine"; that function
// reads its fields with the Json helpers, calls one engine function and turns the answer back into
// JSON. A field that fails a check throws Json::JsonError from however deep the reading is, and
// run turns it into that case's error entry. The current time and the time zones come from the
// case, so the functions here never ask the machine for them. main handles the input and output
// and builds a single document from the entries, in the order of the cases.
QDateTime instant(const QJsonValue &value, const QString &what)
{
    // The text needs a Z or an offset such as +02:00: Qt reads a time without one as local time,
    // and the answer would then depend on the machine's zone. Fractions of a second are accepted.
    const QDateTime at = QDateTime::fromString(Json::toString(value, what), Qt::ISODateWithMs);
    if (!at.isValid())
        throw Json::JsonError(what + QStringLiteral(": not an ISO 8601 time"));
    return at;
}

// Puts the key in quotes as the label for the error, so a bad value under createdAt reads:
// "createdAt": not an ISO 8601 time.
QDateTime instant(const QJsonObject &o, const QString &key)
{
    return instant(o.value(key), QLatin1Char('"') + key + QLatin1Char('"'));
}

QTimeZone zone(const QJsonObject &o, const QString &key)
{
    // QTimeZone doesn't throw on an unknown identifier but becomes an invalid zone, so it has to
    // be checked before an engine calculates with it.
    const QTimeZone z(Json::readString(o, key).toUtf8());
    if (!z.isValid())
        throw Json::JsonError(QStringLiteral("\"%1\": unknown time zone").arg(key));
    return z;
}

std::optional<QTimeZone> optionalZone(const QJsonObject &o, const QString &key)
{
    // This read only tells whether a zone was given; zone then reads the same key again and checks
    // it. A misspelled zone is therefore still an error and doesn't pass as an absent one.
    if (!Json::readOptionalString(o, key))
        return std::nullopt;
    return zone(o, key);
}

QString utc(const QDateTime &at)
{
    // Converting first makes equal instants print alike whatever their offset: 12:00:00+02:00
    // comes out as 10:00:00Z. Qt::ISODate writes whole seconds, so milliseconds don't show in the
    // results.
    return at.toUTC().toString(Qt::ISODate);
}

SmartSchedulingService::HourRange hourRange(const QJsonObject &o)
{
    const QJsonArray range = Json::readArray(o, QStringLiteral("hourRange"));
    if (range.size() != 2)
        throw Json::JsonError(QStringLiteral("\"hourRange\": two hours expected"));
    const int lower = int(Json::toInt(range.at(0), QStringLiteral("hourRange")));
    const int upper = int(Json::toInt(range.at(1), QStringLiteral("hourRange")));
    // Only the order of the two ends is compared: [9, 17] and [9, 9] pass, [17, 9] doesn't.
    if (upper < lower)
        throw Json::JsonError(QStringLiteral("\"hourRange\": runs backwards"));
    return {lower, upper};
}

// An absent number is written as an explicit null, so the key stays in the output and every
// recommendation has the same set of lines to compare.
QJsonValue optionalNumber(const std::optional<qint64> &n)
{
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

QJsonObject action(const SuggestedAction &a)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a kind is added. Only moveToStatus and sendEmail carry a second field; a value
    // outside the listed kinds would give an empty object.
    switch (a.kind) {
    case SuggestedAction::Kind::MoveToStatus:
        return {{QStringLiteral("kind"), QStringLiteral("moveToStatus")}, {QStringLiteral("status"), rawValue(a.status)}};
    case SuggestedAction::Kind::SendEmail:
        return {{QStringLiteral("kind"), QStringLiteral("sendEmail")}, {QStringLiteral("intent"), rawValue(a.intent)}};
    case SuggestedAction::Kind::ScheduleInterview: return {{QStringLiteral("kind"), QStringLiteral("scheduleInterview")}};
    case SuggestedAction::Kind::OpenCandidate: return {{QStringLiteral("kind"), QStringLiteral("openCandidate")}};
    }
    return {};
}

QJsonValue recommendations(const QJsonObject &c)
{
    QList<PipelineRecommendations::CandidateFacts> candidates;
    for (const QJsonValue &v : Json::readArray(c, QStringLiteral("candidates"))) {
        const QJsonObject o = Json::toObject(v, QStringLiteral("candidate"));
        PipelineRecommendations::CandidateFacts f;
        // The size is taken before the append, so candidates are numbered 1, 2, 3 in input order.
        // The number comes back as "candidate" in the output and tells apart two candidates with
        // the same name.
        f.id.rowId = candidates.size() + 1;
        f.name = Json::readString(o, QStringLiteral("name"));
        f.email = Json::readOptionalString(o, QStringLiteral("email"));
        f.status = readEnum<PipelineStatus>(o, QStringLiteral("status"));
        f.matchScore = Json::readOptionalInt(o, QStringLiteral("matchScore"));
        f.updatedAt = instant(o, QStringLiteral("updatedAt"));
        // A candidate without this field counts as one with no interviews.
        f.hasInterviews = Json::readOptionalBool(o, QStringLiteral("hasInterviews")).value_or(false);
        f.latestFit = readOptionalEnum<FitLevel>(o, QStringLiteral("latestFit"));
        candidates.append(f);
    }
    QJsonArray out;
    for (const PipelineRecommendation &r :
         PipelineRecommendations::generate(candidates, instant(c, QStringLiteral("now")), zone(c, QStringLiteral("zone")))) {
        // The entries keep the order the engine returned them in, so a different ranking shows up
        // as a difference too. QJsonObject sorts its keys, so the order of the fields here has no
        // effect on the output. Urgency is written as the number behind the enum, while type and
        // status use their raw values; a missing secondary action becomes null.
        out.append(QJsonObject{
            {QStringLiteral("candidate"), r.candidateID.rowId},
            {QStringLiteral("candidateName"), r.candidateName},
            {QStringLiteral("type"), rawValue(r.type)},
            {QStringLiteral("urgency"), int(r.urgency)},
            {QStringLiteral("title"), r.title},
            {QStringLiteral("reason"), r.reason},
            {QStringLiteral("suggestedAction"), action(r.suggestedAction)},
            {QStringLiteral("secondaryAction"), r.secondaryAction ? QJsonValue(action(*r.secondaryAction)) : QJsonValue()},
            {QStringLiteral("daysSinceLastUpdate"), r.daysSinceLastUpdate},
            {QStringLiteral("matchScore"), optionalNumber(r.matchScore ? std::optional<qint64>(*r.matchScore) : std::nullopt)},
            {QStringLiteral("candidateStatus"), rawValue(r.candidateStatus)},
        });
    }
    return out;
}

// The times are passed on in the order given, and the engine's own toJson decides the form of the
// result, so a change to that form shows in the output without an edit here.
QJsonValue context(const QJsonObject &c)
{
    QList<QDateTime> times;
    for (const QJsonValue &v : Json::readArray(c, QStringLiteral("times")))
        times.append(instant(v, QStringLiteral("\"times\"")));
    return SmartSchedulingService::buildContext(times, zone(c, QStringLiteral("recruiterZone")),
                                                zone(c, QStringLiteral("userZone")))
        .toJson();
}

QJsonValue urgency(const QJsonObject &c)
{
    // An absent posting or candidate reaches the engine as an empty optional, not as one filled
    // with defaults. Once the object is given, its creation time, active count and status go
    // through the readers for required values; only matchScore and hasInterviews are read as
    // optional.
    std::optional<SmartSchedulingService::UrgencyPosting> posting;
    if (const auto p = Json::readOptionalObject(c, QStringLiteral("posting")))
        posting = SmartSchedulingService::UrgencyPosting{instant(*p, QStringLiteral("createdAt")),
                                                         Json::readInt(*p, QStringLiteral("activeCandidates"))};
    std::optional<SmartSchedulingService::UrgencyCandidate> candidate;
    if (const auto o = Json::readOptionalObject(c, QStringLiteral("candidate")))
        candidate = SmartSchedulingService::UrgencyCandidate{
            Json::readOptionalInt(*o, QStringLiteral("matchScore")), readEnum<PipelineStatus>(*o, QStringLiteral("status")),
            Json::readOptionalBool(*o, QStringLiteral("hasInterviews")).value_or(false)};
    return SmartSchedulingService::urgencyScore(posting, candidate, instant(c, QStringLiteral("now")),
                                                zone(c, QStringLiteral("zone")));
}

// The hour difference between two zones depends on the date: Berlin and New York are usually six
// hours apart, but five for part of March. That is why "now" belongs to the input of this case.
// The recruiter's zone is required, the candidate's may be absent.
QJsonValue adjustedRange(const QJsonObject &c)
{
    const auto range = SmartSchedulingService::candidateAdjustedHourRange(
        hourRange(c), zone(c, QStringLiteral("recruiterZone")), optionalZone(c, QStringLiteral("candidateZone")),
        instant(c, QStringLiteral("now")));
    return QJsonObject{{QStringLiteral("lower"), range.lower}, {QStringLiteral("upper"), range.upper}};
}

QJsonValue slots(const QJsonObject &c)
{
    QList<int> days;
    for (const QJsonValue &v : Json::readArray(c, QStringLiteral("preferredDays")))
        days.append(int(Json::toInt(v, QStringLiteral("\"preferredDays\""))));
    QList<SmartSchedulingService::BusyInterval> busy;
    // No list means no busy time. value_or returns the array by value, which keeps it alive for
    // the whole loop.
    for (const QJsonValue &v : Json::readOptionalArray(c, QStringLiteral("busyIntervals")).value_or(QJsonArray())) {
        // toArray gives an empty array for a value of another type, so nothing is lost by calling
        // it before the check. The size must be tested before at(0) and at(1), which need existing
        // elements.
        const QJsonArray pair = v.toArray();
        if (!v.isArray() || pair.size() != 2)
            throw Json::JsonError(QStringLiteral("\"busyIntervals\": a start and an end expected"));
        busy.append({instant(pair.at(0), QStringLiteral("\"busyIntervals\"")),
                      instant(pair.at(1), QStringLiteral("\"busyIntervals\""))});
    }
    const auto suggestions = SmartSchedulingService::suggestSlots(
        days, hourRange(c), Json::readDouble(c, QStringLiteral("urgency")), zone(c, QStringLiteral("recruiterZone")),
        optionalZone(c, QStringLiteral("candidateZone")), busy, int(Json::readInt(c, QStringLiteral("durationMinutes"))),
        instant(c, QStringLiteral("now")));
    QJsonArray out;
    for (const SchedulingSuggestion &s : suggestions) {
        QJsonObject o{{QStringLiteral("date"), utc(s.date)},
                      {QStringLiteral("confidence"), s.confidence},
                      {QStringLiteral("reasons"), QJsonArray::fromStringList(s.reasons)}};
        // The key is left out when there is no label, unlike the absent values in a
        // recommendation, which are written as null. Another implementation has to follow both
        // habits to give an equal text.
        if (s.urgencyLabel)
            o.insert(QStringLiteral("urgencyLabel"), *s.urgencyLabel);
        out.append(o);
    }
    return out;
}

QJsonObject run(const QJsonValue &value)
{
    // A value that isn't an object becomes an empty object here. A missing name is an undefined
    // value, which QJsonObject doesn't store, so such an entry simply has no "name".
    const QJsonObject c = value.toObject();
    QJsonObject result{{QStringLiteral("name"), c.value(QStringLiteral("name"))}};
    try {
        const QString engine = Json::readString(c, QStringLiteral("engine"));
        QJsonValue answer;
        if (engine == QLatin1String("recommendations"))
            answer = recommendations(c);
        else if (engine == QLatin1String("buildContext"))
            answer = context(c);
        else if (engine == QLatin1String("urgencyScore"))
            answer = urgency(c);
        else if (engine == QLatin1String("candidateAdjustedHourRange"))
            answer = adjustedRange(c);
        else if (engine == QLatin1String("suggestSlots"))
            answer = slots(c);
        else
            throw Json::JsonError(QStringLiteral("unknown engine \"%1\"").arg(engine));
        // Reached only after the engine function has returned, so an entry holds either a result
        // or an error, never both. Exceptions other than Json::JsonError are not caught here and
        // would end the whole run.
        result.insert(QStringLiteral("result"), answer);
    } catch (const Json::JsonError &e) {
        result.insert(QStringLiteral("error"), e.message());
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile input;
    // The comma operator sets the file name first and then yields the result of open. Without an
    // argument the same QFile wraps standard input, so the reading below is the same for both.
    const bool opened = argc > 1 ? (input.setFileName(QString::fromLocal8Bit(argv[1])), input.open(QIODevice::ReadOnly))
                                 : input.open(stdin, QIODevice::ReadOnly);
    if (!opened) {
        std::fprintf(stderr, "cannot read the cases\n");
        return 2;
    }
    QJsonArray cases;
    try {
        cases = Json::readArray(Json::parseObject(input.readAll()), QStringLiteral("cases"));
    } catch (const Json::JsonError &e) {
        // Text that can't be parsed, or has no usable "cases" list, stops the program before
        // anything goes to standard output. This differs from a single bad case, which only costs
        // its own entry.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    QJsonArray results;
    for (const QJsonValue &c : cases)
        results.append(run(c));
    // The indented form puts each value on its own line, so a diff points at the single field that
    // differs.
    const QByteArray out = QJsonDocument(QJsonObject{{QStringLiteral("results"), results}}).toJson(QJsonDocument::Indented);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // Zero also when some cases ended in an error; a caller has to look for "error" in the entries
    // to notice those.
    return 0;
}
