// SPDX-License-Identifier: MIT
#include "TranscriptListModel.h"

#include "TranscriptText.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContext.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>

struct TranscriptListModel::Row
{
    bool live = false;
    QPointer<TranscriptSegment> record; ///< stored rows
    LiveSegment segment;                ///< live rows
    std::optional<QString> externalId; ///< stored rows: as last read

    // The place in the list: start time (not-a-number last), stored before live, then
    // store order or delivery order.
    double sortStart = 0;
    qint64 sequence = 0;

    QString id;
    QString speakerId;
    double startTime = 0;
    std::optional<double> confidence;
    bool isFinal = true;
    bool isEdited = false;
    bool showsTranslation = false; ///< a stored row showing a translation of its words
    QString shown;
    QString original;

    bool inMerged = false;
    bool inFiltered = false;
    bool held = false;  ///< came while the view was out of sight: not shown yet
    bool match = false; ///< scratch of runFilter()
};

namespace {

double sortKey(double start)
{
    return std::isnan(start) ? std::numeric_limits<double>::infinity() : start;
}

template<typename R>
bool before(const R *a, const R *b)
{
    if (a->sortStart != b->sortStart)
        return a->sortStart < b->sortStart;
    if (a->live != b->live)
        return !a->live;
    return a->sequence < b->sequence;
}

const QList<int> kGroupRoles{TranscriptListModel::ShowSpeakerLabelRole, TranscriptListModel::IsLastInGroupRole};

} // namespace

TranscriptListModel::TranscriptListModel(ModelContext &context, Interview *interview, LiveSegmentListModel *live,
                                         Sleeper *sleeper, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(&context)
    , m_interview(interview)
    , m_liveModel(live)
    , m_sleeper(sleeper ? sleeper : &Sleeper::system())
{
    if (interview) {
        FetchDescriptor<TranscriptSegment> rows;
        rows.predicate = [id = interview->persistentModelID()](const TranscriptSegment &s) {
            const Interview *owner = s.interview();
            return owner && owner->persistentModelID() == id;
        };
        rows.sortBy = [](const TranscriptSegment &a, const TranscriptSegment &b) { return a.startTime() < b.startTime(); };
        // Only this interview's transcript is read, however many others the store keeps.
        m_query = LiveQueryModel::createAmong(context, interview->segments(), rows, this);
        connect(m_query, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            const int merged = mergedCount(), shown = count();
            for (int r = first; r <= last; ++r)
                addStored(static_cast<TranscriptSegment *>(m_query->recordAt(r)));
            finishChange(merged, shown);
        });
        connect(m_query, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    const int merged = mergedCount(), shown = count();
                    for (int r = first; r <= last; ++r)
                        removeStored(static_cast<TranscriptSegment *>(m_query->recordAt(r)));
                    finishChange(merged, shown);
                });
        connect(m_query, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &top, const QModelIndex &bottom) {
            const int merged = mergedCount(), shown = count();
            for (int r = top.row(); r <= bottom.row(); ++r)
                updateStored(static_cast<TranscriptSegment *>(m_query->recordAt(r)));
            finishChange(merged, shown);
        });
        connect(m_query, &QAbstractItemModel::modelReset, this, &TranscriptListModel::rebuildAll);
        // Speaker names live on the interview.
        connect(&context, &ModelContext::didChange, this, [this](const ChangeSet &changes) {
            if (m_interview && !m_filtered.isEmpty()
                && changes.updatedIds(&Interview::entity()).contains(m_interview->persistentModelID().rowId))
                rowsChanged(0, count() - 1, {SpeakerNameRole});
        });
    }
    if (live) {
        connect(live, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            const int merged = mergedCount(), shown = count();
            for (int r = first; r <= last; ++r)
                addLive(m_liveModel->segments().at(r));
            finishChange(merged, shown);
        });
        connect(live, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &top, const QModelIndex &bottom) {
            const int merged = mergedCount(), shown = count();
            for (int r = top.row(); r <= bottom.row(); ++r)
                updateLive(m_liveModel->segments().at(r));
            finishChange(merged, shown);
        });
        connect(live, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
            const int merged = mergedCount(), shown = count();
            for (int r = first; r <= last; ++r)
                removeLive(m_liveModel->segments().at(r).id);
            finishChange(merged, shown);
        });
        connect(live, &QAbstractItemModel::modelReset, this, &TranscriptListModel::rebuildAll);
    }
    // The first display: no following.
    const QSignalBlocker quiet(this);
    rebuildAll();
}

TranscriptListModel::~TranscriptListModel()
{
    m_tearingDown = true;
    m_followToken.cancel();
}

// --- reading rows ---------------------------------------------------------------------------

void TranscriptListModel::readRecord(Row &row) const
{
    const TranscriptSegment &s = *row.record;
    row.externalId = s.externalId();
    row.id = row.externalId ? *row.externalId : s.persistentModelID().toString();
    row.speakerId = s.speakerId();
    row.startTime = s.startTime();
    row.sortStart = sortKey(row.startTime);
    row.sequence = s.persistentModelID().rowId;
    row.confidence = s.confidence();
    row.isFinal = s.isFinal();
    row.isEdited = s.isEdited();
    resolveTexts(row);
}

void TranscriptListModel::readLive(Row &row) const
{
    row.id = row.segment.id;
    row.speakerId = row.segment.speakerId;
    row.startTime = row.segment.startTime;
    row.sortStart = sortKey(row.startTime);
    row.confidence = row.segment.confidence;
    row.isFinal = row.segment.isFinal;
    row.isEdited = false;
    resolveTexts(row);
}

void TranscriptListModel::resolveTexts(Row &row) const
{
    const bool translated = m_mode == DisplayMode::Translated;
    if (row.live) {
        row.original = row.segment.text;
        const auto it = m_liveTranslations.constFind(row.segment.id);
        row.shown = translated && it != m_liveTranslations.cend() ? *it : row.segment.text;
        row.showsTranslation = false;
        return;
    }
    const TranscriptSegment &s = *row.record;
    row.original = s.resolvedOriginalText();
    row.shown = translated ? s.resolvedDisplayText() : row.original;
    row.showsTranslation = translated && s.translationStatus() == TranscriptTranslationStatus::Translated
        && !s.displayText().trimmed().isEmpty();
}

bool TranscriptListModel::showsRow(const Row &row) const
{
    return !row.held && TranscriptText::contains(row.shown, m_search);
}

// --- places in the lists ------------------------------------------------------------------

qsizetype TranscriptListModel::mergedIndex(const Row *row) const
{
    const auto it = std::lower_bound(m_merged.cbegin(), m_merged.cend(), row, before<Row>);
    return it != m_merged.cend() && *it == row ? it - m_merged.cbegin() : -1;
}

qsizetype TranscriptListModel::filteredIndex(const Row *row) const
{
    const auto it = std::lower_bound(m_filtered.cbegin(), m_filtered.cend(), row, before<Row>);
    return it != m_filtered.cend() && *it == row ? it - m_filtered.cbegin() : -1;
}

int TranscriptListModel::rowOfId(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (qsizetype r = m_filtered.size() - 1; r >= 0; --r) {
        if (m_filtered.at(r)->id == id)
            return static_cast<int>(r);
    }
    return -1;
}

void TranscriptListModel::rowsChanged(qsizetype first, qsizetype last, const QList<int> &roles)
{
    first = std::max<qsizetype>(first, 0);
    last = std::min<qsizetype>(last, m_filtered.size() - 1);
    if (first > last)
        return;
    Q_EMIT dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)), roles);
}

void TranscriptListModel::touchNeighbours(qsizetype first, qsizetype last)
{
    rowsChanged(first, first, kGroupRoles);
    if (last != first)
        rowsChanged(last, last, kGroupRoles);
}

void TranscriptListModel::insertMerged(Row *row)
{
    const auto at = std::lower_bound(m_merged.begin(), m_merged.end(), row, before<Row>);
    m_merged.insert(at, row);
    row->inMerged = true;
    if (!showsRow(*row))
        return;
    const auto fit = std::lower_bound(m_filtered.cbegin(), m_filtered.cend(), row, before<Row>);
    const auto fi = fit - m_filtered.cbegin();
    beginInsertRows({}, static_cast<int>(fi), static_cast<int>(fi));
    m_filtered.insert(fi, row);
    row->inFiltered = true;
    endInsertRows();
    touchNeighbours(fi - 1, fi + 1);
}

void TranscriptListModel::removeMerged(Row *row)
{
    if (!row->inMerged)
        return;
    if (row->inFiltered) {
        const qsizetype fi = filteredIndex(row);
        beginRemoveRows({}, static_cast<int>(fi), static_cast<int>(fi));
        m_filtered.removeAt(fi);
        row->inFiltered = false;
        endRemoveRows();
        touchNeighbours(fi - 1, fi);
        if (row->id == m_editingId)
            cancelEditing();
    }
    m_merged.removeAt(mergedIndex(row));
    row->inMerged = false;
}

template<typename Apply>
void TranscriptListModel::changeRow(Row &row, Apply apply)
{
    if (!row.inMerged) {
        apply(row);
        return;
    }
    const qsizetype mi = mergedIndex(&row);
    const QString speakerBefore = row.speakerId;
    Row moved = row;
    apply(moved);
    const bool fits = (mi == 0 || before<Row>(m_merged.at(mi - 1), &moved))
        && (mi + 1 >= m_merged.size() || before<Row>(&moved, m_merged.at(mi + 1)));
    if (!fits) {
        removeMerged(&row);
        apply(row);
        insertMerged(&row);
        return;
    }
    apply(row);
    const bool nowIn = showsRow(row);
    if (row.inFiltered && !nowIn) {
        const qsizetype fi = filteredIndex(&row);
        beginRemoveRows({}, static_cast<int>(fi), static_cast<int>(fi));
        m_filtered.removeAt(fi);
        row.inFiltered = false;
        endRemoveRows();
        touchNeighbours(fi - 1, fi);
        if (row.id == m_editingId)
            cancelEditing();
    } else if (!row.inFiltered && nowIn) {
        const auto fi = std::lower_bound(m_filtered.cbegin(), m_filtered.cend(), &row, before<Row>) - m_filtered.cbegin();
        beginInsertRows({}, static_cast<int>(fi), static_cast<int>(fi));
        m_filtered.insert(fi, &row);
        row.inFiltered = true;
        endInsertRows();
        touchNeighbours(fi - 1, fi + 1);
    } else if (row.inFiltered) {
        const qsizetype fi = filteredIndex(&row);
        rowsChanged(fi, fi);
        if (row.speakerId != speakerBefore)
            touchNeighbours(fi - 1, fi + 1);
    }
}

void TranscriptListModel::replaceLive(Row *live, Row *stored)
{
    // Where the stored row falls exactly where the live one stood, in the list and in the
    // search, it takes over that row: the view keeps its item, nothing flickers.
    // Written from a row the view has, it is shown; from one that waits, it waits.
    stored->held = live->held;
    const qsizetype mi = mergedIndex(live);
    const bool samePlace = (mi == 0 || before<Row>(m_merged.at(mi - 1), stored))
        && (mi + 1 >= m_merged.size() || before<Row>(stored, m_merged.at(mi + 1)));
    if (!samePlace || showsRow(*stored) != live->inFiltered) {
        removeMerged(live);
        insertMerged(stored);
        return;
    }
    m_merged[mi] = stored;
    stored->inMerged = true;
    live->inMerged = false;
    if (live->inFiltered) {
        const qsizetype fi = filteredIndex(live);
        m_filtered[fi] = stored;
        stored->inFiltered = true;
        live->inFiltered = false;
        rowsChanged(fi, fi);
        touchNeighbours(fi - 1, fi + 1);
    }
}

// --- stored rows ----------------------------------------------------------------------------

void TranscriptListModel::addStored(TranscriptSegment *record)
{
    if (!record)
        return;
    const qint64 key = record->persistentModelID().rowId;
    if (m_stored.count(key)) {
        updateStored(record);
        return;
    }
    auto owned = std::make_unique<Row>();
    Row *row = owned.get();
    row->record = record;
    row->held = m_holding;
    readRecord(*row);
    m_stored.emplace(key, std::move(owned));
    if (row->externalId) {
        const QString id = *row->externalId;
        if (m_storedExternalIds[id]++ == 0) {
            const auto live = m_live.find(id);
            if (live != m_live.end() && live->second->inMerged) {
                replaceLive(live->second.get(), row);
                return;
            }
        }
    }
    insertMerged(row);
}

void TranscriptListModel::updateStored(TranscriptSegment *record)
{
    if (!record)
        return;
    const auto it = m_stored.find(record->persistentModelID().rowId);
    if (it == m_stored.end()) {
        addStored(record);
        return;
    }
    Row &row = *it->second;
    const std::optional<QString> externalBefore = row.externalId;
    changeRow(row, [this](Row &r) { readRecord(r); });
    if (row.externalId != externalBefore) {
        if (externalBefore)
            externalIdLost(*externalBefore);
        if (row.externalId)
            externalIdGained(*row.externalId);
    }
}

void TranscriptListModel::removeStored(TranscriptSegment *record)
{
    if (!record)
        return;
    const auto it = m_stored.find(record->persistentModelID().rowId);
    if (it == m_stored.end())
        return;
    std::unique_ptr<Row> row = std::move(it->second);
    m_stored.erase(it);
    removeMerged(row.get());
    if (row->externalId)
        externalIdLost(*row->externalId);
}

void TranscriptListModel::externalIdGained(const QString &id)
{
    if (m_storedExternalIds[id]++ > 0)
        return;
    const auto live = m_live.find(id);
    if (live != m_live.end())
        removeMerged(live->second.get());
}

void TranscriptListModel::externalIdLost(const QString &id)
{
    const auto it = m_storedExternalIds.find(id);
    if (it == m_storedExternalIds.end())
        return;
    if (--*it > 0)
        return;
    m_storedExternalIds.erase(it);
    const auto live = m_live.find(id);
    if (live != m_live.end() && !live->second->inMerged) {
        resolveTexts(*live->second); // the mode or the translations may have changed meanwhile
        insertMerged(live->second.get());
    }
}

// --- live rows ------------------------------------------------------------------------------

void TranscriptListModel::addLive(const LiveSegment &segment)
{
    if (m_live.count(segment.id)) {
        updateLive(segment);
        return;
    }
    auto owned = std::make_unique<Row>();
    Row *row = owned.get();
    row->live = true;
    row->held = m_holding;
    row->segment = segment;
    row->sequence = m_liveSequence++;
    readLive(*row);
    m_live.emplace(segment.id, std::move(owned));
    // The stored row written from this segment stands for it.
    if (!m_storedExternalIds.contains(segment.id))
        insertMerged(row);
}

void TranscriptListModel::updateLive(const LiveSegment &segment)
{
    const auto it = m_live.find(segment.id);
    if (it == m_live.end()) {
        addLive(segment);
        return;
    }
    changeRow(*it->second, [this, &segment](Row &r) {
        r.segment = segment;
        readLive(r);
    });
}

void TranscriptListModel::removeLive(const QString &id)
{
    const auto it = m_live.find(id);
    if (it == m_live.end())
        return;
    std::unique_ptr<Row> row = std::move(it->second);
    m_live.erase(it);
    removeMerged(row.get());
}

void TranscriptListModel::rebuildAll()
{
    const int merged = mergedCount(), shown = count();
    beginResetModel();
    m_merged.clear();
    m_filtered.clear();
    m_stored.clear();
    m_live.clear();
    m_storedExternalIds.clear();
    m_liveSequence = 0;
    if (m_query) {
        for (PersistentModel *record : m_query->records()) {
            auto owned = std::make_unique<Row>();
            owned->record = static_cast<TranscriptSegment *>(record);
            readRecord(*owned);
            if (owned->externalId)
                ++m_storedExternalIds[*owned->externalId];
            m_merged.append(owned.get());
            const qint64 key = owned->sequence;
            m_stored.emplace(key, std::move(owned));
        }
    }
    if (m_liveModel) {
        for (const LiveSegment &segment : m_liveModel->segments()) {
            auto owned = std::make_unique<Row>();
            owned->live = true;
            owned->segment = segment;
            owned->sequence = m_liveSequence++;
            readLive(*owned);
            if (!m_storedExternalIds.contains(segment.id))
                m_merged.append(owned.get());
            m_live.emplace(segment.id, std::move(owned));
        }
    }
    std::stable_sort(m_merged.begin(), m_merged.end(), before<Row>);
    for (Row *row : std::as_const(m_merged)) {
        row->inMerged = true;
        row->inFiltered = showsRow(*row);
        if (row->inFiltered)
            m_filtered.append(row);
    }
    endResetModel();
    if (rowOfId(m_editingId) < 0)
        cancelEditing();
    finishChange(merged, shown);
}

// --- display mode, translations, search -----------------------------------------------------

void TranscriptListModel::setDisplayMode(DisplayMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    for (Row *row : std::as_const(m_merged))
        resolveTexts(*row);
    runFilter();
    rowsChanged(0, count() - 1);
}

void TranscriptListModel::setLiveTranslations(const QHash<QString, QString> &translations)
{
    m_liveTranslations = translations;
    if (m_mode != DisplayMode::Translated)
        return;
    const int merged = mergedCount(), shown = count();
    for (Row *row : QList<Row *>(m_merged)) {
        if (!row->live)
            continue;
        const QString before = row->shown;
        resolveTexts(*row);
        if (row->shown == before)
            continue;
        const QString now = row->shown;
        row->shown = before;
        changeRow(*row, [now](Row &r) { r.shown = now; });
    }
    finishChange(merged, shown);
}

void TranscriptListModel::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    runFilter();
    // Every shown row's matches changed, and its neighbours may have.
    rowsChanged(0, count() - 1, {HighlightsRole, ShowSpeakerLabelRole, IsLastInGroupRole});
}

void TranscriptListModel::runFilter()
{
    const int shown = count();
    for (Row *row : std::as_const(m_merged))
        row->match = showsRow(*row);
    // Rows that stop matching leave, in runs from the end.
    for (qsizetype i = m_filtered.size() - 1; i >= 0;) {
        if (m_filtered.at(i)->match) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !m_filtered.at(first - 1)->match)
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(i));
        for (qsizetype k = first; k <= i; ++k)
            m_filtered.at(k)->inFiltered = false;
        m_filtered.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Rows that start matching arrive, in runs, in list order.
    qsizetype fi = 0;
    for (qsizetype mi = 0; mi < m_merged.size();) {
        Row *row = m_merged.at(mi);
        if (row->inFiltered) {
            ++fi;
            ++mi;
            continue;
        }
        if (!row->match) {
            ++mi;
            continue;
        }
        qsizetype end = mi;
        while (end < m_merged.size() && m_merged.at(end)->match && !m_merged.at(end)->inFiltered)
            ++end;
        beginInsertRows({}, static_cast<int>(fi), static_cast<int>(fi + (end - mi) - 1));
        m_filtered.insert(fi, end - mi, nullptr);
        for (qsizetype k = mi; k < end; ++k) {
            m_filtered[fi + (k - mi)] = m_merged.at(k);
            m_merged.at(k)->inFiltered = true;
        }
        endInsertRows();
        fi += end - mi;
        mi = end;
    }
    if (!m_editingId.isEmpty() && rowOfId(m_editingId) < 0)
        cancelEditing();
    if (count() != shown)
        Q_EMIT countChanged();
}

// --- following ------------------------------------------------------------------------------

void TranscriptListModel::setFollowsNewest(bool follows)
{
    if (follows == m_followsNewest)
        return;
    m_followsNewest = follows;
    Q_EMIT followsNewestChanged();
}

void TranscriptListModel::setHoldsNewRows(bool hold)
{
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold)
        return;
    QList<Row *> released;
    for (Row *row : std::as_const(m_merged)) {
        if (row->held)
            released.append(row);
    }
    // Rows that left the list while held keep no mark either.
    for (const auto &[key, row] : m_stored)
        row->held = false;
    for (const auto &[key, row] : m_live)
        row->held = false;
    if (released.isEmpty())
        return;
    runFilter();
    // The rows before and after each one that came in may have begun or ended a speaker group.
    for (const Row *row : std::as_const(released)) {
        const qsizetype fi = filteredIndex(row);
        if (fi >= 0)
            touchNeighbours(fi - 1, fi + 1);
    }
    if (m_followsNewest) {
        const int row = rowOfId(m_merged.last()->id);
        if (row >= 0)
            Q_EMIT jumpToRowRequested(row);
    }
}

void TranscriptListModel::finishChange(int mergedBefore, int shownBefore)
{
    if (count() != shownBefore)
        Q_EMIT countChanged();
    if (mergedCount() == mergedBefore)
        return;
    Q_EMIT mergedCountChanged();
    if (m_merged.isEmpty() || signalsBlocked())
        return;
    followLater(QPointer<TranscriptListModel>(this), m_sleeper, m_merged.last()->id, m_followToken);
}

QCoro::Task<void> TranscriptListModel::followLater(QPointer<TranscriptListModel> self, Sleeper *sleeper, QString id,
                                                   CancelToken token)
{
    try {
        co_await sleeper->sleep(kFollowDelay, token);
    } catch (const CancellationError &) {
        // A wait cut short still scrolls, unless the list is going away.
    }
    if (self && !self->m_tearingDown)
        self->follow(id);
}

void TranscriptListModel::follow(const QString &id)
{
    if (!m_followsNewest)
        return;
    const int row = rowOfId(id);
    if (row >= 0)
        Q_EMIT scrollToRowRequested(row);
}

// --- copy and edit --------------------------------------------------------------------------

void TranscriptListModel::copyText(int row) const
{
    if (row < 0 || row >= count())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_filtered.at(row)->shown);
    }
}

int TranscriptListModel::editingRow() const
{
    return rowOfId(m_editingId);
}

void TranscriptListModel::setEditedText(const QString &text)
{
    if (text == m_editedText)
        return;
    m_editedText = text;
    Q_EMIT editedTextChanged();
}

void TranscriptListModel::startEditing(int row)
{
    if (row < 0 || row >= count() || m_filtered.at(row)->live)
        return;
    const int previous = editingRow();
    m_editingId = m_filtered.at(row)->id;
    setEditedText(m_filtered.at(row)->shown);
    if (previous >= 0)
        rowsChanged(previous, previous, {IsEditingRole});
    rowsChanged(row, row, {IsEditingRole});
    Q_EMIT editingChanged();
}

void TranscriptListModel::cancelEditing()
{
    if (m_editingId.isEmpty())
        return;
    const int row = editingRow();
    m_editingId.clear();
    if (row >= 0)
        rowsChanged(row, row, {IsEditingRole});
    Q_EMIT editingChanged();
}

bool TranscriptListModel::saveEdit()
{
    const int row = editingRow();
    TranscriptSegment *record = row >= 0 ? m_filtered.at(row)->record.data() : nullptr;
    if (!record || record->isDeleted() || !m_context) {
        cancelEditing();
        return false;
    }
    const QString text = m_editedText;
    if (m_filtered.at(row)->showsTranslation) {
        // The translation is what the user corrected; the words that were said stay.
        record->setDisplayText(text);
    } else {
        record->setText(text);
        record->setOriginalText(text);
        record->setDisplayText(text);
        record->setTranslationStatusRaw(QStringLiteral("none"));
    }
    record->setIsEdited(true);
    record->setEditedAt(m_context->clock().now());
    cancelEditing();
    // Shown at once; the store's announcement of the change follows on the next turn.
    const int merged = mergedCount(), shown = count();
    updateStored(record);
    finishChange(merged, shown);
    return true;
}

// --- the model ------------------------------------------------------------------------------

int TranscriptListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TranscriptListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int i = index.row();
    const Row &row = *m_filtered.at(i);
    const bool lowConfidence = row.confidence && *row.confidence < TranscriptText::kLowConfidence;
    switch (role) {
    case RowIdRole: return row.id;
    case SpeakerIdRole: return row.speakerId;
    case SpeakerNameRole: return m_interview ? m_interview->speakerDisplayName(row.speakerId) : QString();
    case SpeakerSideRole: return TranscriptText::sideName(TranscriptText::sideOf(row.speakerId));
    case StartTimeRole: return row.startTime;
    case TimeTextRole: return TranscriptText::formattedTime(row.startTime);
    case Qt::DisplayRole:
    case DisplayTextRole: return row.shown;
    case OriginalTextRole: return row.original;
    case IsStoredRole: return !row.live;
    case IsFinalRole: return row.isFinal;
    case IsEditedRole: return !row.live && row.isEdited;
    case LowConfidenceRole: return lowConfidence;
    case ConfidenceTextRole: return lowConfidence ? TranscriptText::lowConfidenceTooltip(*row.confidence) : QString();
    case HasStatusBadgesRole: return lowConfidence || !row.isFinal || (!row.live && row.isEdited);
    case ShowSpeakerLabelRole: return i == 0 || m_filtered.at(i - 1)->speakerId != row.speakerId;
    case IsLastInGroupRole: return i + 1 == count() || m_filtered.at(i + 1)->speakerId != row.speakerId;
    case HighlightsRole: {
        QVariantList out;
        for (const TranscriptText::Match &m : TranscriptText::matches(row.shown, m_search))
            out.append(QVariantMap{{QStringLiteral("start"), m.start}, {QStringLiteral("length"), m.length}});
        return out;
    }
    case IsEditingRole: return !m_editingId.isEmpty() && row.id == m_editingId;
    default: return {};
    }
}

QHash<int, QByteArray> TranscriptListModel::roleNames() const
{
    return {
        {RowIdRole, "rowId"},
        {SpeakerIdRole, "speakerId"},
        {SpeakerNameRole, "speakerName"},
        {SpeakerSideRole, "speakerSide"},
        {StartTimeRole, "startTime"},
        {TimeTextRole, "timeText"},
        {DisplayTextRole, "displayText"},
        {OriginalTextRole, "originalText"},
        {IsStoredRole, "isStored"},
        {IsFinalRole, "isFinal"},
        {IsEditedRole, "isEdited"},
        {LowConfidenceRole, "lowConfidence"},
        {ConfidenceTextRole, "confidenceText"},
        {HasStatusBadgesRole, "hasStatusBadges"},
        {ShowSpeakerLabelRole, "showSpeakerLabel"},
        {IsLastInGroupRole, "isLastInGroup"},
        {HighlightsRole, "highlights"},
        {IsEditingRole, "isEditing"},
    };
}

QStringList TranscriptListModel::mergedIds() const
{
    QStringList out;
    out.reserve(m_merged.size());
    for (const Row *row : m_merged)
        out.append(row->id);
    return out;
}

QStringList TranscriptListModel::shownIds() const
{
    QStringList out;
    out.reserve(m_filtered.size());
    for (const Row *row : m_filtered)
        out.append(row->id);
    return out;
}
