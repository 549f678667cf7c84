// SPDX-License-Identifier: MIT
#pragma once

#include "CandidateCardContent.h"
#include "model/PersistentIdentifier.h"
#include "model/PipelineStatus.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class Candidate;
class ModelContext;
struct ChangeSet;

/// @brief The rows of the candidate list: the workspace's candidates narrowed by a status
/// chip and ordered four ways, with the comparison selection.
///
/// The source is the workspace's live list of candidates (newest added first); what the
/// chips and orders need of a candidate (status, score, time added, role) is read once when
/// the candidate enters the source or changes there. What only a shown row needs (its card,
/// its identifier's text) and the name's collation key, which only the name order needs,
/// are made the first time they are asked for, so that a large workspace's list opens
/// without reading every candidate's match. A change of the source, the chip or the order
/// is applied as row removals, moves and insertions; a row whose candidate changed in place,
/// or whose role was renamed, is announced as changed. Every order is stable and starts
/// again from the source's order, so candidates with equal keys keep it.
class CandidateListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The candidate list screen makes its list")
    Q_PROPERTY(StatusChip statusChip READ statusChip WRITE setStatusChip NOTIFY choicesChanged FINAL)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY choicesChanged FINAL)
    /// Every candidate of the workspace, whatever the chip.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged FINAL)
    /// How many identifiers the comparison selection holds (also of candidates gone since).
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged FINAL)

public:
    /// The status chips, left to right; there is none for rejected candidates.
    enum class StatusChip { AllStatuses, NewOnly, ScreeningOnly, InterviewedOnly, OfferedOnly };
    Q_ENUM(StatusChip)
    enum class SortOrder { Newest, Oldest, Name, Score };
    Q_ENUM(SortOrder)

    enum Role {
        IdRole = Qt::UserRole + 1, ///< the candidate's identifier as text
        CardRole,                  ///< CandidateCardContent::toVariantMap()
        NameRole,
        StatusRole,                ///< the status as stored
        HasPostingRole,
        SelectedRole,              ///< in the comparison selection
    };

    /// What the list reads of one candidate, once per change of it; the rest once asked for.
    struct Entry
    {
        Candidate *record = nullptr;
        PersistentIdentifier id;
        QString name;
        QString statusRaw;
        qint64 addedMs = 0;
        qint64 sortScore = -1; ///< the match score, -1 without one
        std::optional<PipelineStatus> status;
        std::optional<PersistentIdentifier> postingId;
        QString postingTitle; ///< the role's title as the card shows it
        mutable std::optional<QString> idText;
        mutable std::optional<QCollatorSortKey> nameKey;
        mutable std::optional<QVariantMap> cardMap; ///< CandidateCardContent::toVariantMap()
    };

    explicit CandidateListModel(QObject *parent = nullptr);
    ~CandidateListModel() override;

    /// Lists the rows of @p source (a model whose RecordRole gives candidates), in its order;
    /// @p context, when given, announces renamed roles.
    void setSource(QAbstractItemModel *source, ModelContext *context = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] StatusChip statusChip() const { return m_chip; }
    void setStatusChip(StatusChip chip);
    [[nodiscard]] SortOrder sortOrder() const { return m_sort; }
    void setSortOrder(SortOrder order);
    [[nodiscard]] int totalCount() const { return int(m_entries.size()); }

    /// The status a chip keeps; none for "All".
    [[nodiscard]] static std::optional<PipelineStatus> statusOf(StatusChip chip);
    /// A chip's title, from the catalogue: "All", then the statuses' names.
    Q_INVOKABLE [[nodiscard]] static QString chipTitle(CandidateListModel::StatusChip chip);
    /// Whether a candidate of @p status passes @p chip.
    [[nodiscard]] static bool passes(StatusChip chip, std::optional<PipelineStatus> status);

    /// The candidate of the workspace whose identifier reads @p id; null when none is.
    [[nodiscard]] Candidate *candidate(const QString &id) const;
    [[nodiscard]] Candidate *candidateAt(int row) const;
    /// The workspace's candidates in the source's order (newest added first).
    [[nodiscard]] QList<Candidate *> candidates() const;
    /// The row of the candidate whose identifier reads @p id; -1 when it has none.
    Q_INVOKABLE [[nodiscard]] int rowOf(const QString &id) const;

    // --- comparison selection ----------------------------------------------------------------
    [[nodiscard]] int selectionCount() const { return int(m_selection.size()); }
    [[nodiscard]] bool isSelected(const PersistentIdentifier &id) const { return m_selection.contains(id); }
    [[nodiscard]] const QSet<PersistentIdentifier> &selection() const { return m_selection; }
    /// Adds the candidate to the selection, or takes it out when it is in.
    void toggleSelection(const PersistentIdentifier &id);
    /// The selected candidates still in the workspace, in the source's order.
    [[nodiscard]] QList<Candidate *> selectedCandidates() const;

    /// How many times candidates were read (each change of a candidate reads it once).
    [[nodiscard]] qint64 decodeCount() const { return m_decodes; }

Q_SIGNALS:
    void choicesChanged();
    void totalCountChanged();
    void selectionChanged();

private:
    void decodeAt(int sourceRow, int entryIndex);
    [[nodiscard]] const QString &idTextOf(const Entry &entry) const;
    [[nodiscard]] const QVariantMap &cardOf(const Entry &entry) const;
    /// The entry of the candidate whose identifier reads @p id, or null.
    [[nodiscard]] const Entry *entryOf(const QString &id) const;
    void rebuildEntries();
    void sourceInserted(int first, int last);
    void sourceRemoved(int first, int last);
    void sourceMoved(int start, int end, int destination);
    void sourceChanged(int first, int last);
    void storeChanged(const ChangeSet &changes);
    void languageChanged();
    /// Works out the rows again and applies the difference.
    void refresh();
    [[nodiscard]] std::vector<std::shared_ptr<const Entry>> wantedRows() const;

    QPointer<QAbstractItemModel> m_source;
    QPointer<ModelContext> m_context;
    QList<QMetaObject::Connection> m_sourceConnections;
    QCollator m_collator;
    std::vector<std::shared_ptr<const Entry>> m_entries; ///< in source order
    QList<std::shared_ptr<const Entry>> m_rows;
    StatusChip m_chip = StatusChip::AllStatuses;
    SortOrder m_sort = SortOrder::Newest;
    QSet<PersistentIdentifier> m_selection;
    qint64 m_decodes = 0;
};
