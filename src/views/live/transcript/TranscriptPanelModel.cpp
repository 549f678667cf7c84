// SPDX-License-Identifier: MIT
#include "TranscriptPanelModel.h"

#include "TextPicker.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"
#include "Utilities/Localization.h"

TranscriptPanelModel::TranscriptPanelModel(QObject *parent)
    : QObject(parent)
{
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &TranscriptPanelModel::offersDisplayModeChanged);
    wireView();
}

TranscriptPanelModel::TranscriptPanelModel(Interview *interview, InterviewCoordinator *coordinator,
                                           LiveSegmentListModel *live, Sleeper *sleeper, QObject *parent)
    : TranscriptPanelModel(parent)
{
    m_interview = interview;
    m_coordinator = coordinator;
    m_live = live;
    m_sleeper = sleeper;
    wireCoordinator();
    componentComplete();
}

TranscriptPanelModel::~TranscriptPanelModel() = default;

void TranscriptPanelModel::componentComplete()
{
    m_complete = true;
    rebuild();
}

void TranscriptPanelModel::setInterview(Interview *interview)
{
    if (interview == m_interview)
        return;
    m_interview = interview;
    Q_EMIT interviewChanged();
    rebuild();
}

void TranscriptPanelModel::setCoordinator(InterviewCoordinator *coordinator)
{
    if (coordinator == m_coordinator)
        return;
    m_coordinator = coordinator;
    wireCoordinator();
    Q_EMIT coordinatorChanged();
    Q_EMIT placeholderChanged();
    rebuild();
}

void TranscriptPanelModel::setLiveSegments(LiveSegmentListModel *live)
{
    if (live == m_live)
        return;
    m_live = live;
    Q_EMIT liveSegmentsChanged();
    rebuild();
}

void TranscriptPanelModel::setSleeper(Sleeper *sleeper)
{
    m_sleeper = sleeper;
    rebuild();
}

void TranscriptPanelModel::wireCoordinator()
{
    for (const QMetaObject::Connection &c : std::as_const(m_coordinatorConnections))
        disconnect(c);
    m_coordinatorConnections.clear();
    InterviewCoordinator *c = m_coordinator;
    if (!c)
        return;
    m_coordinatorConnections << connect(c, &InterviewCoordinator::liveTranslatedSegmentsChanged, this, [this] {
        if (m_rows && m_coordinator)
            m_rows->setLiveTranslations(m_coordinator->liveTranslatedSegments());
    });
    m_coordinatorConnections << connect(&c->transcriptionService(), &TranscriptionService::errorChanged, this,
                                        &TranscriptPanelModel::placeholderChanged);
}

TranscriptViewState *TranscriptPanelModel::view() const
{
    return m_view ? m_view.data() : nullptr;
}

void TranscriptPanelModel::setView(TranscriptViewState *view)
{
    if (view == m_view)
        return;
    const bool wasSearching = isSearching();
    const bool wasTranslated = showsTranslation();
    m_view = view;
    wireView();
    Q_EMIT viewChanged();
    if (!isSearching())
        setSearchText(QString());
    if (isSearching() != wasSearching)
        Q_EMIT isSearchingChanged();
    if (m_rows)
        m_rows->setDisplayMode(displayMode());
    if (showsTranslation() != wasTranslated)
        Q_EMIT showsTranslationChanged();
}

void TranscriptPanelModel::wireView()
{
    for (const QMetaObject::Connection &c : std::as_const(m_viewConnections))
        disconnect(c);
    m_viewConnections.clear();
    TranscriptViewState *state = m_view ? m_view.data() : &m_ownView;
    m_viewConnections << connect(state, &TranscriptViewState::isSearchingChanged, this, [this] {
        // However searching is switched off, the search text goes with it.
        if (!isSearching())
            setSearchText(QString());
        Q_EMIT isSearchingChanged();
    });
    m_viewConnections << connect(state, &TranscriptViewState::displayModeChanged, this, [this] {
        if (m_rows)
            m_rows->setDisplayMode(displayMode());
        Q_EMIT showsTranslationChanged();
    });
}

void TranscriptPanelModel::rebuild()
{
    if (!m_complete)
        return;
    std::unique_ptr<TranscriptListModel> rows;
    if (m_interview && m_interview->modelContext()) {
        rows = std::make_unique<TranscriptListModel>(*m_interview->modelContext(), m_interview, m_live, m_sleeper);
        rows->setDisplayMode(displayMode());
        if (m_coordinator)
            rows->setLiveTranslations(m_coordinator->liveTranslatedSegments());
        rows->setSearchText(m_searchText);
        connect(rows.get(), &TranscriptListModel::mergedCountChanged, this, &TranscriptPanelModel::placeholderChanged);
        connect(rows.get(), &TranscriptListModel::scrollToRowRequested, this, &TranscriptPanelModel::scrollToRowRequested);
        connect(rows.get(), &TranscriptListModel::jumpToRowRequested, this, &TranscriptPanelModel::jumpToRowRequested);
        rows->setHoldsNewRows(!m_shown);
    }
    // The view lets go of the old rows before they go.
    std::swap(rows, m_rows);
    Q_EMIT rowsChanged();
    Q_EMIT placeholderChanged();
}

void TranscriptPanelModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_rows)
        m_rows->setHoldsNewRows(!shown);
    Q_EMIT shownChanged();
}

TranscriptListModel::DisplayMode TranscriptPanelModel::displayMode() const
{
    return (m_view ? m_view.data() : &m_ownView)->displayMode();
}

void TranscriptPanelModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    if (m_rows)
        m_rows->setSearchText(text);
    Q_EMIT searchTextChanged();
}

bool TranscriptPanelModel::isSearching() const
{
    return (m_view ? m_view.data() : &m_ownView)->isSearching();
}

void TranscriptPanelModel::closeSearch()
{
    setSearchText(QString());
    (m_view ? m_view.data() : &m_ownView)->setSearching(false);
}

bool TranscriptPanelModel::offersDisplayMode() const
{
    return Constants::appLanguageCode().toLower().startsWith(QLatin1String("ru"));
}

bool TranscriptPanelModel::showsTranslation() const
{
    return displayMode() == TranscriptListModel::DisplayMode::Translated;
}

void TranscriptPanelModel::setShowsTranslation(bool translated)
{
    const auto mode = translated ? TranscriptListModel::DisplayMode::Translated : TranscriptListModel::DisplayMode::Original;
    (m_view ? m_view.data() : &m_ownView)->setDisplayMode(mode);
}

TranscriptPanelModel::Placeholder TranscriptPanelModel::placeholder() const
{
    if (m_rows && m_rows->mergedCount() > 0)
        return Placeholder::None;
    return transcriptionError().isEmpty() ? Placeholder::Listening : Placeholder::Unavailable;
}

QString TranscriptPanelModel::transcriptionError() const
{
    return m_coordinator ? m_coordinator->transcriptionService().errorText() : QString();
}
