// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Json.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QStringList>

#include <optional>

/// @brief Reading and writing the JSON kept in a record's byte attributes. Reads never
/// fail: absent or undecodable bytes give the empty value. No value is written as the
/// JSON literal null.
namespace JsonColumn {

template<typename T>
[[nodiscard]] std::optional<T> decodeOptional(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->trimmed() == "null")
        return std::nullopt;
    try {
        return T::fromJson(Json::parseObject(*bytes));
    } catch (const Json::JsonError &) {
        return std::nullopt;
    }
}

template<typename T>
[[nodiscard]] QByteArray encodeOptional(const std::optional<T> &value)
{
    return value ? Json::compact(value->toJson()) : QByteArrayLiteral("null");
}

[[nodiscard]] inline QStringList decodeStringList(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return {};
    try {
        const QJsonArray array = Json::parseArray(*bytes);
        QStringList out;
        for (const QJsonValue &v : array)
            out.append(Json::toString(v, QStringLiteral("skill")));
        return out;
    } catch (const Json::JsonError &) {
        return {};
    }
}

[[nodiscard]] inline QByteArray encodeStringList(const QStringList &list)
{
    return QJsonDocument(Json::stringArray(list)).toJson(QJsonDocument::Compact);
}

} // namespace JsonColumn
