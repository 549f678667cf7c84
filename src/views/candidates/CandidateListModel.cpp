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
        e->name = candidate->name();
        e->statusRaw = candidate->statusRaw();
        e->addedMs = candidate->addedAt().toMSecsSinceEpoch();
        e->sortScore = candidate->matchScore().value_or(-1);
        e->status = candidate->status();
        if (const JobPosting *posting = candidate->jobPosting()) {
            e->postingId = posting->persistentModelID();
            e->postingTitle = posting->title();
        }
    }
    m_entries[std::size_t(entryIndex)] = std::move(e);
}

const QString &CandidateListModel::idTextOf(const Entry &entry) const
{
    if (!entry.idText)
        entry.idText = entry.id.toString();
    return *entry.idText;
}

const QVariantMap &CandidateListModel::cardOf(const Entry &entry) const
{
    // Read the first time a row shows it; a change of the candidate makes a new entry.
    if (!entry.cardMap)
        entry.cardMap = entry.record ? CandidateCardContent::of(*entry.record).toVariantMap() : QVariantMap();
    return *entry.cardMap;
}

const CandidateListModel::Entry *CandidateListModel::entryOf(const QString &id) const
{
    // "Candidate/<row id>": compared by row id, without writing every entry's text.
    const QString prefix = Candidate::entity().className + QLatin1Char('/');
    if (!id.startsWith(prefix))
        return nullptr;
    bool ok = false;
    const qint64 rowId = QStringView(id).mid(prefix.size()).toLongLong(&ok);
    if (!ok || QString::number(rowId) != QStringView(id).mid(prefix.size()))
        return nullptr;
    for (const auto &e : m_entries) {
        if (e->record && e->id.rowId == rowId)
            return e.get();
    }
    return nullptr;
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
    // A candidate whose chip and order keys stay is changed in its row; any other change
    // works the rows out again.
    bool placesStay = true;
    QList<std::pair<std::shared_ptr<const Entry>, std::shared_ptr<const Entry>>> replaced;
    for (int i = std::max(first, 0); i <= last && i < int(m_entries.size()); ++i) {
        const std::shared_ptr<const Entry> before = m_entries[std::size_t(i)];
        decodeAt(i, i);
        const Entry &after = *m_entries[std::size_t(i)];
        placesStay = placesStay && before->record == after.record && before->status == after.status
                     && before->addedMs == after.addedMs && before->sortScore == after.sortScore
                     && before->name == after.name;
        replaced.append({before, m_entries[std::size_t(i)]});
    }
    if (!placesStay) {
        refresh();
        return;
    }
    for (const auto &[before, after] : std::as_const(replaced)) {
        const qsizetype row = m_rows.indexOf(before);
        if (row < 0)
            continue;
        m_rows[row] = after;
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

void CandidateListModel::storeChanged(const ChangeSet &changes)
{
    // A renamed role changes the cards of its candidates, which themselves did not change;
    // any other change of a role (its calibration, say) leaves the cards as they are.
    const QSet<qint64> postings = changes.updatedIds(&JobPosting::entity());
    if (postings.isEmpty() || !m_source || !m_context)
        return;
    QHash<qint64, QString> titles;
    for (const qint64 id : postings) {
        if (const auto *posting = static_cast<const JobPosting *>(m_context->model(PersistentIdentifier{&JobPosting::entity(), id})))
            titles.insert(id, posting->title());
    }
    QList<int> renamed;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const Entry &e = *m_entries[std::size_t(i)];
        if (!e.postingId || !postings.contains(e.postingId->rowId))
            continue;
        const auto title = titles.constFind(e.postingId->rowId);
        if (title != titles.cend() && *title != e.postingTitle)
            renamed.append(i);
    }
    for (const int i : std::as_const(renamed))
        sourceChanged(i, i);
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
        // The names' collation keys, made once per candidate the first time this order is chosen.
        for (const E &e : kept) {
            if (!e->nameKey)
                e->nameKey = m_collator.sortKey(e->name);
        }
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
    case IdRole: return idTextOf(e);
    case CardRole: return cardOf(e);
    case NameRole:
    case Qt::DisplayRole: return e.name;
    case StatusRole: return e.statusRaw;
    case HasPostingRole: return e.postingId.has_value();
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
    const Entry *e = entryOf(id);
    return e ? e->record : nullptr;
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
    const Entry *e = entryOf(id);
    for (int i = 0; e && i < int(m_rows.size()); ++i) {
        if (m_rows.at(i)->id == e->id)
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
