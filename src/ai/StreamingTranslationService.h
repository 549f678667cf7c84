// SPDX-License-Identifier: MIT
#pragma once

#include "ai/SegmentTranslationUpdate.h"
#include "Utilities/Sleeper.h"

#include <QObject>

#include <functional>
#include <memory>

class LanguageDetector;

/// @brief Translates live transcript segments while an interview goes on.
///
/// Segments wait in a first-in-first-out queue and are translated in small batches (the
/// configured VELQ_TRANSLATION_MAX_BATCH_SEGMENTS, 2 by default) by one processing loop,
/// with a 220 ms pause between batches while more are waiting. Texts already in the target
/// language are not sent; a foreign text of 14 or more characters that comes back
/// unchanged is sent again, 180 ms later, up to three requests in all.
///
/// Every segment that leaves the queue yields exactly one update, in queue order, on this
/// object's thread; the next update waits until the callback for the previous one has
/// returned. cancelAll() drops the waiting segments and cuts the current batch short (its
/// updates still come, untranslated where the request was cut). There is never more than
/// one loop: a loop cancelled while it finishes its batch takes over the segments queued
/// after the cancel instead of leaving them to a second loop.
class StreamingTranslationService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const SegmentTranslationUpdate &)>;

    /// @param sleeper every pause and request time limit; the process sleeper when null.
    /// @param detector language recognition; the shared recogniser when null.
    explicit StreamingTranslationService(Sleeper *sleeper = nullptr, const LanguageDetector *detector = nullptr,
                                         QObject *parent = nullptr);
    /// Cancels everything first.
    ~StreamingTranslationService() override;

    /// Where updates go (set once by the owner, before the first segment).
    void setOnTranslation(Callback callback);

    /// @brief Queues one segment. Does nothing when streaming translation is switched off,
    /// when @p targetLanguageCode is empty or exactly "en", or when the text is blank.
    /// Callable from any thread.
    void enqueue(const QString &segmentID, const QString &text, const QString &targetLanguageCode);
    /// Drops every waiting segment and cancels the running batch's pauses and requests.
    void cancelAll();

    /// Whether a processing loop is running.
    [[nodiscard]] bool isProcessing() const;
    /// Number of segments waiting.
    [[nodiscard]] qsizetype pendingCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
