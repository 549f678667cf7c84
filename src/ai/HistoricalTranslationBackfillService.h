// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"

#include <QCoroTask>

class AITranslationService;
class Interview;
class ModelContext;

/// @brief Brings a stored interview into the current translation target: its live insights,
/// its candidate and interviewer analyses, and every transcript segment not yet translated
/// into that language; then saves the store once.
///
/// Runs on the main thread and reports nothing. A run for an interview whose run is still
/// going is refused. Nothing happens for an empty or "en" target or without an OpenAI key.
/// Segments go out in requests of at most kMaxSegmentsPerRequest. Records are found again
/// by identifier after every wait: one deleted meanwhile is skipped, and a value that
/// changed meanwhile is not overwritten with a translation of its old text.
class HistoricalTranslationBackfillService
{
public:
    /// The largest number of segment texts sent in one request.
    static constexpr qsizetype kMaxSegmentsPerRequest = 40;

    /// @param translation the translation service; a process-wide one when null. It must
    /// outlive the run.
    static QCoro::Task<void> backfill(Interview *interview, ModelContext *context,
                                      const AITranslationService *translation = nullptr);

    /// @return whether a run for the interview @p id is going.
    [[nodiscard]] static bool isRunning(const PersistentIdentifier &id);
};
