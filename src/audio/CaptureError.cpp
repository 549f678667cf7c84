// SPDX-License-Identifier: MIT
#include "audio/CaptureError.h"

#include "Utilities/Localization.h"
#include "audio/ScreenRecordingPermission.h"
#include "platform/core/SoundServerError.h"

namespace {

const char *const kNoDisplayText = "No output device found to capture system audio from";

QString microphoneEnglish()
{
    return QStringLiteral("Microphone access is required for remote interviews in system+mic mode. Make sure the sound "
                          "server (PulseAudio or PipeWire) offers an input device and that VELQ may record from it.");
}

QString microphoneRussian()
{
    return QStringLiteral("Для удалённых интервью в режиме system+mic нужен доступ к микрофону. Убедитесь, что "
                          "звуковой сервер (PulseAudio или PipeWire) предоставляет устройство ввода и VELQ может с "
                          "него записывать.");
}

QString englishText(CaptureError::Kind kind, const QString &detail)
{
    using Kind = CaptureError::Kind;
    switch (kind) {
    case Kind::captureStartupFailed:
        return QStringLiteral("Could not start audio capture. ") + detail;
    case Kind::captureUnavailable:
        return QStringLiteral("Audio capture is unavailable right now. ") + detail;
    case Kind::noDisplay:
        return QString::fromLatin1(kNoDisplayText);
    case Kind::noPermission:
    case Kind::permissionDenied:
        return ScreenRecordingPermission::accessRequiredMessage();
    case Kind::microphonePermissionDenied:
        return microphoneEnglish();
    case Kind::restartRequired:
        return ScreenRecordingPermission::relaunchRequiredMessage();
    }
    return detail;
}

} // namespace

CaptureError::CaptureError(Kind kind, const QString &detail)
    : m_kind(kind)
    , m_detail(detail)
    , m_what(englishText(kind, detail).toStdString())
{
}

CaptureError CaptureError::captureStartupFailed(const QString &detail)
{
    return CaptureError(Kind::captureStartupFailed, detail);
}

CaptureError CaptureError::captureUnavailable(const QString &detail)
{
    return CaptureError(Kind::captureUnavailable, detail);
}

CaptureError CaptureError::noDisplay()
{
    return CaptureError(Kind::noDisplay, QString());
}

CaptureError CaptureError::noPermission()
{
    return CaptureError(Kind::noPermission, QString());
}

CaptureError CaptureError::permissionDenied()
{
    return CaptureError(Kind::permissionDenied, QString());
}

CaptureError CaptureError::microphonePermissionDenied()
{
    return CaptureError(Kind::microphonePermissionDenied, QString());
}

CaptureError CaptureError::restartRequired()
{
    return CaptureError(Kind::restartRequired, QString());
}

QString CaptureError::description() const
{
    switch (m_kind) {
    case Kind::captureStartupFailed:
        return localizeText(QStringLiteral("Could not start audio capture. ") + m_detail,
                            QStringLiteral("Не удалось запустить захват аудио. ") + m_detail);
    case Kind::captureUnavailable:
        return localizeText(QStringLiteral("Audio capture is unavailable right now. ") + m_detail,
                            QStringLiteral("Захват аудио сейчас недоступен. ") + m_detail);
    case Kind::noDisplay:
        // Only the catalogue translates this one; without an entry it stays English.
        return catalogueText(QString::fromLatin1(kNoDisplayText));
    case Kind::noPermission:
    case Kind::permissionDenied:
        return ScreenRecordingPermission::accessRequiredMessage();
    case Kind::microphonePermissionDenied:
        return localizeText(microphoneEnglish(), microphoneRussian());
    case Kind::restartRequired:
        return ScreenRecordingPermission::relaunchRequiredMessage();
    }
    return m_detail;
}

QString localizedDescription(const std::exception &error)
{
    if (const auto *capture = dynamic_cast<const CaptureError *>(&error))
        return capture->description();
    if (const auto *server = dynamic_cast<const SoundServerError *>(&error))
        return localizeText(server->englishDescription(), server->russianDescription());
    return QString::fromUtf8(error.what());
}
