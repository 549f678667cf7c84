// SPDX-License-Identifier: MIT
#include "RolePicker.h"

#include "PickerResultsModel.h"
#include "auth/AuthService.h"
#include "model/FetchDescriptor.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/WorkspaceScope.h"
#include "Utilities/Blanks.h"

RolePicker::RolePicker(ModelContext &context, AuthService &auth, QObject *parent)
    : QObject(parent)
    , m_context(&context)
    , m_auth(&auth)
    , m_results(new PickerResultsModel(
          [](const PersistentModel &record) {
              const auto &posting = static_cast<const JobPosting &>(record);
              return PickerResultsModel::Row{posting.title(), posting.department().value_or(QString()), QString(), -1};
          },
          this))
{
    connect(&context, &ModelContext::didChange, this, &RolePicker::refresh);
    connect(&auth, &AuthService::activeOrganizationChanged, this, &RolePicker::refresh);
    connect(&auth, &AuthService::currentUserChanged, this, &RolePicker::refresh);
}

void RolePicker::setSearch(const QString &text)
{
    if (m_search == text)
        return;
    m_search = text;
    m_showResults = !Blanks::trimmed(text).isEmpty();
    Q_EMIT searchChanged();
    refresh();
}

bool RolePicker::showsResults() const
{
    return m_showResults && m_results->count() > 0;
}

QList<JobPosting *> RolePicker::filtered() const
{
    const QString q = Blanks::trimmed(m_search).toLower();
    if (q.isEmpty() || !m_context || !m_auth)
        return {};
    FetchDescriptor<JobPosting> active;
    active.predicate = [](const JobPosting &p) { return p.isActive(); };
    active.sortByKey([](const JobPosting &r) { return newestFirst(r.createdAt()); });
    const WorkspaceScope scope = WorkspaceScope::of(m_auth->activeOrganization(), m_auth->currentUser());
    QList<JobPosting *> found;
    for (JobPosting *p : scope.filter(m_context->fetch(active))) {
        const std::optional<QString> department = p->department();
        if (p->title().toLower().contains(q) || (department && department->toLower().contains(q)))
            found << p;
        if (found.size() == kMaxResults)
            break;
    }
    return found;
}

JobPosting *RolePicker::roleAt(int row) const
{
    return qobject_cast<JobPosting *>(m_results->recordAt(row));
}

void RolePicker::clearSearch()
{
    m_search.clear();
    m_showResults = false;
    Q_EMIT searchChanged();
    refresh();
}

void RolePicker::closeResults()
{
    if (!m_showResults)
        return;
    m_showResults = false;
    Q_EMIT resultsChanged();
}

void RolePicker::refresh()
{
    QList<PersistentModel *> records;
    for (JobPosting *p : filtered())
        records << p;
    m_results->setRecords(records);
    Q_EMIT resultsChanged();
}
