// SPDX-License-Identifier: MIT
#pragma once

#include "HandoffMemberModel.h"
#include "HandoffTimelineModel.h"
#include "model/Candidate.h"
#include "model/Organization.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Clock;

/// @brief The hand-off sheet: a candidate's brief, put together from the records alone, and
/// the hand-over to a teammate of the organization with notes. The hand-off assigns the
/// candidate, stamps it, and records a "handedOff" timeline event that carries the brief;
/// nothing leaves the machine and the store saves it in its own time.
class HandoffSheetViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting screen makes the hand-off sheet's model")
    Q_PROPERTY(QString candidateName READ candidateName NOTIFY candidateChanged FINAL)
    /// The role is set (also when empty): the header shows its separator.
    Q_PROPERTY(bool headerHasRole READ headerHasRole NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString candidateRole READ candidateRole NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString experience READ experience NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString email READ email NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool hasMatchScore READ hasMatchScore NOTIFY candidateChanged FINAL)
    Q_PROPERTY(int matchScore READ matchScore NOTIFY candidateChanged FINAL)
    /// Whole days since the candidate was added (the label shows from 1).
    Q_PROPERTY(int daysInPipeline READ daysInPipeline NOTIFY candidateChanged FINAL)
    /// "12d in pipeline"; empty under a day.
    Q_PROPERTY(QString pipelineText READ pipelineText NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString postingTitle READ postingTitle NOTIFY candidateChanged FINAL)
    Q_PROPERTY(bool hasPosting READ hasPosting NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString statusName READ statusName NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY candidateChanged FINAL)
    // --- assessment ----------------------------------------------------------------------------
    Q_PROPERTY(bool showAssessment READ showAssessment NOTIFY candidateChanged FINAL)
    /// "82% · Weak Match".
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY candidateChanged FINAL)
    /// The standout factors, then the gaps: {text, gap}.
    Q_PROPERTY(QVariantList assessmentChips READ assessmentChips NOTIFY candidateChanged FINAL)
    // --- brief sections ------------------------------------------------------------------------
    Q_PROPERTY(QString interviewSection READ interviewSection NOTIFY briefChanged FINAL)
    Q_PROPERTY(bool hasInterviewSection READ hasInterviewSection NOTIFY briefChanged FINAL)
    Q_PROPERTY(QString notesSection READ notesSection NOTIFY briefChanged FINAL)
    Q_PROPERTY(bool hasNotesSection READ hasNotesSection NOTIFY briefChanged FINAL)
    // --- timeline, members, notes, hand-off -------------------------------------------------
    Q_PROPERTY(int timelineCount READ timelineCount NOTIFY candidateChanged FINAL)
    Q_PROPERTY(HandoffTimelineModel *timeline READ timeline CONSTANT FINAL)
    Q_PROPERTY(HandoffMemberModel *members READ members CONSTANT FINAL)
    Q_PROPERTY(bool hasMembers READ hasMembers NOTIFY membersChanged FINAL)
    Q_PROPERTY(QString handoffNotes READ handoffNotes WRITE setHandoffNotes NOTIFY handoffNotesChanged FINAL)
    Q_PROPERTY(bool canHandOff READ canHandOff NOTIFY selectionChanged FINAL)
    /// "Hand Off", or "Hand Off to " and the picked member's name.
    Q_PROPERTY(QString handOffText READ handOffText NOTIFY selectionChanged FINAL)

public:
    HandoffSheetViewModel(Candidate *candidate, Organization *organization, const Clock &clock,
                          QObject *parent = nullptr);
    ~HandoffSheetViewModel() override;

    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] bool headerHasRole() const;
    [[nodiscard]] QString candidateRole() const;
    [[nodiscard]] QString experience() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] bool hasMatchScore() const;
    [[nodiscard]] int matchScore() const;
    [[nodiscard]] int daysInPipeline() const;
    [[nodiscard]] QString pipelineText() const;
    [[nodiscard]] QString postingTitle() const;
    [[nodiscard]] bool hasPosting() const;
    [[nodiscard]] QString statusName() const;
    [[nodiscard]] QColor statusColor() const;
    [[nodiscard]] bool showAssessment() const;
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] QColor badgeColor() const;
    [[nodiscard]] QVariantList assessmentChips() const;
    [[nodiscard]] QString interviewSection() const;
    [[nodiscard]] bool hasInterviewSection() const;
    [[nodiscard]] QString notesSection() const;
    [[nodiscard]] bool hasNotesSection() const;
    [[nodiscard]] int timelineCount() const;
    [[nodiscard]] HandoffTimelineModel *timeline() const { return m_timeline; }
    [[nodiscard]] HandoffMemberModel *members() const { return m_members; }
    [[nodiscard]] bool hasMembers() const { return m_members->rowCount() > 0; }
    [[nodiscard]] QString handoffNotes() const { return m_handoffNotes; }
    void setHandoffNotes(const QString &notes);
    [[nodiscard]] TeamMember *selectedMember() const { return m_selected; }
    [[nodiscard]] bool canHandOff() const { return m_selected != nullptr; }
    [[nodiscard]] QString handOffText() const;

    /// A member chip.
    Q_INVOKABLE void selectMember(int row);
    /// Assigns the candidate to the picked member and records the hand-off; closes the sheet.
    Q_INVOKABLE void handOff();
    /// "Cancel", the close button and Escape: nothing changes.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void candidateChanged();
    void briefChanged();
    void membersChanged();
    void handoffNotesChanged();
    void selectionChanged();
    void dismissRequested();

private:
    [[nodiscard]] std::optional<QString> notesArgument() const;
    void refresh();

    QPointer<Candidate> m_candidate;
    QPointer<Organization> m_organization;
    const Clock &m_clock;
    HandoffTimelineModel *m_timeline;
    HandoffMemberModel *m_members;
    QString m_handoffNotes;
    QPointer<TeamMember> m_selected;
};
