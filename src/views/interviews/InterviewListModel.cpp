// SPDX-License-Identifier: MIT
#include "InterviewListModel.h"

#include "AnimationClock.h"
#include "ScopedRecordLists.h"
#include "WorkspaceNavigation.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContext.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

/// Whether @p a comes before @p b in the order of their characters' code points. (QString's
/// own order compares UTF-16 units, which puts characters above U+FFFF before U+E000…U+FFFF.)
bool byCodePoints(const QString &a, const QString &b)
{
    const auto next = [](const QString &s, qsizetype &i) -> char32_t {
        const QChar c = s.at(i++);
        if (c.isHighSurrogate() && i < s.size() && s.at(i).isLowSurrogate())
            return QChar::surrogateToUcs4(c, s.at(i++));
        return c.unicode();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = next(a, i);
        const char32_t y = next(b, j);
        if (x != y)
            return x < y;
    }
    return i == a.size() && j < b.size();
}

/// @p s in lower case. Names and titles are mostly ASCII: those are lowered here without
/// the per-character Unicode tables, and shared as they are when nothing changes.
QString lowered(const QString &s)
{
    bool upper = false;
    for (const QChar c : s) {
        if (c.unicode() >= 0x80)
            return s.toLower();
        upper = upper || (c.unicode() >= 'A' && c.unicode() <= 'Z');
    }
    if (!upper)
        return s;
    QString out = s;
    for (QChar &c : out) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

constexpr int kPageSize = 5;
constexpr std::array kGroups{InterviewListModel::Group::Today, InterviewListModel::Group::ThisWeek,
                             InterviewListModel::Group::Earlier};

std::optional<FitLevel> fitOf(InterviewListModel::InsightFilter filter)
{
    using F = InterviewListModel::InsightFilter;
    switch (filter) {
    case F::StrongFitOnly: return FitLevel::StrongFit;
    case F::GoodFitOnly: return FitLevel::GoodFit;
    case F::PartialFitOnly: return FitLevel::PartialFit;
    case F::NotAFitOnly: return FitLevel::NotAFit;
    default: return std::nullopt;
    }
}

} // namespace

InterviewListModel::InterviewListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Group titles and display names follow the interface language.
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, [this] {
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        Q_EMIT choicesChanged();
    });
}

InterviewListModel::~InterviewListModel() = default;

void InterviewListModel::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    disconnect(m_listsConnection);
    m_navigation = navigation;
    if (navigation) {
        ScopedRecordLists &lists = navigation->lists();
        m_listsConnection = connect(&lists, &ScopedRecordLists::listsReplaced, this,
                                    [this, &lists] { setSource(lists.interviewModel()); });
        setSource(lists.interviewModel());
    } else {
        setSource(nullptr);
    }
    Q_EMIT navigationChanged();
}

void InterviewListModel::setSource(QAbstractItemModel *source)
{
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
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
    rebuildEntries();
    refresh();
}

// --- Reading the interviews ---------------------------------------------------------------

InterviewListModel::Entry InterviewListModel::decode(Interview *interview)
{
    Entry e;
    e.record = interview;
    e.name = interview->candidateName().value_or(QString());
    e.nameLower = lowered(e.name);
    e.title = interview->title().value_or(QString());
    e.titleLower = lowered(e.title);
    e.status = interview->status();
    e.statusRaw = interview->statusRaw();
    e.createdAt = interview->createdAt();
    e.createdMs = e.createdAt.toMSecsSinceEpoch();
    e.scheduledAt = interview->scheduledAt();
    if (const auto analysis = interview->analysis()) {
        e.fit = analysis->overallFit;
        e.summary = analysis->summary;
    }
    const QList<AIInsight> insights = interview->insights();
    e.insightCount = int(insights.size());
    e.flagged = std::any_of(insights.begin(), insights.end(), [](const AIInsight &i) {
        return i.type == InsightType::Contradiction || i.type == InsightType::Flag;
    });
    e.segmentCount = int(interview->segments().size());
    e.duration = interview->recordedDuration().value_or(0.0);
    e.archived = interview->isArchived();
    if (const JobPosting *posting = interview->jobPosting())
        e.jobTitle = posting->title();
    return e;
}

void InterviewListModel::decodeAt(int sourceRow, int entryIndex)
{
    auto *interview = qobject_cast<Interview *>(
        m_source->index(sourceRow, 0).data(LiveQueryModel::RecordRole).value<QObject *>());
    ++m_decodes;
    m_entries[std::size_t(entryIndex)] =
        std::make_shared<const Entry>(interview ? decode(interview) : Entry{});
}

void InterviewListModel::rebuildEntries()
{
    m_entries.clear();
    if (!m_source)
        return;
    const int n = m_source->rowCount();
    m_entries.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        decodeAt(i, i);
}

void InterviewListModel::sourceInserted(int first, int last)
{
    m_entries.insert(m_entries.begin() + first, std::size_t(last - first + 1), nullptr);
    for (int i = first; i <= last; ++i)
        decodeAt(i, i);
    refresh();
}

void InterviewListModel::sourceRemoved(int first, int last)
{
    m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
    refresh();
}

void InterviewListModel::sourceMoved(int start, int end, int destination)
{
    // The source's order decides ties of every sort, so the entries follow it.
    auto first = m_entries.begin() + start;
    auto past = m_entries.begin() + end + 1;
    if (destination < start)
        std::rotate(m_entries.begin() + destination, first, past);
    else
        std::rotate(first, past, m_entries.begin() + destination);
    refresh();
}

void InterviewListModel::sourceChanged(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < int(m_entries.size()); ++i)
        decodeAt(i, i);
    refresh();
}

// --- Filtering, sorting, grouping, paging ------------------------------------------------

bool InterviewListModel::matches(InsightFilter filter, const Entry &e)
{
    switch (filter) {
    case InsightFilter::NoInsightFilter: return true;
    case InsightFilter::TopTalent: return e.fit == FitLevel::StrongFit || e.fit == FitLevel::GoodFit;
    case InsightFilter::FlaggedAny: return e.flagged;
    case InsightFilter::NeedsReview: return e.status == InterviewStatus::Completed && !e.fit;
    default: return e.fit && e.fit == fitOf(filter);
    }
}

InterviewListModel::GroupBounds InterviewListModel::groupBounds(const QDateTime &now)
{
    // A day's instants run from its first local moment to the next day's: the local date of
    // a time grows with it, through changes of the clock too. Comparing with the bounds
    // spares each interview its own conversion to local time, which costs a look at the
    // system's time zone file.
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    const auto startOf = [](QDate day) {
        // A date the clocks skipped whole (a zone that moved across the date line) has no
        // first moment: it begins where the next date the clocks showed begins.
        for (int tries = 0; tries < 3; ++tries, day = day.addDays(1)) {
            const QDateTime start = day.startOfDay();
            if (start.isValid())
                return start.toMSecsSinceEpoch();
        }
        return kNone;
    };
    const QDate today = now.toLocalTime().date();
    const int back = (today.dayOfWeek() - int(QLocale().firstDayOfWeek()) + 7) % 7;
    return {startOf(today), startOf(today.addDays(1)), startOf(today.addDays(-back))};
}

InterviewListModel::Group InterviewListModel::groupOf(qint64 createdMs, const GroupBounds &bounds)
{
    if (createdMs >= bounds.todayStartMs && createdMs < bounds.tomorrowStartMs)
        return Group::Today;
    if (createdMs >= bounds.weekStartMs)
        return Group::ThisWeek;
    return Group::Earlier;
}

InterviewListModel::Group InterviewListModel::groupOf(const QDateTime &created, const QDateTime &now)
{
    return groupOf(created.toMSecsSinceEpoch(), groupBounds(now));
}

QString InterviewListModel::groupTitle(Group group)
{
    switch (group) {
    case Group::Today: return localizeText(QStringLiteral("Today"), QStringLiteral("Сегодня"));
    case Group::ThisWeek: return localizeText(QStringLiteral("This Week"), QStringLiteral("На этой неделе"));
    case Group::Earlier: break;
    }
    return localizeText(QStringLiteral("Earlier"), QStringLiteral("Ранее"));
}

std::vector<InterviewListModel::Row> InterviewListModel::layoutRows()
{
    std::vector<const std::shared_ptr<const Entry> *> kept;
    kept.reserve(m_entries.size());
    const QString query = m_search.toLower();
    for (const auto &entry : m_entries) {
        const Entry &e = *entry;
        if (m_status == StatusFilter::CompletedOnly && e.status != InterviewStatus::Completed)
            continue;
        if (m_status == StatusFilter::PendingOnly && e.status != InterviewStatus::Pending)
            continue;
        if (!query.isEmpty() && !e.nameLower.contains(query) && !e.titleLower.contains(query))
            continue;
        if (!matches(m_insight, e))
            continue;
        kept.push_back(&entry);
    }
    switch (m_sort) {
    case SortOrder::Newest:
        std::stable_sort(kept.begin(), kept.end(), [](auto a, auto b) { return (*a)->createdMs > (*b)->createdMs; });
        break;
    case SortOrder::Oldest:
        std::stable_sort(kept.begin(), kept.end(), [](auto a, auto b) { return (*a)->createdMs < (*b)->createdMs; });
        break;
    case SortOrder::Name:
        std::stable_sort(kept.begin(), kept.end(), [](auto a, auto b) { return byCodePoints((*a)->name, (*b)->name); });
        break;
    }
    m_filteredCount = int(kept.size());

    const GroupBounds bounds = groupBounds(AnimationClock::shared().now());
    std::array<std::vector<const std::shared_ptr<const Entry> *>, 3> groups;
    for (auto *entry : kept)
        groups[std::size_t(groupOf((*entry)->createdMs, bounds))].push_back(entry);

    std::vector<Row> rows;
    for (Group g : kGroups) {
        const auto &members = groups[std::size_t(g)];
        if (members.empty())
            continue;
        const int size = int(members.size());
        const int shown = std::min(visibleCount(g), size);
        rows.push_back({RowKind::GroupHeader, g, nullptr, size, size - shown});
        for (int i = 0; i < shown; ++i)
            rows.push_back({RowKind::Card, g, *members[std::size_t(i)], size, 0});
        if (size > shown)
            rows.push_back({RowKind::ShowMore, g, nullptr, size, size - shown});
    }
    return rows;
}

void InterviewListModel::computeStatistics()
{
    m_topTalent = m_flagged = m_needsReview = 0;
    m_fitCounts = {};
    double total = 0;
    int timed = 0;
    for (const auto &entry : m_entries) {
        const Entry &e = *entry;
        m_topTalent += matches(InsightFilter::TopTalent, e);
        m_flagged += e.flagged;
        m_needsReview += matches(InsightFilter::NeedsReview, e);
        if (e.duration > 0) {
            total += e.duration;
            ++timed;
        }
        if (e.fit && e.status == InterviewStatus::Completed)
            ++m_fitCounts[std::size_t(*e.fit)];
    }
    m_averageDuration = timed ? total / timed : 0;
}

void InterviewListModel::refresh()
{
    computeStatistics();
    std::vector<Row> next = layoutRows();

    // Rows that keep their place at both ends stay; the middle is replaced.
    const std::size_t oldSize = m_rows.size();
    const std::size_t newSize = next.size();
    std::size_t head = 0;
    while (head < oldSize && head < newSize && sameKey(m_rows[head], next[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < oldSize - head && tail < newSize - head
           && sameKey(m_rows[oldSize - 1 - tail], next[newSize - 1 - tail]))
        ++tail;

    auto differs = [](const Row &a, const Row &b) {
        return a.entry != b.entry || a.groupSize != b.groupSize || a.remaining != b.remaining;
    };
    std::vector<int> changed;
    for (std::size_t i = 0; i < head; ++i)
        if (differs(m_rows[i], next[i]))
            changed.push_back(int(i));
    const std::size_t oldMiddle = oldSize - head - tail;
    const std::size_t newMiddle = newSize - head - tail;
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(head), int(head + oldMiddle) - 1);
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(head), m_rows.begin() + std::ptrdiff_t(head + oldMiddle));
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(head), int(head + newMiddle) - 1);
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(head), next.begin() + std::ptrdiff_t(head),
                      next.begin() + std::ptrdiff_t(head + newMiddle));
        endInsertRows();
    }
    for (std::size_t i = 0; i < tail; ++i) {
        const std::size_t at = newSize - 1 - i;
        if (differs(m_rows[at], next[at]))
            changed.push_back(int(at));
    }
    for (std::size_t i = 0; i < newSize; ++i)
        m_rows[i] = next[i];
    for (int row : changed)
        Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT statisticsChanged();
}

// --- Choices -----------------------------------------------------------------------------

void InterviewListModel::setSearchText(const QString &text)
{
    if (m_search == text)
        return;
    m_search = text;
    refresh();
    Q_EMIT choicesChanged();
}

void InterviewListModel::setStatusFilter(StatusFilter filter)
{
    m_status = filter;
    refresh();
    Q_EMIT choicesChanged();
}

void InterviewListModel::setSortOrder(SortOrder order)
{
    if (m_sort == order)
        return;
    m_sort = order;
    refresh();
    Q_EMIT choicesChanged();
}

void InterviewListModel::setInsightFilter(InsightFilter filter)
{
    if (m_insight == filter)
        return;
    m_insight = filter;
    refresh();
    Q_EMIT choicesChanged();
}

int InterviewListModel::countFor(InsightFilter filter) const
{
    if (const auto fit = fitOf(filter))
        return fitCount(*fit);
    switch (filter) {
    case InsightFilter::TopTalent: return m_topTalent;
    case InsightFilter::FlaggedAny: return m_flagged;
    case InsightFilter::NeedsReview: return m_needsReview;
    default: return 0;
    }
}

void InterviewListModel::toggleInsightFilter(InsightFilter filter)
{
    if (filter == InsightFilter::NoInsightFilter || countFor(filter) == 0)
        return;
    setInsightFilter(m_insight == filter ? InsightFilter::NoInsightFilter : filter);
}

QString InterviewListModel::insightFilterLabel() const
{
    switch (m_insight) {
    case InsightFilter::NoInsightFilter: return {};
    case InsightFilter::TopTalent: return localizeText(QStringLiteral("Top Talent"), QStringLiteral("Топ-кандидаты"));
    case InsightFilter::FlaggedAny: return localizeText(QStringLiteral("Flagged"), QStringLiteral("С флагами"));
    case InsightFilter::NeedsReview:
        return localizeText(QStringLiteral("Needs Review"), QStringLiteral("Требуют проверки"));
    default: return displayName(*fitOf(m_insight));
    }
}

int InterviewListModel::visibleCount(Group group) const
{
    return m_visible.value(int(group), kPageSize);
}

void InterviewListModel::showMore(Group group)
{
    m_visible[int(group)] = visibleCount(group) + kPageSize;
    refresh();
}

// --- Actions -----------------------------------------------------------------------------

Interview *InterviewListModel::interviewAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].kind != RowKind::Card)
        return nullptr;
    return m_rows[std::size_t(row)].entry->record;
}

bool InterviewListModel::archiveAt(int row)
{
    const Interview *interview = interviewAt(row);
    return interview && m_navigation
        && m_navigation->setInterviewArchived(interview->persistentModelID().toString(), true);
}

bool InterviewListModel::unarchiveAt(int row)
{
    const Interview *interview = interviewAt(row);
    return interview && m_navigation
        && m_navigation->setInterviewArchived(interview->persistentModelID().toString(), false);
}

bool InterviewListModel::requestDeleteAt(int row)
{
    const Interview *interview = interviewAt(row);
    return interview && m_navigation
        && m_navigation->requestDeleteInterview(interview->persistentModelID().toString());
}

// --- Rows --------------------------------------------------------------------------------

int InterviewListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InterviewListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case KindRole: return int(row.kind);
    case GroupRole: return int(row.group);
    case GroupTitleRole: return groupTitle(row.group);
    case GroupSizeRole: return row.groupSize;
    case RemainingRole: return row.remaining;
    case MoreCountRole: return std::min(kPageSize, row.remaining);
    default: break;
    }
    if (!row.entry)
        return {};
    const Entry &e = *row.entry;
    switch (role) {
    case IdRole: return e.record ? e.record->persistentModelID().toString() : QString();
    case CandidateRole: return displayNameOrUnknown(e.name);
    case TitleRole: return e.title;
    case JobTitleRole: return e.jobTitle;
    case StatusRole: return e.statusRaw;
    case StatusNameRole: return e.status ? displayName(*e.status) : e.statusRaw;
    case FitRole: return e.fit ? rawValue(*e.fit) : QString();
    case FitNameRole: return e.fit ? displayName(*e.fit) : QString();
    case SummaryRole: return e.summary;
    case ScheduledAtRole:
        return e.status == InterviewStatus::Pending && e.scheduledAt ? QVariant(*e.scheduledAt) : QVariant(QDateTime());
    case SegmentCountRole: return e.segmentCount;
    case InsightCountRole: return e.insightCount;
    case DurationRole: return e.duration;
    case CreatedAtRole: return e.createdAt;
    case ArchivedRole: return e.archived;
    default: return {};
    }
}

QHash<int, QByteArray> InterviewListModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {GroupRole, "group"},
        {GroupTitleRole, "groupTitle"},
        {GroupSizeRole, "groupSize"},
        {RemainingRole, "remaining"},
        {MoreCountRole, "moreCount"},
        {IdRole, "recordId"},
        {CandidateRole, "candidate"},
        {TitleRole, "title"},
        {JobTitleRole, "jobTitle"},
        {StatusRole, "status"},
        {StatusNameRole, "statusName"},
        {FitRole, "fit"},
        {FitNameRole, "fitName"},
        {SummaryRole, "summary"},
        {ScheduledAtRole, "scheduledAt"},
        {SegmentCountRole, "segmentCount"},
        {InsightCountRole, "insightCount"},
        {DurationRole, "duration"},
        {CreatedAtRole, "createdAt"},
        {ArchivedRole, "archived"},
    };
}

