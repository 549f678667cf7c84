// SPDX-License-Identifier: MIT
#include "FakeTranscription.h"

#include <QTimer>
#include <QtEndian>

std::optional<QString> ReceivedTranscription::field(const QString &name) const
{
    for (const auto &[n, v] : fields) {
        if (n == name)
            return v;
    }
    return std::nullopt;
}

namespace {

/// @return the value of @p parameter in a header like `form-data; name="x"; filename="y"`.
std::optional<QString> headerParameter(const QByteArray &header, const QByteArray &parameter)
{
    const QByteArray key = parameter + "=\"";
    const qsizetype start = header.indexOf(QByteArray("; " + key));
    if (start < 0)
        return std::nullopt;
    const qsizetype valueStart = start + 2 + key.size();
    const qsizetype end = header.indexOf('"', valueStart);
    if (end < 0)
        return std::nullopt;
    return QString::fromUtf8(header.mid(valueStart, end - valueStart));
}

} // namespace

FakeTranscription::FakeTranscription(FakeHttpServer *server)
    : m_server(server)
    , m_state(std::make_shared<State>())
{
    m_state->sequence = {textReply(QString())};
    std::weak_ptr<State> weak = m_state;
    m_server->routeHandler("POST", kPath, [weak, server](const RecordedRequest &request) {
        const auto state = weak.lock();
        if (!state)
            return FakeReply::text("gone", 500);
        QString problem;
        const std::optional<ReceivedTranscription> upload = parse(request, &problem);
        FakeReply reply;
        if (!upload) {
            reply = FakeReply::json(QJsonObject{{QStringLiteral("error"),
                                                 QJsonObject{{QStringLiteral("message"), problem}}}},
                                    400);
        } else if (state->answer) {
            reply = state->answer(*upload);
        } else {
            reply = state->sequence.at(state->next);
            if (state->next + 1 < state->sequence.size())
                ++state->next;
        }
        // Counted as waiting until its answer is written; this timer is made before the
        // server's own delivery timer and so fires first. A request that is never answered
        // counts only at its arrival.
        state->maxInFlight = std::max(state->maxInFlight, state->inFlight + 1);
        if (reply.fault != FakeReply::Fault::Hang) {
            ++state->inFlight;
            QTimer::singleShot(reply.delayMs, server, [weak] {
                if (const auto s = weak.lock())
                    --s->inFlight;
            });
        }
        return reply;
    });
}

FakeReply FakeTranscription::textReply(const QString &text, const std::optional<QList<double>> &logprobs)
{
    QJsonObject body{{QStringLiteral("text"), text}};
    if (logprobs) {
        QJsonArray array;
        for (const double value : *logprobs)
            array.append(QJsonObject{{QStringLiteral("token"), QStringLiteral("t")}, {QStringLiteral("logprob"), value}});
        body.insert(QStringLiteral("logprobs"), array);
    }
    return FakeReply::json(body);
}

FakeReply FakeTranscription::errorReply(int status, const QString &message)
{
    return FakeReply::json(
        QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message},
                                                          {QStringLiteral("type"), QStringLiteral("invalid_request_error")}}}},
        status);
}

void FakeTranscription::replyWith(const FakeReply &reply)
{
    replyWithSequence({reply});
}

void FakeTranscription::replyWithSequence(const QList<FakeReply> &replies)
{
    m_state->answer = nullptr;
    m_state->sequence = replies.isEmpty() ? QList<FakeReply>{textReply(QString())} : replies;
    m_state->next = 0;
}

void FakeTranscription::answerWith(Answer answer)
{
    m_state->answer = std::move(answer);
}

std::optional<ReceivedTranscription> FakeTranscription::parse(const RecordedRequest &request, QString *problem)
{
    auto fail = [problem](const QString &why) -> std::optional<ReceivedTranscription> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    ReceivedTranscription upload;
    upload.authorization = request.header("Authorization");
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!contentType.startsWith(prefix))
        return fail(QStringLiteral("not multipart/form-data"));
    upload.boundary = contentType.mid(prefix.size());
    if (upload.boundary.isEmpty())
        return fail(QStringLiteral("no boundary"));

    const QByteArray body = request.body;
    const QByteArray first = "--" + upload.boundary + "\r\n";
    const QByteArray delimiter = "\r\n--" + upload.boundary;
    if (!body.startsWith(first))
        return fail(QStringLiteral("the body does not open with the boundary"));
    qsizetype pos = first.size();
    bool ended = false;
    while (!ended) {
        const qsizetype next = body.indexOf(delimiter, pos);
        if (next < 0)
            return fail(QStringLiteral("a part is not closed"));
        const QByteArray part = body.mid(pos, next - pos);
        const qsizetype after = next + delimiter.size();
        if (body.mid(after, 4) == "--\r\n" && after + 4 == body.size()) {
            ended = true;
        } else if (body.mid(after, 2) == "\r\n") {
            pos = after + 2;
        } else {
            return fail(QStringLiteral("bad bytes after a boundary"));
        }

        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return fail(QStringLiteral("a part without headers"));
        const QList<QByteArray> headers = part.left(headerEnd).split('\n');
        const QByteArray content = part.mid(headerEnd + 4);
        const QByteArray disposition = headers.value(0).trimmed();
        if (!disposition.startsWith("Content-Disposition: form-data"))
            return fail(QStringLiteral("a part without a form-data disposition"));
        const std::optional<QString> name = headerParameter(disposition, "name");
        if (!name)
            return fail(QStringLiteral("a part without a name"));
        if (const std::optional<QString> fileName = headerParameter(disposition, "filename")) {
            if (!upload.fileField.isEmpty())
                return fail(QStringLiteral("two file parts"));
            upload.fileField = *name;
            upload.fileName = *fileName;
            const QByteArray type = headers.value(1).trimmed();
            if (!type.startsWith("Content-Type: "))
                return fail(QStringLiteral("a file part without a content type"));
            upload.fileContentType = QString::fromUtf8(type.mid(14));
            upload.wav = content;
        } else {
            if (headers.size() != 1)
                return fail(QStringLiteral("a text part with extra headers"));
            if (!upload.fileField.isEmpty())
                return fail(QStringLiteral("a text part after the file"));
            upload.fields.append({*name, QString::fromUtf8(content)});
        }
    }
    if (upload.fileField.isEmpty())
        return fail(QStringLiteral("no file part"));

    const QByteArray &wav = upload.wav;
    if (wav.size() < 44)
        return fail(QStringLiteral("a file shorter than a WAV header"));
    auto u32 = [&wav](int offset) { return qFromLittleEndian<quint32>(wav.constData() + offset); };
    auto u16 = [&wav](int offset) { return qFromLittleEndian<quint16>(wav.constData() + offset); };
    ReceivedTranscription::Header &h = upload.header;
    h.riff = wav.mid(0, 4);
    h.riffSize = u32(4);
    h.wave = wav.mid(8, 4);
    h.fmt = wav.mid(12, 4);
    h.fmtSize = u32(16);
    h.format = u16(20);
    h.channels = u16(22);
    h.sampleRate = u32(24);
    h.byteRate = u32(28);
    h.blockAlign = u16(32);
    h.bitsPerSample = u16(34);
    h.data = wav.mid(36, 4);
    h.dataSize = u32(40);
    upload.samples = wav.mid(44);
    if (h.riff != "RIFF" || h.wave != "WAVE" || h.fmt != "fmt " || h.data != "data")
        return fail(QStringLiteral("not a RIFF/WAVE file"));
    if (h.dataSize != quint32(upload.samples.size()) || h.riffSize != quint32(wav.size() - 8))
        return fail(QStringLiteral("WAV sizes do not match the file"));
    return upload;
}

QList<ReceivedTranscription> FakeTranscription::uploads() const
{
    QList<ReceivedTranscription> out;
    for (const RecordedRequest &request : m_server->requests(kPath)) {
        if (auto upload = parse(request))
            out.append(*upload);
    }
    return out;
}
