// SPDX-License-Identifier: MIT
#include "audio/TranscriptionUpload.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pins down the bytes an upload sends and the way a reply is read. The WAV and multipart output is
// compared with literal bytes, so a wrong length, byte order or line ending fails at once. The
// confidence arithmetic is tested on its own, then again through parseResponse, which either
// returns text with an optional confidence or throws a TranscriptionError. Replies are built in
// memory by a small helper from a status and a body, with a transport error set by hand where a
// case needs one.
TEST(TranscriptionUpload, WavHeaderIsByteForByteTheRiffLayout)
{
    // 120,000 needs three bytes (0x01D4C0), so a length written in the wrong byte order cannot
    // match by luck.
    const QByteArray samples(120000, '\x01');
    const std::optional<QByteArray> wav = TranscriptionUpload::makeWAVData(samples, 24000, 1);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->size(), 120044);
    // Numbers are little-endian. The RIFF size leaves out its own first eight bytes: 120,044 - 8 =
    // 120,036, or 0x0001D4E4, stored as e4 d4 01 00. The byte rate is 24,000 samples * 1 channel *
    // 2 bytes.
    const QByteArray expected = QByteArray::fromHex("52494646"   // "RIFF"
                                                    "e4d40100"   // 120,036
                                                    "57415645"   // "WAVE"
                                                    "666d7420"   // "fmt "
                                                    "10000000"   // 16
                                                    "0100"       // integer PCM
                                                    "0100"       // one channel
                                                    "c05d0000"   // 24,000 Hz
                                                    "80bb0000"   // 48,000 bytes per second
                                                    "0200"       // block size 2
                                                    "1000"       // 16 bits
                                                    "64617461"   // "data"
                                                    "c0d40100"); // 120,000
    EXPECT_EQ(wav->left(44).toHex(), expected.toHex());
    EXPECT_EQ(wav->mid(44), samples);
    // A sample rate of 0 gives no value at all rather than a header that no player could use.
    EXPECT_FALSE(TranscriptionUpload::makeWAVData(samples, 0, 1));
}

TEST(TranscriptionUpload, MultipartBodyIsByteForByteTheFormLayout)
{
    const QByteArray body = TranscriptionUpload::buildMultipartBody(
        {{QStringLiteral("model"), QStringLiteral("gpt-4o-transcribe")},
         {QStringLiteral("include[]"), QStringLiteral("logprobs")}},
        {QStringLiteral("file"), QStringLiteral("chunk.wav"), QStringLiteral("audio/wav"), QByteArray("WAV!")},
        QStringLiteral("Boundary-X"));
    // An empty line ends the headers of a part. The CRLF before a boundary belongs to the
    // boundary, not to the content, so the file bytes stay exactly "WAV!". The closing boundary
    // has two more dashes at its end.
    EXPECT_EQ(body, QByteArray("--Boundary-X\r\n"
                               "Content-Disposition: form-data; name=\"model\"\r\n\r\n"
                               "gpt-4o-transcribe\r\n"
                               "--Boundary-X\r\n"
                               "Content-Disposition: form-data; name=\"include[]\"\r\n\r\n"
                               "logprobs\r\n"
                               "--Boundary-X\r\n"
                               "Content-Disposition: form-data; name=\"file\"; filename=\"chunk.wav\"\r\n"
                               "Content-Type: audio/wav\r\n\r\n"
                               "WAV!"
                               "\r\n--Boundary-X--\r\n"));
}

TEST(TranscriptionUpload, ConfidenceIsTheExponentOfTheMeanLogprob)
{
    // The mean of -0.1 and -0.3 is -0.2, and e to the power -0.2 is about 0.8187.
    const QJsonArray two{QJsonObject{{QStringLiteral("logprob"), -0.1}}, QJsonObject{{QStringLiteral("logprob"), -0.3}}};
    EXPECT_NEAR(TranscriptionUpload::transcriptionConfidence(two), std::exp(-0.2), 1e-12);
    EXPECT_NEAR(TranscriptionUpload::transcriptionConfidence(two), 0.8187, 1e-4);
    // Neither entry counts: one has no logprob, the other holds it as a string, which is not
    // converted. With nothing to average the result is 1.0, not a division by zero.
    const QJsonArray withoutNumbers{QJsonObject{{QStringLiteral("token"), QStringLiteral("a")}},
                                    QJsonObject{{QStringLiteral("logprob"), QStringLiteral("-1")}}};
    EXPECT_EQ(TranscriptionUpload::transcriptionConfidence(withoutNumbers), 1.0);
}

HttpResponse response(int status, const QByteArray &body)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

TEST(TranscriptionUpload, SuccessfulRepliesGiveTextAndConfidence)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QString text;
        // Empty when the reply has no usable logprobs, which is a different answer from a
        // confidence of 1.0.
        std::optional<double> confidence;
    };
    // An object in the list decides whether there is a confidence: [-0.1] gives none, while
    // [{"token":"h"}] gives 1.0. Two times -1e308 overflows to minus infinity, whose exponential
    // is 0. With status 200, a body without usable text gives an empty string and no exception.
    const Case cases[] = {
        {"text and logprobs", R"({"text":" hello ","logprobs":[{"logprob":-0.1},{"logprob":-0.3}]})", QStringLiteral(" hello "),
         std::exp(-0.2)},
        {"no logprobs", R"({"text":"hi"})", QStringLiteral("hi"), std::nullopt},
        {"empty logprobs", R"({"text":"hi","logprobs":[]})", QStringLiteral("hi"), std::nullopt},
        {"logprobs that are not objects", R"({"text":"hi","logprobs":[-0.1]})", QStringLiteral("hi"), std::nullopt},
        {"entries without a number", R"({"text":"hi","logprobs":[{"token":"h"}]})", QStringLiteral("hi"), 1.0},
        // A log-probability above 0 would make a confidence above 1 (e to the 800th: infinite).
        {"a log-probability above 0", R"({"text":"hi","logprobs":[{"logprob":800}]})", QStringLiteral("hi"), 1.0},
        {"log-probabilities too small to add up", R"({"text":"hi","logprobs":[{"logprob":-1e308},{"logprob":-1e308}]})",
         QStringLiteral("hi"), 0.0},
        {"text that is not a string", R"({"text":5})", QString(), std::nullopt},
        {"not JSON", "<html>", QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptionResult result = TranscriptionUpload::parseResponse(response(200, c.body));
        EXPECT_EQ(result.text, c.text);
        // Fatal on a mismatch, because the dereference below needs both sides to hold a value.
        ASSERT_EQ(result.confidence.has_value(), c.confidence.has_value());
        if (c.confidence) {
            EXPECT_NEAR(*result.confidence, *c.confidence, 1e-12);
        }
    }
}

TEST(TranscriptionUpload, FailedRepliesCarryTheServicesMessageOrTheStatus)
{
    struct Case
    {
        HttpResponse response;
        QString domain;
        long code;
        QString description;
    };
    HttpResponse refused;
    refused.transportError = QNetworkReply::ConnectionRefusedError;
    // Status 200 with a body that stops in mid-string: the transport error has to win over the
    // status, or a lost connection would pass for an empty transcript.
    HttpResponse cutOff = response(200, R"({"text":"hel)");
    cutOff.transportError = QNetworkReply::RemoteHostClosedError;
    // The domain tells what the code means: a QNetworkReply error number or an HTTP status. In the
    // 429 case "error" is a plain string, not an object with a message, so the description falls
    // back to the status.
    const Case cases[] = {
        {cutOff, QStringLiteral("QNetworkReply"), long(QNetworkReply::RemoteHostClosedError),
         QStringLiteral("The network connection was lost.")},
        {response(401, R"({"error":{"message":"Incorrect API key provided."}})"), QStringLiteral("TranscriptionService"),
         401, QStringLiteral("Incorrect API key provided.")},
        {response(503, ""), QStringLiteral("TranscriptionService"), 503,
         QStringLiteral("Transcription failed with status 503.")},
        {response(429, R"({"error":"slow down"})"), QStringLiteral("TranscriptionService"), 429,
         QStringLiteral("Transcription failed with status 429.")},
        {refused, QStringLiteral("QNetworkReply"), long(QNetworkReply::ConnectionRefusedError),
         QStringLiteral("Could not connect to the server.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        try {
            (void)TranscriptionUpload::parseResponse(c.response);
            // Records a failure without throwing, so the catch below does not swallow it and the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const TranscriptionError &e) {
            EXPECT_EQ(e.domain(), c.domain);
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.description(), c.description);
        }
    }
}

} // namespace
