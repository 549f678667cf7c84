// SPDX-License-Identifier: MIT
// Interviews that an earlier run left in progress: the app was killed or crashed during
// them, so no stop ever completed them.
#include "live/InterviewCoordinator.h"

#include "live/FallbackAnalyses.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Clock.h"
#include "Utilities/Logging.h"

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcInterviewCoordinator)

namespace {

/// When the interview ended, as far as its record tells: segments are timed from when it
/// went live, the moment its start last stamped the record, and it ended with its last
/// segment. Never later than @p now (the record may have been stamped again while live).
QDateTime endOfInterrupted(const Interview &interview, const QDateTime &now)
{
    std::optional<double> last;
    for (const TranscriptSegment *s : interview.segments()) {
        const double end = s->endTime().value_or(s->startTime());
        last = last ? std::max(*last, end) : end;
    }
    QDateTime end = interview.updatedAt();
    if (!end.isValid())
        end = interview.createdAt();
    if (last && *last > 0)
        end = end.addMSecs(static_cast<qint64>(*last));
    return end.isValid() ? std::min(end, now) : now;
}

} // namespace

QList<Interview *> InterviewCoordinator::finishInterruptedInterviews(ModelContext &context)
{
    if (m_isConnecting || m_isActive || m_isStopping || m_isAnalyzing)
        return {};
    FetchDescriptor<Interview> leftRunning;
    leftRunning.predicate = [current = m_currentInterview.data()](const Interview &i) {
        return &i != current && i.status() == InterviewStatus::InProgress;
    };
    const QList<Interview *> interrupted = context.fetch(leftRunning);
    const QDateTime now = m_clock->now();
    for (Interview *interview : interrupted) {
        // The live insights went with the process; whatever reached the record is used.
        const QList<AIInsight> insights = interview->insights();
        const QDateTime endedAt = endOfInterrupted(*interview, now);
        // The analyses come first, so that the timeline's completion entry can tell of them.
        if (!interview->analysis()) {
            interview->setAnalysis(
                FallbackAnalyses::postInterviewAnalysis(*interview, insights, FallbackAnalyses::Ending::EndedUnexpectedly));
        }
        // With no insights kept there is nothing to assess the interviewer by either: a
        // rating made of nothing would blame the interviewer for the crash.
        if (!interview->interviewerAnalysis() && !insights.isEmpty())
            interview->setInterviewerAnalysis(FallbackAnalyses::interviewerAnalysis(insights));
        completeRecord(*interview, &context, endedAt);
        qCWarning(lcInterviewCoordinator, "An interview left in progress by an earlier run was finished (%lld segments)",
                  static_cast<long long>(interview->segments().size()));
    }
    if (!interrupted.isEmpty()) {
        try {
            context.save();
        } catch (const StoreError &e) {
            // Nothing is lost: the changes stay pending and the store saves them later.
            qCWarning(lcInterviewCoordinator, "Finishing interrupted interviews is not saved yet: %s",
                      qUtf8Printable(e.description()));
        }
    }
    return interrupted;
}
