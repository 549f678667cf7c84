// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Sleeper.h"

#include <QCoroTask>

#include <chrono>

/// What the sound server lets the app record as the interviewer's microphone.
enum class MicrophoneAccess {
    Available,   ///< the server answered and its default input is a real input, not the output's monitor
    Refused,     ///< the server answered but has no usable default input, or refused this client
    Unreachable, ///< no server answered
};

/// @brief Asks the sound server whether the default input can be recorded, the same way
/// the microphone capture finds it, without opening a stream.
[[nodiscard]] QCoro::Task<MicrophoneAccess> probeMicrophoneAccess(Sleeper *sleeper, std::chrono::milliseconds timeout);
