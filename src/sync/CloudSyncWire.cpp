// SPDX-License-Identifier: MIT
#include "sync/CloudSyncWire.h"

#include "Utilities/Json.h"

namespace {
// Converts the sync's three wire structs to and from JSON objects. Each fromJson() first passes
// its value through this helper, which requires an object, and then reads the members by name;
// each toJson() writes the same names, so a renamed key must change on both sides. Required
// members go through the plain readers, and only appVersion of the envelope and conflictReason of
// the push result may be absent.
QJsonObject objectOf(const QJsonValue &value) { return Json::toObject(value, QStringLiteral("\"value\"")); }
} // namespace

CloudSyncPullEnvelope CloudSyncPullEnvelope::fromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOf(value);
    CloudSyncPullEnvelope e;
    e.payloadJson = Json::readString(o, QStringLiteral("payloadJson"));
    e.schemaVersion = Json::readInt(o, QStringLiteral("schemaVersion"));
    e.clientUpdatedAtMs = Json::readInt(o, QStringLiteral("clientUpdatedAtMs"));
    e.serverUpdatedAtMs = Json::readInt(o, QStringLiteral("serverUpdatedAtMs"));
    e.deviceId = Json::readString(o, QStringLiteral("deviceId"));
    // A snapshot without a version text is still accepted; the other members are required.
    e.appVersion = Json::readOptionalString(o, QStringLiteral("appVersion"));
    return e;
}

QJsonObject CloudSyncPullEnvelope::toJson() const
{
    QJsonObject o{{QStringLiteral("payloadJson"), payloadJson},
                  {QStringLiteral("schemaVersion"), schemaVersion},
                  {QStringLiteral("clientUpdatedAtMs"), clientUpdatedAtMs},
                  {QStringLiteral("serverUpdatedAtMs"), serverUpdatedAtMs},
                  {QStringLiteral("deviceId"), deviceId}};
    // Added apart from the initializer list because it may hold no value.
    Json::putOptional(o, QStringLiteral("appVersion"), appVersion);
    return o;
}

CloudSyncPushArgs CloudSyncPushArgs::fromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOf(value);
    // The initializers are matched to the struct's members by position. The two times and versions
    // are both qint64, so swapping clientUpdatedAtMs and schemaVersion would still compile and
    // silently exchange them. Unlike in the envelope, appVersion is required here.
    return CloudSyncPushArgs{Json::readString(o, QStringLiteral("payloadJson")),
                             Json::readInt(o, QStringLiteral("clientUpdatedAtMs")),
                             Json::readInt(o, QStringLiteral("schemaVersion")),
                             Json::readString(o, QStringLiteral("deviceId")),
                             Json::readString(o, QStringLiteral("appVersion"))};
}

QJsonObject CloudSyncPushArgs::toJson() const
{
    // Every member is written, even an empty text, which matches what fromJson() requires.
    return QJsonObject{{QStringLiteral("payloadJson"), payloadJson},
                       {QStringLiteral("clientUpdatedAtMs"), clientUpdatedAtMs},
                       {QStringLiteral("schemaVersion"), schemaVersion},
                       {QStringLiteral("deviceId"), deviceId},
                       {QStringLiteral("appVersion"), appVersion}};
}

CloudSyncPushResult CloudSyncPushResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOf(value);
    CloudSyncPushResult r;
    // A refused push is a normal reply, not an exception: applied is false and the caller has to
    // look at it. Both times are required in either case.
    r.applied = Json::readBool(o, QStringLiteral("applied"));
    r.serverUpdatedAtMs = Json::readInt(o, QStringLiteral("serverUpdatedAtMs"));
    r.clientUpdatedAtMs = Json::readInt(o, QStringLiteral("clientUpdatedAtMs"));
    // May be absent even when the push was not applied, so callers need a wording of their own for
    // that case.
    r.conflictReason = Json::readOptionalString(o, QStringLiteral("conflictReason"));
    return r;
}

QJsonObject CloudSyncPushResult::toJson() const
{
    QJsonObject o{{QStringLiteral("applied"), applied},
                  {QStringLiteral("serverUpdatedAtMs"), serverUpdatedAtMs},
                  {QStringLiteral("clientUpdatedAtMs"), clientUpdatedAtMs}};
    // Kept out of the list above since a result need not carry a reason.
    Json::putOptional(o, QStringLiteral("conflictReason"), conflictReason);
    return o;
}
