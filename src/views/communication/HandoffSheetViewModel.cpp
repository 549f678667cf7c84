// SPDX-License-Identifier: MIT
#include "HandoffSheetViewModel.h"

#include "TextPicker.h"
#include "ai/HandoffSummaryBuilder.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/MatchResult.h"
#include "model/ModelContext.h"
#include "model/PipelineStatus.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <QTimeZone>

namespace {

bool liveHandoffCandidate(const Candidate *candidate)
{
    return candidate && !candidate->isDeleted();
}

QColor handoffColor(double hue, double saturation, double brightness)
{
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness));
}

/// The sheet's own status colours.
QColor statusColorOf(std::optional<PipelineStatus> status)
{
    switch (status.value_or(PipelineStatus::New)) {
    case PipelineStatus::New: return handoffColor(0.56, 0.8, 0.85);
    case PipelineStatus::Screening: return handoffColor(0.08, 0.75, 0.9);
    case PipelineStatus::Interviewed: return handoffColor(0.74, 0.7, 0.85);
    case PipelineStatus::Offered: return handoffColor(0.4, 0.7, 0.8);
    case PipelineStatus::Rejected: return handoffColor(0.95, 0.65, 0.8);
    }
    return handoffColor(0.56, 0.8, 0.85);
}

/// The assessment's label and colour follow the recommendation alone, not the score.
std::pair<const char *, QColor> matchLabelOf(MatchResult::Recommendation recommendation)
{
    using R = MatchResult::Recommendation;
    switch (recommendation) {
    case R::StrongMatch: return {"Strong Match", handoffColor(0.46, 0.75, 0.8)};
    case R::GoodMatch: return {"Good Match", handoffColor(0.5, 0.8, 0.85)};
    case R::PartialMatch: return {"Partial Match", handoffColor(0.08, 0.7, 0.88)};
    case R::WeakMatch: return {"Weak Match", handoffColor(0.93, 0.6, 0.78)};
    }
    return {"Partial Match", handoffColor(0.08, 0.7, 0.88)};
}

QString interfaceLanguage()
{
    return TextPicker::instance().language();
}

} // namespace

HandoffSheetViewModel::HandoffSheetViewModel(Candidate *candidate, Organization *organization, const Clock &clock,
                                             QObject *parent)
    : QObject(parent)
    , m_candidate(candidate)
    , m_organization(organization)
    , m_clock(clock)
    , m_timeline(new HandoffTimelineModel(this))
    , m_members(new HandoffMemberModel(this))
{
    refresh();
    // Every section follows the records as they change.
    if (candidate && candidate->modelContext())
        connect(candidate->modelContext(), &ModelContext::didChange, this, &HandoffSheetViewModel::refresh);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &HandoffSheetViewModel::refresh);
}

HandoffSheetViewModel::~HandoffSheetViewModel() = default;

void HandoffSheetViewModel::refresh()
{
    const bool hadMembers = hasMembers();
    if (liveHandoffCandidate(m_candidate)) {
        m_timeline->show(HandoffTimelineModel::sorted(m_candidate->timelineEvents()));
        m_members->show(m_organization ? HandoffMemberModel::availableMembers(*m_candidate, *m_organization)
                                       : QList<TeamMember *>());
    } else {
        m_timeline->show({});
        m_members->show({});
    }
    m_members->refreshRows();
    if (hadMembers != hasMembers())
        Q_EMIT membersChanged();
    Q_EMIT candidateChanged();
    Q_EMIT briefChanged();
    Q_EMIT selectionChanged();
}

QString HandoffSheetViewModel::candidateName() const
{
    return liveHandoffCandidate(m_candidate) ? m_candidate->name() : QString();
}

bool HandoffSheetViewModel::headerHasRole() const
{
    return liveHandoffCandidate(m_candidate) && m_candidate->extractedRole().has_value();
}

QString HandoffSheetViewModel::candidateRole() const
{
    return liveHandoffCandidate(m_candidate) ? m_candidate->extractedRole().value_or(QString()) : QString();
}

QString HandoffSheetViewModel::experience() const
{
    return liveHandoffCandidate(m_candidate) ? m_candidate->extractedExperience().value_or(QString()) : QString();
}

QString HandoffSheetViewModel::email() const
{
    return liveHandoffCandidate(m_candidate) ? m_candidate->email().value_or(QString()) : QString();
}

bool HandoffSheetViewModel::hasMatchScore() const
{
    return liveHandoffCandidate(m_candidate) && m_candidate->matchScore().has_value();
}

int HandoffSheetViewModel::matchScore() const
{
    return hasMatchScore() ? int(*m_candidate->matchScore()) : 0;
}

int HandoffSheetViewModel::daysInPipeline() const
{
    if (!liveHandoffCandidate(m_candidate))
        return 0;
    return int(std::max<qint64>(
        0, HandoffSummaryBuilder::daysInPipeline(*m_candidate, m_clock.now(), QTimeZone::systemTimeZone())));
}

QString HandoffSheetViewModel::pipelineText() const
{
    const int days = daysInPipeline();
    return days >= 1 ? catalogueText(QStringLiteral("%1d in pipeline")).arg(days) : QString();
}

QString HandoffSheetViewModel::postingTitle() const
{
    const JobPosting *posting = liveHandoffCandidate(m_candidate) ? m_candidate->jobPosting() : nullptr;
    return posting ? posting->title() : QString();
}

bool HandoffSheetViewModel::hasPosting() const
{
    return liveHandoffCandidate(m_candidate) && m_candidate->jobPosting();
}

QString HandoffSheetViewModel::statusName() const
{
    return liveHandoffCandidate(m_candidate) ? displayName(m_candidate->status().value_or(PipelineStatus::New)) : QString();
}

QColor HandoffSheetViewModel::statusColor() const
{
    return statusColorOf(liveHandoffCandidate(m_candidate) ? m_candidate->status() : std::nullopt);
}

bool HandoffSheetViewModel::showAssessment() const
{
    return hasMatchScore() && m_candidate->matchDetails().has_value();
}

QString HandoffSheetViewModel::badgeText() const
{
    if (!showAssessment())
        return {};
    const auto label = matchLabelOf(m_candidate->matchDetails()->recommendation).first;
    // The label goes in as written; only the frame around it is the catalogue's.
    return catalogueText(QStringLiteral("%1% · %2")).arg(QString::number(matchScore()), QString::fromLatin1(label));
}

QColor HandoffSheetViewModel::badgeColor() const
{
    if (!showAssessment())
        return {};
    return matchLabelOf(m_candidate->matchDetails()->recommendation).second;
}

QVariantList HandoffSheetViewModel::assessmentChips() const
{
    QVariantList chips;
    if (!showAssessment())
        return chips;
    const MatchResult match = *m_candidate->matchDetails();
    for (const QString &factor : match.standoutFactors)
        chips.append(QVariantMap{{QStringLiteral("text"), factor}, {QStringLiteral("gap"), false}});
    for (const QString &gap : match.skillGaps)
        chips.append(QVariantMap{{QStringLiteral("text"), gap}, {QStringLiteral("gap"), true}});
    return chips;
}

std::optional<QString> HandoffSheetViewModel::notesArgument() const
{
    // Notes of blanks only are notes too.
    return m_handoffNotes.isEmpty() ? std::nullopt : std::optional<QString>(m_handoffNotes);
}

QString HandoffSheetViewModel::interviewSection() const
{
    return liveHandoffCandidate(m_candidate) ? HandoffSummaryBuilder::interviewSection(*m_candidate).value_or(QString()) : QString();
}

bool HandoffSheetViewModel::hasInterviewSection() const
{
    return liveHandoffCandidate(m_candidate) && HandoffSummaryBuilder::interviewSection(*m_candidate).has_value();
}

QString HandoffSheetViewModel::notesSection() const
{
    return liveHandoffCandidate(m_candidate) ? HandoffSummaryBuilder::notesSection(*m_candidate, notesArgument()).value_or(QString())
                               : QString();
}

bool HandoffSheetViewModel::hasNotesSection() const
{
    return liveHandoffCandidate(m_candidate) && HandoffSummaryBuilder::notesSection(*m_candidate, notesArgument()).has_value();
}

int HandoffSheetViewModel::timelineCount() const
{
    return liveHandoffCandidate(m_candidate) ? int(m_candidate->timelineEvents().size()) : 0;
}

void HandoffSheetViewModel::setHandoffNotes(const QString &notes)
{
    if (m_handoffNotes == notes)
        return;
    m_handoffNotes = notes;
    Q_EMIT handoffNotesChanged();
    Q_EMIT briefChanged();
}

QString HandoffSheetViewModel::handOffText() const
{
    if (!m_selected)
        return catalogueText(QStringLiteral("Hand Off"));
    return catalogueText(QStringLiteral("Hand Off to %1")).arg(m_selected->name());
}

void HandoffSheetViewModel::selectMember(int row)
{
    TeamMember *member = m_members->memberAt(row);
    if (!member || member == m_selected)
        return;
    m_selected = member;
    m_members->setSelected(member);
    Q_EMIT selectionChanged();
}

void HandoffSheetViewModel::handOff()
{
    TeamMember *member = m_selected;
    if (!member || member->isDeleted() || !liveHandoffCandidate(m_candidate) || !m_candidate->modelContext())
        return;
    Candidate &candidate = *m_candidate;
    ModelContext &context = *candidate.modelContext();
    // The brief and the title describe the candidate as it is before the hand-off.
    const HandoffSummaryBuilder::HandoffBrief brief = HandoffSummaryBuilder::build(
        candidate, notesArgument(), m_clock.now(), QTimeZone::systemTimeZone(), interfaceLanguage());
    const QString title = HandoffSummaryBuilder::handoffEventTitle(candidate.assignedTo(), *member);
    candidate.setAssignedTo(member);
    candidate.setUpdatedAt(m_clock.now());
    context.insert(new CandidateTimelineEvent({.candidate = &candidate,
                                               .kind = CandidateTimelineEvent::Kind::HandedOff,
                                               .title = title,
                                               .aiSummary = brief.fullText,
                                               .metadata = std::nullopt,
                                               .occurredAt = m_clock.now()}));
    Q_EMIT dismissRequested();
}

void HandoffSheetViewModel::close()
{
    Q_EMIT dismissRequested();
}
