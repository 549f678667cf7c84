// SPDX-License-Identifier: MIT
#include "export/ExportJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

ExportEncodingError::ExportEncodingError(const QString &reason, const QString &path)
    : std::runtime_error(QString(reason + (path.isEmpty() ? QString() : QString(QStringLiteral(" at ") + path))).toStdString())
    , m_reason(reason)
    , m_path(path)
{
}

namespace {

/// "a.b" / "a[2]": the path of a member or element below @p inner's container.
QString joinPath(const QString &outer, const QString &inner)
{
    if (inner.isEmpty())
        return outer;
    if (outer.isEmpty())
        return inner;
    if (inner.startsWith(QLatin1Char('[')))
        return outer + inner;
    return outer + QLatin1Char('.') + inner;
}

QString elementPath(qsizetype index) { return QLatin1Char('[') + QString::number(index) + QLatin1Char(']'); }

/// Members sorted by the UTF-8 bytes of their keys: the order of Unicode code points.
std::vector<std::pair<QByteArray, const ExportJsonValue *>> sortedMembers(const ExportJsonValue::Object &object)
{
    std::vector<std::pair<QByteArray, const ExportJsonValue *>> out;
    out.reserve(object.size());
    for (const auto &[key, value] : object)
        out.emplace_back(key.toUtf8(), &value);
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

} // namespace

ExportJsonValue::ExportJsonValue(const QStringList &texts)
    : m_value(Array{})
{
    Array &array = std::get<Array>(m_value);
    array.reserve(texts.size());
    for (const QString &t : texts)
        array.emplace_back(t);
}

ExportJsonValue ExportJsonValue::fromQJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return ExportJsonValue(value.toBool());
    case QJsonValue::String: return ExportJsonValue(value.toString());
    case QJsonValue::Double: {
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return ExportJsonValue(v.toLongLong());
        return ExportJsonValue(value.toDouble());
    }
    case QJsonValue::Array: {
        Array out;
        const QJsonArray array = value.toArray();
        out.reserve(array.size());
        for (const QJsonValue &element : array)
            out.push_back(fromQJson(element));
        return ExportJsonValue(std::move(out));
    }
    case QJsonValue::Object: {
        Object out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.value().isNull() || it.value().isUndefined())
                continue;
            out.emplace_back(it.key(), fromQJson(it.value()));
        }
        return ExportJsonValue(std::move(out));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return ExportJsonValue(Null{});
}

ExportJsonValue &ExportJsonValue::insert(const QString &key, ExportJsonValue value)
{
    Object *object = std::get_if<Object>(&m_value);
    if (!object)
        throw std::logic_error("ExportJsonValue::insert on a value that is not an object");
    for (auto &member : *object) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    object->emplace_back(key, std::move(value));
    return *this;
}

ExportJsonValue &ExportJsonValue::append(ExportJsonValue value)
{
    Array *array = std::get_if<Array>(&m_value);
    if (!array)
        throw std::logic_error("ExportJsonValue::append on a value that is not an array");
    array->push_back(std::move(value));
    return *this;
}

const ExportJsonValue *ExportJsonValue::member(const QString &key) const
{
    const Object *object = std::get_if<Object>(&m_value);
    if (!object)
        return nullptr;
    for (const auto &m : *object) {
        if (m.first == key)
            return &m.second;
    }
    return nullptr;
}

QByteArray ExportJsonWriter::encode(const ExportJsonValue &root)
{
    ExportJsonWriter writer;
    writer.value(root);
    return writer.takeBytes();
}

QByteArray ExportJsonWriter::takeBytes()
{
    QByteArray out;
    out.swap(m_out);
    m_levels.clear();
    return out;
}

QString ExportJsonWriter::isoDate(const QDateTime &date, const QString &path)
{
    if (!date.isValid())
        throw ExportEncodingError(QStringLiteral("a date is not valid"), path);
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    if (d.year() < 1 || d.year() > 9999)
        throw ExportEncodingError(QStringLiteral("a date lies outside the years 1 to 9999"), path);
    const QTime t = utc.time();
    // Whole seconds: the fraction is cut off, as every part below the second is.
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QByteArray ExportJsonWriter::numberText(double number, const QString &path)
{
    if (!std::isfinite(number))
        throw ExportEncodingError(QStringLiteral("a number is not finite"), path);
    if (number == 0)
        return std::signbit(number) ? QByteArrayLiteral("-0") : QByteArrayLiteral("0");
    // The shortest digits that read back to the same number, then laid out the way the
    // usual JSON tools print them: plain while the point stays near the digits, else with
    // an exponent of at least two digits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const QByteArray scientific(buffer, result.ptr - buffer);
    const qsizetype e = scientific.indexOf('e');
    QByteArray mantissa = scientific.left(e);
    const int exponent = scientific.mid(e + 1).toInt();
    const bool negative = mantissa.startsWith('-');
    if (negative)
        mantissa.remove(0, 1);
    const QByteArray digits = mantissa.left(1) + (mantissa.size() > 2 ? mantissa.mid(2) : QByteArray());
    const int count = int(digits.size());
    const int point = exponent + 1; // digits before the decimal point
    QByteArray out = negative ? QByteArrayLiteral("-") : QByteArray();
    if (point <= -4 || point > count + 5) {
        out += digits.left(1);
        if (count > 1)
            out += '.' + digits.mid(1);
        const int shown = std::abs(point - 1);
        out += (point - 1 < 0 ? "e-" : "e+");
        if (shown < 10)
            out += '0';
        out += QByteArray::number(shown);
    } else if (point <= 0) {
        out += "0." + QByteArray(-point, '0') + digits;
    } else if (point >= count) {
        out += digits + QByteArray(point - count, '0');
    } else {
        out += digits.left(point) + '.' + digits.mid(point);
    }
    return out;
}

void ExportJsonWriter::newline()
{
    m_out += '\n';
    m_out += QByteArray(qsizetype(m_levels.size()) * 2, ' ');
}

QString ExportJsonWriter::currentPath(std::size_t depth) const
{
    QString path;
    for (std::size_t i = 0; i < depth && i < m_levels.size(); ++i) {
        const Level &level = m_levels[i];
        if (level.isObject)
            path = joinPath(path, level.key);
        else
            path = joinPath(path, elementPath(level.count - 1));
    }
    return path;
}

void ExportJsonWriter::beforeValue()
{
    if (m_levels.empty()) {
        if (!m_out.isEmpty())
            throw std::logic_error("ExportJsonWriter: a second root value");
        return;
    }
    Level &level = m_levels.back();
    if (level.isObject) {
        if (!level.keyPending)
            throw std::logic_error("ExportJsonWriter: a member value without its key");
        level.keyPending = false;
        return;
    }
    m_out += level.count == 0 ? "" : ",";
    ++level.count;
    newline();
}

void ExportJsonWriter::key(const QString &key)
{
    if (m_levels.empty() || !m_levels.back().isObject || m_levels.back().keyPending)
        throw std::logic_error("ExportJsonWriter: a key outside an object or twice");
    Level &level = m_levels.back();
    const QByteArray utf8 = key.toUtf8();
    if (level.count > 0 && !(level.lastKey < utf8))
        throw std::logic_error("ExportJsonWriter: keys must ascend");
    if (level.count > 0)
        m_out += ',';
    ++level.count;
    level.lastKey = utf8;
    level.keyPending = true;
    level.key = key;
    newline();
    writeString(key);
    m_out += ": ";
}

void ExportJsonWriter::beginObject()
{
    beforeValue();
    m_out += '{';
    m_levels.push_back(Level{true, 0, {}, false, {}});
}

void ExportJsonWriter::beginArray()
{
    beforeValue();
    m_out += '[';
    m_levels.push_back(Level{false, 0, {}, false, {}});
}

void ExportJsonWriter::endObject()
{
    if (m_levels.empty() || !m_levels.back().isObject || m_levels.back().keyPending)
        throw std::logic_error("ExportJsonWriter: endObject without an open object");
    const bool empty = m_levels.back().count == 0;
    m_levels.pop_back();
    if (!empty)
        newline();
    m_out += '}';
}

void ExportJsonWriter::endArray()
{
    if (m_levels.empty() || m_levels.back().isObject)
        throw std::logic_error("ExportJsonWriter: endArray without an open array");
    const bool empty = m_levels.back().count == 0;
    m_levels.pop_back();
    if (!empty)
        newline();
    m_out += ']';
}

void ExportJsonWriter::value(const ExportJsonValue &value)
{
    const std::size_t depth = m_levels.size();
    try {
        writeValue(value);
    } catch (const ExportEncodingError &error) {
        throw ExportEncodingError(error.reason(), joinPath(currentPath(depth), error.path()));
    }
}

void ExportJsonWriter::writeValue(const ExportJsonValue &value)
{
    struct Visitor
    {
        ExportJsonWriter &w;
        void operator()(const QString &text) const
        {
            w.beforeValue();
            w.writeString(text);
        }
        void operator()(qint64 integer) const
        {
            w.beforeValue();
            w.m_out += QByteArray::number(integer);
        }
        void operator()(double number) const
        {
            const QByteArray text = numberText(number);
            w.beforeValue();
            w.m_out += text;
        }
        void operator()(bool boolean) const
        {
            w.beforeValue();
            w.m_out += boolean ? "true" : "false";
        }
        void operator()(const QDateTime &date) const
        {
            const QString text = isoDate(date);
            w.beforeValue();
            w.writeString(text);
        }
        void operator()(const ExportJsonValue::Array &array) const
        {
            w.beginArray();
            for (std::size_t i = 0; i < array.size(); ++i) {
                try {
                    w.writeValue(array[i]);
                } catch (const ExportEncodingError &error) {
                    throw ExportEncodingError(error.reason(), joinPath(elementPath(qsizetype(i)), error.path()));
                }
            }
            w.endArray();
        }
        void operator()(const ExportJsonValue::Object &object) const
        {
            w.beginObject();
            for (const auto &[key, member] : sortedMembers(object)) {
                w.key(QString::fromUtf8(key));
                try {
                    w.writeValue(*member);
                } catch (const ExportEncodingError &error) {
                    throw ExportEncodingError(error.reason(), joinPath(QString::fromUtf8(key), error.path()));
                }
            }
            w.endObject();
        }
        void operator()(const ExportJsonValue::Null &) const
        {
            throw ExportEncodingError(QStringLiteral("a list holds an empty value"), QString());
        }
    };
    std::visit(Visitor{*this}, value.m_value);
}

void ExportJsonWriter::writeString(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    m_out.reserve(m_out.size() + utf8.size() + 2);
    m_out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '/': m_out += "\\/"; break;
        case '\b': m_out += "\\b"; break;
        case '\f': m_out += "\\f"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            if (c < 0x20) {
                m_out += "\\u00";
                m_out += hex[c >> 4];
                m_out += hex[c & 0xf];
            } else {
                m_out += ch;
            }
        }
    }
    m_out += '"';
}
