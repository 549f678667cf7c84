// SPDX-License-Identifier: MIT
// The export writer's form, read back by jq: escapes, numbers, dates, key order, and the
// values it refuses.
#include "export/ExternalTool.h"

#include "export/ExportJson.h"
#include "TestPaths.h"

#include <QFile>

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ExportTest::runTool;

/// jq's own pretty form of @p json with sorted keys. jq leaves "/" unescaped: the writer's
/// "\/" is the only difference the two forms may have.
QByteArray jqSorted(const QByteArray &json)
{
    const auto run = runTool(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral(".")}, json);
    EXPECT_TRUE(run.started) << "jq is installed by scripts/setup";
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return run.out;
}

QByteArray withPlainSlashes(QByteArray json)
{
    return json.replace("\\/", "/");
}

TEST(ExportJsonWriter, WritesEachKindOfValueInTheExportForm)
{
    struct Case
    {
        const char *what;
        ExportJsonValue value;
        const char *expected;
    };
    const QDateTime fraction(QDate(2026, 3, 1), QTime(12, 0, 0, 750), Qt::UTC);
    const QDateTime moscow(QDate(2026, 3, 1), QTime(15, 0, 0), QTimeZone(QByteArrayLiteral("Europe/Moscow")));
    const QDateTime beforeEpoch(QDate(1969, 12, 31), QTime(23, 59, 59, 750), Qt::UTC);
    const std::vector<Case> cases = {
        {"slash, quote, backslash", QStringLiteral("a/b \"c\" \\d"), R"("a\/b \"c\" \\d")"},
        {"control characters", QString(QStringLiteral("\b\f\n\r\t") + QChar(0x1f) + QChar(0x01)), R"("\b\f\n\r\t\u001f\u0001")"},
        {"non-ASCII kept as UTF-8", QString::fromUtf8("Анна — 🎤"), "\"Анна — 🎤\""},
        {"empty text", QString(), R"("")"},
        {"integer", qint64(-9007199254740993LL), "-9007199254740993"},
        {"list size", QStringList{QStringLiteral("a")}.size(), "1"},
        {"whole double", 5000.0, "5000"},
        {"fraction", 0.9, "0.9"},
        {"shortest round trip", 0.1 + 0.2, "0.30000000000000004"},
        {"large", 1e20, "1e+20"},
        {"small", 0.000001, "1e-06"},
        {"seventeen digits", 123456789012345678.0, "123456789012345680"},
        {"negative fraction", -2.5, "-2.5"},
        {"true", true, "true"},
        {"false", false, "false"},
        {"fraction of a second cut off", fraction, R"("2026-03-01T12:00:00Z")"},
        {"other zone written in UTC", moscow, R"("2026-03-01T12:00:00Z")"},
        {"before 1970", beforeEpoch, R"("1969-12-31T23:59:59Z")"},
        {"empty array", ExportJsonValue::array(), "[]"},
        {"empty object", ExportJsonValue::object(), "{}"},
        {"texts", QStringList{QStringLiteral("a"), QStringLiteral("b")}, "[\n  \"a\",\n  \"b\"\n]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportJsonWriter::encode(c.value), QByteArray(c.expected)) << c.what;
}

TEST(ExportJsonWriter, NestedDocumentIsJqsOwnSortedFormApartFromEscapedSlashes)
{
    ExportJsonValue inner = ExportJsonValue::object();
    inner.insert(QStringLiteral("zeta"), QStringLiteral("https://example.com/a"));
    inner.insert(QStringLiteral("alpha"), ExportJsonValue::array());
    inner.insert(QStringLiteral("Beta"), ExportJsonValue::object());
    ExportJsonValue list = ExportJsonValue::array();
    list.append(1.5).append(QStringLiteral("x")).append(inner);
    ExportJsonValue root = ExportJsonValue::object();
    root.insert(QStringLiteral("segments"), list);
    root.insert(QStringLiteral("createdAt"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Keys in code-point order: upper case before lower case, "é" (U+00E9) before the
    // private-use U+E000, which comes before an astral character (UTF-16 order differs).
    root.insert(QString::fromUtf8("😀"), 1);
    root.insert(QString(QChar(0xE000)), 2);
    root.insert(QString::fromUtf8("é"), 3);
    root.insert(QStringLiteral("Z"), 4);
    root.insert(QStringLiteral("a"), 5);

    const QByteArray json = ExportJsonWriter::encode(root);
    EXPECT_TRUE(json.contains("https:\\/\\/example.com\\/a"));
    EXPECT_EQ(withPlainSlashes(json) + '\n', jqSorted(json));
    const qsizetype privateUse = json.indexOf(QString(QChar(0xE000)).toUtf8());
    const qsizetype astral = json.indexOf(QString::fromUtf8("😀").toUtf8());
    EXPECT_LT(json.indexOf(QByteArray("\"Z\"")), json.indexOf(QByteArray("\"a\"")));
    EXPECT_LT(privateUse, astral);
}

TEST(ExportJsonWriter, RefusesWhatHasNoExportFormAndNamesWhereItIs)
{
    struct Case
    {
        const char *what;
        ExportJsonValue bad;
        const char *reason;
    };
    ExportJsonValue nullInArray = ExportJsonValue::fromQJson(QJsonArray{1, QJsonValue::Null});
    const std::vector<Case> cases = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "not finite"},
        {"infinity", std::numeric_limits<double>::infinity(), "not finite"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "not finite"},
        {"invalid date", QDateTime(), "not valid"},
        {"year 10000", QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), "outside"},
        {"null element", nullInArray, "empty value"},
    };
    for (const Case &c : cases) {
        ExportJsonValue segment = ExportJsonValue::object();
        segment.insert(QStringLiteral("text"), QStringLiteral("fine"));
        segment.insert(QStringLiteral("confidence"), c.bad);
        ExportJsonValue segments = ExportJsonValue::array();
        segments.append(ExportJsonValue::object()).append(segment);
        ExportJsonValue root = ExportJsonValue::object();
        root.insert(QStringLiteral("segments"), segments);
        try {
            (void)ExportJsonWriter::encode(root);
            ADD_FAILURE() << c.what << " was written";
        } catch (const ExportEncodingError &error) {
            EXPECT_TRUE(error.reason().contains(QLatin1String(c.reason))) << c.what << ": " << error.what();
            const QString expectedPath = c.bad.isArray() ? QStringLiteral("segments[1].confidence[1]")
                                                         : QStringLiteral("segments[1].confidence");
            EXPECT_EQ(error.path(), expectedPath) << c.what;
        }
    }
}

TEST(ExportJsonWriter, StoredBlobsLoseTheirNullsAndKeepIntegers)
{
    const QJsonObject blob{{QStringLiteral("overallFit"), QJsonValue::Null},
                           {QStringLiteral("count"), 3},
                           {QStringLiteral("score"), 0.75},
                           {QStringLiteral("names"), QJsonArray{QStringLiteral("a/b")}}};
    const QByteArray json = ExportJsonWriter::encode(ExportJsonValue::fromQJson(blob));
    EXPECT_EQ(json, QByteArray("{\n  \"count\": 3,\n  \"names\": [\n    \"a\\/b\"\n  ],\n  \"score\": 0.75\n}"));
}

TEST(ExportJsonWriter, StreamedDocumentEqualsTheWholeTreeAndKeysMustAscend)
{
    ExportJsonValue interview = ExportJsonValue::object();
    interview.insert(QStringLiteral("title"), QStringLiteral("Screen"));
    interview.insert(QStringLiteral("segments"), ExportJsonValue::array());
    ExportJsonValue interviews = ExportJsonValue::array();
    interviews.append(interview).append(interview);
    ExportJsonValue root = ExportJsonValue::object();
    root.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    root.insert(QStringLiteral("interviews"), interviews);
    root.insert(QStringLiteral("candidates"), ExportJsonValue::array());

    ExportJsonWriter writer;
    writer.beginObject();
    writer.key(QStringLiteral("candidates"));
    writer.beginArray();
    writer.endArray();
    writer.key(QStringLiteral("interviews"));
    writer.beginArray();
    writer.value(interview);
    writer.value(interview);
    writer.endArray();
    writer.key(QStringLiteral("version"));
    writer.value(QStringLiteral("1.0"));
    writer.endObject();
    EXPECT_EQ(writer.takeBytes(), ExportJsonWriter::encode(root));

    ExportJsonWriter disordered;
    disordered.beginObject();
    disordered.key(QStringLiteral("version"));
    disordered.value(1);
    EXPECT_THROW(disordered.key(QStringLiteral("interviews")), std::logic_error);

    // A failure inside a streamed element names the element's place in the document.
    ExportJsonWriter failing;
    failing.beginObject();
    failing.key(QStringLiteral("interviews"));
    failing.beginArray();
    failing.value(interview);
    ExportJsonValue bad = ExportJsonValue::object();
    bad.insert(QStringLiteral("score"), std::nan(""));
    try {
        failing.value(bad);
        ADD_FAILURE() << "NaN was written";
    } catch (const ExportEncodingError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("interviews[1].score"));
    }
}

} // namespace

namespace {

/// A document of every kind of value, many of each, made the same way on every run: texts
/// with escapes, Cyrillic, astral and private-use characters; integers and doubles over many
/// magnitudes; dates; nested and empty containers; keys given out of order.
ExportJsonValue everyKindOfValue()
{
    quint64 state = 0x2545F4914F6CDD1DULL;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const QStringList pieces = {QStringLiteral("plain"), QStringLiteral("a/b"), QStringLiteral("\"quoted\""),
                                QStringLiteral("back\\slash"), QStringLiteral("line\nbreak\ttab\r"),
                                QString(QChar(0x01)) + QChar(0x1f), QString::fromUtf8("Анна Каренина"),
                                QString::fromUtf8("🎤 emoji"), QString(QChar(0xE000)), QString::fromUtf8("é"),
                                QString(), QStringLiteral(" ")};
    ExportJsonValue segments = ExportJsonValue::array();
    for (int i = 0; i < 400; ++i) {
        ExportJsonValue segment = ExportJsonValue::object();
        QString text;
        for (int p = 0; p < 1 + int(next() % 4); ++p)
            text += pieces.at(qsizetype(next() % quint64(pieces.size())));
        segment.insert(QStringLiteral("text"), text);
        segment.insert(QStringLiteral("startTime"), double(next() % 10000000) / 7.0);
        segment.insert(QStringLiteral("endTime"), qint64(next() % 100000000) - 50000000);
        segment.insert(QStringLiteral("confidence"), double(next() % 1000) / 1000.0);
        segment.insert(QStringLiteral("scale"), std::ldexp(double(next() % 1000 + 1), int(next() % 140) - 70));
        segment.insert(QStringLiteral("isFinal"), next() % 2 == 0);
        segment.insert(QStringLiteral("at"), QDateTime::fromMSecsSinceEpoch(qint64(next() % 4000000000000ULL), Qt::UTC));
        segment.insert(QString(pieces.at(qsizetype(next() % quint64(pieces.size())))) + QStringLiteral("key"), qint64(i));
        if (i % 7 == 0)
            segment.insert(QStringLiteral("empty"), i % 2 ? ExportJsonValue::array() : ExportJsonValue::object());
        if (i % 5 == 0)
            segment.insert(QStringLiteral("words"), QStringList{QStringLiteral("a"), text, QStringLiteral("/")});
        segments.append(std::move(segment));
    }
    ExportJsonValue root = ExportJsonValue::object();
    root.insert(QStringLiteral("segments"), std::move(segments));
    root.insert(QStringLiteral("Zeta"), -0.0);
    root.insert(QString::fromUtf8("😀"), 1e300);
    root.insert(QStringLiteral("alpha"), 5e-324);
    return root;
}

} // namespace

TEST(ExportJsonWriter, WritesTheSameBytesAsEver)
{
    // The form of every export file, kept byte for byte: a change to how the writer works
    // must not change what it writes.
    const QString golden = TestSupport::TestPaths::data(QStringLiteral("export/writer-form.json"));
    const QByteArray whole = ExportJsonWriter::encode(everyKindOfValue());

    // The same document streamed: the root's members one by one, the segments one by one.
    ExportJsonWriter streamed;
    const ExportJsonValue root = everyKindOfValue();
    streamed.beginObject();
    streamed.key(QStringLiteral("Zeta"));
    streamed.value(*root.member(QStringLiteral("Zeta")));
    streamed.key(QStringLiteral("alpha"));
    streamed.value(*root.member(QStringLiteral("alpha")));
    streamed.key(QStringLiteral("segments"));
    streamed.beginArray();
    for (const ExportJsonValue &segment : *root.member(QStringLiteral("segments"))->elements())
        streamed.value(segment);
    streamed.endArray();
    streamed.key(QString::fromUtf8("😀"));
    streamed.value(*root.member(QString::fromUtf8("😀")));
    streamed.endObject();
    EXPECT_EQ(streamed.takeBytes(), whole);

    if (qEnvironmentVariableIsSet("VELQ_WRITE_WRITER_FORM")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole);
        GTEST_SKIP() << "wrote " << golden.toStdString();
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    const QByteArray expected = in.readAll();
    ASSERT_EQ(whole.size(), expected.size());
    EXPECT_TRUE(whole == expected);
    // And it is JSON that jq reads.
    EXPECT_EQ(runTool(QStringLiteral("jq"), {QStringLiteral("-e"), QStringLiteral(".segments | length == 400")}, whole).exitCode, 0);
}
