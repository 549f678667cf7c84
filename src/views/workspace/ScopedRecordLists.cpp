// SPDX-License-Identifier: MIT
#include "ScopedRecordLists.h"

#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"

namespace {

template<class Record>
QList<Record *> recordsOf(const LiveQueryModel *model)
{
    QList<Record *> out;
    if (!model)
        return out;
    out.reserve(model->records().size());
    for (PersistentModel *m : model->records())
        out.append(static_cast<Record *>(m));
    return out;
}

template<class Record>
FetchDescriptor<Record> scoped(const WorkspaceScope &scope)
{
    FetchDescriptor<Record> d;
    d.predicate = [scope](const Record &r) { return scope.contains(r); };
    return d;
}

} // namespace

ScopedRecordLists::ScopedRecordLists(ModelContext &context, AuthService &auth, QObject *parent)
    : QObject(parent)
    , m_context(&context)
    , m_auth(auth)
    , m_scope(WorkspaceScope::of(auth.activeOrganization(), auth.currentUser()))
{
    build();
    connect(&m_auth, &AuthService::activeOrganizationChanged, this, &ScopedRecordLists::followScope);
    connect(&m_auth, &AuthService::currentUserChanged, this, &ScopedRecordLists::followScope);
}

ScopedRecordLists::~ScopedRecordLists() = default;

bool ScopedRecordLists::followScope()
{
    const WorkspaceScope now = WorkspaceScope::of(m_auth.activeOrganization(), m_auth.currentUser());
    if (now == m_scope)
        return false;
    m_scope = now;
    for (LiveQueryModel *old : {m_jobPostings, m_interviews, m_folders, m_candidates}) {
        if (old)
            old->deleteLater();
    }
    build();
    Q_EMIT listsReplaced();
    return true;
}

void ScopedRecordLists::build()
{
    ++m_buildCount;
    if (!m_context)
        return;
    ModelContext &context = *m_context;

    auto postings = scoped<JobPosting>(m_scope);
    postings.sortByKey([](const JobPosting &r) { return newestFirst(r.createdAt()); });
    m_jobPostings = LiveQueryModel::create(context, postings, this);

    auto interviews = scoped<Interview>(m_scope);
    interviews.sortByKey([](const Interview &r) { return newestFirst(r.createdAt()); });
    m_interviews = LiveQueryModel::create(context, interviews, this);

    auto folders = scoped<InterviewFolder>(m_scope);
    folders.sortByKey([](const InterviewFolder &r) { return r.sortOrder(); });
    m_folders = LiveQueryModel::create(context, folders, this);

    auto candidates = scoped<Candidate>(m_scope);
    candidates.sortByKey([](const Candidate &r) { return newestFirst(r.addedAt()); });
    m_candidates = LiveQueryModel::create(context, candidates, this);
}

QList<JobPosting *> ScopedRecordLists::jobPostings() const { return recordsOf<JobPosting>(m_jobPostings); }
QList<Interview *> ScopedRecordLists::interviews() const { return recordsOf<Interview>(m_interviews); }
QList<InterviewFolder *> ScopedRecordLists::folders() const { return recordsOf<InterviewFolder>(m_folders); }
QList<Candidate *> ScopedRecordLists::candidates() const { return recordsOf<Candidate>(m_candidates); }

namespace {

PersistentModel *findById(const LiveQueryModel *list, const PersistentIdentifier &id)
{
    if (!list || !id.isValid())
        return nullptr;
    for (PersistentModel *m : list->records()) {
        if (m->persistentModelID() == id)
            return m;
    }
    return nullptr;
}

} // namespace

JobPosting *ScopedRecordLists::jobPosting(const PersistentIdentifier &id) const
{
    return static_cast<JobPosting *>(findById(m_jobPostings, id));
}

Interview *ScopedRecordLists::interview(const PersistentIdentifier &id) const
{
    return static_cast<Interview *>(findById(m_interviews, id));
}

PersistentModel *ScopedRecordLists::findByText(const LiveQueryModel *list, const QString &id) const
{
    if (!list || id.isEmpty())
        return nullptr;
    for (PersistentModel *m : list->records()) {
        if (m->persistentModelID().toString() == id)
            return m;
    }
    return nullptr;
}
