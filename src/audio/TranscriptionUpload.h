// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/HttpClient.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

/// @brief A failed transcription attempt: its domain, code and description (English
/// only; the service's own message is kept as the service wrote it, less any secret).
class TranscriptionError : public std::runtime_error
{
public:
    TranscriptionError(QString domain, long code, QString description);
    [[nodiscard]] QString domain() const { return m_domain; }
    [[nodiscard]] long code() const { return m_code; }
    [[nodiscard]] QString description() const { return m_description; }

private:
    QString m_domain;
    long m_code;
    QString m_description;
};

/// What a successful attempt returned.
struct TranscriptionResult
{
    QString text; ///< possibly empty
    std::optional<double> confidence;
};

/// @brief The request and reply formats of one chunk upload to the transcription service.
namespace TranscriptionUpload {

/// The most body bytes one chunk's reply may carry. A few seconds of speech come back as a
/// few hundred bytes of JSON (with log-probabilities a few kilobytes); a reply past this is
/// refused, so a runaway or hostile service costs at most this much memory per attempt.
inline constexpr qint64 kReplyLimitBytes = 1024 * 1024;

/// @return a 44-byte RIFF/WAVE header for 16-bit integer PCM followed by @p samples, or
/// nullopt when the sizes do not fit the header's fields.
[[nodiscard]] std::optional<QByteArray> makeWAVData(const QByteArray &samples, int sampleRate, int channels);

/// One file part of a multipart form.
struct FilePart
{
    QString name;
    QString fileName;
    QString contentType;
    QByteArray data;
};

/// @return the multipart/form-data body: each field, then the file part, then the end line.
[[nodiscard]] QByteArray buildMultipartBody(const QList<std::pair<QString, QString>> &fields, const FilePart &file,
                                            const QString &boundary);

/// @return e to the mean of the elements' numeric "logprob" values, each taken as at most 0
/// (a probability is at most 1), so that it lies within 0 and 1; 1.0 when there are none.
[[nodiscard]] double transcriptionConfidence(const QJsonArray &logprobs);

/// @return the text and confidence of a reply with a 2xx status (a body that is not a JSON
/// object gives empty text).
/// @throws TranscriptionError for a transport failure (a reply cut off after its status
/// included), a reply larger than the request's reply limit, or any other status.
[[nodiscard]] TranscriptionResult parseResponse(const HttpResponse &response);

} // namespace TranscriptionUpload
