// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

/// @brief A value that the export writer refuses: a number that is not finite, a date
/// that is not valid or outside the years 1 to 9999, or a null inside an array.
///
/// path() names where in the document it sits ("segments[2].confidence"), for logs and
/// tests; the text the user reads is the screen's own.
class ExportEncodingError : public std::runtime_error
{
public:
    ExportEncodingError(const QString &reason, const QString &path);
    [[nodiscard]] QString reason() const { return m_reason; }
    [[nodiscard]] QString path() const { return m_path; }

private:
    QString m_reason;
    QString m_path;
};

/// @brief One value of an export document: text, integer, number, boolean, date (written
/// as ISO 8601 text), array or object.
///
/// Export files are written from these trees and never from QJsonDocument, which writes a
/// NaN as null and does not escape "/". There is no null: an absent optional value is left
/// out of its object (insertOptional()).
class ExportJsonValue
{
public:
    using Array = std::vector<ExportJsonValue>;
    /// Members in insertion order; the writer sorts them.
    using Object = std::vector<std::pair<QString, ExportJsonValue>>;

    ExportJsonValue() : m_value(Object{}) {}
    ExportJsonValue(const QString &text) : m_value(text) {}
    ExportJsonValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    ExportJsonValue(qint64 integer) : m_value(integer) {}
    ExportJsonValue(int integer) : m_value(qint64(integer)) {}
    ExportJsonValue(long integer) : m_value(qint64(integer)) {}
    ExportJsonValue(double number) : m_value(number) {}
    ExportJsonValue(bool boolean) : m_value(boolean) {}
    ExportJsonValue(const QDateTime &date) : m_value(date) {}
    ExportJsonValue(Array array) : m_value(std::move(array)) {}
    ExportJsonValue(Object object) : m_value(std::move(object)) {}
    ExportJsonValue(const QStringList &texts);

    /// @return an empty object.
    [[nodiscard]] static ExportJsonValue object() { return ExportJsonValue(Object{}); }
    /// @return an empty array.
    [[nodiscard]] static ExportJsonValue array() { return ExportJsonValue(Array{}); }
    /// @return the value of a stored JSON blob: null members of objects are left out
    /// (absent), integral numbers stay integers. A null array element has no export form;
    /// it is kept as a null marker that the writer refuses.
    [[nodiscard]] static ExportJsonValue fromQJson(const QJsonValue &value);

    [[nodiscard]] bool isObject() const { return std::holds_alternative<Object>(m_value); }
    [[nodiscard]] bool isArray() const { return std::holds_alternative<Array>(m_value); }
    [[nodiscard]] bool isString() const { return std::holds_alternative<QString>(m_value); }

    /// Puts @p value under @p key in an object, replacing a member of that key.
    /// @throws std::logic_error when this is not an object.
    ExportJsonValue &insert(const QString &key, ExportJsonValue value);
    /// Puts @p value under @p key when it is present; leaves the key out otherwise.
    template<typename T>
    ExportJsonValue &insertOptional(const QString &key, const std::optional<T> &value)
    {
        if (value)
            insert(key, ExportJsonValue(*value));
        return *this;
    }
    /// Appends @p value to an array. @throws std::logic_error when this is not an array.
    ExportJsonValue &append(ExportJsonValue value);

    /// @return the member of @p key of an object, or nullptr.
    [[nodiscard]] const ExportJsonValue *member(const QString &key) const;
    /// @return the elements of an array, or nullptr for another kind.
    [[nodiscard]] const Array *elements() const { return std::get_if<Array>(&m_value); }
    /// @return the members of an object, or nullptr for another kind.
    [[nodiscard]] const Object *members() const { return std::get_if<Object>(&m_value); }

private:
    friend class ExportJsonWriter;
    struct Null
    {
    };
    explicit ExportJsonValue(Null) : m_value(Null{}) {}
    std::variant<QString, qint64, double, bool, QDateTime, Array, Object, Null> m_value;
};

/// @brief Writes one export document as pretty-printed UTF-8 JSON (no byte-order mark).
///
/// The form of every export file:
/// - two blanks of indentation per level, `"key": value`, `[]` and `{}` for empty containers;
/// - the keys of every object in ascending order of their Unicode code points;
/// - strings escaped with `\"`, `\\`, `\/`, `\b`, `\f`, `\n`, `\r`, `\t` and `\u00XX` for the
///   other control characters; every other character as it is, in UTF-8;
/// - numbers in their shortest form that reads back to the same value (1000, 0.9, 1e+20,
///   1e-06); a number that is not finite fails;
/// - dates as ISO 8601 text in UTC with whole seconds and a "Z" (fractions are cut off:
///   12:00:00.750 is written 12:00:00Z).
///
/// A whole tree is written by encode(). A large document can be streamed instead: open
/// containers with beginObject() / beginArray(), give each member's key() in ascending
/// order, and write values (whole trees) with value(); the writer refuses keys out of order.
class ExportJsonWriter
{
public:
    ExportJsonWriter() = default;

    /// @return the bytes of @p root. @throws ExportEncodingError.
    [[nodiscard]] static QByteArray encode(const ExportJsonValue &root);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The next member's key; keys of one object must ascend.
    /// @throws std::logic_error outside an object, or for a key out of order.
    void key(const QString &key);
    /// Writes @p value as the next element, member value or the root.
    /// @throws ExportEncodingError; the document is then unusable.
    void value(const ExportJsonValue &value);

    /// @return the bytes written so far, leaving the writer empty.
    [[nodiscard]] QByteArray takeBytes();

    /// @return @p date as the export writes it ("2026-03-01T10:15:30Z").
    /// @throws ExportEncodingError for an invalid date or a year outside 1 to 9999.
    [[nodiscard]] static QString isoDate(const QDateTime &date, const QString &path = QString());
    /// @return @p number as the export writes it. @throws ExportEncodingError when not finite.
    [[nodiscard]] static QByteArray numberText(double number, const QString &path = QString());

private:
    struct Level
    {
        bool isObject = false;
        qsizetype count = 0;
        /// The last key given in this object (for the order check and the error path).
        QString key;
        bool keyPending = false;
    };
    void beforeValue();
    void writeValue(const ExportJsonValue &value);
    /// Starts the next member of the open object under @p key, which must follow the last.
    void writeKey(const QString &key);
    void writeString(QStringView text);
    /// Appends @p count characters of @p data (ASCII code units or UTF-8 bytes) as the
    /// inside of a JSON string, escaped.
    template<typename Unit>
    void appendEscaped(const Unit *data, qsizetype count);
    void newline();
    /// The path of the value being written at @p depth open containers.
    [[nodiscard]] QString currentPath(std::size_t depth) const;

    QByteArray m_out;
    std::vector<Level> m_levels;
};
