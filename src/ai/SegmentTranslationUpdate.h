// SPDX-License-Identifier: MIT
#pragma once

#include "model/TranscriptTranslationStatus.h"

#include <QString>

#include <optional>

/// @brief The translation result for one live transcript segment, handed to the interview
/// coordinator on the main thread.
struct SegmentTranslationUpdate
{
    QString segmentID;                          ///< the queued segment's identifier, unchanged
    QString translatedText;                     ///< the translation; the trimmed source for none and failed
    std::optional<QString> sourceLanguageCode;  ///< the language detected in the source, if any
    QString targetLanguageCode;                 ///< the target of the batch the segment was in
    TranscriptTranslationStatus status = TranscriptTranslationStatus::None; ///< none, translated or failed
};
