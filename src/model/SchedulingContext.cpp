// SPDX-License-Identifier: MIT
#include "model/SchedulingContext.h"

#include "Utilities/Json.h"

// Converts a scheduling context to JSON and back. The hour range becomes two separate keys and the
// time zones travel as their ids, which fromJson() looks up again on the reading machine. Bad hour
// bounds stop the read, while an unknown zone only falls back.
QJsonObject SchedulingContext::toJson() const
{
    QJsonArray days;
    for (int d : preferredDays)
        days.append(d);
    return {{QStringLiteral("preferredDays"), days},
            {QStringLiteral("preferredHourRangeLower"), preferredHourRange.lower},
            {QStringLiteral("preferredHourRangeUpper"), preferredHourRange.upper},
            {QStringLiteral("avgInterviewsPerWeek"), avgInterviewsPerWeek},
            {QStringLiteral("recruiterTimezoneId"), QString::fromUtf8(recruiterTimezone.id())},
            {QStringLiteral("candidateTimezoneId"),
             candidateTimezone ? QJsonValue(QString::fromUtf8(candidateTimezone->id())) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("urgencyScore"), urgencyScore}};
}

SchedulingContext SchedulingContext::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("scheduling context"));
    SchedulingContext c;
    // A new context starts with the default days 2 to 6; without this, a stored [3] would read as
    // 2, 3, 4, 5, 6, 3.
    c.preferredDays.clear();
    for (const QJsonValue &d : Json::readArray(o, QStringLiteral("preferredDays")))
        c.preferredDays.append(static_cast<int>(Json::toInt(d, QStringLiteral("preferredDays"))));
    const qint64 lower = Json::readInt(o, QStringLiteral("preferredHourRangeLower"));
    const qint64 upper = Json::readInt(o, QStringLiteral("preferredHourRangeUpper"));
    // Equal bounds pass, so 9 to 9 is accepted while 17 to 9 throws.
    if (lower > upper)
        throw Json::JsonError(QStringLiteral("preferred hours run backwards (%1 to %2)").arg(lower).arg(upper));
    c.preferredHourRange = {static_cast<int>(lower), static_cast<int>(upper)};
    c.avgInterviewsPerWeek = Json::readDouble(o, QStringLiteral("avgInterviewsPerWeek"));
    const QTimeZone recruiter(Json::readString(o, QStringLiteral("recruiterTimezoneId")).toUtf8());
    // After this fallback the original id is gone: writing the context again stores the machine's
    // zone.
    c.recruiterTimezone = recruiter.isValid() ? recruiter : QTimeZone::systemTimeZone();
    if (const auto id = Json::readOptionalString(o, QStringLiteral("candidateTimezoneId"))) {
        const QTimeZone candidate(id->toUtf8());
        // An id unknown here leaves the zone empty, and the next toJson() writes null.
        if (candidate.isValid())
            c.candidateTimezone = candidate;
    }
    c.urgencyScore = Json::readDouble(o, QStringLiteral("urgencyScore"));
    return c;
}
