// SPDX-License-Identifier: MIT
#include "platform/core/MicrophoneAccess.h"

#include "platform/core/PulseRecorder.h"

#include <memory>

QCoro::Task<MicrophoneAccess> probeMicrophoneAccess(Sleeper *sleeper, std::chrono::milliseconds timeout)
{
    auto recorder = std::make_unique<PulseRecorder>();
    PulseRecorder::Options options;
    options.source = PulseRecorder::Source::DefaultSource;
    options.record = false;
    options.startTimeout = timeout;
    try {
        co_await recorder->start(options, {}, sleeper);
    } catch (const SoundServerError &error) {
        const bool answered = error.kind() == SoundServerError::Kind::NoDevice || error.isAccessDenied();
        co_return answered ? MicrophoneAccess::Refused : MicrophoneAccess::Unreachable;
    }
    recorder->stop();
    co_return MicrophoneAccess::Available;
}
