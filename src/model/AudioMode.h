// SPDX-License-Identifier: MIT
#pragma once

/// How an interview's audio is captured.
enum class AudioMode {
    System,     ///< a remote call's system audio together with the interviewer's microphone
    Microphone, ///< the microphone alone
};
