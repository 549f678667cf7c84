// SPDX-License-Identifier: MIT
#pragma once

#include "CalibrationCardModel.h"
#include "PipelineCandidateList.h"
#include "PipelineFigures.h"
#include "PipelineFunnelModel.h"
#include "PipelineMoveTargets.h"
#include "model/PersistentIdentifier.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AITranslationService;
class Candidate;
class CandidateMatchScoring;
class JobPosting;
class MatchScoringService;
class ModelContext;
class ScopedRecordLists;

/// @brief The page of one role: its title, department and skills, the figures and the
/// funnel over its candidates, and the candidate list with its sort order, the comparison
/// selection and what a row does to its candidate (status, move to another role, delete
/// after a confirmation).
///
/// Everything follows the store: a change of the role or of one of its candidates, made
/// here or anywhere else, reaches the figures, the funnel and the list in the same turn.
/// Changes are left to the store's own saving. The page's state lives in memory only.
class PipelineViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The pipeline screen makes its model")
    Q_PROPERTY(QString postingId READ postingId CONSTANT FINAL)
    /// The role shown, for the cards that read it; null once it is gone.
    Q_PROPERTY(QObject *posting READ postingObject NOTIFY postingChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY postingChanged FINAL)
    /// Empty when the role has none.
    Q_PROPERTY(QString department READ department NOTIFY postingChanged FINAL)
    Q_PROPERTY(QStringList mustHaveSkills READ mustHaveSkills NOTIFY postingChanged FINAL)
    Q_PROPERTY(QStringList niceToHaveSkills READ niceToHaveSkills NOTIFY postingChanged FINAL)

    Q_PROPERTY(int candidateCount READ candidateCount NOTIFY figuresChanged FINAL)
    Q_PROPERTY(QString averageText READ averageText NOTIFY figuresChanged FINAL)
    Q_PROPERTY(Tone averageTone READ averageTone NOTIFY figuresChanged FINAL)
    Q_PROPERTY(int inPipelineCount READ inPipelineCount NOTIFY figuresChanged FINAL)
    Q_PROPERTY(QString topText READ topText NOTIFY figuresChanged FINAL)
    Q_PROPERTY(Tone topTone READ topTone NOTIFY figuresChanged FINAL)
    Q_PROPERTY(PipelineFunnelModel *funnel READ funnel CONSTANT FINAL)
    /// The role's calibration card.
    Q_PROPERTY(CalibrationCardModel *calibration READ calibration CONSTANT FINAL)

    Q_PROPERTY(PipelineCandidateList *candidates READ candidates CONSTANT FINAL)
    Q_PROPERTY(PipelineMoveTargets *moveTargets READ moveTargets CONSTANT FINAL)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged FINAL)
    /// The sort orders' titles, in the order of SortOrder.
    Q_PROPERTY(QStringList sortTitles READ sortTitles NOTIFY languageChanged FINAL)
    /// The statuses' names, new to rejected.
    Q_PROPERTY(QStringList statusNames READ statusNames NOTIFY languageChanged FINAL)

    Q_PROPERTY(int comparisonCount READ comparisonCount NOTIFY comparisonChanged FINAL)
    /// The compare button shows from two picked candidates on.
    Q_PROPERTY(bool canCompare READ canCompare NOTIFY comparisonChanged FINAL)
    Q_PROPERTY(QString compareTitle READ compareTitle NOTIFY comparisonChanged FINAL)

    Q_PROPERTY(bool deletePending READ deletePending NOTIFY deleteChanged FINAL)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deleteChanged FINAL)

    /// The candidate whose detail sheet is open; empty while none is.
    Q_PROPERTY(QString selectedCandidateId READ selectedCandidateId NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showComparison READ showComparison WRITE setShowComparison NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showAddCandidate READ showAddCandidate WRITE setShowAddCandidate NOTIFY sheetsChanged FINAL)

    /// What went wrong with the last action, in the interface language; empty when nothing did.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)

public:
    enum class Tone {
        Teal = int(PipelineFigures::Tone::Teal),
        Green = int(PipelineFigures::Tone::Green),
        Orange = int(PipelineFigures::Tone::Orange),
        Purple = int(PipelineFigures::Tone::Purple),
    };
    Q_ENUM(Tone)
    enum class SortOrder {
        ScoreDesc = int(PipelineSort::Order::ScoreDesc),
        ScoreAsc = int(PipelineSort::Order::ScoreAsc),
        NameAsc = int(PipelineSort::Order::NameAsc),
        Newest = int(PipelineSort::Order::Newest),
    };
    Q_ENUM(SortOrder)

    /// @param lists the workspace's roles, offered as move targets.
    /// @param translation brings a new match into the interface language; must outlive every
    /// scoring this page starts.
    PipelineViewModel(ModelContext &context, ScopedRecordLists &lists, JobPosting *posting,
                      const AITranslationService &translation, QObject *parent = nullptr);
    ~PipelineViewModel() override;

    [[nodiscard]] JobPosting *posting() const;
    [[nodiscard]] QObject *postingObject() const;
    [[nodiscard]] QString postingId() const { return m_postingId; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString department() const;
    [[nodiscard]] QStringList mustHaveSkills() const;
    [[nodiscard]] QStringList niceToHaveSkills() const;

    [[nodiscard]] const PipelineFigures &figures() const { return m_figures; }
    [[nodiscard]] int candidateCount() const { return int(m_figures.candidateCount); }
    [[nodiscard]] QString averageText() const { return m_figures.averageText(); }
    [[nodiscard]] Tone averageTone() const { return Tone(int(m_figures.averageTone())); }
    [[nodiscard]] int inPipelineCount() const { return int(m_figures.inPipelineCount); }
    [[nodiscard]] QString topText() const { return m_figures.topText(); }
    [[nodiscard]] Tone topTone() const { return Tone(int(m_figures.topTone())); }
    [[nodiscard]] PipelineFunnelModel *funnel() const { return m_funnel; }
    [[nodiscard]] CalibrationCardModel *calibration() const { return m_calibration; }

    [[nodiscard]] PipelineCandidateList *candidates() const { return m_candidates; }
    [[nodiscard]] PipelineMoveTargets *moveTargets() const { return m_moveTargets; }
    [[nodiscard]] SortOrder sortOrder() const { return SortOrder(int(m_candidates->sortOrder())); }
    void setSortOrder(SortOrder order);
    [[nodiscard]] QStringList sortTitles() const;
    [[nodiscard]] QStringList statusNames() const;

    [[nodiscard]] int comparisonCount() const { return int(m_comparison.size()); }
    [[nodiscard]] bool canCompare() const { return m_comparison.size() >= 2; }
    [[nodiscard]] QString compareTitle() const;
    [[nodiscard]] Q_INVOKABLE bool isPickedForComparison(const QString &candidateId) const;
    /// The picked candidates of this role in their stored order, as identifiers.
    [[nodiscard]] Q_INVOKABLE QStringList comparisonCandidateIds() const;

    [[nodiscard]] bool deletePending() const { return !m_candidateToDelete.isEmpty(); }
    [[nodiscard]] QString candidateToDelete() const { return m_candidateToDelete; }
    [[nodiscard]] QString deleteMessage() const;

    [[nodiscard]] QString selectedCandidateId() const { return m_selectedCandidate; }
    [[nodiscard]] bool showComparison() const { return m_showComparison; }
    void setShowComparison(bool on);
    [[nodiscard]] bool showAddCandidate() const { return m_showAddCandidate; }
    void setShowAddCandidate(bool on);
    [[nodiscard]] QString errorText() const { return m_errorText; }

    /// Picks the candidate for the comparison, or drops it when it is picked.
    Q_INVOKABLE void toggleComparison(const QString &candidateId);
    /// Gives the candidate the status at @p statusIndex (new … rejected), stamps it, and
    /// recalibrates the role for an offer or a rejection. @return whether it was done.
    Q_INVOKABLE bool changeStatus(const QString &candidateId, int statusIndex);
    /// Moves the candidate to the workspace's role @p postingId: its old match goes, it
    /// leaves the comparison, and it is scored against the new role when it has a résumé.
    /// @return whether it was moved.
    Q_INVOKABLE bool moveCandidate(const QString &candidateId, const QString &postingId);
    /// Marks the candidate for deletion; the confirmation decides.
    Q_INVOKABLE void requestDelete(const QString &candidateId);
    /// Deletes the marked candidate (and drops it from the comparison).
    Q_INVOKABLE void confirmDelete();
    /// Forgets the mark; nothing changes.
    Q_INVOKABLE void cancelDelete();
    /// Opens the candidate's detail sheet.
    Q_INVOKABLE void openCandidate(const QString &candidateId);
    Q_INVOKABLE void closeCandidate();
    Q_INVOKABLE void dismissError();

Q_SIGNALS:
    void postingChanged();
    void figuresChanged();
    void sortOrderChanged();
    void languageChanged();
    void comparisonChanged();
    void deleteChanged();
    void sheetsChanged();
    void errorTextChanged();

private:
    void contentChanged();
    void storeChanged(const ChangeSet &changes);
    void setComparison(QSet<PersistentIdentifier> ids);
    void setErrorText(const QString &text);
    void rescore(Candidate *candidate);

    QPointer<ModelContext> m_context;
    QPointer<JobPosting> m_posting;
    QString m_postingId;
    PipelineCandidateList *m_candidates;
    PipelineMoveTargets *m_moveTargets;
    PipelineFunnelModel *m_funnel;
    CalibrationCardModel *m_calibration;
    PipelineFigures m_figures;
    QSet<PersistentIdentifier> m_comparison;
    QString m_candidateToDelete;
    QString m_selectedCandidate;
    bool m_showComparison = false;
    bool m_showAddCandidate = false;
    QString m_errorText;
    std::shared_ptr<MatchScoringService> m_scoringService;
    std::shared_ptr<CandidateMatchScoring> m_scoring;
};
