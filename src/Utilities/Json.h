// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <stdexcept>

/// JSON conventions of the store, the sync snapshot and every stored AI result:
/// dates are seconds since 2001-01-01 00:00:00 UTC, identifiers are upper-case
/// hyphenated UUID text, reads are strict about types, and optional values that
/// are absent are left out rather than written as null.
namespace Json {

/// Milliseconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
inline constexpr qint64 kReferenceDateMs = 978307200000LL;

/// @brief A JSON document that does not have the expected shape.
class JsonError : public std::runtime_error
{
public:
    explicit JsonError(const QString &message);
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
};

/// @return how a value's JSON type reads in an error message ("a string", "null", "missing").
[[nodiscard]] QString typeName(const QJsonValue &value);

/// The dates a document may hold, in seconds since the reference date: from
/// 0001-01-01 00:00:00 UTC up to, not including, 10000-01-01 00:00:00 UTC.
inline constexpr double kEarliestDateSeconds = -63113904000.0;
inline constexpr double kEndOfDatesSeconds = 252423993600.0;

[[nodiscard]] double secondsSinceReferenceDate(const QDateTime &date);
/// @return whether @p seconds is a finite number within the dates a document may hold.
[[nodiscard]] bool isDateInRange(double seconds);
/// @return the date, rounded to the millisecond, in UTC.
/// @throws JsonError when @p seconds is not a date in range (isDateInRange()).
[[nodiscard]] QDateTime dateFromSecondsSinceReferenceDate(double seconds);

/// @return the identifier as upper-case hyphenated text without braces.
[[nodiscard]] QString uuidString(const QUuid &id);
/// @return the identifier for hyphenated text in either case, or nullopt.
[[nodiscard]] std::optional<QUuid> parseUuid(const QString &text);

// Strict reads. The plain form throws JsonError when the key is missing, null or of
// another JSON type; the optional form gives nullopt for a missing or null key and
// throws for another type. A date outside the years 1 to 9999 is an error too.
[[nodiscard]] QString readString(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<QString> readOptionalString(const QJsonObject &o, const QString &key);
/// Integers must be JSON numbers without a fractional part; "72" and 72.5 are rejected.
[[nodiscard]] qint64 readInt(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<qint64> readOptionalInt(const QJsonObject &o, const QString &key);
[[nodiscard]] double readDouble(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<double> readOptionalDouble(const QJsonObject &o, const QString &key);
[[nodiscard]] bool readBool(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<bool> readOptionalBool(const QJsonObject &o, const QString &key);
[[nodiscard]] QDateTime readDate(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<QDateTime> readOptionalDate(const QJsonObject &o, const QString &key);
[[nodiscard]] QUuid readUuid(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<QUuid> readOptionalUuid(const QJsonObject &o, const QString &key);
[[nodiscard]] QJsonObject readObject(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<QJsonObject> readOptionalObject(const QJsonObject &o, const QString &key);
[[nodiscard]] QJsonArray readArray(const QJsonObject &o, const QString &key);
[[nodiscard]] std::optional<QJsonArray> readOptionalArray(const QJsonObject &o, const QString &key);
/// One element that is not a string fails the whole array.
[[nodiscard]] QStringList readStringArray(const QJsonObject &o, const QString &key);

// Reads of a bare value, for array elements.
[[nodiscard]] QString toString(const QJsonValue &v, const QString &what);
[[nodiscard]] qint64 toInt(const QJsonValue &v, const QString &what);
[[nodiscard]] double toDouble(const QJsonValue &v, const QString &what);
[[nodiscard]] QJsonObject toObject(const QJsonValue &v, const QString &what);

/// @brief Decodes every element of an array with @p decode; the first element
/// that fails fails the whole array.
template<typename T>
[[nodiscard]] QList<T> decodeArray(const QJsonArray &array, const std::function<T(const QJsonValue &)> &decode)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array)
        out.append(decode(element));
    return out;
}

// Writes.
[[nodiscard]] QJsonValue dateValue(const QDateTime &date);
[[nodiscard]] QJsonValue uuidValue(const QUuid &id);
[[nodiscard]] QJsonArray stringArray(const QStringList &list);

/// Writes @p value under @p key, or leaves the key out when it is nullopt.
template<typename T, typename ToJson>
void putOptional(QJsonObject &o, const QString &key, const std::optional<T> &value, ToJson toJson)
{
    if (value)
        o.insert(key, toJson(*value));
    else
        o.remove(key);
}
template<typename T>
void putOptional(QJsonObject &o, const QString &key, const std::optional<T> &value)
{
    putOptional(o, key, value, [](const T &v) { return QJsonValue(v); });
}
inline void putOptionalDate(QJsonObject &o, const QString &key, const std::optional<QDateTime> &value)
{
    putOptional(o, key, value, dateValue);
}
inline void putOptionalUuid(QJsonObject &o, const QString &key, const std::optional<QUuid> &value)
{
    putOptional(o, key, value, uuidValue);
}

/// @brief Parses a complete JSON object from bytes; throws JsonError otherwise.
[[nodiscard]] QJsonObject parseObject(const QByteArray &bytes);
/// @brief Parses a complete JSON array from bytes; throws JsonError otherwise.
[[nodiscard]] QJsonArray parseArray(const QByteArray &bytes);
/// @brief Compact UTF-8 bytes of an object.
[[nodiscard]] QByteArray compact(const QJsonObject &o);

} // namespace Json
