// SPDX-License-Identifier: MIT
#pragma once

#include "SkillBadgeStatus.h"
#include "SkillConnections.h"
#include "WorkspaceNavigation.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ScopedRecordLists;
class Sleeper;

/// @brief One skill finding of a candidate as a row (name, evidence, confidence) and its
/// connections across the workspace: resting the pointer on the row for 0.35 s, or pressing
/// Return or Space on it, opens a popover of the workspace's other candidates who hold the
/// skill surely ("Strong Candidates") and of its roles that ask for it ("Required By").
///
/// Only the workspace's own records are looked at (its scoped lists), never another
/// user's or organization's. Choosing a candidate or the comparison closes the popover and,
/// 0.25 s later, reports the choice (candidateChosen, comparisonRequested) to the screen that
/// shows the row; a row that goes away takes its pending waits with it. The row never writes.
class SkillRowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The workspace the row's connections are looked up in.
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged FINAL)
    Q_PROPERTY(QString skill READ skill WRITE setSkill NOTIFY matchChanged FINAL)
    Q_PROPERTY(bool found READ found WRITE setFound NOTIFY matchChanged FINAL)
    Q_PROPERTY(double confidence READ confidence WRITE setConfidence NOTIFY matchChanged FINAL)
    Q_PROPERTY(QString evidence READ evidence WRITE setEvidence NOTIFY matchChanged FINAL)
    /// The identifier (as text) of the candidate whose finding this is.
    Q_PROPERTY(QString candidateId READ candidateId WRITE setCandidateId NOTIFY candidateIdChanged FINAL)

    /// Green, orange or red, as a skill badge: SkillBadgeStatus.
    Q_PROPERTY(int status READ status NOTIFY matchChanged FINAL)
    Q_PROPERTY(QString percentText READ percentText NOTIFY matchChanged FINAL)
    /// The confidence held to 0…1, for the bar.
    Q_PROPERTY(double barFraction READ barFraction NOTIFY matchChanged FINAL)
    /// "Go, found, 85%": what a screen reader reads for the row.
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY matchChanged FINAL)

    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged FINAL)
    Q_PROPERTY(bool popoverOpen READ popoverOpen NOTIFY popoverOpenChanged FINAL)
    /// The popover's content, made when it opens: at most five candidates, each
    /// {id, name, role, percentText, status, barFraction}.
    Q_PROPERTY(QVariantList strongEntries READ strongEntries NOTIFY connectionsChanged FINAL)
    Q_PROPERTY(int strongCount READ strongCount NOTIFY connectionsChanged FINAL)
    /// "Compare 6 Candidates": this candidate and the five listed.
    Q_PROPERTY(QString compareText READ compareText NOTIFY connectionsChanged FINAL)
    /// Every role asking for the skill: {id, title, mustHave}.
    Q_PROPERTY(QVariantList requiringPostings READ requiringPostings NOTIFY connectionsChanged FINAL)

public:
    static constexpr std::chrono::milliseconds kHoverWait{350};
    static constexpr std::chrono::milliseconds kChoiceDelay{250};

    explicit SkillRowModel(QObject *parent = nullptr);
    ~SkillRowModel() override;

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    /// The workspace's lists the connections are looked up in (set by the navigation).
    void setLists(ScopedRecordLists *lists);
    /// The sleeper of the waits (the kit's animation clock unless set).
    void setSleeper(Sleeper *sleeper) { m_sleeper = sleeper; }

    [[nodiscard]] QString skill() const { return m_skill; }
    void setSkill(const QString &skill);
    [[nodiscard]] bool found() const { return m_found; }
    void setFound(bool found);
    [[nodiscard]] double confidence() const { return m_confidence; }
    void setConfidence(double confidence);
    [[nodiscard]] QString evidence() const { return m_evidence; }
    void setEvidence(const QString &evidence);
    [[nodiscard]] QString candidateId() const { return m_candidateId; }
    void setCandidateId(const QString &id);

    [[nodiscard]] int status() const { return SkillBadgeStatus::of(m_found, m_confidence); }
    [[nodiscard]] QString percentText() const { return SkillConnections::percentText(m_confidence); }
    [[nodiscard]] double barFraction() const;
    [[nodiscard]] QString accessibleText() const;
    [[nodiscard]] bool hovered() const { return m_hovered; }
    [[nodiscard]] bool popoverOpen() const { return m_popoverOpen; }
    [[nodiscard]] QVariantList strongEntries() const { return m_strongEntries; }
    [[nodiscard]] int strongCount() const { return m_strongCount; }
    [[nodiscard]] QString compareText() const;
    [[nodiscard]] QVariantList requiringPostings() const { return m_requiringPostings; }

    /// The lists as they stand now (made afresh on each call).
    [[nodiscard]] QList<SkillConnections::Entry> strongCandidates() const;
    [[nodiscard]] QList<SkillConnections::RequiringPosting> requiringPostingList() const;

    /// The pointer entered (true) or left (false) the row: entering with the popover closed
    /// starts the 0.35 s wait, which leaving or entering again cancels.
    Q_INVOKABLE void setHovered(bool hovered);
    /// Opens the popover at once (the keyboard's way).
    Q_INVOKABLE void openPopover();
    /// The popover was closed by the user (Escape, a click elsewhere).
    Q_INVOKABLE void dismissPopover();
    /// A listed candidate was chosen: closes the popover; reports it 0.25 s later.
    Q_INVOKABLE void choose(const QString &candidateId);
    /// The comparison was asked for: closes the popover; 0.25 s later reports this candidate
    /// and the first five of a freshly made strong-candidates list.
    Q_INVOKABLE void compare();

Q_SIGNALS:
    void navigationChanged();
    void matchChanged();
    void candidateIdChanged();
    void hoveredChanged();
    void popoverOpenChanged();
    void connectionsChanged();
    /// Show the detail of the candidate with this identifier.
    void candidateChosen(const QString &candidateId);
    /// Show these candidates side by side, this row's candidate first.
    void comparisonRequested(const QStringList &candidateIds);

private:
    static QCoro::Task<void> waitThenOpen(QPointer<SkillRowModel> self, Sleeper *sleeper, CancelToken token);
    static QCoro::Task<void> waitThenChoose(QPointer<SkillRowModel> self, Sleeper *sleeper, CancelToken token, QString id);
    static QCoro::Task<void> waitThenCompare(QPointer<SkillRowModel> self, Sleeper *sleeper, CancelToken token);
    void setPopoverOpen(bool open);
    void buildConnections();
    [[nodiscard]] Sleeper *sleeper() const;

    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<ScopedRecordLists> m_lists;
    Sleeper *m_sleeper = nullptr;
    QString m_skill;
    bool m_found = false;
    double m_confidence = 0;
    QString m_evidence;
    QString m_candidateId;
    bool m_hovered = false;
    bool m_popoverOpen = false;
    QVariantList m_strongEntries;
    int m_strongCount = 0;
    QVariantList m_requiringPostings;
    /// The pending hover wait's token; a new wait replaces it.
    std::optional<CancelToken> m_hoverToken;
    /// Cancelled when the row goes: ends the pending choice and comparison waits.
    CancelToken m_lifetime;
};
