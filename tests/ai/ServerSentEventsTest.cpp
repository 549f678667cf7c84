// SPDX-License-Identifier: MIT
// Reading streamed model replies: the same text however the bytes are split, and a stream
// that stops early is an error, never a finished reply.
#include "ai/AIModelError.h"
#include "ai/ServerSentEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds one data line without its line ending, so that the caller can choose LF or CR LF and
// decide where the event ends.
QByteArray chunk(const QString &delta)
{
    QJsonObject choice{{QStringLiteral("index"), 0},
                       {QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), delta}}}};
    // Compact output matters: indented JSON would contain raw line breaks and fall apart into
    // several stream lines. Line breaks inside the delta are escaped by the JSON writer, so they
    // stay within the line.
    return "data: " + QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

/// An OpenAI stream with CR LF and LF endings, a comment, a role-only first chunk and text
/// in several scripts (multi-byte UTF-8 that a split can cut).
QByteArray openAIStream()
{
    // This chunk has a delta but no content, so it must add nothing to the text and must not count
    // as an error.
    const QByteArray role = R"(data: {"choices":[{"index":0,"delta":{"role":"assistant"}}]})";
    return ": keep-alive\r\n\r\n" + role + "\r\n\r\n" + chunk(QStringLiteral("We recommend ")) + "\n\n"
           + chunk(QStringLiteral("Ада — ")) + "\r\n\r\n" + chunk(QStringLiteral("a strong hire 🚀.\n\nNext")) + "\n\n"
           + "data: [DONE]\n\n";
}

// Must equal the three deltas of openAIStream() joined in order. Its length also sets the exact
// text limit in the bounds test, so change both together.
const QString kText = QStringLiteral("We recommend Ада — a strong hire 🚀.\n\nNext");

// One decoder takes all the pieces, so a line or character cut at the end of one piece is
// completed by the next. The decoder is finished before the text is asked for, and a stream that
// stopped early surfaces as an exception from one of these closing steps.
QString readAll(const QList<QByteArray> &pieces)
{
    ServerSentEventDecoder decoder;
    OpenAIStreamText text;
    for (const QByteArray &piece : pieces)
        for (const ServerSentEvent &e : decoder.feed(piece))
            text.add(e);
    decoder.finish();
    return text.finishedText();
}

TEST(ServerSentEvents, EveryByteBoundaryGivesTheSameText)
{
    const QByteArray stream = openAIStream();
    // The unsplit stream comes first, so a failure here points to the parsing itself and not to
    // the joining of pieces.
    EXPECT_EQ(readAll({stream}), kText);
    // Starts at 1 and ends at size - 1, so neither half is empty. Among the cuts are ones between
    // CR and LF and ones inside the multi-byte characters. ASSERT stops at the first bad split
    // instead of reporting hundreds.
    for (qsizetype i = 1; i < stream.size(); ++i)
        ASSERT_EQ(readAll({stream.left(i), stream.mid(i)}), kText) << "split at " << i;
    // One byte per call spreads each CR LF pair and each multi-byte character over several calls,
    // which a single split can't do for all of them at once.
    QList<QByteArray> bytes;
    for (const char c : stream)
        bytes.append(QByteArray(1, c));
    EXPECT_EQ(readAll(bytes), kText);
}

TEST(ServerSentEvents, FieldsAndMultiLineData)
{
    ServerSentEventDecoder decoder;
    // The blank after the colon is optional, and two data lines join with a line feed. The id is
    // not reported, and neither the event without data nor the comment yields anything. A bare
    // "data" counts as a field with an empty value, giving an event of the default type "message".
    // The closing lone CR is a full line ending, so that event comes out without waiting for a
    // possible LF.
    const QList<ServerSentEvent> events =
        decoder.feed("event: delta\ndata:first\ndata: second\nid: 7\n\nevent: empty\n\n:only a comment\n\ndata\n\r");
    EXPECT_EQ(events, (QList<ServerSentEvent>{{QStringLiteral("delta"), QStringLiteral("first\nsecond")},
                                              {QStringLiteral("message"), QString()}}));
    EXPECT_NO_THROW(decoder.finish());
}

TEST(ServerSentEvents, AStreamThatStopsEarlyIsAnError)
{
    const QByteArray stream = openAIStream();
    // Used only in the failure message, to show whether a cut fell before or inside the end
    // marker.
    const qsizetype done = stream.indexOf("data: [DONE]");
    // Every cut before the final blank line: mid-event, mid-line, or simply no [DONE].
    for (qsizetype cut = 0; cut < stream.size() - 1; ++cut) {
        // A flag is used instead of EXPECT_THROW so that the error's wording can be checked too,
        // and so that a cut that wrongly passes is reported with its position. The last cut, size
        // - 2, still holds all of "data: [DONE]" but not its line ending.
        bool failed = false;
        try {
            readAll({stream.left(cut)});
        } catch (const IncompleteStreamError &e) {
            failed = true;
            EXPECT_EQ(e.errorDescription(), QStringLiteral("The AI response stopped before it was complete. Try again?"));
        }
        EXPECT_TRUE(failed) << "cut at " << cut << " of " << stream.size() << " ([DONE] at " << done << ")";
    }
}

TEST(ServerSentEvents, AChunkThatIsNotJsonIsAParseError)
{
    ServerSentEventDecoder decoder;
    OpenAIStreamText text;
    // The decoder only separates events and does not look at the JSON, so it returns both. The bad
    // one is found when the text reader gets it, after the good one before it has already given
    // its "a".
    const QList<ServerSentEvent> events = decoder.feed("data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n\ndata: {oops\n\n");
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(text.add(events.at(0)), QStringLiteral("a"));
    EXPECT_THROW(text.add(events.at(1)), AIModelError);
}

TEST(ServerSentEvents, AnErrorEventCarriesTheServicesOwnMessage)
{
    // Three shapes of error: an object with a message, a plain string, and an object without a
    // message, for which a general sentence is shown instead.
    const struct
    {
        QByteArray data;
        QString shown;
    } cases[] = {
        {R"({"error":{"message":"The server had an error while processing your request.","type":"server_error"}})",
         QStringLiteral("The server had an error while processing your request.")},
        {R"({"error":"Rate limit reached for requests"})", QStringLiteral("Rate limit reached for requests")},
        {R"({"error":{"code":500}})", QStringLiteral("The AI service reported an error while answering.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        ServerSentEventDecoder decoder;
        OpenAIStreamText text;
        // The error comes after a good chunk, as it would when a service fails halfway, so text
        // already collected must not hide it.
        const QList<ServerSentEvent> events = decoder.feed(chunk(QStringLiteral("We recommend")) + "\n\ndata: " + c.data + "\n\n");
        ASSERT_EQ(events.size(), 2);
        text.add(events.at(0));
        try {
            text.add(events.at(1));
            // Reached only if add() returned normally.
            ADD_FAILURE() << "an error event must not pass as text";
        } catch (const AIModelError &e) {
            EXPECT_EQ(e.kind(), AIModelError::Kind::apiError);
            EXPECT_EQ(e.errorDescription(), c.shown);
        }
    }
}

TEST(ServerSentEvents, LinesEventsAndTextAreBounded)
{
    // However it arrives (in one piece or a byte at a time), a line or an event longer than
    // the limit and a text longer than its limit are refused rather than kept.
    const auto refused = [](const QList<QByteArray> &pieces, qsizetype eventLimit, qsizetype textLimit) {
        ServerSentEventDecoder decoder(eventLimit);
        OpenAIStreamText text(textLimit);
        try {
            for (const QByteArray &piece : pieces)
                for (const ServerSentEvent &e : decoder.feed(piece))
                    text.add(e);
        } catch (const AIModelError &e) {
            return e.kind() == AIModelError::Kind::replyTooLarge;
        }
        return false;
    };
    // Shows that the limit applies to what has built up and not to the size of one piece.
    const auto bytewise = [](const QByteArray &stream) {
        QList<QByteArray> out;
        for (const char c : stream)
            out.append(QByteArray(1, c));
        return out;
    };
    const QByteArray longLine = "data: " + QByteArray(300, 'a'); // never ended
    // Each line has only 7 characters, but the joined data would be 200 letters and 199 line
    // feeds, 399 in all. This needs the limit on the whole event, not just on each line.
    const QByteArray manyLines = QByteArray("data: x\n").repeated(200) + "\n";
    // A comment yields no event, yet its 302 characters must still be refused while the line is
    // being read.
    const QByteArray longComment = ": " + QByteArray(300, 'c') + "\n\n";
    for (const QByteArray &stream : {longLine, manyLines, longComment}) {
        // The text limit of 1000 is out of reach for these streams, so a refusal can only come
        // from the event limit of 256.
        EXPECT_TRUE(refused({stream}, 256, 1000));
        EXPECT_TRUE(refused(bytewise(stream), 256, 1000));
    }
    // The stream is over 300 bytes in total while each event is under 100, so it passes only if
    // the count starts again for each event.
    EXPECT_FALSE(refused({openAIStream()}, 256, 1000)) << "an ordinary stream is within the limits";
    EXPECT_TRUE(refused({openAIStream()}, 256, kText.size() - 1)) << "the text one character past its limit";
    // The limit itself is still allowed. It is measured as QString does, in UTF-16 units, so the
    // rocket counts as two.
    EXPECT_FALSE(refused({openAIStream()}, 256, kText.size()));
}

} // namespace
