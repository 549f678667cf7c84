// SPDX-License-Identifier: MIT
#include "model/InterviewPrepGuide.h"

#include "Utilities/Json.h"

namespace {

// Converts a prep guide to JSON and back. Questions, focus areas and red flags are lists of
// objects, so writing calls each item's toJson() in list order through one template, and reading
// hands each type's fromJson to Json::decodeArray. The predicted weak areas are plain strings and
// skip that step.
template<typename T>
QJsonArray arrayOf(const QList<T> &list)
{
    QJsonArray out;
    for (const T &item : list)
        out.append(item.toJson());
    return out;
}

} // namespace

QJsonObject InterviewPrepGuide::toJson() const
{
    // All five keys are written even when their values are empty, because fromJson requires each
    // of them.
    return {{QStringLiteral("questions"), arrayOf(questions)},
            {QStringLiteral("focusAreas"), arrayOf(focusAreas)},
            {QStringLiteral("redFlags"), arrayOf(redFlags)},
            {QStringLiteral("predictedWeakAreas"), Json::stringArray(predictedWeakAreas)},
            {QStringLiteral("summary"), summary}};
}

InterviewPrepGuide InterviewPrepGuide::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("prep guide"));
    InterviewPrepGuide g;
    // An error thrown by a nested item leaves fromJson at once, so the caller gets no guide
    // instead of a partly filled one.
    g.questions = Json::decodeArray<PrepQuestion>(Json::readArray(o, QStringLiteral("questions")), &PrepQuestion::fromJson);
    g.focusAreas = Json::decodeArray<FocusArea>(Json::readArray(o, QStringLiteral("focusAreas")), &FocusArea::fromJson);
    g.redFlags = Json::decodeArray<RedFlag>(Json::readArray(o, QStringLiteral("redFlags")), &RedFlag::fromJson);
    g.predictedWeakAreas = Json::readStringArray(o, QStringLiteral("predictedWeakAreas"));
    g.summary = Json::readString(o, QStringLiteral("summary"));
    return g;
}
