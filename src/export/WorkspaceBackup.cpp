// SPDX-License-Identifier: MIT
#include "export/WorkspaceBackup.h"

#include "Utilities/BackgroundWork.h"
#include "Utilities/Clock.h"
#include "Utilities/NextTurn.h"
#include "export/ExportJson.h"
#include "export/ExportRecordBuilder.h"
#include "export/WorkspaceRecordBuilder.h"
#include "model/Candidate.h"
#include "model/ConsentLog.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QCoroFuture>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace WorkspaceBackup {

namespace {

template<typename T, typename Key>
void sortBy(QList<T *> &records, Key key)
{
    std::stable_sort(records.begin(), records.end(), [&](const T *a, const T *b) { return key(a) < key(b); });
}

/// Copies of the records a backup holds, in the document's order: plain values, which any
/// thread may write.
struct Snapshot
{
    QList<ExportableCandidate> candidates;
    QList<ExportableConsentLog> consentLogs;
    QList<ExportableInterviewFolder> folders;
    QList<ExportableInterview> interviews;
    QList<ExportableJobPosting> jobPostings;
    QList<ExportableOrganization> organizations;
    QList<ExportableTeamMember> teamMembers;
    ExportableUser user;
};

/// Copies the records of a backup one at a time, a long transcript a part at a time, so that
/// the copying can be spread over turns of the event loop.
class SnapshotBuilder
{
public:
    /// At most this many transcript segments are copied in one step.
    static constexpr qsizetype kSegmentsPerStep = 2000;

    SnapshotBuilder(const User &user, Contents contents)
        : m_user(user)
        , m_contents(std::move(contents))
    {
    }

    /// Copies the next record, or the next part of an interview's transcript.
    /// @return false once every record is copied.
    bool step()
    {
        switch (m_stage) {
        case Stage::Candidates:
            return copy(m_contents.candidates, m_snapshot.candidates,
                        [](const Candidate *c) { return WorkspaceExport::makeExportableCandidate(*c); });
        case Stage::ConsentLogs:
            return copy(m_contents.consentLogs, m_snapshot.consentLogs, [](const ConsentLog *log) {
                return ExportableConsentLog{log->consentType(), log->acknowledged(), log->timestamp()};
            });
        case Stage::Folders:
            return copy(m_contents.folders, m_snapshot.folders,
                        [](const InterviewFolder *f) { return WorkspaceExport::makeExportableInterviewFolder(*f); });
        case Stage::Interviews: return copyInterviewPart();
        case Stage::JobPostings:
            return copy(m_contents.jobPostings, m_snapshot.jobPostings,
                        [](const JobPosting *p) { return WorkspaceExport::makeExportableJobPosting(*p); });
        case Stage::Organizations:
            return copy(m_contents.organizations, m_snapshot.organizations, [](const Organization *o) {
                return ExportableOrganization{o->syncID(), o->name(), o->iconName(), o->colorHue(), o->sortOrder(),
                                              o->createdAt()};
            });
        case Stage::TeamMembers:
            return copy(m_contents.teamMembers, m_snapshot.teamMembers,
                        [](const TeamMember *m) { return WorkspaceExport::makeExportableTeamMember(*m); });
        case Stage::User:
            m_snapshot.user = WorkspaceExport::makeExportableUser(m_user);
            next();
            return true;
        case Stage::Done: break;
        }
        return false;
    }

    [[nodiscard]] Snapshot take() { return std::move(m_snapshot); }

private:
    enum class Stage { Candidates, ConsentLogs, Folders, Interviews, JobPostings, Organizations, TeamMembers, User, Done };

    void next()
    {
        m_stage = static_cast<Stage>(static_cast<int>(m_stage) + 1);
        m_index = 0;
    }

    template<typename T, typename Record, typename Make>
    bool copy(const QList<T *> &records, QList<Record> &into, Make make)
    {
        if (m_index < records.size()) {
            into.append(make(records.at(m_index)));
            ++m_index;
        } else {
            next();
        }
        return true;
    }

    /// An interview: its transcript read from the file in parts when it has not been, then its
    /// record without its transcript, then its segments in parts.
    bool copyInterviewPart()
    {
        if (m_index >= m_contents.interviews.size()) {
            next();
            return true;
        }
        Interview *record = m_contents.interviews.at(m_index);
        if (!m_interview && record->modelContext()
            && !record->modelContext()->readToManyPart(record, Interview::Segments, m_transcriptRead, int(kSegmentsPerStep)))
            return true;
        const Interview &interview = *record;
        if (!m_interview) {
            m_interview = InterviewExport::makeExportableInterviewWithoutSegments(interview);
            m_segments = InterviewExport::transcriptInOrder(interview);
            m_interview->segments.reserve(m_segments.size());
            m_segment = 0;
            return true;
        }
        for (const qsizetype end = std::min(m_segments.size(), m_segment + kSegmentsPerStep); m_segment < end; ++m_segment) {
            const TranscriptSegment &segment = *m_segments.at(m_segment);
            m_interview->segments.append(
                InterviewExport::makeExportableSegment(segment, interview.speakerDisplayName(segment.speakerId())));
        }
        if (m_segment == m_segments.size()) {
            m_snapshot.interviews.append(std::move(*m_interview));
            m_interview.reset();
            m_segments.clear();
            ++m_index;
        }
        return true;
    }

    const User &m_user;
    Contents m_contents;
    Snapshot m_snapshot;
    Stage m_stage = Stage::Candidates;
    qsizetype m_index = 0;
    std::optional<ExportableInterview> m_interview;
    QList<TranscriptSegment *> m_segments;
    qsizetype m_segment = 0;
    ModelContext::PartRead m_transcriptRead;
};

/// Writes the document of @p snapshot one record at a time, its members in the order the
/// writer wants them (ascending keys): candidates, consentLogs, exportDate, folders,
/// interviews, jobPostings, organizations, teamMembers, user.
/// @throws ExportEncodingError.
QByteArray encodeSnapshot(const Snapshot &snapshot, const QDateTime &exportDate)
{
    ExportJsonWriter writer;
    const auto array = [&writer](const QString &key, const auto &records) {
        writer.key(key);
        writer.beginArray();
        for (const auto &record : records)
            writer.value(record.toJson());
        writer.endArray();
    };
    writer.beginObject();
    array(QStringLiteral("candidates"), snapshot.candidates);
    array(QStringLiteral("consentLogs"), snapshot.consentLogs);
    writer.key(QStringLiteral("exportDate"));
    writer.value(exportDate);
    array(QStringLiteral("folders"), snapshot.folders);
    array(QStringLiteral("interviews"), snapshot.interviews);
    array(QStringLiteral("jobPostings"), snapshot.jobPostings);
    array(QStringLiteral("organizations"), snapshot.organizations);
    array(QStringLiteral("teamMembers"), snapshot.teamMembers);
    writer.key(QStringLiteral("user"));
    writer.value(snapshot.user.toJson());
    writer.endObject();
    return writer.takeBytes();
}

Snapshot snapshotOf(const User &user)
{
    SnapshotBuilder builder(user, collect(user));
    while (builder.step()) {
    }
    return builder.take();
}

} // namespace

Contents collect(const User &user)
{
    Contents c;

    // Candidates: first those of the user's postings, then those of the user's interviews;
    // each record once, whatever its sync id (two records may share one).
    QSet<const Candidate *> seen;
    const auto reach = [&](Candidate *candidate) {
        if (candidate && !seen.contains(candidate)) {
            seen.insert(candidate);
            c.candidates.append(candidate);
        }
    };
    const QList<JobPosting *> postings = user.jobPostings();
    for (const JobPosting *posting : postings) {
        for (Candidate *candidate : posting->candidates())
            reach(candidate);
    }
    const QList<Interview *> interviews = user.interviews();
    for (const Interview *interview : interviews)
        reach(interview->candidate());
    sortBy(c.candidates, [](const Candidate *x) { return x->addedAt(); });

    const QList<Organization *> organizations = user.organizations();
    c.organizations = organizations;
    sortBy(c.organizations, [](const Organization *o) { return o->sortOrder(); });
    for (const Organization *o : organizations)
        c.teamMembers.append(o->teamMembers());
    sortBy(c.teamMembers, [](const TeamMember *m) { return m->createdAt(); });
    c.jobPostings = postings;
    sortBy(c.jobPostings, [](const JobPosting *p) { return p->createdAt(); });
    c.folders = user.interviewFolders();
    sortBy(c.folders, [](const InterviewFolder *f) { return f->createdAt(); });
    c.interviews = interviews;
    sortBy(c.interviews, [](const Interview *i) { return i->createdAt(); });
    c.consentLogs = user.consentLogs();
    sortBy(c.consentLogs, [](const ConsentLog *l) { return l->timestamp(); });
    return c;
}

QByteArray encode(const User &user, const QDateTime &exportDate)
{
    return encodeSnapshot(snapshotOf(user), exportDate);
}

std::optional<QByteArray> exportFullBackup(const User &user, const Clock &clock)
{
    const QDateTime exportDate = clock.now();
    try {
        return encodeSnapshot(snapshotOf(user), exportDate);
    } catch (const ExportEncodingError &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> exportFullBackupInSlices(QPointer<User> user, const Clock *clock,
                                                                std::chrono::milliseconds slice)
{
    if (!user || user->isDeleted())
        co_return std::nullopt;
    // The records stay readable while their context lives, deleted or not.
    const QPointer<ModelContext> context(user->modelContext());
    const QDateTime exportDate = clock->now();
    SnapshotBuilder builder(*user, collect(*user));
    qint64 sliceStart = clock->monotonicMs();
    while (builder.step()) {
        if (clock->monotonicMs() - sliceStart < slice.count())
            continue;
        co_await NextTurn::wait();
        if (!context || !user)
            co_return std::nullopt;
        sliceStart = clock->monotonicMs();
    }
    // The copies are written on a worker: the window keeps answering however large the
    // document.
    std::function<std::optional<QByteArray>()> write = [snapshot = builder.take(), exportDate]() -> std::optional<QByteArray> {
        try {
            return encodeSnapshot(snapshot, exportDate);
        } catch (const ExportEncodingError &) {
            return std::nullopt;
        }
    };
    QFuture<std::optional<QByteArray>> written = Background::run(std::move(write));
    std::optional<QByteArray> bytes = co_await written;
    co_return bytes;
}

} // namespace WorkspaceBackup

