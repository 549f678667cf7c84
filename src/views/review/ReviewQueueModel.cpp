// SPDX-License-Identifier: MIT
#include "ReviewQueueModel.h"

#include "RowUpdates.h"
#include "ScopedRecordLists.h"
#include "SkillBadgeStatus.h"
#include "TaskFailure.h"
#include "TextPicker.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"
#include "ai/Calibration.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ChangeSet.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/StoreError.h"

#include <QLoggingCategory>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <utility>

// Keeps the queue of candidates whose status is New as list rows, newest added first, and carries
// out the user's decisions on them. Store changes mark candidates' cards stale and queue one
// refresh, which rebuilds the stale cards, reuses the cached ones and brings the visible rows in
// line. A decision marks its candidate busy and goes to the store as a change paired with its
// undo; the detached save then clears the mark, sets the banner and reports the outcome. After a
// saved reassignment the candidate is scored again. Sheets are opened and closed purely through
// the ids and the flag kept here.
Q_LOGGING_CATEGORY(lcReview, "com.velq.ai.review")

namespace {

// Skills are compared without regard to case, and the set counts repeats once: "SQL" and "sql"
// become one entry. Best-fit overlaps are therefore numbers of distinct skills.
QSet<QString> lowerCased(const QStringList &skills)
{
    QSet<QString> set;
    set.reserve(skills.size());
    for (const QString &s : skills)
        set.insert(s.toLower());
    return set;
}

// The one test for being in the queue; the listing, the lookup by id and the re-check inside each
// change all go through it.
bool isNew(const Candidate &candidate)
{
    return candidate.status() == PipelineStatus::New;
}

} // namespace

ReviewQueueModel::ReviewQueueModel(ScopedRecordLists &lists, ModelContext &context,
                                   std::shared_ptr<const MatchScoringService> scoring, QObject *parent)
    : QAbstractListModel(parent)
    , m_lists(lists)
    , m_context(&context)
    , m_scoringService(std::move(scoring))
{
    // Scoring is optional: without a service m_scoring stays null and rescore() returns at once,
    // so a reassigned candidate just stays unscored.
    if (m_scoringService)
        m_scoring = std::make_shared<CandidateMatchScoring>(context, *m_scoringService);
    // A store change makes only the touched candidates' cards stale, while replaced lists or a new
    // language drop every cached card.
    connect(&context, &ModelContext::didChange, this, &ReviewQueueModel::storeChanged);
    connect(&lists, &ScopedRecordLists::listsReplaced, this, &ReviewQueueModel::forgetCards);
    // The best fit's sentence is in the interface's language.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &ReviewQueueModel::forgetCards);
    // Called directly rather than queued, so the rows are there as soon as the constructor
    // returns.
    refresh();
}

ReviewQueueModel::~ReviewQueueModel() = default;

int ReviewQueueModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant ReviewQueueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card &c = m_cards.at(index.row());
    switch (role) {
    case CandidateIdRole: return c.id.toString();
    case NameRole: return c.name;
    case HasRoleRole: return c.hasRole;
    case RoleTextRole: return c.roleText;
    case ExperienceRole: return c.experience;
    case SummaryRole: return c.summary;
    case HasScoreRole: return c.score.has_value();
    // The stored score is 64 bits wide and the role gives an int, so it is clamped instead of
    // wrapped: 3000000000 would come out as 2147483647. No score gives 0, which HasScoreRole tells
    // apart from a real zero.
    case ScoreRole: return c.score ? int(std::clamp<qint64>(*c.score, INT_MIN, INT_MAX)) : 0;
    case PostingTitleRole: return c.postingTitle;
    case BadgesRole: return c.badges;
    case BestFitTextRole: return c.bestFitText;
    case BestFitPartsRole: return c.bestFitParts;
    case CanReplyRole: return c.canReply;
    case CanHandOffRole: return c.canHandOff;
    case ReassignChoicesRole: return c.reassignChoices;
    default: return {};
    }
}

QHash<int, QByteArray> ReviewQueueModel::roleNames() const
{
    return {
        {CandidateIdRole, "candidateId"},
        {NameRole, "name"},
        {HasRoleRole, "hasRole"},
        {RoleTextRole, "roleText"},
        {ExperienceRole, "experience"},
        {SummaryRole, "summary"},
        {HasScoreRole, "hasScore"},
        {ScoreRole, "score"},
        {PostingTitleRole, "postingTitle"},
        {BadgesRole, "badges"},
        {BestFitTextRole, "bestFitText"},
        {BestFitPartsRole, "bestFitParts"},
        {CanReplyRole, "canReply"},
        {CanHandOffRole, "canHandOff"},
        {ReassignChoicesRole, "reassignChoices"},
    };
}

// Newest first, and postings created at the same time keep the order of the lists. The order
// matters beyond display: bestFitAmong() gives a tie to the earlier role, so the newest one wins.
QList<JobPosting *> ReviewQueueModel::activePostings() const
{
    QList<JobPosting *> active;
    for (JobPosting *p : m_lists.jobPostings()) {
        if (p && p->isActive())
            active.append(p);
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const JobPosting *a, const JobPosting *b) { return a->createdAt() > b->createdAt(); });
    return active;
}

QList<Candidate *> ReviewQueueModel::queueCandidates() const
{
    // Each candidate's time read once; the sort then compares numbers.
    std::vector<std::pair<qint64, Candidate *>> queue;
    for (Candidate *c : m_lists.candidates()) {
        if (c && isNew(*c))
            queue.emplace_back(c->addedAt().toMSecsSinceEpoch(), c);
    }
    // Descending by time added; the stable sort keeps candidates with equal times in list order,
    // so their rows do not swap places between refreshes.
    std::stable_sort(queue.begin(), queue.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<Candidate *> out;
    out.reserve(qsizetype(queue.size()));
    for (const auto &[added, c] : queue)
        out.append(c);
    return out;
}

// Builds the roles with their skill sets plus the reverse map from a skill to the positions of the
// roles asking for it. Matching a candidate then looks up just that candidate's skills instead of
// walking every role's set.
ReviewQueueModel::RoleIndex ReviewQueueModel::roleIndexOf(const QList<JobPosting *> &activePostings)
{
    RoleIndex index;
    index.roles.reserve(activePostings.size());
    for (JobPosting *posting : activePostings) {
        // Must-have and nice-to-have skills weigh the same; one listed in both counts once.
        RoleSkills role{posting, posting->persistentModelID(),
                        lowerCased(posting->mustHaveSkills() + posting->niceToHaveSkills())};
        // The role is appended only after this loop, so the current size of index.roles is the
        // position it is about to take. Appending it earlier would shift every number by one.
        for (const QString &skill : std::as_const(role.skills))
            index.rolesBySkill[skill].append(int(index.roles.size()));
        index.roles.append(std::move(role));
    }
    return index;
}

// For a single candidate; it builds a whole index for the call, which is why refresh() builds one
// and calls bestFitAmong() for each card.
std::optional<ReviewQueueModel::BestFit> ReviewQueueModel::bestFit(const Candidate &candidate,
                                                                   const QList<JobPosting *> &activePostings)
{
    return bestFitAmong(candidate, roleIndexOf(activePostings));
}

// Finds the active role, other than the candidate's own, that shares the most skills. With roles A
// {swift, sql} and B {swift, go} and a candidate knowing swift and go, the counts are A 1 and B 2,
// so B is returned with overlap 2. No roles, no skills or no shared skill gives nullopt.
std::optional<ReviewQueueModel::BestFit> ReviewQueueModel::bestFitAmong(const Candidate &candidate, const RoleIndex &index)
{
    if (index.roles.isEmpty())
        return std::nullopt;
    const QSet<QString> skills = lowerCased(candidate.extractedSkills());
    if (skills.isEmpty())
        return std::nullopt;
    // How many of the candidate's skills each role asks for, counted through the skills'
    // lists of roles.
    QVarLengthArray<int, 256> shared(index.roles.size(), 0);
    for (const QString &skill : skills) {
        // A skill that no active role asks for has no entry and adds nothing.
        const auto roles = index.rolesBySkill.constFind(skill);
        if (roles == index.rolesBySkill.cend())
            continue;
        for (int i : *roles)
            ++shared[i];
    }
    const JobPosting *own = candidate.jobPosting();
    const std::optional<PersistentIdentifier> ownId = own ? std::optional(own->persistentModelID()) : std::nullopt;
    std::optional<BestFit> best;
    for (qsizetype i = 0; i < index.roles.size(); ++i) {
        // The own role is recognised by its persistent id. It still takes part in the counting
        // above and is only passed over here, so positions in shared and index.roles stay aligned.
        if (ownId && index.roles.at(i).id == *ownId)
            continue;
        const int overlap = shared[i];
        // The first role sharing a skill leads; a later one only by sharing strictly more.
        if (overlap >= 1 && (!best || overlap > best->overlap))
            best = BestFit{index.roles.at(i).posting, overlap};
    }
    return best;
}

// Makes the part of a card that depends on the candidate and the active roles, which is the part
// refresh() caches. The posting title, the hand-off flag and the reassign choices are left at
// their defaults for addRoleOf() to fill in.
ReviewQueueModel::Card ReviewQueueModel::cardOf(const Candidate &candidate, const PageRoles &roles) const
{
    Card card;
    card.id = candidate.persistentModelID();
    card.name = candidate.name();
    const std::optional<QString> role = candidate.extractedRole();
    card.hasRole = role.has_value();
    card.roleText = role.value_or(QString());
    card.experience = candidate.extractedExperience().value_or(QString());
    card.summary = candidate.extractedSummary().value_or(QString());
    card.score = candidate.matchScore();
    if (const std::optional<MatchResult> details = candidate.matchDetails()) {
        // Only the first kMaxBadges matches, in their stored order, become badges; mid() copes
        // with a shorter list.
        for (const SkillMatch &m : details->skillMatches.mid(0, kMaxBadges)) {
            card.badges.append(QVariantMap{{QStringLiteral("skill"), m.skill},
                                           {QStringLiteral("status"), int(SkillBadgeStatus::of(m))}});
        }
    }
    if (const std::optional<BestFit> fit = bestFitAmong(candidate, roles.index)) {
        const QString title = fit->posting->title();
        const QString n = QString::number(fit->overlap);
        card.bestFitText = localizeText(QStringLiteral("Best fit: **") + title + QStringLiteral("** (") + n
                                            + QStringLiteral(" skill overlap)"),
                                        QStringLiteral("Лучшее совпадение: **") + title + QStringLiteral("** (") + n
                                            + QStringLiteral(" совпадающих навыков)"));
        // Shown with the title in bold: the text before it, the title, the text after it.
        const qsizetype open = card.bestFitText.indexOf(QStringLiteral("**"));
        // The search runs from the end so that a title containing "**" itself stays whole, since
        // the text after the title has no asterisks. For "Best fit: **iOS** (2 skill overlap)"
        // open is 10 and close is 15, and the parts are "Best fit: ", "iOS" and " (2 skill
        // overlap)".
        const qsizetype close = card.bestFitText.lastIndexOf(QStringLiteral("**"));
        card.bestFitParts = {card.bestFitText.left(open), title, card.bestFitText.mid(close + 2)};
    }
    // An empty address still counts as one.
    card.canReply = candidate.email().has_value();
    return card;
}

// Fills in the role's part of a card from ofRole, making the entry at the first card of that role.
// A null posting is a valid key, shared by the candidates without a role. The map is keyed by raw
// pointers and lives for one refresh only.
void ReviewQueueModel::addRoleOf(Card &card, const JobPosting *posting, const PageRoles &roles,
                                 QHash<const JobPosting *, Card> &ofRole) const
{
    // What a card shows of its role is the same for every card of that role: made once.
    auto made = ofRole.find(posting);
    if (made == ofRole.end()) {
        Card shared;
        shared.postingTitle = posting ? posting->title() : QString();
        const Organization *organization = posting ? posting->organization() : nullptr;
        // Handing off needs an organization with at least two team members.
        shared.canHandOff = organization && organization->teamMembers().size() >= 2;
        // With fewer than two active roles no choices are offered, not even to a candidate without
        // a role.
        if (roles.index.roles.size() >= 2) {
            const std::optional<PersistentIdentifier> ownId =
                posting ? std::optional(posting->persistentModelID()) : std::nullopt;
            shared.reassignChoices.reserve(roles.choices.size());
            for (qsizetype i = 0; i < roles.choices.size(); ++i) {
                // roles.choices and roles.index.roles are parallel lists, so position i names the
                // same role in both; the candidate's own role is left out.
                if (!ownId || roles.index.roles.at(i).id != *ownId)
                    shared.reassignChoices.append(roles.choices.at(i));
            }
        }
        made = ofRole.insert(posting, shared);
    }
    // Just these three fields are copied, because the rest of the shared card is empty and would
    // wipe the candidate's own part.
    card.postingTitle = made->postingTitle;
    card.canHandOff = made->canHandOff;
    card.reassignChoices = made->reassignChoices;
}

// Notes the row ids of inserted, updated and deleted candidates as stale. The refresh is scheduled
// even when no candidate was touched, since a role's title, skills or team also show on the cards.
void ReviewQueueModel::storeChanged(const ChangeSet &changes)
{
    const EntityDescription *candidates = &Candidate::entity();
    for (const auto *byClass : {&changes.inserted, &changes.updated, &changes.deleted}) {
        const auto ids = byClass->constFind(candidates);
        if (ids != byClass->cend())
            m_staleCards.unite(*ids);
    }
    scheduleRefresh();
}

// Folds a burst of changes into one refresh on the next pass of the event loop. With this as the
// context object, the queued call is dropped if the model is destroyed first.
void ReviewQueueModel::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refreshing, so a change that arrives during the refresh can queue
            // another one.
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Rebuilds the wanted cards and moves the visible rows to them. The order counts: the cache is
// first cleared of whatever the roles or the stale ids invalidate, and only then read.
void ReviewQueueModel::refresh()
{
    // Each active role's skills and reassign entry are made once for the whole page, not
    // once per card.
    PageRoles roles;
    roles.index = roleIndexOf(activePostings());
    roles.choices.reserve(roles.index.roles.size());
    // What the best fits depend on: the ids, order and skills of the active roles. Being a list it
    // also notices a changed order, which can decide a tie.
    QList<std::pair<PersistentIdentifier, QSet<QString>>> shape;
    shape.reserve(roles.index.roles.size());
    for (const RoleSkills &role : std::as_const(roles.index.roles)) {
        // Appended in the order of roles.index.roles, which addRoleOf() relies on.
        roles.choices.append(QVariantMap{{QStringLiteral("id"), role.id.toString()}, {QStringLiteral("title"), role.posting->title()}});
        shape.append({role.id, role.skills});
    }
    // A card's own part (its candidate, and the best fit among the active roles) is kept
    // until its candidate changes, or the active roles, their titles or skills do.
    if (shape != m_rolesShape || roles.choices != m_rolesChoices) {
        m_cardsOf.clear();
        m_rolesShape = std::move(shape);
        m_rolesChoices = roles.choices;
    }
    // Stale ids are removed before the lookup below; otherwise a changed candidate would get its
    // old card back.
    for (const qint64 id : std::as_const(m_staleCards))
        m_cardsOf.remove(id);
    m_staleCards.clear();

    const QList<Candidate *> queued = queueCandidates();
    // Replaces the cache at the end and receives queued candidates only, so the cards of those who
    // left the queue do not pile up.
    QHash<qint64, Card> kept;
    kept.reserve(queued.size());
    QHash<const JobPosting *, Card> ofRole;
    QList<Card> wanted;
    wanted.reserve(queued.size());
    for (const Candidate *c : queued) {
        const qint64 id = c->persistentModelID().rowId;
        const auto cached = m_cardsOf.constFind(id);
        Card card = cached != m_cardsOf.cend() ? *cached : cardOf(*c, roles);
        // Stored before the role's part is added. That part is filled in afresh at every refresh,
        // so a new team member shows without remaking the candidate's card.
        kept.insert(id, card);
        addRoleOf(card, c->jobPosting(), roles, ofRole);
        wanted.append(std::move(card));
    }
    m_cardsOf = std::move(kept);
    const int before = count();
    RowUpdates::apply(*this, m_cards, wanted, [](const Card &c) { return c.id; });
    // Compares row by row, which needs m_cards to hold the same ids in the same order as wanted
    // after the step above. Only rows whose content differs are written and announced.
    for (int row = 0; row < m_cards.size(); ++row) {
        if (!(m_cards.at(row) == wanted.at(row))) {
            m_cards[row] = wanted.at(row);
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
}

// For changes that no list of candidate ids describes; the next refresh makes every card anew.
void ReviewQueueModel::forgetCards()
{
    m_cardsOf.clear();
    scheduleRefresh();
}

// Finds the candidate an action may work on. It returns null for an unknown id, for a candidate no
// longer New and for one whose earlier change is still being saved, so a double click starts one
// change only.
Candidate *ReviewQueueModel::queuedCandidate(const QString &id) const
{
    for (Candidate *c : m_lists.candidates()) {
        if (c && c->persistentModelID().toString() == id)
            return isNew(*c) && !m_busy.contains(c->persistentModelID()) ? c : nullptr;
    }
    return nullptr;
}

bool ReviewQueueModel::screen(const QString &candidateId)
{
    return startStatusChange(candidateId, false);
}

bool ReviewQueueModel::skip(const QString &candidateId)
{
    return startStatusChange(candidateId, true);
}

// Shared by screen() and skip(). True means that the change was started, not that it was saved;
// actionFinished reports that later.
bool ReviewQueueModel::startStatusChange(const QString &candidateId, bool reject)
{
    Candidate *candidate = queuedCandidate(candidateId);
    if (!candidate || !m_context)
        return false;
    QPointer<Candidate> target(candidate);
    QPointer<ModelContext> context = m_context;
    // A change edits the records and returns the function that undoes the edits, or an empty
    // function when it did nothing. It holds guarded pointers and checks the status again, because
    // the records may be gone or changed by the time it runs.
    Change change = [target, context, reject]() -> std::function<void()> {
        if (!target || !context || !isNew(*target))
            return {};
        const PipelineStatus next = reject ? PipelineStatus::Rejected : PipelineStatus::Screening;
        const QDateTime now = context->clock().now();
        const QDateTime updatedBefore = target->updatedAt();
        JobPosting *posting = target->jobPosting();
        QPointer<JobPosting> postingRef(posting);
        // Read before the calibration below, which can alter the posting's data; the undo needs
        // the values from before.
        const std::optional<QByteArray> calibrationBefore = posting ? posting->calibrationData() : std::nullopt;
        const QDateTime postingUpdatedBefore = posting ? posting->updatedAt() : QDateTime();

        target->setStatus(next);
        target->setUpdatedAt(now);
        CandidateTimelineEvent::Fields f;
        f.candidate = target;
        f.kind = CandidateTimelineEvent::Kind::StatusChanged;
        f.title = catalogueText(QStringLiteral("Moved to %1"))
                      .arg(catalogueText(reject ? QStringLiteral("Rejected") : QStringLiteral("Screening")));
        f.aiSummary = CandidateTimelineDetails::makeStatusChangeTimelineDetail(*target, PipelineStatus::New, next);
        f.occurredAt = now;
        QPointer<CandidateTimelineEvent> event(context->insert(new CandidateTimelineEvent(f)));
        // Only a rejection feeds the role's calibration from here.
        if (reject)
            Calibration::onStatusChange(target, next);
        return [target, context, event, updatedBefore, postingRef, calibrationBefore, postingUpdatedBefore] {
            if (context && event)
                context->deleteRecord(event);
            if (target) {
                target->setStatus(PipelineStatus::New);
                target->setUpdatedAt(updatedBefore);
            }
            // The posting is put back only if its calibration data differs from the copy taken, so
            // undoing a move to Screening normally leaves its update time alone.
            if (postingRef && postingRef->calibrationData() != calibrationBefore) {
                postingRef->setCalibrationData(calibrationBefore);
                postingRef->setUpdatedAt(postingUpdatedBefore);
            }
        };
    };
    run(candidate, std::move(change), false);
    return true;
}

// Moves a queued candidate to another active role and has it scored again once saved. False means
// nothing was started: the candidate is not available, the role is not active or it is the current
// one.
bool ReviewQueueModel::reassign(const QString &candidateId, const QString &postingId)
{
    Candidate *candidate = queuedCandidate(candidateId);
    if (!candidate || !m_context)
        return false;
    JobPosting *next = nullptr;
    for (JobPosting *p : activePostings()) {
        if (p->persistentModelID().toString() == postingId)
            next = p;
    }
    // Only an active role of this workspace, and never the one it already has.
    if (!next || (candidate->jobPosting() && candidate->jobPosting()->persistentModelID() == next->persistentModelID()))
        return false;
    QPointer<Candidate> target(candidate);
    QPointer<JobPosting> posting(next);
    QPointer<ModelContext> context = m_context;
    Change change = [target, posting, context]() -> std::function<void()> {
        if (!target || !posting || !context || !isNew(*target))
            return {};
        QPointer<JobPosting> previous(target->jobPosting());
        // Checked again here because the role may have changed since the check made before the
        // change was started.
        if (previous && previous->persistentModelID() == posting->persistentModelID())
            return {};
        const QDateTime now = context->clock().now();
        const QDateTime updatedBefore = target->updatedAt();
        // Both the score and its details are cleared below, so both are kept for the undo.
        const std::optional<qint64> scoreBefore = target->matchScore();
        const std::optional<QByteArray> detailsBefore = target->matchDetailsData();

        target->setJobPosting(posting);
        // The score was the old role's: it goes until the candidate is scored against this one.
        target->setMatchScore(std::nullopt);
        target->setMatchDetailsData(std::nullopt);
        target->setUpdatedAt(now);
        CandidateTimelineEvent::Fields f;
        f.candidate = target;
        f.kind = CandidateTimelineEvent::Kind::Reassigned;
        f.title = catalogueText(QStringLiteral("Reassigned to %1")).arg(posting->title());
        // The detailed text compares two roles, so a candidate who had none gets the plain
        // sentence.
        f.aiSummary = previous ? CandidateTimelineDetails::makeReassignmentTimelineDetail(*previous, *posting)
                               : localizeText(QStringLiteral("Reassigned to '") + posting->title() + QStringLiteral("'."),
                                              QStringLiteral("Переназначен на «") + posting->title() + QStringLiteral("»."));
        f.occurredAt = now;
        QPointer<CandidateTimelineEvent> event(context->insert(new CandidateTimelineEvent(f)));
        return [target, context, event, previous, updatedBefore, scoreBefore, detailsBefore] {
            if (context && event)
                context->deleteRecord(event);
            if (!target)
                return;
            // previous is null when the candidate had no role and also when that role has gone
            // since; either way the candidate ends up without one.
            target->setJobPosting(previous);
            target->setMatchScore(scoreBefore);
            target->setMatchDetailsData(detailsBefore);
            target->setUpdatedAt(updatedBefore);
        };
    };
    run(candidate, std::move(change), true);
    return true;
}

// Marks the candidate busy before the save starts, which makes queuedCandidate() refuse it until
// save() takes the mark away.
void ReviewQueueModel::run(Candidate *candidate, Change change, bool thenRescore)
{
    const PersistentIdentifier id = candidate->persistentModelID();
    m_busy.insert(id);
    TaskFailure::runDetached(save(QPointer<ReviewQueueModel>(this), m_context, id, std::move(change), thenRescore));
}

// Static, with guarded pointers and the id by value, because the model can be destroyed while the
// save is awaited.
QCoro::Task<void> ReviewQueueModel::save(QPointer<ReviewQueueModel> self, QPointer<ModelContext> context,
                                         PersistentIdentifier id, Change change, bool thenRescore)
{
    std::optional<QString> failure;
    try {
        QPointer<QObject> owner(self.data());
        co_await context->saveChange(owner, std::move(change));
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    // Nothing of the model may be touched after the wait until this check has passed.
    if (!self)
        co_return;
    // Released on success and failure alike, and before actionFinished, so a listener can start
    // the next action on the same candidate at once.
    self->m_busy.remove(id);
    if (failure) {
        qCWarning(lcReview, "ReviewQueue: a change of %s was not saved: %s", qPrintable(id.toString()), qPrintable(*failure));
        self->setBanner(localizeText(QStringLiteral("Could not save the change: ") + *failure,
                                     QStringLiteral("Не удалось сохранить изменение: ") + *failure));
    } else {
        // A successful save also takes down the message of an earlier failure.
        self->setBanner(QString());
    }
    self->scheduleRefresh();
    Q_EMIT self->actionFinished(id.toString(), !failure);
    if (!failure && thenRescore)
        TaskFailure::runDetached(rescore(self, id));
}

// Scores the candidate against its new role. A failure does not undo the reassignment: it is
// logged and shown in the banner.
QCoro::Task<void> ReviewQueueModel::rescore(QPointer<ReviewQueueModel> self, PersistentIdentifier id)
{
    if (!self || !self->m_scoring || !self->m_context)
        co_return;
    // Looked up again by id, since the record may have been deleted since the change was started.
    const auto *candidate = static_cast<const Candidate *>(self->m_context->model(id));
    // Without a résumé there is nothing to score: the candidate stays unscored.
    if (!candidate || candidate->resumeText().value_or(QString()).trimmed().isEmpty())
        co_return;
    // The scoring and its service live on while the run is away, even when the screen goes.
    [[maybe_unused]] const std::shared_ptr<const MatchScoringService> service = self->m_scoringService;
    // The scoring was given *m_scoringService, not a share in its ownership, so both are held
    // here. Declared after the service, it is released before it.
    const std::shared_ptr<CandidateMatchScoring> scoring = self->m_scoring;
    std::optional<QString> failure;
    try {
        co_await scoring->scoreCandidate(id);
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    // Success leaves the banner as it is.
    if (!self || !failure)
        co_return;
    qCWarning(lcReview, "ReviewQueue: %s was not scored against its new role: %s", qPrintable(id.toString()),
              qPrintable(*failure));
    self->setBanner(localizeText(QStringLiteral("Could not score the candidate against the new role: ") + *failure,
                                 QStringLiteral("Не удалось оценить кандидата для новой роли: ") + *failure));
}

void ReviewQueueModel::reply(const QString &candidateId)
{
    m_replyCandidateId = candidateId;
    Q_EMIT sheetsChanged();
}

void ReviewQueueModel::handOff(const QString &candidateId)
{
    m_handOffCandidateId = candidateId;
    Q_EMIT sheetsChanged();
}

// A handler, when set, takes the request over completely: no id is stored and no sheet signal is
// sent.
void ReviewQueueModel::interview(const QString &candidateId)
{
    if (m_interviewHandler) {
        m_interviewHandler(candidateId);
        return;
    }
    m_interviewCandidateId = candidateId;
    Q_EMIT sheetsChanged();
}

void ReviewQueueModel::importEmail()
{
    m_showInboxImport = true;
    Q_EMIT sheetsChanged();
}

// Resets all the sheets together and signals once, whichever of them was open.
void ReviewQueueModel::closeSheets()
{
    m_replyCandidateId.clear();
    m_handOffCandidateId.clear();
    m_interviewCandidateId.clear();
    m_showInboxImport = false;
    Q_EMIT sheetsChanged();
}

void ReviewQueueModel::dismissBanner()
{
    setBanner(QString());
}

// Signals only a real change, so clearing an empty banner after each successful save stays silent.
void ReviewQueueModel::setBanner(const QString &text)
{
    if (text == m_bannerText)
        return;
    m_bannerText = text;
    Q_EMIT bannerTextChanged();
}
