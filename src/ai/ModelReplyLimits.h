// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

/// @brief How much of a model's reply the app takes. A reply past these bounds is refused
/// with AIModelError::replyTooLarge, never cut short and used: a runaway or hostile service
/// costs at most this much memory, and nothing larger reaches a record.
namespace ModelReplyLimits {

/// The most body bytes one reply may carry, streamed or whole (events, comments and JSON
/// escapes included).
inline constexpr qint64 kReplyBytes = 8 * 1024 * 1024;
/// The most bytes one line or one event of a streamed reply may hold.
inline constexpr qsizetype kEventBytes = 1024 * 1024;
/// The most characters (UTF-16 code units) of reply text a feature takes: far more than any
/// report, guide or answer the prompts ask for.
inline constexpr qsizetype kTextCharacters = 256 * 1024;

} // namespace ModelReplyLimits
