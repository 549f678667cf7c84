// SPDX-License-Identifier: MIT
#pragma once

#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "WorkspaceNavigation.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "KeyedRowsModel.h"
struct ChangeSet;

/// @brief The detail sheet of one candidate: who the candidate is and for which role, the
/// match assessment, the skills, the pipeline status with its change, the actions that open
/// the child sheets, the timeline and the notes.
///
/// Everything shown follows the candidate's record (and its role, assignee and timeline): a
/// change in the store is read once at the end of its turn of the event loop. Every edit
/// writes straight to the record and is left to the store's own saving.
///
/// The role menu offers the workspace's other roles only; moving the candidate clears the
/// match it had against the old role, and the sheet follows the candidate's current role.
class CandidateDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting screen makes the detail sheet's model")
    /// The workspace the sheet is shown in (its skill rows look up their connections there);
    /// null where there is none.
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation CONSTANT FINAL)
    /// The candidate's identifier as text.
    Q_PROPERTY(QString candidateId READ candidateId CONSTANT FINAL)
    // --- header
    Q_PROPERTY(QString name READ name NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString role READ role NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString experience READ experience NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool hasPosting READ hasPosting NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString postingTitle READ postingTitle NOTIFY candidateChanged FINAL)
    /// The workspace's other roles the candidate can move to: maps of "id" and "title".
    Q_PROPERTY(QVariantList roleOptions READ roleOptions NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool hasScore READ hasScore NOTIFY candidateChanged FINAL)
    Q_PROPERTY(int score READ score NOTIFY candidateChanged FINAL)
    /// The candidate's role has a calibration of five decisions or more.
    Q_PROPERTY(bool calibrated READ calibrated NOTIFY candidateChanged FINAL)
    // --- match card
    Q_PROPERTY(bool hasMatch READ hasMatch NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString recommendationText READ recommendationText NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString recommendationTint READ recommendationTint NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString matchSummary READ matchSummary NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QStringList standoutFactors READ standoutFactors NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QStringList skillGaps READ skillGaps NOTIFY candidateChanged FINAL)
    // --- skills
    /// Skills from the match (at least one), else the résumé's skills (when any).
    Q_PROPERTY(bool showsMatchedSkills READ showsMatchedSkills NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool showsExtractedSkills READ showsExtractedSkills NOTIFY candidateChanged FINAL)
    /// The visible skill rows, strongest first: "key", "skill", "found", "confidence"
    /// (bounded to 0…1), "percentText", "evidence".
    Q_PROPERTY(KeyedRowsModel *skillRows READ skillRows CONSTANT FINAL)
    /// All skill matches, visible or not.
    Q_PROPERTY(int skillCount READ skillCount NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool canShowMoreSkills READ canShowMoreSkills NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString showMoreText READ showMoreText NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QStringList extractedSkills READ extractedSkills NOTIFY candidateChanged FINAL)
    // --- pipeline
    /// Index of the candidate's status among the five (-1 for a status this version does not know).
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY candidateChanged FINAL)
    /// The five statuses in order: maps of "title" and "tint".
    Q_PROPERTY(QVariantList statuses READ statuses NOTIFY textsChanged FINAL)
    // --- actions
    Q_PROPERTY(bool hasAssignee READ hasAssignee NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString assigneeName READ assigneeName NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString assigneeInitials READ assigneeInitials NOTIFY candidateChanged FINAL)
    Q_PROPERTY(double assigneeHue READ assigneeHue NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool canStartInterview READ canStartInterview NOTIFY candidateChanged FINAL)
    /// The role's organization has two members or more (and the hand-off sheet is there).
    Q_PROPERTY(bool canHandOff READ canHandOff NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool canReport READ canReport NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString prepLabel READ prepLabel NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString reportLabel READ reportLabel NOTIFY candidateChanged FINAL)
    // --- timeline and notes
    /// Oldest first: "key", "title", "summary", "symbol", "hue", "occurredAt", "isLast".
    Q_PROPERTY(KeyedRowsModel *timeline READ timeline CONSTANT FINAL)
    Q_PROPERTY(bool timelineExpanded READ timelineExpanded WRITE setTimelineExpanded NOTIFY timelineExpandedChanged FINAL)
    Q_PROPERTY(bool notesExpanded READ notesExpanded WRITE setNotesExpanded NOTIFY notesExpandedChanged FINAL)
    Q_PROPERTY(QString notes READ notes NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY candidateChanged FINAL)

public:
    /// The sheets the detail sheet opens over itself.
    enum class ChildSheet { StartInterview, HandOff, PrepGuide, Report };
    Q_ENUM(ChildSheet)

    /// What the presenter gives the sheet: the workspace's roles (for the role menu), the
    /// child sheets it can show (a child sheet it cannot show has no button) and the
    /// workspace's navigation, where the skill rows' choices go.
    struct Presenter
    {
        std::function<QList<JobPosting *>()> workspacePostings;
        QPointer<WorkspaceNavigation> navigation;
        std::function<bool(ChildSheet)> canOpen;
        std::function<void(ChildSheet, Candidate *)> open;
    };

    static constexpr int kCollapsedSkills = 5;

    CandidateDetailModel(Candidate *candidate, Presenter presenter, QObject *parent = nullptr);
    ~CandidateDetailModel() override;

    [[nodiscard]] Candidate *candidate() const { return m_candidate; }
    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_presenter.navigation; }
    [[nodiscard]] QString candidateId() const { return m_candidateId; }

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString role() const;
    [[nodiscard]] QString experience() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool hasPosting() const { return posting() != nullptr; }
    [[nodiscard]] QString postingTitle() const;
    [[nodiscard]] QVariantList roleOptions() const;
    [[nodiscard]] QList<JobPosting *> otherPostings() const;
    [[nodiscard]] bool hasScore() const;
    [[nodiscard]] int score() const;
    [[nodiscard]] bool calibrated() const;

    [[nodiscard]] bool hasMatch() const { return m_match.has_value(); }
    [[nodiscard]] QString recommendationText() const;
    [[nodiscard]] QString recommendationTint() const;
    [[nodiscard]] QString matchSummary() const { return m_match ? m_match->summary : QString(); }
    [[nodiscard]] QStringList standoutFactors() const { return m_match ? m_match->standoutFactors : QStringList(); }
    [[nodiscard]] QStringList skillGaps() const { return m_match ? m_match->skillGaps : QStringList(); }

    [[nodiscard]] bool showsMatchedSkills() const { return skillCount() > 0; }
    [[nodiscard]] bool showsExtractedSkills() const { return !showsMatchedSkills() && !m_extractedSkills.isEmpty(); }
    [[nodiscard]] KeyedRowsModel *skillRows() const { return m_skillRows; }
    [[nodiscard]] int skillCount() const { return m_match ? int(m_match->skillMatches.size()) : 0; }
    [[nodiscard]] bool canShowMoreSkills() const { return !m_showAllSkills && skillCount() - kCollapsedSkills >= 1; }
    [[nodiscard]] QString showMoreText() const;
    [[nodiscard]] QStringList extractedSkills() const { return m_extractedSkills; }

    [[nodiscard]] int statusIndex() const;
    [[nodiscard]] QVariantList statuses() const;

    [[nodiscard]] bool hasAssignee() const;
    [[nodiscard]] QString assigneeName() const;
    [[nodiscard]] QString assigneeInitials() const;
    [[nodiscard]] double assigneeHue() const;
    [[nodiscard]] bool canStartInterview() const;
    [[nodiscard]] bool canHandOff() const;
    [[nodiscard]] bool canPrepare() const;
    [[nodiscard]] bool canReport() const;
    [[nodiscard]] QString prepLabel() const;
    [[nodiscard]] QString reportLabel() const;

    [[nodiscard]] KeyedRowsModel *timeline() const { return m_timeline; }
    [[nodiscard]] bool timelineExpanded() const { return m_timelineExpanded; }
    void setTimelineExpanded(bool on);
    [[nodiscard]] bool notesExpanded() const { return m_notesExpanded; }
    void setNotesExpanded(bool on);
    [[nodiscard]] QString notes() const;
    [[nodiscard]] bool hasNotes() const { return !notes().isEmpty(); }

    /// Gives the candidate status @p index of the five: writes the status and `updatedAt`,
    /// adds one "Moved to …" timeline entry and recalibrates the role on an offer or a
    /// rejection. The current status changes nothing.
    Q_INVOKABLE void setStatus(int index);
    /// Moves the candidate to the workspace's role whose identifier reads @p id (one of
    /// roleOptions), clearing the match against the old role. @return whether it moved.
    Q_INVOKABLE bool moveToPosting(const QString &id);
    /// Shows every skill row; there is no way back while the sheet is open.
    Q_INVOKABLE void showAllSkills();
    /// Stores the notes as typed; an empty text stores none.
    Q_INVOKABLE void setNotes(const QString &text);
    /// Opens a child sheet over this one.
    Q_INVOKABLE void openChildSheet(CandidateDetailModel::ChildSheet sheet);
    /// A skill row's choice: shows the detail of the workspace's candidate @p id instead.
    Q_INVOKABLE void showCandidate(const QString &id);
    /// A skill row's comparison: @p candidateIds side by side against this candidate's role.
    Q_INVOKABLE void compareCandidates(const QStringList &candidateIds);
    /// Asks the presenter to close the sheet.
    Q_INVOKABLE void close();

    /// "Show 1 more skill", "Show 3 more skills" / "Показать ещё 1 навык", "… 3 навыка", "… 5 навыков".
    [[nodiscard]] static QString showMoreTextFor(int count);
    /// The five statuses in their fixed order.
    [[nodiscard]] static const QList<PipelineStatus> &allStatuses();

Q_SIGNALS:
    void candidateChanged();
    void textsChanged();
    void timelineExpandedChanged();
    void notesExpandedChanged();
    void dismissRequested();

private:
    [[nodiscard]] JobPosting *posting() const;
    [[nodiscard]] QDateTime now() const;
    void onStoreChange(const ChangeSet &changes);
    void refresh();
    void refreshRows();

    QPointer<Candidate> m_candidate;
    QString m_candidateId;
    Presenter m_presenter;
    KeyedRowsModel *m_skillRows;
    KeyedRowsModel *m_timeline;
    std::optional<MatchResult> m_match; ///< decoded once per change of the record
    QStringList m_extractedSkills;
    bool m_showAllSkills = false;
    bool m_timelineExpanded = false;
    bool m_notesExpanded = false;
};
