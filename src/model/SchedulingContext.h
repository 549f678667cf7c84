// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QList>
#include <QTimeZone>

#include <optional>

/// @brief What slot suggestion knows of the recruiter's habits and the candidate.
struct SchedulingContext
{
    /// A closed range of hours of the day; lower never above upper.
    struct HourRange
    {
        int lower = 9;
        int upper = 17;
        friend bool operator==(const HourRange &, const HourRange &) = default;
    };

    QList<int> preferredDays{2, 3, 4, 5, 6}; ///< 1 Sunday … 7 Saturday
    HourRange preferredHourRange;
    double avgInterviewsPerWeek = 0;
    QTimeZone recruiterTimezone = QTimeZone::systemTimeZone();
    std::optional<QTimeZone> candidateTimezone;
    double urgencyScore = 0;

    /// Always writes "candidateTimezoneId", as null when there is no candidate zone.
    [[nodiscard]] QJsonObject toJson() const;
    /// An unknown recruiter zone reads as the machine's; an unknown candidate zone as none;
    /// reversed hour bounds fail. @throws Json::JsonError.
    [[nodiscard]] static SchedulingContext fromJson(const QJsonValue &value);
};
