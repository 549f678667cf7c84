// SPDX-License-Identifier: MIT
#pragma once

#include "WorkspaceNavigation.h"
#include "model/AnalysisKinds.h"
#include "model/InterviewStatus.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class Interview;

/// @brief The workspace's interviews as the interview list shows them: narrowed by a status
/// chip, a search text and an insight filter, sorted, cut into date groups and paged, with
/// the statistics of the whole list.
///
/// The rows are a flat sequence of group headers, cards and show-more rows, so that one
/// virtualised list view draws them. What a card needs of its interview (the decoded
/// analysis, the insight and segment counts, the recorded length…) is read once when the
/// interview enters the source or changes there; filtering, sorting and paging work on
/// those values only. A change of the source or of a choice applies the difference as row
/// insertions, removals and changes.
class InterviewListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY choicesChanged)
    Q_PROPERTY(StatusFilter statusFilter READ statusFilter WRITE setStatusFilter NOTIFY choicesChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY choicesChanged)
    Q_PROPERTY(InsightFilter insightFilter READ insightFilter WRITE setInsightFilter NOTIFY choicesChanged)
    Q_PROPERTY(QString insightFilterLabel READ insightFilterLabel NOTIFY choicesChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY statisticsChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY statisticsChanged)
    Q_PROPERTY(int topTalentCount READ topTalentCount NOTIFY statisticsChanged)
    Q_PROPERTY(int flaggedCount READ flaggedCount NOTIFY statisticsChanged)
    Q_PROPERTY(int needsReviewCount READ needsReviewCount NOTIFY statisticsChanged)
    /// Mean recorded length in seconds over the interviews that have one; 0 when none has.
    Q_PROPERTY(double averageDuration READ averageDuration NOTIFY statisticsChanged)
    /// Completed interviews with an analysis, per fit level in the order of FitLevel.
    Q_PROPERTY(QList<int> fitCounts READ fitCountList NOTIFY statisticsChanged)

public:
    enum class StatusFilter { AllStatuses, CompletedOnly, PendingOnly };
    Q_ENUM(StatusFilter)
    enum class SortOrder { Newest, Oldest, Name };
    Q_ENUM(SortOrder)
    /// The insight filters: the three counting tiles, then one per fit level.
    enum class InsightFilter { NoInsightFilter, TopTalent, FlaggedAny, NeedsReview, StrongFitOnly, GoodFitOnly,
                               PartialFitOnly, NotAFitOnly };
    Q_ENUM(InsightFilter)
    enum class Group { Today, ThisWeek, Earlier };
    Q_ENUM(Group)
    enum class RowKind { GroupHeader, Card, ShowMore };
    Q_ENUM(RowKind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        GroupRole,       ///< Group
        GroupTitleRole,
        GroupSizeRole,   ///< interviews in the whole group
        RemainingRole,   ///< show-more: interviews not shown yet
        MoreCountRole,   ///< show-more: how many the next click adds
        IdRole,          ///< card: the record's identifier as text
        CandidateRole,   ///< the name, or "Unknown"
        TitleRole,
        JobTitleRole,
        StatusRole,      ///< raw status text
        StatusNameRole,
        FitRole,         ///< raw fit text; empty without analysis
        FitNameRole,
        SummaryRole,
        ScheduledAtRole, ///< shown for pending interviews only; invalid otherwise
        SegmentCountRole,
        InsightCountRole,
        DurationRole,    ///< seconds; 0 when none
        CreatedAtRole,
        ArchivedRole,
    };

    /// What the list needs of one interview, read once per change of it.
    struct Entry
    {
        Interview *record = nullptr;
        QString name;      ///< candidate name, absent as empty
        QString nameLower;
        QString titleLower;
        std::optional<InterviewStatus> status;
        QString statusRaw;
        QDateTime createdAt;
        qint64 createdMs = 0; ///< createdAt as milliseconds since the epoch, for sorting and grouping
        std::optional<QDateTime> scheduledAt;
        std::optional<FitLevel> fit;
        QString summary;
        QString title;
        QString jobTitle;
        bool flagged = false;
        bool archived = false;
        int insightCount = 0;
        int segmentCount = 0;
        double duration = 0;
    };

    explicit InterviewListModel(QObject *parent = nullptr);
    ~InterviewListModel() override;

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    /// Lists the rows of @p source (a model whose RecordRole gives interviews), in its order.
    void setSource(QAbstractItemModel *source);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString searchText() const { return m_search; }
    void setSearchText(const QString &text);
    [[nodiscard]] StatusFilter statusFilter() const { return m_status; }
    void setStatusFilter(StatusFilter filter);
    [[nodiscard]] SortOrder sortOrder() const { return m_sort; }
    void setSortOrder(SortOrder order);
    [[nodiscard]] InsightFilter insightFilter() const { return m_insight; }
    void setInsightFilter(InsightFilter filter);
    [[nodiscard]] QString insightFilterLabel() const;
    /// A tile or fit chip clicked: a filter whose count is 0 is ignored; the active one is
    /// cleared; any other replaces the active one.
    Q_INVOKABLE void toggleInsightFilter(InterviewListModel::InsightFilter filter);
    /// @return how many interviews of the whole list @p filter matches (fit chips: completed only).
    Q_INVOKABLE [[nodiscard]] int countFor(InterviewListModel::InsightFilter filter) const;

    [[nodiscard]] int totalCount() const { return int(m_entries.size()); }
    [[nodiscard]] int filteredCount() const { return m_filteredCount; }
    [[nodiscard]] int topTalentCount() const { return m_topTalent; }
    [[nodiscard]] int flaggedCount() const { return m_flagged; }
    [[nodiscard]] int needsReviewCount() const { return m_needsReview; }
    [[nodiscard]] double averageDuration() const { return m_averageDuration; }
    [[nodiscard]] int fitCount(FitLevel level) const { return m_fitCounts[std::size_t(level)]; }
    [[nodiscard]] QList<int> fitCountList() const { return {m_fitCounts.begin(), m_fitCounts.end()}; }

    /// Shows up to five more cards of @p group.
    Q_INVOKABLE void showMore(InterviewListModel::Group group);
    Q_INVOKABLE [[nodiscard]] int visibleCount(InterviewListModel::Group group) const;

    /// The card at @p row: its interview; null for other rows.
    [[nodiscard]] Interview *interviewAt(int row) const;
    /// Archive, unarchive and delete go through the workspace's actions, as from the
    /// sidebar: the live interview is refused with the reason shown, and a deletion asks the
    /// workspace's one confirmation. @return whether it was done (asked, for a deletion).
    Q_INVOKABLE bool archiveAt(int row);
    Q_INVOKABLE bool unarchiveAt(int row);
    Q_INVOKABLE bool requestDeleteAt(int row);

    /// @return what the list reads of @p interview.
    [[nodiscard]] static Entry decode(Interview *interview);
    /// @return the date group of @p created at @p now (local calendar, locale's first weekday).
    [[nodiscard]] static Group groupOf(const QDateTime &created, const QDateTime &now);
    /// Where the current day and week begin, worked out once for a whole layout.
    /// Times in milliseconds since the epoch; a bound that does not exist is the highest value.
    struct GroupBounds
    {
        qint64 todayStartMs = 0;    ///< the first local moment of now's day
        qint64 tomorrowStartMs = 0; ///< the first local moment of the next day
        qint64 weekStartMs = 0;     ///< start of the current week
    };
    [[nodiscard]] static GroupBounds groupBounds(const QDateTime &now);
    [[nodiscard]] static Group groupOf(qint64 createdMs, const GroupBounds &bounds);
    [[nodiscard]] static QString groupTitle(Group group);
    [[nodiscard]] static bool matches(InsightFilter filter, const Entry &entry);
    /// How many times interviews were decoded (each change of an interview decodes it once).
    [[nodiscard]] qint64 decodeCount() const { return m_decodes; }

Q_SIGNALS:
    void navigationChanged();
    void choicesChanged();
    void statisticsChanged();

private:
    struct Row
    {
        RowKind kind = RowKind::Card;
        Group group = Group::Today;
        std::shared_ptr<const Entry> entry; ///< cards only
        int groupSize = 0;
        int remaining = 0;
        friend bool sameKey(const Row &a, const Row &b)
        {
            return a.kind == b.kind && a.group == b.group && (a.kind != RowKind::Card || a.entry->record == b.entry->record);
        }
    };

    void rebuildEntries();
    void sourceInserted(int first, int last);
    void sourceRemoved(int first, int last);
    void sourceMoved(int start, int end, int destination);
    void sourceChanged(int first, int last);
    void decodeAt(int sourceRow, int entryIndex);
    /// Computes the statistics and the rows again and applies the difference.
    void refresh();
    [[nodiscard]] std::vector<Row> layoutRows();
    void computeStatistics();

    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    QMetaObject::Connection m_listsConnection;
    std::vector<std::shared_ptr<const Entry>> m_entries; ///< in source order
    std::vector<Row> m_rows;

    QString m_search;
    StatusFilter m_status = StatusFilter::AllStatuses;
    SortOrder m_sort = SortOrder::Newest;
    InsightFilter m_insight = InsightFilter::NoInsightFilter;
    QHash<int, int> m_visible; ///< per group: cards shown; only grows

    int m_filteredCount = 0;
    int m_topTalent = 0;
    int m_flagged = 0;
    int m_needsReview = 0;
    double m_averageDuration = 0;
    std::array<int, 4> m_fitCounts{};
    qint64 m_decodes = 0;
};
