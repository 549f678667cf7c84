// SPDX-License-Identifier: MIT
#include "audio/TranscriptionUpload.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

// Encodes one chunk of audio for upload and decodes what comes back. Raw samples are wrapped in a
// WAV header, the result can travel as the file part of a multipart form, and the HTTP reply
// becomes either a text with an optional confidence or a thrown TranscriptionError. The functions
// share no state, so each result depends only on the arguments. Bad sizes are reported as nullopt,
// whereas failed replies are reported by exception.
Q_DECLARE_LOGGING_CATEGORY(lcTranscription)

TranscriptionError::TranscriptionError(QString domain, long code, QString description)
    : std::runtime_error(description.toStdString())
    , m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
{
}

namespace TranscriptionUpload {

namespace {

// The explicit length matters: small values contain zero bytes, which must be appended too.
void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

} // namespace

std::optional<QByteArray> makeWAVData(const QByteArray &samples, int sampleRate, int channels)
{
    // The sums are done in 64 bits so that the range checks see the true values before the casts
    // below narrow them. For 24000 Hz mono, byteRate is 48000 and blockSize 2.
    const qint64 byteRate = qint64(sampleRate) * channels * 2;
    const qint64 blockSize = qint64(channels) * 2;
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36: 192000 bytes of
    // samples give 192036. As it exceeds the sample size, checking it also covers the data size
    // field.
    const qint64 riffSize = qint64(samples.size()) + 36;
    if (sampleRate <= 0 || channels <= 0 || byteRate > std::numeric_limits<quint32>::max()
        || blockSize > std::numeric_limits<quint16>::max() || riffSize > std::numeric_limits<quint32>::max())
        return std::nullopt;
    QByteArray out;
    out.reserve(44 + samples.size());
    out.append("RIFF", 4);
    putU32(out, quint32(riffSize));
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    // The format block's length: the six fields that follow take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, quint16(channels));
    putU32(out, quint32(sampleRate));
    putU32(out, quint32(byteRate));
    putU16(out, quint16(blockSize));
    putU16(out, 16);
    out.append("data", 4);
    putU32(out, quint32(samples.size()));
    out.append(samples);
    return out;
}

// The boundary must not occur inside any value or the file data, since a receiver splits the body
// wherever it finds it; nothing here checks that.
QByteArray buildMultipartBody(const QList<std::pair<QString, QString>> &fields, const FilePart &file,
                              const QString &boundary)
{
    const QByteArray dashBoundary = "--" + boundary.toUtf8();
    QByteArray body;
    for (const auto &[name, value] : fields) {
        body += dashBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n";
        body += value.toUtf8() + "\r\n";
    }
    body += dashBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + file.name.toUtf8() + "\"; filename=\"" + file.fileName.toUtf8()
        + "\"\r\n";
    body += "Content-Type: " + file.contentType.toUtf8() + "\r\n\r\n";
    body += file.data;
    // The line break before the boundary belongs to the delimiter, so the file's bytes arrive
    // without an addition.
    body += "\r\n" + dashBoundary + "--\r\n";
    return body;
}

// Averages the logarithms before taking the exponential, which gives the geometric mean of the
// probabilities: -0.1 and -0.3 average to -0.2, or about 0.82. Elements without a numeric value
// are left out of the count as well as the sum.
double transcriptionConfidence(const QJsonArray &logprobs)
{
    double sum = 0;
    int count = 0;
    for (const QJsonValue &element : logprobs) {
        const QJsonValue logprob = element.toObject().value(QStringLiteral("logprob"));
        if (logprob.isDouble()) {
            // A probability is at most 1, so its logarithm at most 0: a larger one from the
            // service counts as certainty, never as more.
            sum += std::min(logprob.toDouble(), 0.0);
            ++count;
        }
    }
    if (count == 0)
        return 1.0;
    const double confidence = std::exp(sum / count);
    // NaN fails every comparison, so clamping alone could not bring it into range.
    return std::isfinite(confidence) ? std::clamp(confidence, 0.0, 1.0) : 0.0;
}

// The order of the checks matters: the body is parsed only once a status has arrived and the reply
// is neither too large nor cut off.
TranscriptionResult parseResponse(const HttpResponse &response)
{
    if (!response.hasHttpStatus()) {
        if (response.transportError == QNetworkReply::NoError)
            throw TranscriptionError(QStringLiteral("TranscriptionService"), -1,
                                     QStringLiteral("Invalid response from transcription service."));
        throw TranscriptionError(QStringLiteral("QNetworkReply"), long(response.transportError),
                                 response.transportErrorText());
    }
    // Refused at the reply limit: the part that came is not a transcript.
    if (response.tooLarge)
        throw TranscriptionError(
            QStringLiteral("TranscriptionService"), -1,
            localizeText(QStringLiteral("The transcription service's reply was larger than %1 MB, so it was not used.")
                             .arg(kReplyLimitBytes / (1024 * 1024)),
                         QStringLiteral("Ответ сервиса расшифровки оказался больше %1 МБ, поэтому он не использован.")
                             .arg(kReplyLimitBytes / (1024 * 1024))));
    // A reply cut off after its status is a failed attempt, whatever the status: a partial
    // body must never pass for an empty transcript.
    if (!response.isComplete())
        throw TranscriptionError(QStringLiteral("QNetworkReply"), long(response.transportError),
                                 response.transportErrorText());
    // Malformed JSON ends up as an empty object, so the lookups below find nothing instead of
    // failing.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();

    if (response.isSuccess()) {
        TranscriptionResult result;
        const QJsonValue text = object.value(QStringLiteral("text"));
        result.text = text.isString() ? text.toString() : QString();
        const QJsonValue logprobs = object.value(QStringLiteral("logprobs"));
        if (logprobs.isArray()) {
            const QJsonArray array = logprobs.toArray();
            // One element that is not an object leaves the confidence unset. Objects that merely
            // lack a numeric value still give 1.0.
            const bool allObjects =
                std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); });
            if (!array.isEmpty() && allObjects)
                result.confidence = transcriptionConfidence(array);
        }
        return result;
    }

    // Each missing level yields an empty value, so an unexpected body falls through to the generic
    // text, such as "Transcription failed with status 503."
    const QJsonValue message = object.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    // The service's message is shown and logged: a key it echoes never is.
    const QString text = message.isString()
        ? Logging::scrubbed(message.toString())
        : QStringLiteral("Transcription failed with status ") + QString::number(response.status) + QLatin1Char('.');
    qCCritical(lcTranscription, "transcription request failed status=%ld: %s", long(response.status),
               qUtf8Printable(text));
    // Here the code is the HTTP status, while under the QNetworkReply domain it is a transport
    // error number, so read it together with the domain.
    throw TranscriptionError(QStringLiteral("TranscriptionService"), response.status, text);
}

} // namespace TranscriptionUpload
