// SPDX-License-Identifier: MIT
#include "Utilities/Json.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Json;

TEST(JsonDates, ReferenceDateIsTwoThousandOne)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(secondsSinceReferenceDate(reference), 0.0);
    EXPECT_EQ(secondsSinceReferenceDate(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), -978307200.0);
    EXPECT_EQ(dateFromSecondsSinceReferenceDate(86400.5),
              QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
}

TEST(JsonDates, RoundTripKeepsEveryMillisecond)
{
    const QDateTime base(QDate(2026, 12, 13), QTime(18, 32, 7), Qt::UTC);
    for (int ms : {0, 1, 7, 123, 499, 500, 999}) {
        const QDateTime date = base.addMSecs(ms);
        QJsonObject o;
        o.insert(QStringLiteral("at"), dateValue(date));
        const QJsonObject back = parseObject(compact(o));
        EXPECT_EQ(readDate(back, QStringLiteral("at")), date) << ms;
    }
    // Dates before the reference date are negative and survive too.
    const QDateTime early(QDate(1999, 6, 30), QTime(23, 59, 59, 1), Qt::UTC);
    EXPECT_EQ(dateFromSecondsSinceReferenceDate(secondsSinceReferenceDate(early)), early);
}

TEST(JsonDates, OnlyTheYearsOneToNineThousandNineHundredNinetyNineAreRead)
{
    const QJsonObject o = parseObject(R"({"first":-63113904000,"last":252423993599.999,
        "end":252423993600,"beforeFirst":-63113904000.001,"huge":9223371500000000,"hugeBack":-9223371500000000,
        "far":1e300,"farBack":-1e300})");
    EXPECT_EQ(readDate(o, QStringLiteral("first")), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(readDate(o, QStringLiteral("last")), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    for (const char *key : {"end", "beforeFirst", "huge", "hugeBack", "far", "farBack"}) {
        const QString name = QString::fromLatin1(key);
        EXPECT_THROW((void)readDate(o, name), JsonError) << key;
        EXPECT_THROW((void)readOptionalDate(o, name), JsonError) << key;
        EXPECT_THROW((void)dateFromSecondsSinceReferenceDate(o.value(name).toDouble()), JsonError) << key;
    }
    EXPECT_THROW((void)dateFromSecondsSinceReferenceDate(std::nan("")), JsonError);
}

TEST(JsonUuids, WrittenUpperCaseAndReadInEitherCase)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
    EXPECT_EQ(uuidString(id), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(uuidValue(id).toString(), uuidString(id));
    EXPECT_EQ(parseUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")), id);
    EXPECT_EQ(parseUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")), id);
    for (const char *bad : {"", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6F9619FF8B86D011B42D00C04FC964FF",
                            "6F9619FF-8B86-D011-B42D-00C04FC964FG", "not a uuid"})
        EXPECT_FALSE(parseUuid(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(JsonReads, StrictAboutTypes)
{
    const QJsonObject o = parseObject(R"({"s":"72.5","i":72,"f":72.5,"whole":72.0,"b":true,"n":null,
        "big":1e300,"list":["a","b"],"mixed":["a",1],"obj":{}})");

    EXPECT_EQ(readInt(o, QStringLiteral("i")), 72);
    EXPECT_EQ(readInt(o, QStringLiteral("whole")), 72);
    EXPECT_THROW((void)readInt(o, QStringLiteral("s")), JsonError);   // a string is not a number
    EXPECT_THROW((void)readInt(o, QStringLiteral("f")), JsonError);   // 72.5 is not an integer
    EXPECT_THROW((void)readInt(o, QStringLiteral("big")), JsonError); // beyond exact integers
    EXPECT_THROW((void)readInt(o, QStringLiteral("b")), JsonError);
    EXPECT_DOUBLE_EQ(readDouble(o, QStringLiteral("f")), 72.5);
    EXPECT_THROW((void)readDouble(o, QStringLiteral("s")), JsonError);
    EXPECT_EQ(readString(o, QStringLiteral("s")), QStringLiteral("72.5"));
    EXPECT_THROW((void)readString(o, QStringLiteral("i")), JsonError);
    EXPECT_TRUE(readBool(o, QStringLiteral("b")));
    EXPECT_THROW((void)readBool(o, QStringLiteral("i")), JsonError);
    EXPECT_THROW((void)readObject(o, QStringLiteral("list")), JsonError);
    EXPECT_THROW((void)readDate(o, QStringLiteral("s")), JsonError);
    EXPECT_THROW((void)readUuid(o, QStringLiteral("s")), JsonError);

    EXPECT_EQ(readStringArray(o, QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_THROW((void)readStringArray(o, QStringLiteral("mixed")), JsonError); // one bad element fails all
}

TEST(JsonReads, MissingAndNullAreAbsentOnlyForOptionals)
{
    const QJsonObject o = parseObject(R"({"n":null,"s":"x","i":3})");
    EXPECT_THROW((void)readString(o, QStringLiteral("missing")), JsonError);
    EXPECT_THROW((void)readString(o, QStringLiteral("n")), JsonError);
    EXPECT_FALSE(readOptionalString(o, QStringLiteral("missing")).has_value());
    EXPECT_FALSE(readOptionalInt(o, QStringLiteral("n")).has_value());
    EXPECT_EQ(readOptionalString(o, QStringLiteral("s")), QStringLiteral("x"));
    // An optional key of the wrong type is an error, not an absence.
    EXPECT_THROW((void)readOptionalString(o, QStringLiteral("i")), JsonError);
    EXPECT_THROW((void)readOptionalInt(o, QStringLiteral("s")), JsonError);
}

TEST(JsonWrites, AbsentOptionalsAreLeftOut)
{
    QJsonObject o;
    putOptional(o, QStringLiteral("note"), std::optional<QString>());
    putOptionalDate(o, QStringLiteral("at"), std::nullopt);
    putOptional(o, QStringLiteral("score"), std::optional<double>(0.0));
    EXPECT_EQ(compact(o), QByteArray(R"({"score":0})"));

    putOptional(o, QStringLiteral("score"), std::optional<double>());
    EXPECT_TRUE(o.isEmpty());
}

TEST(JsonParse, RejectsMalformedAndWrongTopLevel)
{
    EXPECT_THROW((void)parseObject("{\"a\":"), JsonError);
    EXPECT_THROW((void)parseObject("[1,2]"), JsonError);
    EXPECT_THROW((void)parseArray("{}"), JsonError);
    EXPECT_EQ(parseArray("[1,2]").size(), 2);
}
