// SPDX-License-Identifier: MIT
#pragma once

#include "TranscriptListModel.h"
#include "TranscriptViewState.h"
#include "live/InterviewCoordinator.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class Sleeper;

/// @brief The transcript panel of one interview: its rows (stored and live), the search
/// bar, the choice between translated and original text, and the empty states.
///
/// The search flag and the display mode belong to the view state the panel is given (the
/// live screens' one), so that every open panel shows the same; without one the panel keeps
/// its own. The search text belongs to the panel and is emptied whenever searching is
/// switched off. Without a coordinator the panel shows stored rows.
///
/// In QML: `TranscriptPanelModel { interview: …; coordinator: …; liveSegments: coordinator.liveSegments;
/// view: session.transcriptView }` (liveSegments null for a finished interview). The rows are
/// rebuilt when any of the first three changes.
class TranscriptPanelModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The Interview record whose transcript is shown.
    Q_PROPERTY(Interview *interview READ interview WRITE setInterview NOTIFY interviewChanged)
    /// The coordinator, or null.
    Q_PROPERTY(InterviewCoordinator *coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    /// The running interview's live segments, or null.
    Q_PROPERTY(LiveSegmentListModel *liveSegments READ liveSegments WRITE setLiveSegments NOTIFY liveSegmentsChanged)
    /// The search flag and display mode shared with the other panels; the panel's own when
    /// none is given.
    Q_PROPERTY(TranscriptViewState *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(TranscriptListModel *rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    /// The translated/original switch is offered (Russian interface only).
    Q_PROPERTY(bool offersDisplayMode READ offersDisplayMode NOTIFY offersDisplayModeChanged)
    Q_PROPERTY(bool showsTranslation READ showsTranslation WRITE setShowsTranslation NOTIFY showsTranslationChanged)
    Q_PROPERTY(Placeholder placeholder READ placeholder NOTIFY placeholderChanged)
    /// No rows yet and no failure: "Listening…".
    Q_PROPERTY(bool isListening READ isListening NOTIFY placeholderChanged)
    /// No rows and transcription failed: its message instead of the rows.
    Q_PROPERTY(bool isUnavailable READ isUnavailable NOTIFY placeholderChanged)
    /// The last transcription failure, shown while there are no rows.
    Q_PROPERTY(QString transcriptionError READ transcriptionError NOTIFY placeholderChanged)
    /// The rows are in sight. While they are not, new rows wait outside the list; shown
    /// again, they come in and the list goes at once to the newest if it follows it
    /// (jumpToRowRequested). True unless the view says otherwise.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    /// What stands in for the rows while there are none.
    enum class Placeholder { None, Listening, Unavailable };
    Q_ENUM(Placeholder)

    explicit TranscriptPanelModel(QObject *parent = nullptr);
    /// A panel made in C++, complete at once.
    TranscriptPanelModel(Interview *interview, InterviewCoordinator *coordinator, LiveSegmentListModel *live,
                         Sleeper *sleeper = nullptr, QObject *parent = nullptr);
    ~TranscriptPanelModel() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] Interview *interview() const { return m_interview; }
    void setInterview(Interview *interview);
    [[nodiscard]] InterviewCoordinator *coordinator() const { return m_coordinator; }
    void setCoordinator(InterviewCoordinator *coordinator);
    [[nodiscard]] LiveSegmentListModel *liveSegments() const { return m_live; }
    void setLiveSegments(LiveSegmentListModel *live);
    [[nodiscard]] TranscriptViewState *view() const;
    /// Shares @p view's search flag and display mode (null: the panel's own again).
    void setView(TranscriptViewState *view);
    /// The sleeper of the rows' follow rule (the system's unless set); rebuilds the rows.
    void setSleeper(Sleeper *sleeper);

    [[nodiscard]] TranscriptListModel *rows() const { return m_rows.get(); }
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] bool isSearching() const;
    [[nodiscard]] bool offersDisplayMode() const;
    [[nodiscard]] bool showsTranslation() const;
    void setShowsTranslation(bool translated);
    [[nodiscard]] Placeholder placeholder() const;
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] bool isListening() const { return placeholder() == Placeholder::Listening; }
    [[nodiscard]] bool isUnavailable() const { return placeholder() == Placeholder::Unavailable; }
    [[nodiscard]] QString transcriptionError() const;

    /// The search bar's close button: empties the search and switches searching off.
    Q_INVOKABLE void closeSearch();

Q_SIGNALS:
    void interviewChanged();
    void coordinatorChanged();
    void liveSegmentsChanged();
    void viewChanged();
    void rowsChanged();
    void searchTextChanged();
    void isSearchingChanged();
    void offersDisplayModeChanged();
    void showsTranslationChanged();
    void placeholderChanged();
    /// The rows ask the view to bring @p row to its bottom edge (see TranscriptListModel).
    void scrollToRowRequested(int row);
    /// The same at once (see `shown`).
    void jumpToRowRequested(int row);
    void shownChanged();

private:
    void rebuild();
    void wireCoordinator();
    void wireView();
    [[nodiscard]] TranscriptListModel::DisplayMode displayMode() const;

    QPointer<Interview> m_interview;
    QPointer<InterviewCoordinator> m_coordinator;
    QPointer<LiveSegmentListModel> m_live;
    Sleeper *m_sleeper = nullptr;
    std::unique_ptr<TranscriptListModel> m_rows;
    QString m_searchText;
    bool m_complete = false;
    bool m_shown = true;
    QList<QMetaObject::Connection> m_coordinatorConnections;
    TranscriptViewState m_ownView;
    QPointer<TranscriptViewState> m_view;
    QList<QMetaObject::Connection> m_viewConnections;
};
