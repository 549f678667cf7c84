// SPDX-License-Identifier: MIT
#include "CandidateListModel.h"

#include "RowUpdates.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "model/Candidate.h"
#include "model/ChangeSet.h"
#include "model/JobPosting.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContext.h"

#include <QLocale>

#include <algorithm>

namespace {

QCollator collatorFor(const QString &languageCode)
{
    QCollator collator{QLocale(languageCode)};
    // Names that differ only in letter case sort as equal (and so keep their order).
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

} // namespace

CandidateListModel::CandidateListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_collator(collatorFor(InterfaceLanguage::instance().code()))
{
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &CandidateListModel::languageChanged);
}

CandidateListModel::~CandidateListModel() = default;

void CandidateListModel::setSource(QAbstractItemModel *source, ModelContext *context)
{
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    m_context = context;
    if (source) {
        m_sourceConnections << connect(source, &QAbstractItemModel::rowsInserted, this,
                                       [this](const QModelIndex &, int first, int last) { sourceInserted(first, last); })
                            << connect(source, &QAbstractItemModel::rowsRemoved, this,
                                       [this](const QModelIndex &, int first, int last) { sourceRemoved(first, last); })
                            << connect(source, &QAbstractItemModel::rowsMoved, this,
                                       [this](const QModelIndex &, int start, int end, const QModelIndex &, int row) {
                                           sourceMoved(start, end, row);
                                       })
                            << connect(source, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex &tl, const QModelIndex &br) {
                                           sourceChanged(tl.row(), br.row());
                                       })
                            << connect(source, &QAbstractItemModel::modelReset, this, [this] {
                                   rebuildEntries();
                                   refresh();
                               })
                            << connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
                                   rebuildEntries();
                                   refresh();
                               })
                            << connect(source, &QObject::destroyed, this, [this] {
                                   m_entries.clear();
                                   refresh();
                               });
    }
    if (context)
        m_sourceConnections << connect(context, &ModelContext::didChange, this, &CandidateListModel::storeChanged);
    rebuildEntries();
    refresh();
}

// --- Reading the candidates -----------------------------------------------------------------

void CandidateListModel::decodeAt(int sourceRow, int entryIndex)
{
    auto *candidate = qobject_cast<Candidate *>(
        m_source->index(sourceRow, 0).data(LiveQueryModel::RecordRole).value<QObject *>());
    ++m_decodes;
    auto e = std::make_shared<Entry>();
    if (candidate) {
        e->record = candidate;
        e->id = candidate->persistentModelID();
        e->idText = e->id.toString();
        e->addedMs = candidate->addedAt().toMSecsSinceEpoch();
        e->sortScore = candidate->matchScore().value_or(-1);
        e->status = candidate->status();
        if (const JobPosting *posting = candidate->jobPosting())
            e->postingId = posting->persistentModelID();
        e->nameKey = m_collator.sortKey(candidate->name());
        e->card = CandidateCardContent::of(*candidate);
        e->cardMap = e->card.toVariantMap();
    }
    m_entries[std::size_t(entryIndex)] = std::move(e);
}

void CandidateListModel::rebuildEntries()
{
    m_entries.clear();
    if (!m_source)
        return;
    const int n = m_source->rowCount();
    m_entries.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        decodeAt(i, i);
}

void CandidateListModel::sourceInserted(int first, int last)
{
    m_entries.insert(m_entries.begin() + first, std::size_t(last - first + 1), nullptr);
    for (int i = first; i <= last; ++i)
        decodeAt(i, i);
    refresh();
}

void CandidateListModel::sourceRemoved(int first, int last)
{
    m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
    refresh();
}

void CandidateListModel::sourceMoved(int start, int end, int destination)
{
    // The source's order decides the ties of every sort, so the entries follow it.
    auto first = m_entries.begin() + start;
    auto past = m_entries.begin() + end + 1;
    if (destination < start)
        std::rotate(m_entries.begin() + destination, first, past);
    else
        std::rotate(first, past, m_entries.begin() + destination);
    refresh();
}

void CandidateListModel::sourceChanged(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < int(m_entries.size()); ++i)
        decodeAt(i, i);
    refresh();
}

void CandidateListModel::storeChanged(const ChangeSet &changes)
{
    // A renamed role changes the cards of its candidates, which themselves did not change.
    const QSet<qint64> postings = changes.updatedIds(&JobPosting::entity());
    if (postings.isEmpty() || !m_source)
        return;
    bool any = false;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const auto &posting = m_entries[std::size_t(i)]->postingId;
        if (posting && postings.contains(posting->rowId)) {
            decodeAt(i, i);
            any = true;
        }
    }
    if (any)
        refresh();
}

void CandidateListModel::languageChanged()
{
    m_collator = collatorFor(InterfaceLanguage::instance().code());
    // Status names and the name order follow the interface language.
    if (m_source) {
        for (int i = 0; i < int(m_entries.size()); ++i)
            decodeAt(i, i);
    }
    refresh();
}

// --- Rows -------------------------------------------------------------------------------------

std::optional<PipelineStatus> CandidateListModel::statusOf(StatusChip chip)
{
    switch (chip) {
    case StatusChip::AllStatuses: break;
    case StatusChip::NewOnly: return PipelineStatus::New;
    case StatusChip::ScreeningOnly: return PipelineStatus::Screening;
    case StatusChip::InterviewedOnly: return PipelineStatus::Interviewed;
    case StatusChip::OfferedOnly: return PipelineStatus::Offered;
    }
    return std::nullopt;
}

QString CandidateListModel::chipTitle(StatusChip chip)
{
    const std::optional<PipelineStatus> status = statusOf(chip);
    return status ? displayName(*status) : catalogueText(QStringLiteral("All"));
}

bool CandidateListModel::passes(StatusChip chip, std::optional<PipelineStatus> status)
{
    const std::optional<PipelineStatus> wanted = statusOf(chip);
    return !wanted || status == wanted;
}

std::vector<std::shared_ptr<const CandidateListModel::Entry>> CandidateListModel::wantedRows() const
{
    std::vector<std::shared_ptr<const Entry>> kept;
    kept.reserve(m_entries.size());
    for (const auto &entry : m_entries) {
        if (entry->record && passes(m_chip, entry->status))
            kept.push_back(entry);
    }
    using E = std::shared_ptr<const Entry>;
    switch (m_sort) {
    case SortOrder::Newest:
        std::stable_sort(kept.begin(), kept.end(), [](const E &a, const E &b) { return a->addedMs > b->addedMs; });
        break;
    case SortOrder::Oldest:
        std::stable_sort(kept.begin(), kept.end(), [](const E &a, const E &b) { return a->addedMs < b->addedMs; });
        break;
    case SortOrder::Name:
        std::stable_sort(kept.begin(), kept.end(), [](const E &a, const E &b) { return a->nameKey->compare(*b->nameKey) < 0; });
        break;
    case SortOrder::Score:
        std::stable_sort(kept.begin(), kept.end(), [](const E &a, const E &b) { return a->sortScore > b->sortScore; });
        break;
    }
    return kept;
}

void CandidateListModel::refresh()
{
    const std::vector<std::shared_ptr<const Entry>> next = wantedRows();
    const QList<std::shared_ptr<const Entry>> wanted(next.begin(), next.end());
    RowUpdates::apply(*this, m_rows, wanted, [](const std::shared_ptr<const Entry> &e) { return e->id; });
    // Rows whose candidate was read again: the same row, its content changed.
    int changedFirst = -1;
    auto flush = [&](int past) {
        if (changedFirst >= 0)
            Q_EMIT dataChanged(index(changedFirst), index(past - 1));
        changedFirst = -1;
    };
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows.at(i) != wanted.at(i)) {
            m_rows[i] = wanted.at(i);
            if (changedFirst < 0)
                changedFirst = i;
        } else {
            flush(i);
        }
    }
    flush(int(m_rows.size()));
    Q_EMIT totalCountChanged();
}

void CandidateListModel::setStatusChip(StatusChip chip)
{
    if (m_chip == chip)
        return;
    m_chip = chip;
    refresh();
    Q_EMIT choicesChanged();
}

void CandidateListModel::setSortOrder(SortOrder order)
{
    if (m_sort == order)
        return;
    m_sort = order;
    refresh();
    Q_EMIT choicesChanged();
}

int CandidateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CandidateListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &e = *m_rows.at(index.row());
    switch (role) {
    case IdRole: return e.idText;
    case CardRole: return e.cardMap;
    case NameRole:
    case Qt::DisplayRole: return e.card.name;
    case StatusRole: return e.card.statusRaw;
    case HasPostingRole: return e.card.hasPosting;
    case SelectedRole: return m_selection.contains(e.id);
    default: return {};
    }
}

QHash<int, QByteArray> CandidateListModel::roleNames() const
{
    return {
        {IdRole, "recordId"},
        {CardRole, "card"},
        {NameRole, "name"},
        {StatusRole, "status"},
        {HasPostingRole, "hasPosting"},
        {SelectedRole, "selected"},
    };
}

// --- Look-ups ---------------------------------------------------------------------------------

Candidate *CandidateListModel::candidate(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const auto &e : m_entries) {
        if (e->record && e->idText == id)
            return e->record;
    }
    return nullptr;
}

Candidate *CandidateListModel::candidateAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows.at(row)->record : nullptr;
}

QList<Candidate *> CandidateListModel::candidates() const
{
    QList<Candidate *> out;
    out.reserve(qsizetype(m_entries.size()));
    for (const auto &e : m_entries) {
        if (e->record)
            out.append(e->record);
    }
    return out;
}

int CandidateListModel::rowOf(const QString &id) const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows.at(i)->idText == id)
            return i;
    }
    return -1;
}

// --- Comparison selection ---------------------------------------------------------------------

void CandidateListModel::toggleSelection(const PersistentIdentifier &id)
{
    if (!id.isValid())
        return;
    if (!m_selection.remove(id))
        m_selection.insert(id);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows.at(i)->id == id) {
            Q_EMIT dataChanged(index(i), index(i), {SelectedRole});
            break;
        }
    }
    Q_EMIT selectionChanged();
}

QList<Candidate *> CandidateListModel::selectedCandidates() const
{
    QList<Candidate *> out;
    for (const auto &e : m_entries) {
        if (e->record && m_selection.contains(e->id))
            out.append(e->record);
    }
    return out;
}
