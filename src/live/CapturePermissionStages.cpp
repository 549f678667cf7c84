// SPDX-License-Identifier: MIT
#include "live/CapturePermissionStages.h"

#include "Utilities/DebugTrace.h"
#include "Utilities/Sleeper.h"
#include "audio/CaptureError.h"
#include "platform/core/MicrophoneAccess.h"

#include <QCoreApplication>

namespace {

void tracePermissionStage(const QString &line)
{
    if (DebugTrace::enabled())
        DebugTrace::write(line);
}

// Prints the number behind the enumerator, so a value outside the named ones still shows up in the
// trace.
QString statusNumber(MicrophoneAuthorization status)
{
    return QString::number(static_cast<int>(status));
}

} // namespace

// Each seam is defaulted on its own, so a test may replace just one. Afterwards both are callable,
// which is why the stages invoke them without a null check.
CapturePermissionStages::CapturePermissionStages(MicrophoneSeams seams)
    : m_seams(std::move(seams))
{
    if (!m_seams.status)
        m_seams.status = &CapturePermissionStages::soundServerMicrophoneStatus;
    if (!m_seams.request)
        m_seams.request = &CapturePermissionStages::requestMicrophonePermission;
}

// Only NotDetermined leads to a request; Authorized returns at once and any other status throws.
// The label is taken by value because the coroutine keeps using it after suspending, when a
// referenced string might be gone.
QCoro::Task<void> CapturePermissionStages::ensureMicrophonePermission(QString stageLabel)
{
    // The seams are copied first: the stage must not depend on this object across a wait.
    const MicrophoneSeams seams = m_seams;
    const MicrophoneAuthorization status = co_await seams.status();
    tracePermissionStage(QStringLiteral("InterviewCoordinator.microphonePermission stage=") + stageLabel + QStringLiteral(" status=")
          + statusNumber(status));
    if (status == MicrophoneAuthorization::Authorized)
        co_return;
    // The default status seam reports Authorized, Denied or Restricted, so with it the stage ends
    // here at the latest and no request is made.
    if (status != MicrophoneAuthorization::NotDetermined)
        throw CaptureError::microphonePermissionDenied();

    tracePermissionStage(QStringLiteral("InterviewCoordinator.microphonePermissionRequest stage=") + stageLabel
          + QStringLiteral(" status=notDetermined"));
    const bool granted = co_await seams.request();
    // The status is read again because the first reading predates the user's answer.
    const MicrophoneAuthorization after = co_await seams.status();
    tracePermissionStage(QStringLiteral("InterviewCoordinator.microphonePermissionRequestResult stage=") + stageLabel
          + QStringLiteral(" granted=") + (granted ? QStringLiteral("true") : QStringLiteral("false"))
          + QStringLiteral(" status=") + statusNumber(after));
    // A yes whose status is still not authorized is not access.
    if (granted && after == MicrophoneAuthorization::Authorized)
        co_return;
    throw CaptureError::microphonePermissionDenied();
}

// The microphone comes first, and its exception ends the stage before the screen check starts. The
// suffixes keep the two apart in the trace: "start" becomes "start_microphone" and "start_screen".
// After the first wait only static functions are used, so the object itself is no longer touched.
QCoro::Task<void> CapturePermissionStages::ensureScreenCapturePermission(QString stageLabel)
{
    co_await ensureMicrophonePermission(stageLabel + QStringLiteral("_microphone"));
    // The check runs outside the permission lock; its result is applied and read under it.
    const ScreenRecordingAccessStatus status = co_await ScreenRecordingPermission::checkStatus();
    // Traced before the switch so that refusals are recorded as well as grants.
    traceScreenCapture(stageLabel + QStringLiteral("_screen"), status);
    switch (status) {
    case ScreenRecordingAccessStatus::Granted:
        co_return;
    case ScreenRecordingAccessStatus::RequiresRelaunch:
        throw CaptureError::restartRequired();
    // An unknown state is treated as a refusal: both cases leave the switch and reach the throw
    // below it.
    case ScreenRecordingAccessStatus::Unknown:
    case ScreenRecordingAccessStatus::Denied:
        break;
    }
    throw CaptureError::permissionDenied();
}

// Leaves before collecting any application details when tracing is off. A missing reason and an
// empty one both print as "-".
void CapturePermissionStages::traceScreenCapture(const QString &stageLabel, ScreenRecordingAccessStatus status,
                                                 const std::optional<QString> &reason)
{
    if (!DebugTrace::enabled())
        return;
    QString bundle = QCoreApplication::applicationName();
    if (bundle.isEmpty())
        bundle = QStringLiteral("unknown");
    // The file path is asked for only when an application object exists. Otherwise, or if the path
    // is empty, the first argument is used, and failing that "unknown", so the field is never
    // blank.
    QString executable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (executable.isEmpty()) {
        const QStringList arguments = QCoreApplication::arguments();
        executable = arguments.isEmpty() || arguments.first().isEmpty() ? QStringLiteral("unknown") : arguments.first();
    }
    const QString because = reason && !reason->isEmpty() ? *reason : QStringLiteral("-");
    DebugTrace::write(QStringLiteral("InterviewCoordinator.screenCapture stage=") + stageLabel + QStringLiteral(" state=")
                      + screenRecordingAccessStatusText(status) + QStringLiteral(" bundle=") + bundle
                      + QStringLiteral(" executable=") + executable + QStringLiteral(" reason=") + because);
}

// Translates the probe's three outcomes into authorizations. NotDetermined is not among them,
// since there is no undecided state to report here.
QCoro::Task<MicrophoneAuthorization> CapturePermissionStages::soundServerMicrophoneStatus()
{
    const MicrophoneAccess access = co_await probeMicrophoneAccess(&Sleeper::system(), std::chrono::seconds(3));
    switch (access) {
    case MicrophoneAccess::Available:
        co_return MicrophoneAuthorization::Authorized;
    case MicrophoneAccess::Refused:
        co_return MicrophoneAuthorization::Denied;
    case MicrophoneAccess::Unreachable:
        break;
    }
    // Nothing the user could allow at a prompt would bring the sound server back.
    co_return MicrophoneAuthorization::Restricted;
}

// The co_return makes this a coroutine, as the request seam's type requires. The false answer
// makes ensureMicrophonePermission throw, whatever status it reads afterwards.
QCoro::Task<bool> CapturePermissionStages::requestMicrophonePermission()
{
    co_return false;
}
