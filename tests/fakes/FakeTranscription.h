// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <functional>
#include <optional>

/// One transcription upload as the fake took it apart.
struct ReceivedTranscription
{
    QByteArray authorization; ///< the Authorization header as sent
    QByteArray boundary;      ///< from the Content-Type header
    QList<std::pair<QString, QString>> fields; ///< the text fields, in order
    QString fileField;        ///< the file part's form name
    QString fileName;
    QString fileContentType;
    QByteArray wav;           ///< the whole file
    /// The WAV header's fields.
    struct Header
    {
        QByteArray riff, wave, fmt, data;
        quint32 riffSize = 0, fmtSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
        quint16 format = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
    } header;
    QByteArray samples; ///< the bytes after the 44-byte header

    /// @return the value of the first field named @p name, or nullopt.
    [[nodiscard]] std::optional<QString> field(const QString &name) const;
};

/// @brief OpenAI's audio-transcription endpoint on a FakeHttpServer.
///
/// It parses every upload strictly (multipart framing as the boundary gives it, then the
/// WAV header) and answers from a script: a fixed reply, a sequence, or a function of the
/// parsed upload. An upload it cannot parse is answered 400. It also records how many
/// requests were waiting for their answer at once.
class FakeTranscription
{
public:
    static inline const QString kPath = QStringLiteral("/v1/audio/transcriptions");
    using Answer = std::function<FakeReply(const ReceivedTranscription &upload)>;

    explicit FakeTranscription(FakeHttpServer *server);

    /// A 200 reply {"text": text} with one {"logprob": …} per value when @p logprobs is given.
    [[nodiscard]] static FakeReply textReply(const QString &text, const std::optional<QList<double>> &logprobs = {});
    /// A reply with status @p status and body {"error": {"message": message}}.
    [[nodiscard]] static FakeReply errorReply(int status, const QString &message);

    void replyWith(const FakeReply &reply);
    /// Replies in turn; the last one repeats.
    void replyWithSequence(const QList<FakeReply> &replies);
    void answerWith(Answer answer);

    /// Parses one recorded request. @return nullopt and sets @p problem when it is malformed.
    [[nodiscard]] static std::optional<ReceivedTranscription> parse(const RecordedRequest &request, QString *problem = nullptr);
    /// Every upload received so far (malformed ones left out).
    [[nodiscard]] QList<ReceivedTranscription> uploads() const;
    [[nodiscard]] qsizetype requestCount() const { return m_server->requestCount(kPath); }
    /// The largest number of requests that were waiting for their answer at the same time.
    [[nodiscard]] int maxInFlight() const { return m_state->maxInFlight; }
    [[nodiscard]] int inFlight() const { return m_state->inFlight; }

private:
    struct State
    {
        QList<FakeReply> sequence;
        qsizetype next = 0;
        Answer answer;
        int inFlight = 0;
        int maxInFlight = 0;
    };
    FakeHttpServer *m_server;
    std::shared_ptr<State> m_state;
};
