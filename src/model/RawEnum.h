// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Json.h"
#include "Utilities/Localization.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <optional>

/// @brief One case of an enumeration stored by its raw text.
template<typename E>
struct EnumCase
{
    E value;
    const char *raw;
    /// English display text, the key of the translation catalogue; null for none.
    const char *display = nullptr;
};

/// Specialise with `static constexpr std::array<EnumCase<E>, N> cases` in declaration order.
template<typename E>
struct EnumTraits;

/// @return the raw text of @p value.
template<typename E>
[[nodiscard]] QString rawValue(E value)
{
    for (const auto &c : EnumTraits<E>::cases) {
        if (c.value == value)
            return QString::fromLatin1(c.raw);
    }
    return {};
}

/// @return the case whose raw text is exactly @p raw (letter case included), or nullopt.
template<typename E>
[[nodiscard]] std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto &c : EnumTraits<E>::cases) {
        if (raw == QLatin1StringView(c.raw))
            return c.value;
    }
    return std::nullopt;
}

/// @return every case in declaration order.
template<typename E>
[[nodiscard]] QList<E> allCases()
{
    QList<E> out;
    for (const auto &c : EnumTraits<E>::cases)
        out.append(c.value);
    return out;
}

/// @return the display text of @p value from the translation catalogue, the English
/// text when the catalogue has none; looked up at each call.
template<typename E>
[[nodiscard]] QString displayName(E value)
{
    for (const auto &c : EnumTraits<E>::cases) {
        if (c.value == value && c.display)
            return catalogueText(QString::fromUtf8(c.display));
    }
    return {};
}

/// @brief Reads a raw-text enumeration from JSON. @throws Json::JsonError for another
/// JSON type or a text that names no case.
template<typename E>
[[nodiscard]] E enumFromJson(const QJsonValue &v, const QString &what)
{
    const QString raw = Json::toString(v, what);
    const auto value = fromRawValue<E>(raw);
    if (!value)
        throw Json::JsonError(QStringLiteral("%1: \"%2\" is not a known value").arg(what, raw));
    return *value;
}

template<typename E>
[[nodiscard]] E readEnum(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        throw Json::JsonError(QStringLiteral("\"%1\": required value is missing").arg(key));
    return enumFromJson<E>(v, QLatin1Char('"') + key + QLatin1Char('"'));
}

template<typename E>
[[nodiscard]] std::optional<E> readOptionalEnum(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return enumFromJson<E>(v, QLatin1Char('"') + key + QLatin1Char('"'));
}
