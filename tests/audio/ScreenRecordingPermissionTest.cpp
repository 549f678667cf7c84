// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "audio/CaptureError.h"
#include "audio/ScreenRecordingPermission.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace ScreenRecordingPermissionTestFile {

using TestSupport::awaitTask;
using Status = ScreenRecordingAccessStatus;
using Outcome = ScreenRecordingRequestOutcome;

namespace {

// Stands in for the preflight as a coroutine that awaits nothing. The answer comes in by value, so
// it is fixed when the check is made and later changes to the fixture's field don't reach it.
QCoro::Task<SystemAudioAccess> answerAccess(SystemAudioAccess access)
{
    co_return access;
}

QCoro::Task<bool> answerRequest(bool given)
{
    co_return given;
}

/// Installs scripted access checks that count their calls.
class ScreenRecordingPermissionTest : public ::testing::Test
{
protected:
    // The permission status lives behind static functions and is shared by the whole process, so
    // it is reset before the scripted checks go in. Without that, a status pinned or denied by an
    // earlier test would decide this one.
    void SetUp() override
    {
        ScreenRecordingPermission::resetForTesting();
        // The order of the two callables matters: the first answers the preflight, the second
        // makes the request. Both capture this and read the fields when called, so a test can
        // change an answer between two calls.
        ScreenRecordingPermission::setAccessChecks({
            [this] {
                ++preflights;
                return answerAccess(access);
            },
            [this] {
                ++requests;
                return answerRequest(requestGives);
            },
        });
    }
    void TearDown() override { ScreenRecordingPermission::resetForTesting(); }

    // Both helpers run the coroutine to its end through awaitTask, so a test sees plain values and
    // can read the counters right after the call.
    static Status check() { return awaitTask(ScreenRecordingPermission::checkStatus()); }
    static Outcome refresh() { return awaitTask(ScreenRecordingPermission::refreshStatus()); }

    // The defaults refuse both the preflight and the request, so each test sets just the answers
    // it wants to differ.
    SystemAudioAccess access = SystemAudioAccess::Refused;
    bool requestGives = false;
    int preflights = 0;
    int requests = 0;
};

TEST_F(ScreenRecordingPermissionTest, ARefusedCheckAtStartLeavesTheStatusUnknown)
{
    EXPECT_EQ(check(), Status::Unknown);
    access = SystemAudioAccess::Unreachable;
    EXPECT_EQ(check(), Status::Unknown);
    // A check runs the preflight but never the request. Starting from Unknown, a refusal and an
    // unreachable server therefore look the same, since neither shows that access was asked for.
    EXPECT_EQ(requests, 0);
    access = SystemAudioAccess::Granted;
    EXPECT_EQ(check(), Status::Granted);
}

TEST_F(ScreenRecordingPermissionTest, AGivenRequestThatStillFailsThePreflightPinsTheRelaunch)
{
    requestGives = true;
    // One refresh walks the whole path: the preflight refuses, the request returns true, and the
    // second preflight still refuses. Consent without working access is what yields
    // RequiresRelaunch instead of Denied.
    EXPECT_EQ(refresh(), Outcome::RequiresRelaunch);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ScreenRecordingPermission::currentStatus(), Status::RequiresRelaunch);
    // Pinned: later refusals keep it, and nobody is asked again.
    EXPECT_EQ(check(), Status::RequiresRelaunch);
    EXPECT_EQ(refresh(), Outcome::RequiresRelaunch);
    EXPECT_EQ(refresh(), Outcome::RequiresRelaunch);
    EXPECT_EQ(requests, 1);
    // Only a granted check leaves it.
    access = SystemAudioAccess::Granted;
    EXPECT_EQ(refresh(), Outcome::Granted);
    EXPECT_EQ(ScreenRecordingPermission::currentStatus(), Status::Granted);
}

TEST_F(ScreenRecordingPermissionTest, ARefusedRequestIsDeniedAndNotAskedAgain)
{
    EXPECT_EQ(refresh(), Outcome::Denied);
    // The second refresh reaches Denied from remembered state, because the earlier request is not
    // repeated. With two preflights in each refresh, the two calls add up to the four expected
    // below.
    EXPECT_EQ(refresh(), Outcome::Denied);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ScreenRecordingPermission::currentStatus(), Status::Denied);
    // Each refresh checks first and again at its end (after the request, or without one).
    EXPECT_EQ(preflights, 4);
}

TEST_F(ScreenRecordingPermissionTest, LinuxAsksNobodyAndReadsAMissingMonitorAsDenied)
{
    // The second callable is left empty, so a refresh has no request to make. It must still settle
    // on Denied, where a plain check from the same start would leave Unknown.
    ScreenRecordingPermission::setAccessChecks({[] { return answerAccess(SystemAudioAccess::Refused); }, {}});
    EXPECT_EQ(refresh(), Outcome::Denied);
    EXPECT_EQ(ScreenRecordingPermission::currentStatus(), Status::Denied);
}

TEST_F(ScreenRecordingPermissionTest, ARefreshWhoseCheckGrantsReturnsGrantedWithoutAsking)
{
    access = SystemAudioAccess::Granted;
    EXPECT_EQ(refresh(), Outcome::Granted);
    EXPECT_EQ(refresh(), Outcome::Granted);
    EXPECT_EQ(requests, 0);
}

TEST_F(ScreenRecordingPermissionTest, ACaptureRefusalHoldsUntilACheckGrants)
{
    ScreenRecordingPermission::noteCaptureDenied();
    // The scripted preflight refuses here too, yet the result is Denied and not Unknown, because
    // the noted refusal is kept.
    EXPECT_EQ(check(), Status::Denied);
    access = SystemAudioAccess::Granted;
    EXPECT_EQ(check(), Status::Granted);
    // The refusal counted as a request: nobody is asked later.
    access = SystemAudioAccess::Refused;
    // The grant in between changes the status but does not forget that access was already asked
    // for, so this refresh goes straight to Denied with the request counter still at zero.
    EXPECT_EQ(refresh(), Outcome::Denied);
    EXPECT_EQ(requests, 0);
}

TEST_F(ScreenRecordingPermissionTest, ADeniedStatusStaysDeniedEvenWithoutARequest)
{
    ScreenRecordingPermission::setStatus(Status::Denied);
    EXPECT_EQ(check(), Status::Denied);
    ScreenRecordingPermission::setStatus(Status::Granted);
    // A refused check takes back Granted. As no request or capture refusal was recorded, the
    // status falls to Unknown, unlike the Denied case above, which survives the same refusal.
    EXPECT_EQ(check(), Status::Unknown);
}

TEST(ScreenRecordingMessages, ClassifiersMatchTheirPhrasesInAnyCase)
{
    struct Case
    {
        std::optional<QString> text;
        // The three answers are independent: one text may ask for a relaunch with or without also
        // counting as a screen recording message.
        bool screen, microphone, relaunch;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {QString(), false, false, false},
        {QStringLiteral("Screen Recording is off"), true, false, false},
        {QStringLiteral("Please RELAUNCH VELQ"), true, false, true},
        {QStringLiteral("before capture can start"), true, false, true},
        {QStringLiteral("Open Privacy_Microphone"), false, true, false},
        {QStringLiteral("use system+mic"), false, true, false},
        {QStringLiteral("Нет доступа к МИКРОФОНУ"), false, true, false},
        {QStringLiteral("macOS requires relaunching"), false, false, true},
        {QStringLiteral("Закройте и откройте приложение снова"), false, false, true},
        {QStringLiteral("Нужна запись экрана"), true, false, false},
        {QStringLiteral("Network unreachable"), false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(ScreenRecordingPermission::isScreenRecordingMessage(c.text), c.screen);
        EXPECT_EQ(ScreenRecordingPermission::isMicrophoneMessage(c.text), c.microphone);
        EXPECT_EQ(ScreenRecordingPermission::isRelaunchRequiredMessage(c.text), c.relaunch);
    }
}

TEST(ScreenRecordingMessages, BothGuidanceTextsInBothLanguagesAskForARelaunch)
{
    const QStringList texts = ScreenRecordingPermission::allGuidanceTexts();
    // Four texts are two messages in two languages. The count is asserted first so that a missing
    // translation stops the test before the loop.
    ASSERT_EQ(texts.size(), 4);
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(ScreenRecordingPermission::isScreenRecordingMessage(text));
        EXPECT_TRUE(ScreenRecordingPermission::isRelaunchRequiredMessage(text));
        // Guidance must not match the microphone phrases as well, or one message would be sorted
        // under both permissions.
        EXPECT_FALSE(ScreenRecordingPermission::isMicrophoneMessage(text));
    }
    EXPECT_TRUE(texts.contains(ScreenRecordingPermission::accessRequiredMessage()));
    EXPECT_TRUE(texts.contains(ScreenRecordingPermission::relaunchRequiredMessage()));
    EXPECT_TRUE(ScreenRecordingPermission::isMicrophoneMessage(CaptureError::microphonePermissionDenied().description()));
}

TEST(ScreenRecordingMessages, GuidanceFollowsTheLanguageChosenSinceTheLastCall)
{
    // Writes the language setting directly. The message functions must read it on each call, since
    // a text cached under "en" would fail the "ru" half.
    const auto choose = [](const char *code) {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QString::fromLatin1(code));
    };
    const QStringList texts = ScreenRecordingPermission::allGuidanceTexts(); // relaunch, access: en, then ru
    choose("en");
    EXPECT_EQ(ScreenRecordingPermission::relaunchRequiredMessage(), texts.at(0));
    EXPECT_EQ(ScreenRecordingPermission::accessRequiredMessage(), texts.at(1));
    choose("ru");
    EXPECT_EQ(ScreenRecordingPermission::relaunchRequiredMessage(), texts.at(2));
    EXPECT_EQ(ScreenRecordingPermission::accessRequiredMessage(), texts.at(3));
    // The setting outlives this test, so it is removed here; tests that expect English wording
    // would otherwise run with "ru" still chosen.
    UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
}

TEST(ScreenRecordingMessages, CaptureErrorsBecomeTheTextsTheInterfaceShows)
{
    // Taking the error as a const std::exception reference keeps its real type, which lets the
    // mapping tell a CaptureError from other errors.
    const auto show = [](const std::exception &e) { return ScreenRecordingPermission::userFacingCaptureError(e); };
    // The interface text is not description(): it says "remote capture" where description() says
    // "audio capture", and both end with the same detail.
    EXPECT_EQ(show(CaptureError::captureStartupFailed(QStringLiteral("no stream"))),
              QStringLiteral("Could not start remote capture. no stream"));
    EXPECT_EQ(show(CaptureError::captureUnavailable(QStringLiteral("x"))),
              QStringLiteral("Remote capture is unavailable right now. x"));
    EXPECT_EQ(show(CaptureError::permissionDenied()), ScreenRecordingPermission::accessRequiredMessage());
    EXPECT_EQ(show(CaptureError::noPermission()), ScreenRecordingPermission::accessRequiredMessage());
    EXPECT_EQ(show(CaptureError::restartRequired()), ScreenRecordingPermission::relaunchRequiredMessage());
    // Errors without special interface wording pass through with their own description.
    EXPECT_EQ(show(CaptureError::noDisplay()), CaptureError::noDisplay().description());
    EXPECT_EQ(show(CaptureError::microphonePermissionDenied()),
              CaptureError::microphonePermissionDenied().description());
    // Other errors: a permission phrase in any case means missing access; else the text stands.
    EXPECT_EQ(show(std::runtime_error("Permission denied")), ScreenRecordingPermission::accessRequiredMessage());
    EXPECT_EQ(show(std::runtime_error("no CAPTURE ACCESS")), ScreenRecordingPermission::accessRequiredMessage());
    // Case is ignored for matching only: a text without a permission phrase comes back with its
    // capitals intact.
    EXPECT_EQ(show(std::runtime_error("Device Busy")), QStringLiteral("Device Busy"));
    // The sound server's errors speak for themselves.
    const SoundServerError unreachable(SoundServerError::Kind::Unreachable, 0, QString());
    EXPECT_EQ(show(unreachable), unreachable.englishDescription());
}

TEST(CaptureErrors, DescriptionsCarryTheirDetail)
{
    EXPECT_EQ(CaptureError::captureStartupFailed(QStringLiteral("engine gone")).description(),
              QStringLiteral("Could not start audio capture. engine gone"));
    EXPECT_EQ(CaptureError::captureUnavailable(QStringLiteral("busy")).description(),
              QStringLiteral("Audio capture is unavailable right now. busy"));
    // Compares characters, not pointers. The exception is a temporary, so the pointer from what()
    // may be used within this expression but not kept after it.
    EXPECT_STREQ(CaptureError::captureUnavailable(QStringLiteral("busy")).what(),
                 "Audio capture is unavailable right now. busy");
    // These two descriptions are the guidance texts themselves, so the comparison holds in
    // whichever language is chosen.
    EXPECT_EQ(CaptureError::permissionDenied().description(), ScreenRecordingPermission::accessRequiredMessage());
    EXPECT_EQ(CaptureError::restartRequired().description(), ScreenRecordingPermission::relaunchRequiredMessage());
}

} // namespace

} // namespace ScreenRecordingPermissionTestFile
