// SPDX-License-Identifier: MIT
#include "Utilities/Json.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace Json {

namespace {

// Doubles represent every integer up to 2^53 exactly; beyond that an "integer" is a guess.
constexpr double kMaxExactInteger = 9007199254740992.0;


[[noreturn]] void throwType(const QString &what, const QString &expected, const QJsonValue &v)
{
    throw JsonError(QStringLiteral("%1: expected %2, found %3").arg(what, expected, typeName(v)));
}

QJsonValue required(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        throw JsonError(QStringLiteral("\"%1\": required value is %2").arg(key, typeName(v)));
    return v;
}

template<typename T, typename Convert>
std::optional<T> optional(const QJsonObject &o, const QString &key, Convert convert)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return convert(v, QLatin1Char('"') + key + QLatin1Char('"'));
}

QString quoted(const QString &key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

QDateTime toDate(const QJsonValue &v, const QString &what)
{
    const double seconds = toDouble(v, what);
    if (!isDateInRange(seconds))
        throw JsonError(QStringLiteral("%1: %2 is not a date between the years 1 and 9999 (seconds since 2001-01-01)")
                            .arg(what, QString::number(seconds, 'g', 17)));
    return dateFromSecondsSinceReferenceDate(seconds);
}

QUuid toUuid(const QJsonValue &v, const QString &what)
{
    const QString text = toString(v, what);
    const auto id = parseUuid(text);
    if (!id)
        throw JsonError(QStringLiteral("%1: \"%2\" is not a UUID").arg(what, text));
    return *id;
}

QJsonArray toArray(const QJsonValue &v, const QString &what)
{
    if (!v.isArray())
        throwType(what, QStringLiteral("an array"), v);
    return v.toArray();
}

bool toBool(const QJsonValue &v, const QString &what)
{
    if (!v.isBool())
        throwType(what, QStringLiteral("a boolean"), v);
    return v.toBool();
}

} // namespace

QString typeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: return QStringLiteral("missing");
    }
    return QStringLiteral("unknown");
}

JsonError::JsonError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

double secondsSinceReferenceDate(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
}

bool isDateInRange(double seconds)
{
    // NaN fails both comparisons.
    return seconds >= kEarliestDateSeconds && seconds < kEndOfDatesSeconds;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    if (!isDateInRange(seconds))
        throw JsonError(QStringLiteral("%1 seconds since 2001-01-01 is not a date between the years 1 and 9999")
                            .arg(QString::number(seconds, 'g', 17)));
    const auto ms = static_cast<qint64>(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + ms, Qt::UTC);
}

QString uuidString(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    static const QRegularExpression shape(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString toString(const QJsonValue &v, const QString &what)
{
    if (!v.isString())
        throwType(what, QStringLiteral("a string"), v);
    return v.toString();
}

double toDouble(const QJsonValue &v, const QString &what)
{
    if (!v.isDouble())
        throwType(what, QStringLiteral("a number"), v);
    return v.toDouble();
}

qint64 toInt(const QJsonValue &v, const QString &what)
{
    if (!v.isDouble())
        throwType(what, QStringLiteral("an integer"), v);
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kMaxExactInteger)
        throw JsonError(QStringLiteral("%1: expected an integer, found %2").arg(what, QString::number(d, 'g', 17)));
    return static_cast<qint64>(d);
}

QJsonObject toObject(const QJsonValue &v, const QString &what)
{
    if (!v.isObject())
        throwType(what, QStringLiteral("an object"), v);
    return v.toObject();
}

QString readString(const QJsonObject &o, const QString &key) { return toString(required(o, key), quoted(key)); }
std::optional<QString> readOptionalString(const QJsonObject &o, const QString &key) { return optional<QString>(o, key, toString); }
qint64 readInt(const QJsonObject &o, const QString &key) { return toInt(required(o, key), quoted(key)); }
std::optional<qint64> readOptionalInt(const QJsonObject &o, const QString &key) { return optional<qint64>(o, key, toInt); }
double readDouble(const QJsonObject &o, const QString &key) { return toDouble(required(o, key), quoted(key)); }
std::optional<double> readOptionalDouble(const QJsonObject &o, const QString &key) { return optional<double>(o, key, toDouble); }
bool readBool(const QJsonObject &o, const QString &key) { return toBool(required(o, key), quoted(key)); }
std::optional<bool> readOptionalBool(const QJsonObject &o, const QString &key) { return optional<bool>(o, key, toBool); }
QDateTime readDate(const QJsonObject &o, const QString &key) { return toDate(required(o, key), quoted(key)); }
std::optional<QDateTime> readOptionalDate(const QJsonObject &o, const QString &key) { return optional<QDateTime>(o, key, toDate); }
QUuid readUuid(const QJsonObject &o, const QString &key) { return toUuid(required(o, key), quoted(key)); }
std::optional<QUuid> readOptionalUuid(const QJsonObject &o, const QString &key) { return optional<QUuid>(o, key, toUuid); }
QJsonObject readObject(const QJsonObject &o, const QString &key) { return toObject(required(o, key), quoted(key)); }
std::optional<QJsonObject> readOptionalObject(const QJsonObject &o, const QString &key) { return optional<QJsonObject>(o, key, toObject); }
QJsonArray readArray(const QJsonObject &o, const QString &key) { return toArray(required(o, key), quoted(key)); }
std::optional<QJsonArray> readOptionalArray(const QJsonObject &o, const QString &key) { return optional<QJsonArray>(o, key, toArray); }

QStringList readStringArray(const QJsonObject &o, const QString &key)
{
    const QJsonArray array = readArray(o, key);
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out.append(toString(array.at(i), QStringLiteral("%1[%2]").arg(quoted(key)).arg(i)));
    return out;
}

QJsonValue dateValue(const QDateTime &date) { return secondsSinceReferenceDate(date); }
QJsonValue uuidValue(const QUuid &id) { return uuidString(id); }

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray out;
    for (const QString &s : list)
        out.append(s);
    return out;
}

QJsonObject parseObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonError(QStringLiteral("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject())
        throw JsonError(QStringLiteral("expected a JSON object"));
    return doc.object();
}

QJsonArray parseArray(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonError(QStringLiteral("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!doc.isArray())
        throw JsonError(QStringLiteral("expected a JSON array"));
    return doc.array();
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace Json
