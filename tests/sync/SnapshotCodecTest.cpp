// SPDX-License-Identifier: MIT
#include "TestPaths.h"
#include "sync/SnapshotCodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

namespace {

// A file that can't be opened records a failure but doesn't stop the test: the caller gets empty
// bytes, and golden() then yields an empty object.
QByteArray readData(const QString &name)
{
    QFile file(TestSupport::TestPaths::data(QStringLiteral("sync/") + name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing test data " << name.toStdString();
    return file.readAll();
}

// Reads and parses the file on every call, so a test can edit its document without affecting
// another.
QJsonObject golden()
{
    return QJsonDocument::fromJson(readData(QStringLiteral("snapshot-full.json"))).object();
}

using Step = std::variant<const char *, int>;

/// Replaces (or, with an undefined value, removes) the value at @p path inside @p value.
QJsonValue edited(const QJsonValue &value, QList<Step> path, const QJsonValue &replacement)
{
    // Each call uses up one step and recurses with the rest, then stores the changed child in a
    // copy of its parent. For {"candidates", 0, "email"} that is object, array, object. The path
    // must not be empty; it is passed by value, so the caller's list stays whole.
    const Step step = path.takeFirst();
    if (const auto *key = std::get_if<const char *>(&step)) {
        QJsonObject o = value.toObject();
        const QString k = QString::fromLatin1(*key);
        if (path.isEmpty()) {
            // Removing the key is not the same as storing null: the decoder words the two
            // differently for a required value.
            if (replacement.isUndefined())
                o.remove(k);
            else
                o.insert(k, replacement);
        } else {
            // A parent key that doesn't exist counts as an empty object and gets inserted, so a
            // misspelt path adds a member instead of failing.
            o.insert(k, edited(o.value(k), path, replacement));
        }
        return o;
    }
    QJsonArray a = value.toArray();
    const int i = std::get<int>(step);
    // The index must exist. Elements are only replaced, so the array keeps its length.
    a.replace(i, path.isEmpty() ? replacement : edited(a.at(i), path, replacement));
    return a;
}

/// "" when the document decodes, else the error's text.
QString decodeError(const QJsonObject &document)
{
    // Only format errors become text; any other exception escapes and fails the test.
    try {
        (void)SnapshotCodec::fromJson(document);
        return QString();
    } catch (const SnapshotFormatError &e) {
        return e.message();
    }
}

// Passed to edited(), this takes the key out of the document, whereas kNull leaves the key there
// with a null value.
const QJsonValue kAbsent = QJsonValue(QJsonValue::Undefined);
const QJsonValue kNull = QJsonValue(QJsonValue::Null);

} // namespace

TEST(SnapshotCodec, TheFullDocumentRoundTripsExactly)
{
    const QJsonObject document = golden();
    const WorkspaceSyncSnapshot snapshot = SnapshotCodec::fromJson(document);

    EXPECT_EQ(snapshot.schemaVersion, 2);
    // Quarters and halves are exact in binary, so plain equality is right for these seconds.
    EXPECT_EQ(snapshot.exportedAt.seconds, 786000000.25);
    EXPECT_EQ(snapshot.user.updatedAt.seconds, 786000000.5);
    ASSERT_EQ(snapshot.candidates.size(), 2);
    const CandidateSyncRecord &grace = snapshot.candidates.at(0);
    EXPECT_EQ(grace.extractedSkillsData, QByteArray(R"(["COBOL"])"));
    EXPECT_EQ(grace.resumeText, QString::fromUtf8("Compilers.\nCOBOL — «ünïcødé»"));
    EXPECT_EQ(grace.matchScore, 97);
    // The field is an optional, and one without a value would not equal an empty string, so this
    // tells "empty" from "absent".
    EXPECT_EQ(grace.portfolioURL, QString()) << "an empty text is a value";
    ASSERT_EQ(grace.timelineEvents.size(), 2);
    EXPECT_EQ(grace.timelineEvents.at(1).occurredAt.seconds, 700000020.5);
    EXPECT_EQ(snapshot.jobPostings.at(0).niceToHaveSkillsData, QByteArray()) << "empty bytes are a value";
    EXPECT_TRUE(snapshot.jobPostings.at(0).niceToHaveSkillsData.has_value());
    const CandidateSyncRecord &alan = snapshot.candidates.at(1);
    EXPECT_EQ(alan.statusRaw, QStringLiteral("mystery")) << "enumerations are not checked";
    EXPECT_FALSE(alan.email.has_value());
    EXPECT_FALSE(alan.jobPostingSyncID.has_value());
    // Dates count seconds from the start of 2001, so a negative value is an earlier moment and
    // must be accepted.
    EXPECT_EQ(alan.addedAt.seconds, -1.5);
    EXPECT_FALSE(snapshot.interviewFolders.at(1).organizationSyncID.has_value());
    const TranscriptSegmentSyncRecord &segment = snapshot.interviews.at(0).segments.at(0);
    EXPECT_EQ(segment.startTime, 1500.0);
    EXPECT_EQ(segment.endTime, 4200.0) << "milliseconds, unconverted";
    EXPECT_EQ(snapshot.interviews.at(0).segments.at(1).displayText, QString::fromUtf8("Привет"));
    EXPECT_FALSE(snapshot.interviews.at(0).segments.at(1).endTime.has_value());

    const QByteArray encoded = SnapshotCodec::encode(snapshot);
    EXPECT_FALSE(encoded.contains('\n')) << "compact";
    EXPECT_FALSE(encoded.contains("null"));
    // Compared as parsed objects, since the order of keys and the spacing of the text don't
    // matter. Equality also shows that the encoder neither drops nor adds a key.
    EXPECT_EQ(QJsonDocument::fromJson(encoded).object(), document);
    EXPECT_EQ(SnapshotCodec::decode(encoded), snapshot);
}

TEST(SnapshotCodec, DoublesSurviveToTheLastBit)
{
    WorkspaceSyncSnapshot snapshot = SnapshotCodec::fromJson(golden());
    // The sum 0.1 + 0.2 needs 17 significant digits to come back unchanged. The others include the
    // smallest positive and the largest finite double, and negative zero.
    const double awkward[] = {0.1 + 0.2, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, -0.0, 123456789.123456789};
    for (const double d : awkward) {
        snapshot.organizations[0].colorHue = d;
        // A date must lie within the years 1 to 9999; the largest double is none.
        const double date = d < 1e300 ? d : 1e9;
        snapshot.exportedAt.seconds = date;
        const WorkspaceSyncSnapshot back = SnapshotCodec::decode(SnapshotCodec::encode(snapshot));
        // Comparing the bits allows no rounding at all. The sign is dropped on both sides, so
        // negative zero may come back as plain zero.
        EXPECT_EQ(std::bit_cast<quint64>(std::abs(back.organizations[0].colorHue)), std::bit_cast<quint64>(std::abs(d)));
        EXPECT_EQ(back.exportedAt.seconds, date);
    }
}

// One edit of the full document and the exact error it must cause. An empty error means that the
// edited document still decodes.
struct PresenceCase
{
    const char *name;
    // Steps from the root, a text for an object key and a number for an array index, as edited()
    // takes them.
    QList<Step> path;
    QJsonValue replacement;
    const char *error; ///< "" when the document still decodes
};

class SnapshotPresence : public ::testing::TestWithParam<PresenceCase>
{
};

// An error starts with the path of the offending value: {"interviews", 0, "segments", 1,
// "isFinal"} is reported as "interviews[0].segments[1].isFinal". Required values fail both when
// missing and when null, with different words. Optional ones may be either, but a wrong type still
// fails, as with false for an email. Unknown keys, dangling references and a newer schema number
// are left to the code that uses the snapshot.
const PresenceCase kPresenceCases[] = {
    // Required keys, at every level.
    {"SchemaVersionMissing", {"schemaVersion"}, kAbsent, "schemaVersion: required value is missing"},
    {"SourceDeviceNull", {"sourceDeviceID"}, kNull, "sourceDeviceID: required value is null"},
    {"UserMissing", {"user"}, kAbsent, "user: required value is missing"},
    {"UserIsArray", {"user"}, QJsonArray{}, "user: expected an object, found an array"},
    {"OrganizationsMissing", {"organizations"}, kAbsent, "organizations: required value is missing"},
    {"SegmentWithoutIsFinal", {"interviews", 0, "segments", 1, "isFinal"}, kAbsent,
     "interviews[0].segments[1].isFinal: required value is missing"},
    {"MemberWithoutOrganization", {"teamMembers", 0, "organizationSyncID"}, kAbsent,
     "teamMembers[0].organizationSyncID: required value is missing"},
    {"InterviewWithoutUnknownSpeaker", {"interviews", 1, "speakerNameUnknown"}, kAbsent,
     "interviews[1].speakerNameUnknown: required value is missing"},
    {"KeysAreCaseSensitive", {"sourceDeviceID"}, kAbsent, "sourceDeviceID: required value is missing"},
    // Wrong JSON types.
    {"DateAsIsoText", {"candidates", 0, "addedAt"}, QStringLiteral("2023-01-01T00:00:00Z"),
     "candidates[0].addedAt: expected a date (seconds since 2001-01-01), found a string"},
    {"NumberAsString", {"organizations", 0, "sortOrder"}, QStringLiteral("0"),
     "organizations[0].sortOrder: expected an integer, found a string"},
    {"BooleanAsNumber", {"user", "setupCompleted"}, 1, "user.setupCompleted: expected a boolean, found a number"},
    {"FractionalInteger", {"candidates", 0, "matchScore"}, 97.5,
     "candidates[0].matchScore: expected an integer, found 97.5"},
    {"DateBeyondMillisecondRange", {"candidates", 0, "addedAt"}, 9223371500000000.0,
     "candidates[0].addedAt: 9223371500000000 is not a date between the years 1 and 9999"},
    {"DateBeforeYearOne", {"interviews", 0, "segments", 0, "editedAt"}, -1e300,
     "interviews[0].segments[0].editedAt: -1.0000000000000001e+300 is not a date between the years 1 and 9999"},
    {"IntegerBeyond64Bits", {"schemaVersion"}, 1e19, "schemaVersion: expected an integer, found 1e+19"},
    {"BadBase64", {"jobPostings", 0, "calibrationData"}, QStringLiteral("not base64!"),
     "jobPostings[0].calibrationData: is not valid base64"},
    {"DefaultedListOfWrongType", {"interviews", 0, "segments"}, QStringLiteral("none"),
     "interviews[0].segments: expected an array, found a string"},
    {"ListElementNotAnObject", {"consentLogs"}, QJsonArray{1}, "consentLogs[0]: expected an object, found a number"},
    {"OptionalOfWrongType", {"candidates", 0, "email"}, false,
     "candidates[0].email: expected a string, found a boolean"},
    // Optional and defaulted keys.
    {"OptionalNull", {"candidates", 0, "email"}, kNull, ""},
    {"OptionalKeyInOtherCaseIsIgnored", {"candidates", 0, "jobpostingSyncID"}, QStringLiteral("JP-1"), ""},
    {"ConsentLogsMissing", {"consentLogs"}, kAbsent, ""},
    {"FoldersNull", {"interviewFolders"}, kNull, ""},
    {"TimelineNull", {"candidates", 0, "timelineEvents"}, kNull, ""},
    {"SegmentsMissing", {"interviews", 0, "segments"}, kAbsent, ""},
    {"UserUpdatedAtMissing", {"user", "updatedAt"}, kAbsent, ""},
    {"UnknownKey", {"candidates", 0, "favouriteColour"}, QStringLiteral("green"), ""},
    {"NewerSchemaStillDecodes", {"schemaVersion"}, 3, ""},
    {"DanglingReference", {"interviews", 0, "folderSyncID"}, QStringLiteral("NOWHERE"), ""},
};

// Compares the whole text, so a changed wording fails here as well as a wrong path. For documents
// that decode, decodeError() returns a null string, which equals the empty text of the table.
TEST_P(SnapshotPresence, FailsTheWholeDocumentOrDecodes)
{
    const PresenceCase &c = GetParam();
    const QJsonObject document = edited(golden(), c.path, c.replacement).toObject();
    EXPECT_EQ(decodeError(document), QString::fromUtf8(c.error));
}

// Uses the name of the case instead of an index, so a failing test says which edit caused it.
INSTANTIATE_TEST_SUITE_P(Keys, SnapshotPresence, ::testing::ValuesIn(kPresenceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SnapshotCodec, DefaultsApplyAndNullsAreNeverWritten)
{
    // Mixes null and absent keys on purpose, because defaulted and optional values must treat them
    // alike. Each edit works on the result of the one before.
    QJsonObject document = golden();
    document = edited(document, {"consentLogs"}, kNull).toObject();
    document = edited(document, {"interviewFolders"}, kAbsent).toObject();
    document = edited(document, {"user", "updatedAt"}, kNull).toObject();
    document = edited(document, {"candidates", 0, "timelineEvents"}, kAbsent).toObject();
    document = edited(document, {"candidates", 0, "phone"}, kNull).toObject();

    const WorkspaceSyncSnapshot snapshot = SnapshotCodec::fromJson(document);
    EXPECT_TRUE(snapshot.consentLogs.isEmpty());
    EXPECT_TRUE(snapshot.interviewFolders.isEmpty());
    EXPECT_TRUE(snapshot.candidates.at(0).timelineEvents.isEmpty());
    // A user without a time of change takes the time of creation.
    EXPECT_EQ(snapshot.user.updatedAt, snapshot.user.createdAt);
    EXPECT_FALSE(snapshot.candidates.at(0).phone.has_value());

    const QJsonObject again = SnapshotCodec::toJson(snapshot);
    EXPECT_EQ(again.value(QStringLiteral("consentLogs")), QJsonArray{}) << "empty lists are written";
    EXPECT_EQ(again.value(QStringLiteral("interviewFolders")), QJsonArray{});
    EXPECT_FALSE(again.value(QStringLiteral("candidates")).toArray().at(0).toObject().contains(QStringLiteral("phone")));
    // The default becomes an ordinary value: the document had null here, but the time filled in
    // from createdAt is written out.
    EXPECT_EQ(again.value(QStringLiteral("user")).toObject().value(QStringLiteral("updatedAt")), QJsonValue(700000000));
}

// JSON has no form for NaN or infinity, so the encoder has to refuse them, and the path tells
// which field held the value.
TEST(SnapshotCodec, NonFiniteNumbersFailTheEncodeAndNameThePath)
{
    struct Case
    {
        // Spoils exactly one number of an otherwise valid snapshot.
        std::function<void(WorkspaceSyncSnapshot &)> poison;
        // The expected path in JSON terms: a poisoned updatedAt.seconds is reported as
        // "updatedAt", because a date is a single number in the document.
        const char *path;
    };
    const Case cases[] = {
        {[](auto &s) { s.teamMembers[0].colorHue = std::numeric_limits<double>::quiet_NaN(); }, "teamMembers[0].colorHue"},
        {[](auto &s) { s.interviews[0].segments[1].startTime = std::numeric_limits<double>::infinity(); },
         "interviews[0].segments[1].startTime"},
        {[](auto &s) { s.interviews[0].segments[0].confidence = -std::numeric_limits<double>::infinity(); },
         "interviews[0].segments[0].confidence"},
        {[](auto &s) { s.candidates[1].updatedAt.seconds = std::numeric_limits<double>::quiet_NaN(); },
         "candidates[1].updatedAt"},
    };
    for (const Case &c : cases) {
        // Decoded anew for each case, so the number spoiled by the previous one can't cause this
        // error.
        WorkspaceSyncSnapshot snapshot = SnapshotCodec::fromJson(golden());
        c.poison(snapshot);
        try {
            (void)SnapshotCodec::encode(snapshot);
            // Reached only when encode() didn't throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "encoded a non-finite number at " << c.path;
        } catch (const SnapshotFormatError &e) {
            EXPECT_EQ(e.path(), QString::fromLatin1(c.path));
        }
    }
}

TEST(SnapshotCodec, TextThatIsNotAJsonObjectFails)
{
    // In turn: no bytes, an array at the top, an object cut short, bytes that aren't UTF-8, and a
    // bare number. Each must give the same kind of error, whether the parser or the check for an
    // object turns it down.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("[]"), QByteArray("{\"schemaVersion\": 2"),
                                    QByteArray("\xff\xfe{}"), QByteArray("42")}) {
        EXPECT_THROW((void)SnapshotCodec::decode(bytes), SnapshotFormatError) << bytes.toStdString();
    }
}

// Mutated documents either decode or fail with a format error; nothing else may happen.
TEST(SnapshotCodec, MutatedDocumentsNeverCrashTheDecoder)
{
    const QByteArray original = QJsonDocument(golden()).toJson(QJsonDocument::Compact);
    // The fixed seed gives the same 3000 rounds on every run, so a failure can be repeated.
    QRandomGenerator random(20260105);
    const QJsonValue replacements[] = {kNull, QJsonValue(true), QJsonValue(-1), QJsonValue(1e300), QJsonValue(0.5),
                                       QJsonValue(QStringLiteral("")), QJsonValue(QJsonArray{}),
                                       QJsonValue(QJsonObject{}), QJsonValue(QStringLiteral("=="))};
    // Counted so that the test can't pass with one kind of outcome alone.
    int decoded = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        if (round % 2 == 0) {
            // Byte level: flip, drop or duplicate a few bytes.
            for (int n = 1 + random.bounded(3); n > 0; --n) {
                const int at = random.bounded(static_cast<int>(bytes.size()));
                switch (random.bounded(3)) {
                case 0: bytes[at] = static_cast<char>(random.bounded(256)); break;
                case 1: bytes.remove(at, 1 + random.bounded(8)); break;
                default: bytes.insert(at, bytes.mid(at, 1 + random.bounded(8))); break;
                }
            }
        } else {
            // Value level: replace one value somewhere in the tree by a value of another type.
            QJsonValue tree = golden();
            QList<Step> path;
            QJsonValue at = tree;
            // Walks down at random until it meets a plain value or an empty container, which has
            // no child to choose from.
            while ((at.isObject() && !at.toObject().isEmpty()) || (at.isArray() && !at.toArray().isEmpty())) {
                if (at.isObject()) {
                    const QStringList keys = at.toObject().keys();
                    static thread_local QByteArray keyStore[64];
                    // A Step holds only a bare pointer, so the bytes of the key must outlive this
                    // loop; the static store keeps them until a later round reaches the same
                    // depth. Slots repeat after 64 levels, so a deeper document would overwrite
                    // keys still in use. Keys must fit Latin-1, because edited() reads them back
                    // that way.
                    keyStore[path.size() % 64] = keys.at(random.bounded(static_cast<int>(keys.size()))).toLatin1();
                    path.append(keyStore[path.size() % 64].constData());
                    at = at.toObject().value(QString::fromLatin1(std::get<const char *>(path.last())));
                } else {
                    const int i = random.bounded(static_cast<int>(at.toArray().size()));
                    path.append(i);
                    at = at.toArray().at(i);
                }
                // One chance in four to stop at each level, so whole objects and arrays are
                // replaced too and not just the leaves.
                if (random.bounded(4) == 0)
                    break;
            }
            // Happens only when the document itself is empty; edited() needs at least one step.
            if (path.isEmpty())
                continue;
            const QJsonValue r = replacements[random.bounded(static_cast<int>(std::size(replacements)))];
            // In one round out of five on average the chosen value is passed as absent, which
            // removes the key if the last step names one.
            bytes = QJsonDocument(edited(tree, path, random.bounded(5) == 0 ? kAbsent : r).toObject())
                        .toJson(QJsonDocument::Compact);
        }
        // Just the format error is caught, so any other exception ends the test as a failure.
        try {
            (void)SnapshotCodec::decode(bytes);
            ++decoded;
        } catch (const SnapshotFormatError &e) {
            EXPECT_FALSE(e.message().isEmpty());
            ++refused;
        }
    }
    // If every mutation were refused, or none were, the rounds would be exercising only one side
    // of the decoder.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}
