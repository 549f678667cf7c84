// SPDX-License-Identifier: MIT
#include "audio/CaptureError.h"

#include "Utilities/Localization.h"
#include "audio/ScreenRecordingPermission.h"
#include "platform/core/SoundServerError.h"

namespace {


// Builds capture errors and the texts that go with them. Each factory fixes a kind and an optional
// detail, and the private constructor stores the what() text at that moment. description() instead
// composes its text anew on each call from the kind and detail. localizedDescription is the entry
// point for an arbitrary exception and picks the richest text its dynamic type offers.
QString microphoneEnglish()
{
    return QStringLiteral("Microphone access is required for remote interviews in system+mic mode. Make sure the sound "
                          "server (PulseAudio or PipeWire) offers an input device and that VELQ may record from it.");
}

// Carries the same message as microphoneEnglish, so the two have to be edited together.
QString microphoneRussian()
{
    return QStringLiteral("Для удалённых интервью в режиме system+mic нужен доступ к микрофону. Убедитесь, что "
                          "звуковой сервер (PulseAudio или PipeWire) предоставляет устройство ввода и VELQ может с "
                          "него записывать.");
}

// Composes the text the constructor stores for what(). The detail is used only by the two kinds
// that append it, and by the fallback at the end.
QString englishText(CaptureError::Kind kind, const QString &detail)
{
    using Kind = CaptureError::Kind;
    // With no default case, compilers can warn when a new Kind is not handled here; description()
    // has a matching switch that needs the same addition.
    switch (kind) {
    case Kind::CaptureStartupFailed:
        return QStringLiteral("Could not start audio capture. ") + detail;
    case Kind::CaptureUnavailable:
        return QStringLiteral("Audio capture is unavailable right now. ") + detail;
    case Kind::NoDisplay:
        return QStringLiteral("No output device found to capture system audio from");
    case Kind::NoPermission:
    case Kind::PermissionDenied:
        return ScreenRecordingPermission::accessRequiredMessage();
    case Kind::MicrophonePermissionDenied:
        return microphoneEnglish();
    case Kind::RestartRequired:
        return ScreenRecordingPermission::relaunchRequiredMessage();
    }
    // Reached only for a value outside the enumerators.
    return detail;
}

} // namespace

// The text is kept as a std::string member because what() returns a pointer into it, which must
// stay valid as long as the error does.
CaptureError::CaptureError(Kind kind, const QString &detail)
    : m_kind(kind)
    , m_detail(detail)
    , m_what(englishText(kind, detail).toStdString())
{
}

CaptureError CaptureError::captureStartupFailed(const QString &detail)
{
    return CaptureError(Kind::CaptureStartupFailed, detail);
}

CaptureError CaptureError::captureUnavailable(const QString &detail)
{
    return CaptureError(Kind::CaptureUnavailable, detail);
}

// This factory and those below pass an empty detail, which is what keeps detail() empty for their
// kinds.
CaptureError CaptureError::noDisplay()
{
    return CaptureError(Kind::NoDisplay, QString());
}

CaptureError CaptureError::noPermission()
{
    return CaptureError(Kind::NoPermission, QString());
}

// Shares its text with noPermission; only kind() tells the two apart.
CaptureError CaptureError::permissionDenied()
{
    return CaptureError(Kind::PermissionDenied, QString());
}

CaptureError CaptureError::microphonePermissionDenied()
{
    return CaptureError(Kind::MicrophonePermissionDenied, QString());
}

CaptureError CaptureError::restartRequired()
{
    return CaptureError(Kind::RestartRequired, QString());
}

QString CaptureError::description() const
{
    switch (m_kind) {
    case Kind::CaptureStartupFailed:
        // Both languages are composed before localizeText is called, so the detail follows either
        // sentence untranslated.
        return localizeText(QStringLiteral("Could not start audio capture. ") + m_detail,
                            QStringLiteral("Не удалось запустить захват аудио. ") + m_detail);
    case Kind::CaptureUnavailable:
        return localizeText(QStringLiteral("Audio capture is unavailable right now. ") + m_detail,
                            QStringLiteral("Захват аудио сейчас недоступен. ") + m_detail);
    case Kind::NoDisplay:
        // Only the catalogue translates this one; without an entry it stays English.
        return catalogueText(QStringLiteral("No output device found to capture system audio from"));
    case Kind::NoPermission:
    case Kind::PermissionDenied:
        return ScreenRecordingPermission::accessRequiredMessage();
    case Kind::MicrophonePermissionDenied:
        return localizeText(microphoneEnglish(), microphoneRussian());
    case Kind::RestartRequired:
        return ScreenRecordingPermission::relaunchRequiredMessage();
    }
    return m_detail;
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so each test
// falls through to the next. Anything that is neither type ends with its own what(), read as
// UTF-8.
QString localizedDescription(const std::exception &error)
{
    if (const auto *capture = dynamic_cast<const CaptureError *>(&error))
        return capture->description();
    if (const auto *server = dynamic_cast<const SoundServerError *>(&error))
        return localizeText(server->englishDescription(), server->russianDescription());
    return QString::fromUtf8(error.what());
}
