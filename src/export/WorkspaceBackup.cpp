// SPDX-License-Identifier: MIT
#include "export/WorkspaceBackup.h"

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
#include "model/User.h"

#include <QSet>

#include <algorithm>

namespace WorkspaceBackup {

namespace {

template<typename T, typename Key>
void sortBy(QList<T *> &records, Key key)
{
    std::stable_sort(records.begin(), records.end(), [&](const T *a, const T *b) { return key(a) < key(b); });
}

/// Writes the document one record at a time, its members in the order the writer wants
/// them (ascending keys): candidates, consentLogs, exportDate, folders, interviews,
/// jobPostings, organizations, teamMembers, user.
class BackupStream
{
public:
    BackupStream(const User &user, Contents contents, QDateTime exportDate)
        : m_user(user)
        , m_contents(std::move(contents))
        , m_exportDate(std::move(exportDate))
    {
        m_writer.beginObject();
    }

    /// Writes the next record. @return false once the document is complete.
    /// @throws ExportEncodingError.
    bool writeNext()
    {
        switch (m_section) {
        case Section::Candidates:
            return array(QStringLiteral("candidates"), m_contents.candidates, [](const Candidate *c) {
                return WorkspaceExport::makeExportableCandidate(*c).toJson();
            });
        case Section::ConsentLogs:
            return array(QStringLiteral("consentLogs"), m_contents.consentLogs, [](const ConsentLog *log) {
                return ExportableConsentLog{log->consentType(), log->acknowledged(), log->timestamp()}.toJson();
            });
        case Section::ExportDate:
            m_writer.key(QStringLiteral("exportDate"));
            m_writer.value(m_exportDate);
            next();
            return true;
        case Section::Folders:
            return array(QStringLiteral("folders"), m_contents.folders, [](const InterviewFolder *f) {
                return WorkspaceExport::makeExportableInterviewFolder(*f).toJson();
            });
        case Section::Interviews:
            return array(QStringLiteral("interviews"), m_contents.interviews, [](const Interview *i) {
                return InterviewExport::makeExportableInterview(*i).toJson();
            });
        case Section::JobPostings:
            return array(QStringLiteral("jobPostings"), m_contents.jobPostings, [](const JobPosting *p) {
                return WorkspaceExport::makeExportableJobPosting(*p).toJson();
            });
        case Section::Organizations:
            return array(QStringLiteral("organizations"), m_contents.organizations, [](const Organization *o) {
                return ExportableOrganization{o->syncID(), o->name(), o->iconName(), o->colorHue(), o->sortOrder(),
                                              o->createdAt()}
                    .toJson();
            });
        case Section::TeamMembers:
            return array(QStringLiteral("teamMembers"), m_contents.teamMembers, [](const TeamMember *m) {
                return WorkspaceExport::makeExportableTeamMember(*m).toJson();
            });
        case Section::User:
            m_writer.key(QStringLiteral("user"));
            m_writer.value(WorkspaceExport::makeExportableUser(m_user).toJson());
            m_writer.endObject();
            next();
            return true;
        case Section::Done: break;
        }
        return false;
    }

    [[nodiscard]] QByteArray takeBytes() { return m_writer.takeBytes(); }

private:
    enum class Section { Candidates, ConsentLogs, ExportDate, Folders, Interviews, JobPostings, Organizations, TeamMembers, User, Done };

    void next()
    {
        m_section = static_cast<Section>(static_cast<int>(m_section) + 1);
        m_index = 0;
    }

    /// Opens the array of @p key, writes its next element, or closes it.
    template<typename T, typename Build>
    bool array(const QString &key, const QList<T *> &records, Build build)
    {
        if (m_index == 0 && !m_open) {
            m_writer.key(key);
            m_writer.beginArray();
            m_open = true;
        }
        if (m_index < records.size()) {
            m_writer.value(build(records.at(m_index)));
            ++m_index;
            return true;
        }
        m_writer.endArray();
        m_open = false;
        next();
        return true;
    }

    const User &m_user;
    Contents m_contents;
    QDateTime m_exportDate;
    ExportJsonWriter m_writer;
    Section m_section = Section::Candidates;
    qsizetype m_index = 0;
    bool m_open = false;
};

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
    BackupStream stream(user, collect(user), exportDate);
    while (stream.writeNext()) {
    }
    return stream.takeBytes();
}

std::optional<QByteArray> exportFullBackup(const User &user, const Clock &clock)
{
    Contents contents = collect(user);
    BackupStream stream(user, std::move(contents), clock.now());
    try {
        while (stream.writeNext()) {
        }
    } catch (const ExportEncodingError &) {
        return std::nullopt;
    }
    return stream.takeBytes();
}

QCoro::Task<std::optional<QByteArray>> exportFullBackupInSlices(QPointer<User> user, const Clock *clock,
                                                                std::chrono::milliseconds slice)
{
    if (!user || user->isDeleted())
        co_return std::nullopt;
    // The records stay readable while their context lives, deleted or not.
    const QPointer<ModelContext> context(user->modelContext());
    Contents contents = collect(*user);
    BackupStream stream(*user, std::move(contents), clock->now());
    qint64 sliceStart = clock->monotonicMs();
    try {
        while (stream.writeNext()) {
            if (clock->monotonicMs() - sliceStart < slice.count())
                continue;
            co_await NextTurn::wait();
            if (!context || !user)
                co_return std::nullopt;
            sliceStart = clock->monotonicMs();
        }
    } catch (const ExportEncodingError &) {
        co_return std::nullopt;
    }
    std::optional<QByteArray> bytes = stream.takeBytes();
    co_return bytes;
}

} // namespace WorkspaceBackup

