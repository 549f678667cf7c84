// SPDX-License-Identifier: MIT
#pragma once

#include "audio/LiveSegment.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/TranscriptSegment.h"
#include "Utilities/CancelToken.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

class LiveQueryModel;
class LiveSegmentListModel;
class Sleeper;

/// @brief The rows of one interview's transcript: its stored segments merged with the
/// live segments of the running interview, narrowed by the search text, with speaker
/// groups, search matches and the in-place editor of a stored row.
///
/// A live segment and the stored row written from it (whose external id is the live
/// segment's id) are one row: once the stored row exists the live one leaves the list, and
/// where the stored row takes its place it replaces it in place. Rows are ordered by start
/// time; at equal start times stored rows come first (in store order), then live rows in
/// delivery order.
///
/// Every change is applied where it happens: a new segment inserts one row and touches
/// only its neighbours (whose group marks may change); a search keystroke removes and
/// inserts the rows that stop or start matching. Nothing resets the list.
///
/// Following: whenever the number of merged rows changes, the newest row is looked up
/// 50 ms later and, while `followsNewest` holds and the search shows that row,
/// scrollToRowRequested() asks the view to bring it to the bottom edge.
///
/// Holding: while the view is out of sight (setHoldsNewRows()), rows that arrive wait
/// outside the shown rows, so that nothing grows, moves or redraws for rows nobody sees.
/// Let go, they take their places in the list as a search keystroke's rows do, and a list
/// that follows the newest row is asked to go there at once (jumpToRowRequested()).
class TranscriptListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The transcript panel makes its rows")
    /// Rows before the search narrows them.
    Q_PROPERTY(int mergedCount READ mergedCount NOTIFY mergedCountChanged)
    /// Rows shown (those that match the search).
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The row whose editor is open, or -1.
    Q_PROPERTY(int editingRow READ editingRow NOTIFY editingChanged)
    Q_PROPERTY(QString editedText READ editedText WRITE setEditedText NOTIFY editedTextChanged)
    /// The view shows the newest rows; false once the user scrolled away from them.
    Q_PROPERTY(bool followsNewest READ followsNewest WRITE setFollowsNewest NOTIFY followsNewestChanged)

public:
    using DisplayMode = InterviewCoordinator::TranscriptDisplayMode;

    enum Role {
        RowIdRole = Qt::UserRole + 1, ///< the row's identity: live id, external id, or the record's id
        SpeakerIdRole,
        SpeakerNameRole,     ///< the interview's name for the speaker
        SpeakerSideRole,     ///< "interviewer", "candidate" or "other"
        StartTimeRole,       ///< milliseconds
        TimeTextRole,        ///< "m:ss"
        DisplayTextRole,     ///< the text shown in the current display mode
        OriginalTextRole,    ///< the text in its source language
        IsStoredRole,        ///< a stored row (editable), not a live one
        IsFinalRole,
        IsEditedRole,
        LowConfidenceRole,   ///< confidence known and below 0.7
        ConfidenceTextRole,  ///< the low-confidence tooltip, or empty
        HasStatusBadgesRole,
        ShowSpeakerLabelRole, ///< the row starts a speaker group
        IsLastInGroupRole,    ///< the row ends a speaker group
        HighlightsRole,       ///< the search matches: a list of {start, length} in the shown text
        IsEditingRole,
    };
    Q_ENUM(Role)

    /// How long after a change of the row count the newest row is followed.
    static constexpr std::chrono::milliseconds kFollowDelay{50};

    /// @param live the running interview's segments, or null for stored rows only.
    /// @param sleeper waits of the follow rule; the system sleeper when null.
    TranscriptListModel(ModelContext &context, Interview *interview, LiveSegmentListModel *live,
                        Sleeper *sleeper = nullptr, QObject *parent = nullptr);
    ~TranscriptListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int mergedCount() const { return static_cast<int>(m_merged.size()); }
    [[nodiscard]] int count() const { return static_cast<int>(m_filtered.size()); }
    /// The ids of the merged rows, in order.
    [[nodiscard]] QStringList mergedIds() const;
    /// The ids of the shown rows, in order.
    [[nodiscard]] QStringList shownIds() const;

    [[nodiscard]] DisplayMode displayMode() const { return m_mode; }
    void setDisplayMode(DisplayMode mode);
    /// The translations of live segments, by segment id.
    void setLiveTranslations(const QHash<QString, QString> &translations);
    [[nodiscard]] QString searchText() const { return m_search; }
    /// Narrows the rows to those whose shown text contains @p text, exactly as typed.
    void setSearchText(const QString &text);

    [[nodiscard]] bool followsNewest() const { return m_followsNewest; }
    void setFollowsNewest(bool follows);

    /// Holds the rows that arrive from now on out of the shown rows, or lets those held in.
    void setHoldsNewRows(bool hold);

    // --- copy and edit ---------------------------------------------------------------------
    [[nodiscard]] int editingRow() const;
    [[nodiscard]] QString editedText() const { return m_editedText; }
    void setEditedText(const QString &text);
    /// Puts the shown text of @p row on the clipboard.
    Q_INVOKABLE void copyText(int row) const;
    /// Opens the editor of @p row (stored rows only) with its shown text.
    Q_INVOKABLE void startEditing(int row);
    /// Closes the editor; nothing is written, and the typed text stays until the next edit.
    Q_INVOKABLE void cancelEditing();
    /// @brief Writes the editor's text, exactly as typed, into the edited row's record and
    /// marks it edited now; it reaches the file with the store's next automatic save.
    ///
    /// An edit of the original words replaces the row's text in every form and clears its
    /// translation state. An edit made while the row shows its translation changes the
    /// translation only: the words that were said stay as they were.
    /// @return false when no stored row was being edited.
    Q_INVOKABLE bool saveEdit();

Q_SIGNALS:
    void mergedCountChanged();
    void countChanged();
    void editingChanged();
    void editedTextChanged();
    void followsNewestChanged();
    /// The view should bring @p row to its bottom edge.
    void scrollToRowRequested(int row);
    /// The view should bring @p row to its bottom edge at once: the rows held while it was
    /// out of sight came in, and it follows the newest.
    void jumpToRowRequested(int row);

private:
    struct Row;

    void addStored(TranscriptSegment *record);
    void updateStored(TranscriptSegment *record);
    void removeStored(TranscriptSegment *record);
    void addLive(const LiveSegment &segment);
    void updateLive(const LiveSegment &segment);
    void removeLive(const QString &id);
    void rebuildAll();

    void readRecord(Row &row) const;
    void readLive(Row &row) const;
    void resolveTexts(Row &row) const;
    /// The row is shown: it matches the search and is not held.
    [[nodiscard]] bool showsRow(const Row &row) const;
    /// Applies what @p apply changes in @p row, moving the row when its place changed.
    template<typename Apply>
    void changeRow(Row &row, Apply apply);
    void insertMerged(Row *row);
    void removeMerged(Row *row);
    /// The stored row @p stored takes the place of the live row @p live in the list.
    void replaceLive(Row *live, Row *stored);
    void externalIdGained(const QString &id);
    void externalIdLost(const QString &id);
    void runFilter();
    [[nodiscard]] qsizetype mergedIndex(const Row *row) const;
    [[nodiscard]] qsizetype filteredIndex(const Row *row) const;
    [[nodiscard]] int rowOfId(const QString &id) const;
    void touchNeighbours(qsizetype first, qsizetype last);
    void rowsChanged(qsizetype first, qsizetype last, const QList<int> &roles = {});

    /// Called after each change: announces counts, starts following the newest row.
    void finishChange(int mergedBefore, int shownBefore);
    static QCoro::Task<void> followLater(QPointer<TranscriptListModel> self, Sleeper *sleeper, QString id,
                                         CancelToken token);
    void follow(const QString &id);

    QPointer<ModelContext> m_context;
    QPointer<Interview> m_interview;
    QPointer<LiveSegmentListModel> m_liveModel;
    LiveQueryModel *m_query = nullptr;
    Sleeper *m_sleeper;

    std::unordered_map<qint64, std::unique_ptr<Row>> m_stored;
    std::unordered_map<QString, std::unique_ptr<Row>> m_live;
    QHash<QString, int> m_storedExternalIds; ///< external id → stored rows carrying it
    QList<Row *> m_merged;
    QList<Row *> m_filtered;
    qint64 m_liveSequence = 0;

    DisplayMode m_mode = DisplayMode::Original;
    QHash<QString, QString> m_liveTranslations;
    QString m_search;
    bool m_followsNewest = true;
    bool m_holding = false;
    CancelToken m_followToken;
    bool m_tearingDown = false;

    QString m_editingId;
    QString m_editedText;
};
