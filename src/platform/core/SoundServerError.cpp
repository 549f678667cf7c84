// SPDX-License-Identifier: MIT
#include "platform/core/SoundServerError.h"

#include <pulse/def.h>

namespace {

QString withDetail(const QString &text, const QString &detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QStringLiteral(")");
}

} // namespace

SoundServerError::SoundServerError(Kind kind, int code, const QString &detail)
    : std::runtime_error(QStringLiteral("sound server error %1").arg(static_cast<int>(kind)).toStdString())
    , m_kind(kind)
    , m_code(code)
    , m_detail(detail)
{
}

bool SoundServerError::isAccessDenied() const
{
    return m_code == PA_ERR_ACCESS;
}

QString SoundServerError::domain()
{
    return QStringLiteral("PulseAudio");
}

QString SoundServerError::englishDescription() const
{
    switch (m_kind) {
    case Kind::Unreachable:
        return withDetail(QStringLiteral("The sound server (PulseAudio or PipeWire) could not be reached."), m_detail);
    case Kind::NoDevice:
        return withDetail(QStringLiteral("The sound server has no device to record from."), m_detail);
    case Kind::StreamFailed:
        return withDetail(QStringLiteral("The sound server refused the recording."), m_detail);
    case Kind::TimedOut:
        return withDetail(QStringLiteral("The sound server did not deliver audio in time."), m_detail);
    case Kind::Stopped:
        return withDetail(QStringLiteral("The recording was stopped before it started."), m_detail);
    }
    return m_detail;
}

QString SoundServerError::russianDescription() const
{
    switch (m_kind) {
    case Kind::Unreachable:
        return withDetail(QStringLiteral("Не удалось подключиться к звуковому серверу (PulseAudio или PipeWire)."), m_detail);
    case Kind::NoDevice:
        return withDetail(QStringLiteral("У звукового сервера нет устройства для записи."), m_detail);
    case Kind::StreamFailed:
        return withDetail(QStringLiteral("Звуковой сервер отказал в записи."), m_detail);
    case Kind::TimedOut:
        return withDetail(QStringLiteral("Звуковой сервер не передал звук вовремя."), m_detail);
    case Kind::Stopped:
        return withDetail(QStringLiteral("Запись остановлена до начала."), m_detail);
    }
    return m_detail;
}
