// SPDX-License-Identifier: MIT
#pragma once

#include "CandidateReportSheetModel.h"
#include "DebriefTabModel.h"
#include "PostInterviewAnalysisModel.h"
#include "PrepGuideSheetModel.h"
#include "TranscriptViewState.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AITranslationService;
class Interview;
class InterviewCoordinator;
class LiveQueryModel;
class ModelContext;
class Sleeper;

/// @brief The screen of one stored interview: its header (title, candidate, role, date,
/// recorded duration, segment count, status), the tab row with the selected tab's title
/// and count badge, and the three tabs — the analysis, the transcript and the debrief —
/// which all live as long as the screen, so switching tabs keeps each one's state.
///
/// For a completed interview with a candidate it opens the candidate report sheet and,
/// when the candidate has a role, the prep guide sheet; each opening gets a fresh sheet
/// model. The first time the screen comes on screen in a Russian interface it starts the
/// translation of the interview's stored transcript and insights; that decision is taken
/// once for the life of the model. The screen itself writes no record.
class PastInterviewDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace makes the finished interview's model")
    /// The Interview record, for the transcript panel.
    Q_PROPERTY(Interview *interview READ interview CONSTANT FINAL)
    /// The coordinator, for the transcript panel; may be null.
    Q_PROPERTY(InterviewCoordinator *coordinator READ coordinator CONSTANT FINAL)
    /// The transcript panels' shared search flag and display mode; null: the panel's own.
    Q_PROPERTY(TranscriptViewState *transcriptView READ transcriptView WRITE setTranscriptView NOTIFY
                   transcriptViewChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged FINAL)
    /// The candidate's name; empty when unset or empty (no line then).
    Q_PROPERTY(QString candidateName READ candidateName NOTIFY headerChanged FINAL)
    Q_PROPERTY(bool hasRole READ hasRole NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString roleTitle READ roleTitle NOTIFY headerChanged FINAL)
    /// The role's department; empty when it has none (no separator then).
    Q_PROPERTY(QString department READ department NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString dateText READ dateText NOTIFY headerChanged FINAL)
    /// The recorded duration in hours and minutes; empty when unknown or zero.
    Q_PROPERTY(QString durationText READ durationText NOTIFY headerChanged FINAL)
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString segmentsText READ segmentsText NOTIFY headerChanged FINAL)
    /// "pending", "inProgress", "completed", "noShow" or "cancelled": the pill's colours.
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString statusName READ statusName NOTIFY headerChanged FINAL)
    /// A completed interview with a candidate: the shortcut buttons show.
    Q_PROPERTY(bool showsShortcuts READ showsShortcuts NOTIFY headerChanged FINAL)
    /// The candidate has a role, so a prep guide can be made for it.
    Q_PROPERTY(bool canOpenPrepGuide READ canOpenPrepGuide NOTIFY headerChanged FINAL)
    Q_PROPERTY(Tab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged FINAL)
    Q_PROPERTY(QString tabTitle READ tabTitle NOTIFY selectedTabChanged FINAL)
    /// The tab row's count; empty when there is no badge.
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeChanged FINAL)
    Q_PROPERTY(PostInterviewAnalysisModel *analysis READ analysis CONSTANT FINAL)
    Q_PROPERTY(DebriefTabModel *debrief READ debrief CONSTANT FINAL)
    Q_PROPERTY(bool showReport READ showReport NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(CandidateReportSheetModel *report READ report NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showPrepGuide READ showPrepGuide NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(PrepGuideSheetModel *prepGuide READ prepGuide NOTIFY sheetsChanged FINAL)
    /// The translation of the interview was started by this screen.
    Q_PROPERTY(bool backfillStarted READ backfillStarted NOTIFY backfillStartedChanged FINAL)

public:
    /// The tabs, in the order of the tab bar.
    enum class Tab { Insights, Transcript, Debrief };
    Q_ENUM(Tab)

    /// @param coordinator given to the transcript panel (its search and display mode); may be null.
    /// @param translator used by the debrief, the sheets and the translation; it must outlive
    /// every question, generation and translation started here.
    /// @param companyName the signed-in user's company, for the sheets.
    PastInterviewDetailModel(Interview *interview, ModelContext &context, InterviewCoordinator *coordinator,
                             const AITranslationService &translator, QString companyName, Sleeper &sleeper,
                             QObject *parent = nullptr);
    ~PastInterviewDetailModel() override;

    [[nodiscard]] Interview *interview() const { return m_interview; }
    [[nodiscard]] InterviewCoordinator *coordinator() const { return m_coordinator; }
    [[nodiscard]] TranscriptViewState *transcriptView() const { return m_transcriptView; }
    void setTranscriptView(TranscriptViewState *view);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] bool hasRole() const;
    [[nodiscard]] QString roleTitle() const;
    [[nodiscard]] QString department() const;
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] int segmentCount() const;
    [[nodiscard]] QString segmentsText() const;
    [[nodiscard]] QString statusKey() const;
    [[nodiscard]] QString statusName() const;
    [[nodiscard]] bool showsShortcuts() const;
    [[nodiscard]] bool canOpenPrepGuide() const;
    [[nodiscard]] Tab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(Tab tab);
    [[nodiscard]] QString tabTitle() const;
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] PostInterviewAnalysisModel *analysis() const { return m_analysis; }
    [[nodiscard]] DebriefTabModel *debrief() const { return m_debrief; }
    [[nodiscard]] bool showReport() const { return m_showReport; }
    [[nodiscard]] CandidateReportSheetModel *report() const { return m_report; }
    [[nodiscard]] bool showPrepGuide() const { return m_showPrepGuide; }
    [[nodiscard]] PrepGuideSheetModel *prepGuide() const { return m_prepGuide; }
    [[nodiscard]] bool backfillStarted() const { return m_backfillStarted; }

    /// The screen came on screen: takes the translation decision the first time only.
    Q_INVOKABLE void appeared();
    /// Opens the candidate report sheet with a fresh model; nothing while the shortcuts are hidden.
    Q_INVOKABLE void openReport();
    /// Opens the prep guide sheet with a fresh model; nothing without the candidate's role.
    Q_INVOKABLE void openPrepGuide();
    /// Asks for the interview's export sheet (exportRequested()); the host opens it.
    Q_INVOKABLE void exportInterview();
    /// Asks for a follow-up e-mail to the interview's candidate (followUpEmailRequested());
    /// the host opens the composer.
    Q_INVOKABLE void writeFollowUpEmail();
    /// Closes the sheets (their models stop what they still stream).
    Q_INVOKABLE void closeReport();
    Q_INVOKABLE void closePrepGuide();

    /// @return the recorded duration as hours and minutes ("1h 5m", "1 ч 5 мин"); empty for
    /// none or less than one second.
    [[nodiscard]] static QString durationText(std::optional<double> seconds, const QString &language);

Q_SIGNALS:
    void transcriptViewChanged();
    void headerChanged();
    void selectedTabChanged();
    void badgeChanged();
    void sheetsChanged();
    void backfillStartedChanged();
    /// The user asked to export the interview.
    void followUpEmailRequested();
    void exportRequested();

private:
    void segmentsChanged();
    [[nodiscard]] Candidate *candidate() const;

    QPointer<Interview> m_interview;
    QPointer<ModelContext> m_context;
    QPointer<InterviewCoordinator> m_coordinator;
    QPointer<TranscriptViewState> m_transcriptView;
    const AITranslationService &m_translator;
    QString m_companyName;
    Sleeper &m_sleeper;
    LiveQueryModel *m_segments;
    PostInterviewAnalysisModel *m_analysis;
    DebriefTabModel *m_debrief;
    Tab m_selectedTab = Tab::Insights;
    bool m_didStartBackfill = false;
    bool m_backfillStarted = false;
    bool m_showReport = false;
    QPointer<CandidateReportSheetModel> m_report;
    bool m_showPrepGuide = false;
    QPointer<PrepGuideSheetModel> m_prepGuide;
};
