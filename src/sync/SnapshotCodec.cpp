// SPDX-License-Identifier: MIT
#include "sync/SnapshotCodec.h"

#include "Utilities/BackgroundWork.h"
#include "Utilities/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <functional>
#include <vector>

// Turns a workspace snapshot into JSON and back by walking one table of fields per record type.
// Record<R> loops over its table, a Field usually hands its member to Value<V>, and
// Value<QList<C>> calls Record<C> again, so nested lists of records follow the same route. A chain
// of Path objects tracks the descent and becomes text in fail(), which throws this error with path
// and reason kept apart; an empty path leaves the bare reason as the message. encode() and
// decode() use the same tables but take the seven top-level lists record by record, so the keys
// they name must match the snapshot's table.
SnapshotFormatError::SnapshotFormatError(const QString &path, const QString &reason)
    : Json::JsonError(path.isEmpty() ? reason : path + QStringLiteral(": ") + reason)
    , m_path(path)
    , m_reason(reason)
{
}

// Holds the date as seconds counted from 2001-01-01, the same number the JSON carries, so writing
// it later needs no further conversion.
SnapshotDate SnapshotDate::fromDateTime(const QDateTime &date)
{
    return SnapshotDate{Json::secondsSinceReferenceDate(date)};
}

// The call on the unwrapped value picks the QDateTime overload, so this does not call itself. An
// empty date stays empty, and a field made by optional() then leaves its key out.
std::optional<SnapshotDate> SnapshotDate::fromDateTime(const std::optional<QDateTime> &date)
{
    if (!date)
        return std::nullopt;
    return fromDateTime(*date);
}

QDateTime SnapshotDate::toDateTime() const
{
    return Json::dateFromSecondsSinceReferenceDate(seconds);
}

// Counterpart of the optional fromDateTime(): no value stays no value and never becomes some
// default date.
std::optional<QDateTime> toDateTime(const std::optional<SnapshotDate> &date)
{
    if (!date)
        return std::nullopt;
    return date->toDateTime();
}

namespace {

/// A position in the document, built into text only when an error needs it.
struct Path
{
    // Points into a caller's frame and owns nothing, so a parent must outlive its children. That
    // holds as long as a Path is only passed down by reference and not stored.
    const Path *parent = nullptr;
    // A view, not a copy, so the characters must outlive the Path. The keys passed in this code
    // are string literals, which do.
    QLatin1StringView key;
    // -1 marks a step by key. From 0 up the step is an array element, and key is then not looked
    // at.
    qsizetype index = -1;

    // Asks the parent first and then adds its own step, so the text runs from the outermost value
    // inwards. For the name of the fourth candidate the root gives nothing, then come
    // "candidates", "candidates[3]" and "candidates[3].name".
    [[nodiscard]] QString text() const
    {
        QString out = parent ? parent->text() : QString();
        if (index >= 0)
            return out + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
        // The dot is added only after earlier text, so a top-level key reads "user" and not
        // ".user".
        if (!key.isEmpty())
            return out.isEmpty() ? QString(key) : out + QLatin1Char('.') + key;
        return out;
    }
};

// Marked noreturn because the readers check first and then carry on as if the value were good;
// nothing after a call to this may run.
[[noreturn]] void fail(const Path &path, const QString &reason)
{
    throw SnapshotFormatError(path.text(), reason);
}


// Reports the JSON type that was found, not the value, so the message stays short even when a
// whole array or object stands in the wrong place.
[[noreturn]] void wrongType(const Path &path, const char *expected, const QJsonValue &v)
{
    fail(path, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), Json::typeName(v)));
}

// --- one value of each type ----------------------------------------------------------------

template<typename V>
struct Value;

// Declared ahead because the list form of Value calls Record, while the fields of a Record call
// Value.
template<typename R>
struct Record;

template<>
struct Value<QString>
{
    static QJsonValue write(const QString &v, const Path &) { return v; }
    static QString read(const QJsonValue &v, const Path &path)
    {
        // toString() gives an empty string for any other type without complaint, so without this
        // check a number would read as empty text.
        if (!v.isString())
            wrongType(path, "a string", v);
        return v.toString();
    }
};

template<>
struct Value<bool>
{
    static QJsonValue write(bool v, const Path &) { return v; }
    static bool read(const QJsonValue &v, const Path &path)
    {
        // There is no coercion: 1 or "true" fails here, where toBool() alone would quietly return
        // false.
        if (!v.isBool())
            wrongType(path, "a boolean", v);
        return v.toBool();
    }
};

template<>
struct Value<qint64>
{
    // Uses the integer constructor of QJsonValue, so values above 2^53, which a double cannot all
    // hold exactly, keep every digit.
    static QJsonValue write(qint64 v, const Path &) { return v; }
    static qint64 read(const QJsonValue &v, const Path &path)
    {
        if (!v.isDouble())
            wrongType(path, "an integer", v);
        // Qt keeps integral numbers that fit in 64 bits as integers; anything else is a double.
        const QVariant raw = v.toVariant();
        // Takes the integer as stored. Going through double would turn 9007199254740993 into
        // 9007199254740992.
        if (raw.typeId() == QMetaType::LongLong)
            return raw.toLongLong();
        const double d = v.toDouble();
        // The bounds are -2^63 and 2^63, both exact as doubles. The lower one is allowed and the
        // upper one is not, because the largest qint64 is 2^63 - 1 and casting anything above it
        // is undefined behaviour. The trunc test lets 3.0 through as 3 and stops 3.5.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            fail(path, QStringLiteral("expected an integer, found %1").arg(QString::number(d, 'g', 17)));
        return static_cast<qint64>(d);
    }
};

template<>
struct Value<double>
{
    static QJsonValue write(double v, const Path &path)
    {
        // JSON has no form for NaN or infinity, and Qt would write null, which a required field
        // refuses on reading. Failing here reports the problem while the path to the member is
        // still known.
        if (!std::isfinite(v))
            fail(path, QStringLiteral("%1 cannot be written as JSON").arg(QString::number(v)));
        return v;
    }
    static double read(const QJsonValue &v, const Path &path)
    {
        if (!v.isDouble())
            wrongType(path, "a number", v);
        return v.toDouble();
    }
};

template<>
struct Value<SnapshotDate>
{
    // Goes through the double writer for its finiteness check; the path passed on is that of the
    // date itself.
    static QJsonValue write(const SnapshotDate &v, const Path &path) { return Value<double>::write(v.seconds, path); }
    static SnapshotDate read(const QJsonValue &v, const Path &path)
    {
        if (!v.isDouble())
            wrongType(path, "a date (seconds since 2001-01-01)", v);
        // Checked before a SnapshotDate is built, so a record that has been read never carries
        // seconds that isDateInRange() refuses.
        if (!Json::isDateInRange(v.toDouble()))
            fail(path, QStringLiteral("%1 is not a date between the years 1 and 9999").arg(QString::number(v.toDouble(), 'g', 17)));
        return SnapshotDate{v.toDouble()};
    }
};

template<>
struct Value<QByteArray>
{
    static QJsonValue write(const QByteArray &v, const Path &) { return QString::fromLatin1(v.toBase64()); }
    static QByteArray read(const QJsonValue &v, const Path &path)
    {
        if (!v.isString())
            wrongType(path, "base64 text", v);
        const QByteArray text = v.toString().toLatin1();
        // Without the abort option Qt skips characters outside the alphabet and decodes the rest,
        // so damaged text would give wrong bytes instead of an error.
        auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        // Only the canonical form (standard alphabet, "=" padding, no line breaks) is accepted.
        if (!decoded || decoded.decoded.toBase64() != text || text.size() != v.toString().size())
            fail(path, QStringLiteral("is not valid base64"));
        return std::move(decoded.decoded);
    }
};

// Elements go through Record<C>, so this serves lists of records only. A list of plain strings or
// numbers would need a specialisation of its own.
template<typename C>
struct Value<QList<C>>
{
    static QJsonValue write(const QList<C> &list, const Path &path)
    {
        QJsonArray out;
        // The temporary Path lives until the end of the statement, which is long enough because
        // write() uses it only during the call.
        for (qsizetype i = 0; i < list.size(); ++i)
            out.append(Record<C>::write(list.at(i), Path{&path, {}, i}));
        return out;
    }
    static QList<C> read(const QJsonValue &v, const Path &path)
    {
        if (!v.isArray())
            wrongType(path, "an array", v);
        const QJsonArray array = v.toArray();
        QList<C> out;
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            // Made before the element is checked, so a wrong element is named by its index, as in
            // "interviews[0].segments[2]". A null element is refused too, since presence rules
            // apply to keys and not to elements.
            const Path at{&path, {}, i};
            const QJsonValue element = array.at(i);
            if (!element.isObject())
                wrongType(at, "an object", element);
            out.append(Record<C>::read(element.toObject(), at));
        }
        return out;
    }
};

// --- fields and records --------------------------------------------------------------------

template<typename R>
struct Field
{
    QLatin1StringView key;
    // std::function hides the member's type, so strings, dates and lists can stand side by side in
    // one vector. Both functions receive a path that already ends in this field's key.
    std::function<void(const R &, QJsonObject &, const Path &)> write;
    std::function<void(R &, const QJsonObject &, const Path &)> read;
};

/// Always written; absent, null or of another type fails the document.
template<typename R, typename V>
Field<R> required(const char *key, V R::*member)
{
    // The key view and the member pointer are captured by value below, so the functions stay
    // usable after this call returns. The view still refers to the caller's characters, hence the
    // literals in the tables.
    const QLatin1StringView k(key);
    return Field<R>{k,
                    [k, member](const R &r, QJsonObject &o, const Path &path) {
                        o.insert(k, Value<V>::write(r.*member, path));
                    },
                    [k, member](R &r, const QJsonObject &o, const Path &path) {
                        // value() gives Undefined for a missing key and Null for a null that was
                        // written. Both fail, and they are told apart only for the message.
                        // Testing them before Value<V>::read keeps them from being reported as a
                        // wrong type.
                        const QJsonValue v = o.value(k);
                        if (v.isUndefined() || v.isNull())
                            fail(path, v.isNull() ? QStringLiteral("required value is null")
                                                  : QStringLiteral("required value is missing"));
                        r.*member = Value<V>::read(v, path);
                    }};
}

/// Written only with a value; absent and null both read as none.
template<typename R, typename V>
Field<R> optional(const char *key, std::optional<V> R::*member)
{
    const QLatin1StringView k(key);
    return Field<R>{k,
                    [k, member](const R &r, QJsonObject &o, const Path &path) {
                        // Without a value no key is inserted at all, so the document holds no null
                        // for it.
                        if (const auto &value = r.*member)
                            o.insert(k, Value<V>::write(*value, path));
                    },
                    [k, member](R &r, const QJsonObject &o, const Path &path) {
                        const QJsonValue v = o.value(k);
                        // Only these two cases read as none. A value of the wrong type still
                        // reaches Value<V>::read and fails, so a damaged optional field is not
                        // silently dropped.
                        if (v.isUndefined() || v.isNull())
                            r.*member = std::nullopt;
                        else
                            r.*member = Value<V>::read(v, path);
                    }};
}

/// Always written; absent and null read as the default (computed from the fields read so far).
template<typename R, typename V>
Field<R> defaulted(const char *key, V R::*member, std::function<V(const R &)> fallback)
{
    const QLatin1StringView k(key);
    return Field<R>{k,
                    [k, member](const R &r, QJsonObject &o, const Path &path) {
                        o.insert(k, Value<V>::write(r.*member, path));
                    },
                    [k, member, fallback](R &r, const QJsonObject &o, const Path &path) {
                        // The fallback sees the record only as far as the table has been walked,
                        // so a member it uses must stand earlier in the table. It covers absent
                        // and null alone; a wrong type still fails.
                        const QJsonValue v = o.value(k);
                        if (v.isUndefined() || v.isNull())
                            r.*member = fallback(r);
                        else
                            r.*member = Value<V>::read(v, path);
                    }};
}

template<typename R, typename C>
Field<R> defaultedList(const char *key, QList<C> R::*member)
{
    // The template arguments are spelled out because a lambda does not deduce as a std::function
    // parameter.
    return defaulted<R, QList<C>>(key, member, [](const R &) { return QList<C>(); });
}

template<typename R>
struct Record
{
    // Has no general definition; each record type specialises it below. A specialisation must be
    // declared before its first use, so a record held in another's list comes first, as timeline
    // events come before candidates.
    static const std::vector<Field<R>> &fields();

    static QJsonObject write(const R &r, const Path &path)
    {
        QJsonObject o;
        // QJsonObject sorts its keys, so the table's order does not show in the written object.
        // Order matters for reading alone.
        for (const Field<R> &f : fields())
            f.write(r, o, Path{&path, f.key});
        return o;
    }
    static R read(const QJsonObject &o, const Path &path)
    {
        // Filled in table order, which decides both the fault reported first and what a fallback
        // can see. A failing field throws, so a half-filled record is never returned.
        R r;
        for (const Field<R> &f : fields())
            f.read(r, o, Path{&path, f.key});
        return r;
    }
};

template<>
const std::vector<Field<UserSyncRecord>> &Record<UserSyncRecord>::fields()
{
    using R = UserSyncRecord;
    // Built on the first call and then shared for good. C++ makes the initialisation of a local
    // static thread-safe, so background encodes and decodes can use the tables at once.
    static const std::vector<Field<R>> table{
        required("email", &R::email),
        optional("name", &R::name),
        optional("companyName", &R::companyName),
        optional("role", &R::role),
        optional("interviewFrequency", &R::interviewFrequency),
        optional("timezone", &R::timezone),
        optional("teamSize", &R::teamSize),
        optional("primaryUseCase", &R::primaryUseCase),
        required("setupCompleted", &R::setupCompleted),
        required("createdAt", &R::createdAt),
        // Read after createdAt, which is its default.
        defaulted<R, SnapshotDate>("updatedAt", &R::updatedAt, [](const R &r) { return r.createdAt; }),
    };
    return table;
}

template<>
const std::vector<Field<ConsentLogSyncRecord>> &Record<ConsentLogSyncRecord>::fields()
{
    using R = ConsentLogSyncRecord;
    static const std::vector<Field<R>> table{
        required("consentType", &R::consentType),
        required("acknowledged", &R::acknowledged),
        required("timestamp", &R::timestamp),
    };
    return table;
}

template<>
const std::vector<Field<OrganizationSyncRecord>> &Record<OrganizationSyncRecord>::fields()
{
    using R = OrganizationSyncRecord;
    static const std::vector<Field<R>> table{
        required("syncID", &R::syncID),       required("name", &R::name),
        required("iconName", &R::iconName),   required("colorHue", &R::colorHue),
        required("sortOrder", &R::sortOrder), required("createdAt", &R::createdAt),
    };
    return table;
}

template<>
const std::vector<Field<TeamMemberSyncRecord>> &Record<TeamMemberSyncRecord>::fields()
{
    using R = TeamMemberSyncRecord;
    static const std::vector<Field<R>> table{
        required("syncID", &R::syncID),
        required("organizationSyncID", &R::organizationSyncID),
        required("name", &R::name),
        required("email", &R::email),
        required("roleRaw", &R::roleRaw),
        required("avatarInitials", &R::avatarInitials),
        required("colorHue", &R::colorHue),
        required("createdAt", &R::createdAt),
    };
    return table;
}

template<>
const std::vector<Field<JobPostingSyncRecord>> &Record<JobPostingSyncRecord>::fields()
{
    using R = JobPostingSyncRecord;
    static const std::vector<Field<R>> table{
        required("syncID", &R::syncID),
        required("organizationSyncID", &R::organizationSyncID),
        required("title", &R::title),
        optional("department", &R::department),
        required("roleDescription", &R::roleDescription),
        optional("mustHaveSkillsData", &R::mustHaveSkillsData),
        optional("niceToHaveSkillsData", &R::niceToHaveSkillsData),
        optional("calibrationData", &R::calibrationData),
        required("isActive", &R::isActive),
        required("createdAt", &R::createdAt),
        required("updatedAt", &R::updatedAt),
    };
    return table;
}

template<>
const std::vector<Field<InterviewFolderSyncRecord>> &Record<InterviewFolderSyncRecord>::fields()
{
    using R = InterviewFolderSyncRecord;
    // The organization is optional here, unlike for team members and job postings, so a folder
    // outside any organization is valid and is written without that key.
    static const std::vector<Field<R>> table{
        required("syncID", &R::syncID),
        optional("organizationSyncID", &R::organizationSyncID),
        required("name", &R::name),
        required("iconName", &R::iconName),
        required("colorHue", &R::colorHue),
        required("sortOrder", &R::sortOrder),
        required("createdAt", &R::createdAt),
        required("updatedAt", &R::updatedAt),
    };
    return table;
}

template<>
const std::vector<Field<CandidateTimelineEventSyncRecord>> &Record<CandidateTimelineEventSyncRecord>::fields()
{
    using R = CandidateTimelineEventSyncRecord;
    // Carries no identifier of its own; an event is reached only through the timelineEvents list
    // of its candidate.
    static const std::vector<Field<R>> table{
        required("kindRaw", &R::kindRaw),       required("title", &R::title),
        optional("aiSummary", &R::aiSummary),   optional("metadata", &R::metadata),
        required("occurredAt", &R::occurredAt),
    };
    return table;
}

template<>
const std::vector<Field<CandidateSyncRecord>> &Record<CandidateSyncRecord>::fields()
{
    using R = CandidateSyncRecord;
    // The posting and the assigned member are optional references, held as identifiers. Nothing
    // here checks that a record with that identifier is in the document.
    static const std::vector<Field<R>> table{
        required("syncID", &R::syncID),
        optional("jobPostingSyncID", &R::jobPostingSyncID),
        optional("assignedMemberSyncID", &R::assignedMemberSyncID),
        required("name", &R::name),
        optional("email", &R::email),
        optional("phone", &R::phone),
        optional("linkedInURL", &R::linkedInURL),
        optional("portfolioURL", &R::portfolioURL),
        optional("source", &R::source),
        optional("timezone", &R::timezone),
        optional("resumeText", &R::resumeText),
        optional("resumeFileName", &R::resumeFileName),
        optional("resumeURL", &R::resumeURL),
        optional("extractedRole", &R::extractedRole),
        optional("extractedExperience", &R::extractedExperience),
        optional("extractedSummary", &R::extractedSummary),
        optional("extractedSkillsData", &R::extractedSkillsData),
        optional("matchScore", &R::matchScore),
        optional("matchDetailsData", &R::matchDetailsData),
        required("statusRaw", &R::statusRaw),
        optional("notes", &R::notes),
        optional("smartReportText", &R::smartReportText),
        optional("smartReportGeneratedAt", &R::smartReportGeneratedAt),
        optional("prepGuideData", &R::prepGuideData),
        optional("prepGuideGeneratedAt", &R::prepGuideGeneratedAt),
        required("addedAt", &R::addedAt),
        required("updatedAt", &R::updatedAt),
        defaultedList("timelineEvents", &R::timelineEvents),
    };
    return table;
}

template<>
const std::vector<Field<TranscriptSegmentSyncRecord>> &Record<TranscriptSegmentSyncRecord>::fields()
{
    using R = TranscriptSegmentSyncRecord;
    static const std::vector<Field<R>> table{
        optional("externalId", &R::externalId),
        required("speakerId", &R::speakerId),
        required("text", &R::text),
        required("originalText", &R::originalText),
        required("displayText", &R::displayText),
        optional("sourceLanguageCode", &R::sourceLanguageCode),
        optional("displayLanguageCode", &R::displayLanguageCode),
        required("translationStatusRaw", &R::translationStatusRaw),
        required("startTime", &R::startTime),
        optional("endTime", &R::endTime),
        optional("confidence", &R::confidence),
        required("isEdited", &R::isEdited),
        optional("editedAt", &R::editedAt),
        required("isFinal", &R::isFinal),
    };
    return table;
}

template<>
const std::vector<Field<InterviewSyncRecord>> &Record<InterviewSyncRecord>::fields()
{
    using R = InterviewSyncRecord;
    // The segments sit inside their interview, so when encode() writes one interview its whole
    // transcript is in the JSON tree at that moment.
    static const std::vector<Field<R>> table{
        required("syncID", &R::syncID),
        optional("organizationSyncID", &R::organizationSyncID),
        optional("candidateSyncID", &R::candidateSyncID),
        optional("jobPostingSyncID", &R::jobPostingSyncID),
        optional("folderSyncID", &R::folderSyncID),
        optional("title", &R::title),
        optional("candidateName", &R::candidateName),
        required("statusRaw", &R::statusRaw),
        optional("resumeText", &R::resumeText),
        optional("preferredAudioModeRaw", &R::preferredAudioModeRaw),
        required("speakerNameSystem", &R::speakerNameSystem),
        required("speakerNameMicrophone", &R::speakerNameMicrophone),
        required("speakerNameUnknown", &R::speakerNameUnknown),
        required("isArchived", &R::isArchived),
        optional("archivedAt", &R::archivedAt),
        required("createdAt", &R::createdAt),
        required("updatedAt", &R::updatedAt),
        optional("scheduledAt", &R::scheduledAt),
        optional("calendarEventIdentifier", &R::calendarEventIdentifier),
        optional("calendarSyncedAt", &R::calendarSyncedAt),
        optional("insightsData", &R::insightsData),
        optional("analysisData", &R::analysisData),
        optional("interviewerAnalysisData", &R::interviewerAnalysisData),
        optional("roundNumber", &R::roundNumber),
        defaultedList("segments", &R::segments),
    };
    return table;
}

template<>
const std::vector<Field<WorkspaceSyncSnapshot>> &Record<WorkspaceSyncSnapshot>::fields()
{
    using R = WorkspaceSyncSnapshot;
    // A new top-level list works once it is added here, as encode() and decode() then handle it
    // with the scalar members. To have it written and read record by record, it must also be added
    // to the clearing, removal and appending steps in encode() and to both list steps in decode().
    static const std::vector<Field<R>> table{
        required("schemaVersion", &R::schemaVersion),
        required("exportedAt", &R::exportedAt),
        required("sourceDeviceID", &R::sourceDeviceID),
        required("tokenIdentifier", &R::tokenIdentifier),
        Field<R>{QLatin1StringView("user"),
                 [](const R &r, QJsonObject &o, const Path &path) {
                     // Done by hand because Value has no form for a single nested record. The path
                     // already ends in "user", so a fault inside it reads "user.email".
                     o.insert(QLatin1StringView("user"), Record<UserSyncRecord>::write(r.user, path));
                 },
                 [](R &r, const QJsonObject &o, const Path &path) {
                     const QJsonValue v = o.value(QLatin1StringView("user"));
                     if (v.isUndefined() || v.isNull())
                         fail(path, QStringLiteral("required value is %1").arg(v.isNull() ? "null" : "missing"));
                     if (!v.isObject())
                         wrongType(path, "an object", v);
                     r.user = Record<UserSyncRecord>::read(v.toObject(), path);
                 }},
        defaultedList("consentLogs", &R::consentLogs),
        required("organizations", &R::organizations),
        required("teamMembers", &R::teamMembers),
        required("jobPostings", &R::jobPostings),
        defaultedList("interviewFolders", &R::interviewFolders),
        required("candidates", &R::candidates),
        required("interviews", &R::interviews),
    };
    return table;
}

} // namespace

namespace SnapshotCodec {

// Starts from an empty Path, which adds no text, so error paths begin with the top-level key. The
// whole tree is built in memory, which is why encode() calls this only with the lists emptied.
QJsonObject toJson(const WorkspaceSyncSnapshot &snapshot)
{
    return Record<WorkspaceSyncSnapshot>::write(snapshot, Path{});
}

// Faults surface in table order, not in the order of the document's text. decode() relies on this
// for the scalar members and for judging whether each list is present.
WorkspaceSyncSnapshot fromJson(const QJsonObject &document)
{
    return Record<WorkspaceSyncSnapshot>::read(document, Path{});
}

namespace {

/// Appends `,"key":[...]` with each element written on its own, so that only one record's
/// JSON tree exists at a time (a workspace's transcripts make the whole tree several times
/// the size of its text).
template<typename C>
void appendList(QByteArray &out, const char *key, const QList<C> &list, const Path &root)
{
    // A named variable, because the Path of every element in the loop points back to it.
    const Path listPath{&root, QLatin1StringView(key)};
    // Starts with a comma, so the text must already hold at least one member. The key is copied
    // without escaping and must be plain text.
    out += ",\"";
    out += key;
    out += "\":[";
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        out += QJsonDocument(Record<C>::write(list.at(i), Path{&listPath, {}, i})).toJson(QJsonDocument::Compact);
    }
    out += ']';
}

template<typename C>
void readList(QHash<QByteArray, QJsonArray> &lists, const char *key, QList<C> &out, const Path &root)
{
    auto it = lists.find(QByteArray(key));
    // No entry means that the key was absent or null. fromJson() has then already accepted that
    // and left the list empty.
    if (it == lists.end())
        return;
    // Moves the array out and drops its entry, so the hash does not keep the elements alive while
    // they are read.
    QJsonArray array = std::move(*it);
    lists.erase(it);
    const Path listPath{&root, QLatin1StringView(key)};
    out.reserve(array.size());
    // The array shrinks from the front, so i is counted apart from it and still gives the
    // element's place in the document for error paths.
    for (qsizetype i = 0; !array.isEmpty(); ++i) {
        const Path at{&listPath, {}, i};
        const QJsonValue element = array.takeAt(0);
        if (!element.isObject())
            wrongType(at, "an object", element);
        out.append(Record<C>::read(element.toObject(), at));
    }
}

} // namespace

QByteArray encode(const WorkspaceSyncSnapshot &snapshot)
{
    // The scalar members and the user through the field table, then the lists one record at a time.
    WorkspaceSyncSnapshot head = snapshot;
    head.consentLogs = {};
    head.organizations = {};
    head.teamMembers = {};
    head.jobPostings = {};
    head.interviewFolders = {};
    head.candidates = {};
    head.interviews = {};
    QJsonObject scalars = toJson(head);
    // toJson() has written an empty array for each of these. If they stayed, the text would hold
    // every list key twice once the real lists are appended.
    for (const char *key : {"consentLogs", "organizations", "teamMembers", "jobPostings", "interviewFolders",
                            "candidates", "interviews"})
        scalars.remove(QLatin1StringView(key));
    QByteArray out = QJsonDocument(scalars).toJson(QJsonDocument::Compact);
    // The object is never empty, because required members such as schemaVersion are always
    // written, so the comma from appendList() is valid. For example {"schemaVersion":1} becomes
    // {"schemaVersion":1,"consentLogs":[] and so on until the brace is put back at the end.
    out.chop(1); // the closing brace
    const Path root;
    appendList(out, "consentLogs", snapshot.consentLogs, root);
    appendList(out, "organizations", snapshot.organizations, root);
    appendList(out, "teamMembers", snapshot.teamMembers, root);
    appendList(out, "jobPostings", snapshot.jobPostings, root);
    appendList(out, "interviewFolders", snapshot.interviewFolders, root);
    appendList(out, "candidates", snapshot.candidates, root);
    appendList(out, "interviews", snapshot.interviews, root);
    out += '}';
    return out;
}

WorkspaceSyncSnapshot decode(const QByteArray &json)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw SnapshotFormatError(QString(), QStringLiteral("not JSON (%1 at offset %2)")
                                                 .arg(error.errorString())
                                                 .arg(error.offset));
    if (!document.isObject())
        throw SnapshotFormatError(QString(), QStringLiteral("the document is not a JSON object"));
    QJsonObject root = document.object();
    // Lets go of the document's share of the tree; otherwise everything taken out of root would
    // stay in memory until the function returns.
    document = QJsonDocument();

    // The lists are taken out and read one record at a time, each record's JSON released as
    // soon as it is read, so that the tree and the records are never both whole in memory.
    // An empty array stands in for each, so that presence is judged as for any key.
    const char *const listKeys[] = {"consentLogs", "organizations", "teamMembers", "jobPostings",
                                    "interviewFolders", "candidates", "interviews"};
    QHash<QByteArray, QJsonArray> lists;
    for (const char *key : listKeys) {
        // take() gives Undefined for a missing key. Nothing is put back then, so fromJson() sees
        // the key as absent.
        QJsonValue value = root.take(QLatin1StringView(key));
        if (value.isArray()) {
            lists.insert(QByteArray(key), value.toArray());
            // Gives up this handle, leaving the array to the hash.
            value = QJsonValue();
            root.insert(QLatin1StringView(key), QJsonArray());
        } else if (!value.isUndefined()) {
            // Null or a wrong type goes back unchanged for fromJson() to judge: a null consentLogs
            // reads as an empty list, while a null candidates fails.
            root.insert(QLatin1StringView(key), value);
        }
    }
    // Runs before any element is read, so a missing "interviews" is reported ahead of a fault in
    // organizations[0].
    WorkspaceSyncSnapshot snapshot = fromJson(root);
    const Path top;
    readList(lists, "consentLogs", snapshot.consentLogs, top);
    readList(lists, "organizations", snapshot.organizations, top);
    readList(lists, "teamMembers", snapshot.teamMembers, top);
    readList(lists, "jobPostings", snapshot.jobPostings, top);
    readList(lists, "interviewFolders", snapshot.interviewFolders, top);
    readList(lists, "candidates", snapshot.candidates, top);
    readList(lists, "interviews", snapshot.interviews, top);
    return snapshot;
}

QFuture<QByteArray> encodeInBackground(const WorkspaceSyncSnapshot &snapshot)
{
    // The lambda holds its own copy, so the caller may change or destroy its snapshot while the
    // work runs.
    return Background::run<QByteArray>([snapshot] { return encode(snapshot); });
}

QFuture<WorkspaceSyncSnapshot> decodeInBackground(const QByteArray &json)
{
    return Background::run<WorkspaceSyncSnapshot>([json] { return decode(json); });
}

} // namespace SnapshotCodec
