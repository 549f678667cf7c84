// SPDX-License-Identifier: MIT
#include "export/ExportJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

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

/// The order of @p a and @p b by their Unicode code points, which is the order of their UTF-8
/// bytes: UTF-16 code units compare the same way except where a surrogate (part of an astral
/// character, or one standing alone) meets another unit above it, where the UTF-8 bytes decide.
int compareKeys(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *x = QStringView(a).utf16();
    const char16_t *y = QStringView(b).utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] == y[i])
            continue;
        const auto surrogate = [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; };
        if (surrogate(x[i]) || surrogate(y[i])) {
            const QByteArray ua = a.toUtf8();
            const QByteArray ub = b.toUtf8();
            return ua < ub ? -1 : (ub < ua ? 1 : 0);
        }
        return x[i] < y[i] ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

/// Members sorted by their keys' code points; members of equal keys keep their order.
std::vector<const std::pair<QString, ExportJsonValue> *> sortedMembers(const ExportJsonValue::Object &object)
{
    std::vector<const std::pair<QString, ExportJsonValue> *> out;
    out.reserve(object.size());
    for (const auto &member : object)
        out.push_back(&member);
    std::stable_sort(out.begin(), out.end(), [](const auto *a, const auto *b) { return compareKeys(a->first, b->first) < 0; });
    return out;
}

/// Two digits of @p value at @p out.
void twoDigits(char *out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

/// The text of ExportJsonWriter::isoDate() in @p out (20 characters). @throws ExportEncodingError.
void isoDateText(const QDateTime &date, const QString &path, char out[20])
{
    if (!date.isValid())
        throw ExportEncodingError(QStringLiteral("a date is not valid"), path);
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const int year = d.year();
    if (year < 1 || year > 9999)
        throw ExportEncodingError(QStringLiteral("a date lies outside the years 1 to 9999"), path);
    const QTime t = utc.time();
    // Whole seconds: the fraction is cut off, as every part below the second is.
    twoDigits(out, year / 100);
    twoDigits(out + 2, year % 100);
    out[4] = '-';
    twoDigits(out + 5, d.month());
    out[7] = '-';
    twoDigits(out + 8, d.day());
    out[10] = 'T';
    twoDigits(out + 11, t.hour());
    out[13] = ':';
    twoDigits(out + 14, t.minute());
    out[16] = ':';
    twoDigits(out + 17, t.second());
    out[19] = 'Z';
}

/// The text of ExportJsonWriter::numberText() for a finite @p number in @p out (at most 40
/// characters). @return its length.
qsizetype numberChars(double number, char *out)
{
    char *const start = out;
    if (number == 0) {
        if (std::signbit(number))
            *out++ = '-';
        *out++ = '0';
        return out - start;
    }
    // The shortest digits that read back to the same number, then laid out the way the
    // usual JSON tools print them: plain while the point stays near the digits, else with
    // an exponent of at least two digits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const char *p = buffer;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    const char *const end = result.ptr;
    const char *e = std::find(p, end, 'e');
    // The digits without the point: "1.2345" -> "12345".
    char digits[24];
    int count = 0;
    for (const char *c = p; c < e; ++c) {
        if (*c != '.')
            digits[count++] = *c;
    }
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    if (point <= -4 || point > count + 5) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        const int shown = std::abs(point - 1);
        *out++ = 'e';
        *out++ = point - 1 < 0 ? '-' : '+';
        if (shown < 10)
            *out++ = '0';
        out = std::to_chars(out, out + 8, shown).ptr;
    } else if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -point, '0');
        out = std::copy(digits, digits + count, out);
    } else if (point >= count) {
        out = std::copy(digits, digits + count, out);
        out = std::fill_n(out, point - count, '0');
    } else {
        out = std::copy(digits, digits + point, out);
        *out++ = '.';
        out = std::copy(digits + point, digits + count, out);
    }
    return out - start;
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
    char text[20];
    isoDateText(date, path, text);
    return QString::fromLatin1(text, 20);
}

QByteArray ExportJsonWriter::numberText(double number, const QString &path)
{
    if (!std::isfinite(number))
        throw ExportEncodingError(QStringLiteral("a number is not finite"), path);
    char text[48];
    return QByteArray(text, numberChars(number, text));
}

void ExportJsonWriter::newline()
{
    m_out.append('\n');
    m_out.append(qsizetype(m_levels.size()) * 2, ' ');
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
    if (level.count > 0)
        m_out.append(',');
    ++level.count;
    newline();
}

void ExportJsonWriter::key(const QString &key)
{
    writeKey(key);
}

void ExportJsonWriter::writeKey(const QString &key)
{
    if (m_levels.empty() || !m_levels.back().isObject || m_levels.back().keyPending)
        throw std::logic_error("ExportJsonWriter: a key outside an object or twice");
    Level &level = m_levels.back();
    if (level.count > 0 && compareKeys(level.key, key) >= 0)
        throw std::logic_error("ExportJsonWriter: keys must ascend");
    if (level.count > 0)
        m_out.append(',');
    ++level.count;
    level.key = key;
    level.keyPending = true;
    newline();
    writeString(key);
    m_out.append(": ", 2);
}

void ExportJsonWriter::beginObject()
{
    beforeValue();
    m_out += '{';
    m_levels.push_back(Level{true, 0, {}, false});
}

void ExportJsonWriter::beginArray()
{
    beforeValue();
    m_out += '[';
    m_levels.push_back(Level{false, 0, {}, false});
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
            char text[24];
            w.m_out.append(text, std::to_chars(text, text + sizeof text, integer).ptr - text);
        }
        void operator()(double number) const
        {
            if (!std::isfinite(number))
                throw ExportEncodingError(QStringLiteral("a number is not finite"), QString());
            char text[48];
            const qsizetype length = numberChars(number, text);
            w.beforeValue();
            w.m_out.append(text, length);
        }
        void operator()(bool boolean) const
        {
            w.beforeValue();
            w.m_out.append(boolean ? QByteArrayView("true") : QByteArrayView("false"));
        }
        void operator()(const QDateTime &date) const
        {
            char text[22];
            isoDateText(date, QString(), text + 1);
            text[0] = '"';
            text[21] = '"';
            w.beforeValue();
            w.m_out.append(text, 22);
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
            for (const auto *member : sortedMembers(object)) {
                w.writeKey(member->first);
                try {
                    w.writeValue(member->second);
                } catch (const ExportEncodingError &error) {
                    throw ExportEncodingError(error.reason(), joinPath(member->first, error.path()));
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

void ExportJsonWriter::writeString(QStringView text)
{
    m_out.append('"');
    // ASCII texts (most keys and many values) are escaped straight from their UTF-16 units;
    // any other is converted once.
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    if (std::all_of(units, units + size, [](char16_t u) { return u < 0x80; })) {
        appendEscaped(units, size);
    } else {
        const QByteArray utf8 = text.toUtf8();
        appendEscaped(utf8.constData(), utf8.size());
    }
    m_out.append('"');
}

template<typename Unit>
void ExportJsonWriter::appendEscaped(const Unit *data, qsizetype count)
{
    static const char hex[] = "0123456789abcdef";
    const auto byteAt = [data](qsizetype i) { return static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(data[i])); };
    const auto shortEscape = [](unsigned c) -> char {
        switch (c) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        default: return 0;
        }
    };
    // First the length, then every byte straight into its place.
    qsizetype length = count;
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned c = byteAt(i);
        if (c < 0x20 || c == '"' || c == '\\' || c == '/')
            length += shortEscape(c) ? 1 : 5;
    }
    const qsizetype start = m_out.size();
    m_out.resize(start + length);
    char *out = m_out.data() + start;
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned c = byteAt(i);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/') {
            *out++ = char(c);
            continue;
        }
        *out++ = '\\';
        if (const char e = shortEscape(c)) {
            *out++ = e;
        } else {
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = hex[c >> 4];
            *out++ = hex[c & 0xf];
        }
    }
}
