// SPDX-License-Identifier: MIT
#include "ReasoningChainModel.h"

#include "Motion.h"
#include "ReasoningRules.h"
#include "RevealRegistry.h"
#include "RevealWait.h"
#include "TextPicker.h"
#include "Utilities/Json.h"
#include "model/RawEnum.h"

#include <QJsonArray>

using namespace ReasoningRules;

namespace {

// Holds the steps of a reasoning chain and lets them out to a list view, either over time or all
// at once. appear() starts the coroutine reveal(), which calls growTo() for one step after
// another, or goes to showAll() when the chain was revealed before or motion is reduced. The row
// model keeps no data of its own: it reads the chain's steps, and its row count follows
// m_visibleCount. Changes of state or fold reach the view through refreshRows(), which compares
// each row with m_reported.
QVariantList citationMaps(const QList<StepCitation> &citations)
{
    QVariantList list;
    for (const StepCitation &citation : citations) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), citation.id.toString(QUuid::WithoutBraces));
        map.insert(QStringLiteral("source"), citation.source);
        // The flag keeps a missing quote apart from an empty one, since both give an empty string
        // under "quote"; "hasDetail" does the same for the detail.
        map.insert(QStringLiteral("hasQuote"), citation.quote.has_value());
        map.insert(QStringLiteral("quote"), citation.quote.value_or(QString()));
        map.insert(QStringLiteral("hasDetail"), citation.detail.has_value());
        map.insert(QStringLiteral("detail"), citation.detail.value_or(QString()));
        list.append(map);
    }
    return list;
}

} // namespace

ReasoningChainRows::ReasoningChainRows(ReasoningChainModel &chain)
    : QAbstractListModel(&chain)
    , m_chain(chain)
{
}

// The row model is created before the other members are initialized, which works because its
// constructor only stores the reference to the chain.
ReasoningChainModel::ReasoningChainModel(QObject *parent)
    : QObject(parent)
    , m_rows(new ReasoningChainRows(*this))
{
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &ReasoningChainModel::textsChanged);
    // The expand control counts the minor steps in the interface language.
    connect(this, &ReasoningChainModel::textsChanged, this, &ReasoningChainModel::expandTextChanged);
    connect(this, &ReasoningChainModel::stepsChanged, this, &ReasoningChainModel::expandTextChanged);
}

int ReasoningChainRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_chain.rowCount();
}

QVariant ReasoningChainRows::data(const QModelIndex &index, int role) const
{
    // The limit is the number of rows that are out, not the size of m_steps, which also holds the
    // steps still to come.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int i = index.row();
    const AgentStep &step = m_chain.m_steps.at(i);
    switch (role) {
    case StepIdRole:
        return step.id.toString(QUuid::WithoutBraces);
    case KindRole:
        return rawValue(step.kind);
    case LabelRole:
        return step.label;
    case DetailRole:
        return step.detail.value_or(QString());
    case HasDetailRole:
        return step.detail.has_value();
    case KeywordsRole:
        return step.keywords;
    case ReasoningRole:
        return step.reasoning.value_or(QString());
    case CitationsRole:
        return citationMaps(step.citations);
    case StepStateRole:
        return m_chain.stepState(i);
    case IsFirstRole:
        return i == 0;
    case IsLastRole:
        // This means the last step of the whole chain, not the last row out: with 2 of 5 steps
        // out, row 1 is not last. The value therefore stays right as rows are added and needs no
        // dataChanged.
        return i == m_chain.stepCount() - 1;
    case StepVisibleRole:
        return m_chain.isStepVisible(i);
    default:
        return {};
    }
}

QHash<int, QByteArray> ReasoningChainRows::roleNames() const
{
    return {
        {StepIdRole, "stepId"},
        {KindRole, "kind"},
        {LabelRole, "label"},
        {DetailRole, "detail"},
        {HasDetailRole, "hasDetail"},
        {KeywordsRole, "keywords"},
        {ReasoningRole, "reasoning"},
        {CitationsRole, "citations"},
        {StepStateRole, "stepState"},
        {IsFirstRole, "isFirst"},
        {IsLastRole, "isLast"},
        {StepVisibleRole, "stepVisible"},
    };
}

QVariantList ReasoningChainModel::steps() const
{
    QJsonArray array;
    for (const AgentStep &step : m_steps)
        array.append(step.toJson());
    return array.toVariantList();
}

// Reads the list all or nothing: one entry that fails to parse also discards the steps read before
// it.
void ReasoningChainModel::setStepsVariant(const QVariantList &steps)
{
    QList<AgentStep> parsed;
    try {
        for (const QJsonValue &value : QJsonArray::fromVariantList(steps))
            parsed.append(AgentStep::fromJson(value));
    } catch (const Json::JsonError &) {
        // A chain that does not read is shown as having no steps.
        parsed.clear();
    }
    setSteps(parsed);
}

void ReasoningChainModel::setStepsValue(const QVariant &steps)
{
    // Any other type goes through toList(), so a value that is no list ends up as an empty chain.
    if (steps.metaType() == QMetaType::fromType<AgentStepChain>())
        setSteps(steps.value<AgentStepChain>().steps);
    else
        setStepsVariant(steps.toList());
}

// Replaces the chain through a full model reset. m_visibleCount is not lowered for a shorter
// chain; rowCount() caps it, so 4 steps out and a new list of 2 give 2 rows.
void ReasoningChainModel::setSteps(const QList<AgentStep> &steps)
{
    // A card that renders again hands over the same steps: the rows (and the entrances
    // playing in them) stay as they are.
    const bool same = steps.size() == m_steps.size()
        && std::equal(steps.begin(), steps.end(), m_steps.begin(),
                      [](const AgentStep &a, const AgentStep &b) { return a.toJson() == b.toJson(); });
    if (same)
        return;
    // The rows read m_steps and m_visibleCount directly, so both may change only between the begin
    // and end of the reset.
    m_rows->beginResetModel();
    m_steps = steps;
    // The id of the first step identifies the chain. The registry is only read here; appear()
    // makes the entry.
    if (!m_appeared && !m_steps.isEmpty() && RevealRegistry::chains().contains(m_steps.first().id)) {
        m_visibleCount = int(m_steps.size());
        m_complete = true;
    }
    // After a reset the view reads every row anew, so the old record is dropped and the
    // refreshRows() below fills it again without emitting dataChanged.
    m_reported.clear();
    m_rows->endResetModel();
    refreshRows();
    Q_EMIT stepsChanged();
    Q_EMIT progressChanged();
}

void ReasoningChainModel::setLive(bool live)
{
    if (m_live == live)
        return;
    // Must be set before refreshRows(), because isStepVisible() unfolds minor steps in a live
    // chain.
    m_live = live;
    Q_EMIT isLiveChanged();
    refreshRows();
    Q_EMIT progressChanged();
}

// Counts the minor steps of the whole chain, whether or not they are out or folded at the moment.
int ReasoningChainModel::hiddenStepCount() const
{
    return int(std::count_if(m_steps.begin(), m_steps.end(), [](const AgentStep &s) { return isMinor(s.kind); }));
}

void ReasoningChainModel::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    // Expanding changes only the stepVisible role; folded steps remain rows of the model, so
    // nothing is inserted or removed.
    m_expanded = expanded;
    refreshRows();
    Q_EMIT progressChanged();
}

bool ReasoningChainModel::showsExpandControl() const
{
    return !m_live && wantsExpandControl();
}

bool ReasoningChainModel::wantsExpandControl() const
{
    // An empty chain passes the first test with 0 >= 0; the last one keeps the control away from
    // it.
    return m_visibleCount >= stepCount() && !m_expanded && hiddenStepCount() >= 1;
}

bool ReasoningChainModel::showsCollapseControl() const
{
    return !m_live && m_visibleCount >= stepCount() && m_expanded && hiddenStepCount() >= 1;
}

QString ReasoningChainModel::expandText() const
{
    return ReasoningRules::expandText(hiddenStepCount());
}

QString ReasoningChainModel::collapseText() const
{
    return ReasoningRules::collapseText();
}

QString ReasoningChainModel::stepState(int index) const
{
    if (m_complete)
        return QStringLiteral("complete");
    // With 3 steps out, rows 0 and 1 are complete, row 2 is active and later ones are pending.
    // With none out this is -1, so every valid index is pending.
    const int last = m_visibleCount - 1;
    if (index < last)
        return QStringLiteral("complete");
    if (index == last)
        return QStringLiteral("active");
    return QStringLiteral("pending");
}

bool ReasoningChainModel::isStepVisible(int index) const
{
    if (index < 0 || index >= stepCount())
        return false;
    // A minor step folds only when the chain is not live, is fully out and is not expanded. For
    // Listening, Detected, Verdict, the first row stays visible while 2 are out and folds when the
    // third arrives.
    return !isMinor(m_steps.at(index).kind) || m_live || m_visibleCount < stepCount() || m_expanded;
}

void ReasoningChainModel::appear()
{
    // From here on setSteps() ignores the registry. Otherwise the entry made below would let an
    // update of the steps during the reveal complete the chain at once.
    m_appeared = true;
    const bool still = Motion::instance().reduceMotion();
    if (m_steps.isEmpty()) {
        if (still) {
            m_complete = true;
            Q_EMIT progressChanged();
            releaseVerdict();
        } else {
            // Without steps the reveal only waits for the lead-in, then completes the chain and
            // releases the verdict.
            reveal(QPointer<ReasoningChainModel>(this), RevealWait::sleeper(), {});
        }
        return;
    }
    const QUuid chainId = m_steps.first().id;
    if (RevealRegistry::chains().contains(chainId)) {
        showAll();
        return;
    }
    // Registered before the reveal starts, so a second card with the same first step shows all of
    // it even while this one is still playing.
    RevealRegistry::chains().insert(chainId);
    if (still) {
        showAll();
        return;
    }
    // The reveal works on this copy of the kinds, so a later setSteps() does not alter the
    // sequence it walks through.
    QList<AgentStepKind> kinds;
    for (const AgentStep &step : m_steps)
        kinds.append(step.kind);
    reveal(QPointer<ReasoningChainModel>(this), RevealWait::sleeper(), kinds);
}

void ReasoningChainModel::showAll()
{
    growTo(stepCount());
    m_complete = true;
    // growTo() has recorded the last row as "active"; this second pass reports its change to
    // "complete".
    refreshRows();
    Q_EMIT progressChanged();
    releaseVerdict();
}

void ReasoningChainModel::growTo(int count)
{
    // The rows only ever grow: a reveal still running from an earlier appearance never
    // takes back what is out.
    const int before = rowCount();
    const int target = std::max(m_visibleCount, count);
    if (target == m_visibleCount)
        return;
    // The count may pass the number of steps if the chain got shorter during a reveal. Only rows
    // that exist are announced: 2 out and a count of 3 insert row 2, but with just 2 steps nothing
    // is inserted.
    const int after = std::min(target, stepCount());
    if (after > before)
        m_rows->beginInsertRows({}, before, after - 1);
    // rowCount() depends on this value, so it has to change between beginInsertRows() and
    // endInsertRows().
    m_visibleCount = target;
    if (after > before)
        m_rows->endInsertRows();
    // The row that was active until now becomes complete and must be told so.
    refreshRows();
    Q_EMIT progressChanged();
}

void ReasoningChainModel::refreshRows()
{
    // A row's view binds much to its state and fold: each row is told only what changed
    // for it since it was last told (a new card's turn to an older one folds two rows and
    // changes no state). A row just added was read as it is.
    const int rows = rowCount();
    for (int i = 0; i < rows; ++i) {
        const QString state = stepState(i);
        const bool visible = isStepVisible(i);
        if (i >= m_reported.size()) {
            m_reported.append({state, visible});
            continue;
        }
        RowLook &told = m_reported[i];
        QList<int> roles;
        if (told.state != state)
            roles.append(ReasoningChainRows::StepStateRole);
        if (told.visible != visible)
            roles.append(ReasoningChainRows::StepVisibleRole);
        // Stored before the signal goes out, so a refresh set off by a slot does not report the
        // same change again.
        told = {state, visible};
        if (!roles.isEmpty())
            Q_EMIT m_rows->dataChanged(m_rows->index(i), m_rows->index(i), roles);
    }
}

void ReasoningChainModel::releaseVerdict()
{
    // Set before the signals, so that their handlers already read the verdict as released.
    m_verdictReleased = true;
    Q_EMIT progressChanged();
    Q_EMIT verdictRevealed();
}

// Nobody awaits this task, and the model may be destroyed during a wait. It is therefore static,
// holds the model by QPointer and checks it after each wait. For Detected, Verdict the steps come
// out at 600 and 3000 ms, the chain is complete at 3000 and the verdict is released at 4800.
QCoro::Task<void> ReasoningChainModel::reveal(QPointer<ReasoningChainModel> self, Sleeper *sleeper, QList<AgentStepKind> kinds)
{
    co_await RevealWait::wait(sleeper, kLeadIn);
    bool verdictTimer = false;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (!self)
            co_return;
        self->growTo(int(i) + 1);
        Q_EMIT self->stepRevealed();
        // Only the first conclusion starts the timer, which runs beside this loop and does not
        // delay the next step.
        if (!verdictTimer && isConclusion(kinds.at(i))) {
            verdictTimer = true;
            releaseVerdictLater(self, sleeper);
        }
        // The last step has no pause after it, so the chain completes as soon as that step is out.
        if (i + 1 < kinds.size())
            co_await RevealWait::wait(sleeper, pauseAfter(kinds.at(i)));
    }
    // Also covers an empty list, where the loop made no check after the lead-in.
    if (!self)
        co_return;
    self->m_complete = true;
    self->refreshRows();
    Q_EMIT self->progressChanged();
    // No conclusion came up, so no timer is running that would release the verdict.
    if (!verdictTimer)
        self->releaseVerdict();
}

QCoro::Task<void> ReasoningChainModel::releaseVerdictLater(QPointer<ReasoningChainModel> self, Sleeper *sleeper)
{
    co_await RevealWait::wait(sleeper, kVerdictRelease);
    if (self)
        self->releaseVerdict();
}
