// SPDX-License-Identifier: MIT
#include "PastInterviewDetailModel.h"

#include "Formatters.h"
#include "Utilities/Localization.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContext.h"
#include "model/TranscriptSegment.h"

#include <QLocale>

#include <cmath>

namespace {

QList<TranscriptSegment *> segmentsOf(const LiveQueryModel &query)
{
    QList<TranscriptSegment *> out;
    out.reserve(query.count());
    for (PersistentModel *record : query.records())
        out.append(static_cast<TranscriptSegment *>(record));
    return out;
}

} // namespace

PastInterviewDetailModel::PastInterviewDetailModel(Interview *interview, ModelContext &context,
                                                   InterviewCoordinator *coordinator,
                                                   const AITranslationService &translator, QString companyName,
                                                   Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_interview(interview)
    , m_context(&context)
    , m_coordinator(coordinator)
    , m_translator(translator)
    , m_companyName(std::move(companyName))
    , m_sleeper(sleeper)
{
    // The interview's segments by start time, matched by its identifier taken once here.
    FetchDescriptor<TranscriptSegment> rows;
    rows.predicate = [id = interview ? interview->persistentModelID() : PersistentIdentifier()](const TranscriptSegment &s) {
        const Interview *owner = s.interview();
        return owner && owner->persistentModelID() == id;
    };
    rows.sortBy = [](const TranscriptSegment &a, const TranscriptSegment &b) { return a.startTime() < b.startTime(); };
    // Only this interview's transcript is read: opening it costs what it holds, however
    // many other interviews the store keeps.
    m_segments = interview ? LiveQueryModel::createAmong(context, interview->segments(), rows, this)
                           : LiveQueryModel::createAmong(context, QList<TranscriptSegment *>(), rows, this);
    connect(m_segments, &QAbstractItemModel::rowsInserted, this, &PastInterviewDetailModel::segmentsChanged);
    connect(m_segments, &QAbstractItemModel::rowsRemoved, this, &PastInterviewDetailModel::segmentsChanged);
    connect(m_segments, &QAbstractItemModel::rowsMoved, this, &PastInterviewDetailModel::segmentsChanged);
    connect(m_segments, &QAbstractItemModel::dataChanged, this, &PastInterviewDetailModel::segmentsChanged);
    connect(m_segments, &QAbstractItemModel::modelReset, this, &PastInterviewDetailModel::segmentsChanged);

    m_analysis = new PostInterviewAnalysisModel(interview, &context, translator, this);
    m_debrief = new DebriefTabModel(interview, segmentsOf(*m_segments), translator, sleeper, this);
    connect(m_analysis, &PostInterviewAnalysisModel::contentChanged, this, &PastInterviewDetailModel::badgeChanged);
    if (interview)
        connect(interview, &PersistentModel::changed, this, &PastInterviewDetailModel::headerChanged);
}

PastInterviewDetailModel::~PastInterviewDetailModel() = default;


void PastInterviewDetailModel::setTranscriptView(TranscriptViewState *view)
{
    if (view == m_transcriptView)
        return;
    m_transcriptView = view;
    Q_EMIT transcriptViewChanged();
}

void PastInterviewDetailModel::segmentsChanged()
{
    m_debrief->setSegments(segmentsOf(*m_segments));
    Q_EMIT headerChanged();
    Q_EMIT badgeChanged();
}

Candidate *PastInterviewDetailModel::candidate() const
{
    return m_interview ? m_interview->candidate() : nullptr;
}

QString PastInterviewDetailModel::title() const
{
    const auto title = m_interview ? m_interview->title() : std::nullopt;
    return title ? *title
                 : localizeText(QStringLiteral("Untitled Interview"), QStringLiteral("Собеседование без названия"));
}

QString PastInterviewDetailModel::candidateName() const
{
    return m_interview ? m_interview->candidateName().value_or(QString()) : QString();
}

bool PastInterviewDetailModel::hasRole() const
{
    return m_interview && m_interview->jobPosting();
}

QString PastInterviewDetailModel::roleTitle() const
{
    return hasRole() ? m_interview->jobPosting()->title() : QString();
}

QString PastInterviewDetailModel::department() const
{
    return hasRole() ? m_interview->jobPosting()->department().value_or(QString()) : QString();
}

QString PastInterviewDetailModel::dateText() const
{
    if (!m_interview)
        return {};
    const QString language = Constants::appLanguageCode();
    const QDateTime created = m_interview->createdAt().toLocalTime();
    const QLocale locale(language.toLower().startsWith(QLatin1String("ru")) ? QLocale::Russian : QLocale::English);
    return Formatters::mediumDate(created, language) + QStringLiteral(", ")
           + locale.toString(created.time(), QLocale::ShortFormat);
}

QString PastInterviewDetailModel::durationText(std::optional<double> seconds, const QString &language)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds < 1)
        return {};
    // Hours and minutes only; less than a minute reads as zero minutes.
    const qint64 minutes = qint64(std::min(*seconds, 1e12) / 60);
    if (minutes == 0)
        return language.toLower().startsWith(QLatin1String("ru")) ? QStringLiteral("0 мин") : QStringLiteral("0m");
    return Formatters::abbreviatedDuration(minutes * 60, language);
}

QString PastInterviewDetailModel::durationText() const
{
    return m_interview ? durationText(m_interview->recordedDuration(), Constants::appLanguageCode()) : QString();
}

int PastInterviewDetailModel::segmentCount() const { return m_segments->count(); }

QString PastInterviewDetailModel::segmentsText() const
{
    const int n = segmentCount();
    if (!Constants::appLanguageCode().toLower().startsWith(QLatin1String("ru")))
        return localizeText(QStringLiteral("%1 segments"), QStringLiteral("%1 фрагментов")).arg(n);
    switch (Formatters::russianPlural(n)) {
    case Formatters::Plural::One: return QStringLiteral("%1 фрагмент").arg(n);
    case Formatters::Plural::Few: return QStringLiteral("%1 фрагмента").arg(n);
    case Formatters::Plural::Many: break;
    }
    return QStringLiteral("%1 фрагментов").arg(n);
}

QString PastInterviewDetailModel::statusKey() const
{
    const auto status = m_interview ? m_interview->status() : std::nullopt;
    switch (status.value_or(InterviewStatus::Pending)) {
    case InterviewStatus::Pending: return QStringLiteral("pending");
    case InterviewStatus::InProgress: return QStringLiteral("inProgress");
    case InterviewStatus::Completed: return QStringLiteral("completed");
    case InterviewStatus::NoShow: return QStringLiteral("noShow");
    case InterviewStatus::Cancelled: return QStringLiteral("cancelled");
    }
    return QStringLiteral("pending");
}

QString PastInterviewDetailModel::statusName() const
{
    if (!m_interview)
        return {};
    // A status this version does not know is shown as it is stored.
    const auto status = m_interview->status();
    return status ? displayName(*status) : m_interview->statusRaw();
}

bool PastInterviewDetailModel::showsShortcuts() const
{
    return m_interview && m_interview->status() == InterviewStatus::Completed && candidate();
}

bool PastInterviewDetailModel::canOpenPrepGuide() const
{
    const Candidate *c = candidate();
    return showsShortcuts() && c && c->jobPosting();
}

void PastInterviewDetailModel::setSelectedTab(Tab tab)
{
    if (m_selectedTab == tab)
        return;
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged();
    Q_EMIT badgeChanged();
}

QString PastInterviewDetailModel::tabTitle() const
{
    switch (m_selectedTab) {
    case Tab::Insights: return catalogueText(QStringLiteral("Insights"));
    case Tab::Transcript: return catalogueText(QStringLiteral("Transcript"));
    case Tab::Debrief: return catalogueText(QStringLiteral("Ask"));
    }
    return {};
}

QString PastInterviewDetailModel::badgeText() const
{
    if (m_selectedTab == Tab::Transcript && segmentCount() >= 1)
        return QString::number(segmentCount());
    if (m_selectedTab == Tab::Insights && m_analysis->insightCount() > 0)
        return QString::number(m_analysis->insightCount());
    return {};
}

void PastInterviewDetailModel::appeared()
{
    if (m_didStartBackfill)
        return;
    // Taken before any test: a screen first shown in English does not start the
    // translation after a later switch to Russian.
    m_didStartBackfill = true;
    if (startHistoricalBackfill(m_interview, m_context, m_translator)) {
        m_backfillStarted = true;
        Q_EMIT backfillStartedChanged();
    }
}

void PastInterviewDetailModel::exportInterview()
{
    if (m_interview)
        Q_EMIT exportRequested();
}

void PastInterviewDetailModel::writeFollowUpEmail()
{
    if (candidate())
        Q_EMIT followUpEmailRequested();
}

void PastInterviewDetailModel::openReport()
{
    Candidate *c = candidate();
    if (!c || !showsShortcuts())
        return;
    // The previous sheet's model is let go only now: the closing sheet may read it until it is gone.
    if (m_report)
        m_report->deleteLater();
    m_report = new CandidateReportSheetModel(c, m_translator, m_companyName, m_sleeper, this);
    connect(m_report, &CandidateReportSheetModel::closeRequested, this, &PastInterviewDetailModel::closeReport);
    m_showReport = true;
    Q_EMIT sheetsChanged();
}

void PastInterviewDetailModel::openPrepGuide()
{
    Candidate *c = candidate();
    if (!c || !canOpenPrepGuide())
        return;
    if (m_prepGuide)
        m_prepGuide->deleteLater();
    m_prepGuide = new PrepGuideSheetModel(c, c->jobPosting(), m_translator,
                                          m_companyName.isEmpty() ? std::nullopt : std::optional<QString>(m_companyName),
                                          m_sleeper, this);
    connect(m_prepGuide, &PrepGuideSheetModel::closeRequested, this, &PastInterviewDetailModel::closePrepGuide);
    m_showPrepGuide = true;
    Q_EMIT sheetsChanged();
}

void PastInterviewDetailModel::closeReport()
{
    if (!m_showReport)
        return;
    m_showReport = false;
    Q_EMIT sheetsChanged();
    // However the sheet went, its model learns it (its request to close comes back here and ends above).
    if (m_report)
        m_report->close();
}

void PastInterviewDetailModel::closePrepGuide()
{
    if (!m_showPrepGuide)
        return;
    m_showPrepGuide = false;
    Q_EMIT sheetsChanged();
    // However the sheet went, its model learns it (its request to close comes back here and ends above).
    if (m_prepGuide)
        m_prepGuide->close();
}
