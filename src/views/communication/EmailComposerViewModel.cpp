// SPDX-License-Identifier: MIT
#include "EmailComposerViewModel.h"

#include "TaskFailure.h"
#include "TextPicker.h"
#include "ai/AITranslationService.h"
#include "ai/CandidateEmail.h"
#include "integrations/CalendarAccess.h"
#include "integrations/InterviewCalendarEventService.h"
#include "integrations/MailDraft.h"
#include "model/Interview.h"
#include "model/InterviewAnalysis.h"
#include "model/MatchResult.h"
#include "model/ModelContext.h"
#include "platform/core/MailApplication.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTimeZone>

VELQ_LOGGING_CATEGORY(lcComposer, "views.composer")

namespace {

constexpr std::array kIntentSymbols{
    std::pair{EmailIntent::Invite, "envelope.badge.plus"},  std::pair{EmailIntent::Offer, "gift"},
    std::pair{EmailIntent::Rejection, "xmark.circle"},      std::pair{EmailIntent::FollowUp, "arrow.uturn.forward"},
    std::pair{EmailIntent::Acknowledgment, "arrow.turn.up.left"},
    std::pair{EmailIntent::Reschedule, "calendar.badge.clock"},
};

/// Spaces and tabs off both ends; line breaks stay.
QString spacesAndTabsTrimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QVariantMap contextRowOf(const char *symbol, const QString &label, const QString &value)
{
    return {{QStringLiteral("symbol"), QString::fromLatin1(symbol)},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value}};
}

bool liveComposerCandidate(const Candidate *candidate)
{
    return candidate && !candidate->isDeleted();
}

} // namespace

EmailComposerViewModel::EmailComposerViewModel(Services services, Sender sender, Candidate *preselected,
                                               std::optional<EmailIntent> initialIntent, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_sender(std::move(sender))
    , m_preselected(preselected)
    , m_initialIntent(initialIntent)
    , m_results(new ComposerCandidateResults(this))
    , m_rescheduleDate((services.clock ? *services.clock : Clock::system()).now())
    , m_calendar(new RescheduleCalendarModel(services.clock ? *services.clock : Clock::system(),
                                             QTimeZone::systemTimeZone(), this))
{
    m_calendar->setSelection(m_rescheduleDate);
    connect(m_calendar, &RescheduleCalendarModel::selectionChanged, this,
            [this] { setRescheduleDate(m_calendar->selection()); });
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        Q_EMIT languageChanged();
        Q_EMIT contextRowsChanged();
        m_results->refreshRows();
    });
    // Result rows follow the records: a renamed or deleted candidate leaves or joins them.
    if (m_services.context)
        connect(m_services.context, &ModelContext::didChange, this, [this] {
            refreshResults();
            m_results->refreshRows();
            Q_EMIT candidateChanged();
            Q_EMIT contextRowsChanged();
        });
}

EmailComposerViewModel::~EmailComposerViewModel()
{
    // The sheet going away stops its run.
    m_token.cancel();
}

// --- recipient ----------------------------------------------------------------------------------

Candidate *EmailComposerViewModel::resolvedCandidate() const
{
    if (liveComposerCandidate(m_selected))
        return m_selected;
    return liveComposerCandidate(m_preselected) ? m_preselected.data() : nullptr;
}

QString EmailComposerViewModel::candidateName() const
{
    const Candidate *c = resolvedCandidate();
    return c ? c->name() : QString();
}

QString EmailComposerViewModel::candidateInitial() const
{
    return candidateName().left(1).toUpper();
}

QString EmailComposerViewModel::candidateEmail() const
{
    const Candidate *c = resolvedCandidate();
    return c ? c->email().value_or(QString()) : QString();
}

QString EmailComposerViewModel::candidateRole() const
{
    const Candidate *c = resolvedCandidate();
    return c ? c->extractedRole().value_or(QString()) : QString();
}

bool EmailComposerViewModel::candidateHasRole() const
{
    const Candidate *c = resolvedCandidate();
    return c && c->extractedRole().has_value();
}

QString EmailComposerViewModel::candidateFirstName() const
{
    const QString name = candidateName();
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    return space < 0 ? name : name.left(space);
}

QString EmailComposerViewModel::recipientEmail() const
{
    if (const Candidate *c = resolvedCandidate()) {
        const auto email = c->email();
        if (email && !email->isEmpty())
            return *email;
    }
    return spacesAndTabsTrimmed(m_manualEmail);
}

void EmailComposerViewModel::setCandidateSearch(const QString &text)
{
    if (m_candidateSearch == text)
        return;
    m_candidateSearch = text;
    Q_EMIT candidateSearchChanged();
    searchTextChanged();
}

void EmailComposerViewModel::searchTextChanged()
{
    const QString q = spacesAndTabsTrimmed(m_candidateSearch);
    refreshResults();
    setShowCandidateResults(!q.isEmpty());
    setManualEmail(q.contains(QLatin1Char('@')) ? q : QString());
}

void EmailComposerViewModel::refreshResults()
{
    QList<Candidate *> all;
    // Only the active workspace's candidates: the store holds every account's.
    if (m_services.context && m_services.scope) {
        FetchDescriptor<Candidate> recentFirst;
        recentFirst.sortByKey([](const Candidate &r) { return newestFirst(r.updatedAt()); });
        all = m_services.scope->filter(m_services.context->fetch(recentFirst));
    }
    const bool before = showResultsList();
    m_results->show(ComposerCandidateResults::matching(all, m_candidateSearch));
    if (before != showResultsList())
        Q_EMIT showCandidateResultsChanged();
}

void EmailComposerViewModel::searchSubmitted()
{
    const QString q = spacesAndTabsTrimmed(m_candidateSearch);
    if (!q.contains(QLatin1Char('@')))
        return;
    setManualEmail(q);
    setShowCandidateResults(false);
}

void EmailComposerViewModel::pickCandidate(int row)
{
    Candidate *c = m_results->candidateAt(row);
    if (!liveComposerCandidate(c))
        return;
    m_selected = c;
    Q_EMIT candidateChanged();
    Q_EMIT contextRowsChanged();
    setCandidateSearch(QString());
    setShowCandidateResults(false);
    Q_EMIT recipientChanged();
    Q_EMIT draftChanged();
}

void EmailComposerViewModel::clearSelectedCandidate()
{
    if (!m_selected)
        return;
    m_selected = nullptr;
    Q_EMIT candidateChanged();
    Q_EMIT contextRowsChanged();
    setCandidateSearch(QString());
    Q_EMIT recipientChanged();
    Q_EMIT draftChanged();
}

void EmailComposerViewModel::setManualName(const QString &name)
{
    if (m_manualName == name)
        return;
    m_manualName = name;
    Q_EMIT manualNameChanged();
}

void EmailComposerViewModel::setShowCandidateResults(bool show)
{
    if (m_showCandidateResults == show)
        return;
    m_showCandidateResults = show;
    Q_EMIT showCandidateResultsChanged();
}

void EmailComposerViewModel::setManualEmail(const QString &email)
{
    if (m_manualEmail == email)
        return;
    m_manualEmail = email;
    Q_EMIT recipientChanged();
    Q_EMIT draftChanged();
}

// --- intent, date, context ------------------------------------------------------------------------

QVariantList EmailComposerViewModel::intents() const
{
    QVariantList out;
    for (const auto &[intent, symbol] : kIntentSymbols) {
        out.append(QVariantMap{{QStringLiteral("raw"), rawValue(intent)},
                               {QStringLiteral("title"), title(intent)},
                               {QStringLiteral("symbol"), QString::fromLatin1(symbol)}});
    }
    return out;
}

QString EmailComposerViewModel::selectedIntentRaw() const
{
    return m_selectedIntent ? rawValue(*m_selectedIntent) : QString();
}

void EmailComposerViewModel::setSelectedIntent(std::optional<EmailIntent> intent)
{
    if (m_selectedIntent == intent)
        return;
    m_selectedIntent = intent;
    Q_EMIT selectedIntentChanged();
    Q_EMIT draftChanged();
}

void EmailComposerViewModel::setRescheduleDate(const QDateTime &date)
{
    if (m_rescheduleDate == date || !date.isValid())
        return;
    m_rescheduleDate = date;
    m_calendar->setSelection(date);
    Q_EMIT rescheduleDateChanged();
}

void EmailComposerViewModel::setContextExpanded(bool expanded)
{
    if (m_contextExpanded == expanded)
        return;
    m_contextExpanded = expanded;
    Q_EMIT contextExpandedChanged();
}

QVariantList EmailComposerViewModel::contextRows() const
{
    const Candidate *c = resolvedCandidate();
    QVariantList rows;
    if (!c)
        return rows;
    if (const auto score = c->matchScore())
        rows.append(contextRowOf("chart.bar.fill", catalogueText(QStringLiteral("Match Score")),
                               QString::number(*score) + QLatin1Char('%')));
    const std::optional<MatchResult> match = c->matchDetails();
    if (match) {
        rows.append(contextRowOf("checkmark.seal.fill", catalogueText(QStringLiteral("Recommendation")),
                               displayName(match->recommendation)));
        QStringList found;
        for (const SkillMatch &skill : match->skillMatches) {
            if (skill.found && found.size() < 5)
                found.append(skill.skill);
        }
        if (!found.isEmpty())
            rows.append(contextRowOf("star.fill", catalogueText(QStringLiteral("Top Skills")), found.join(QStringLiteral(", "))));
        if (!match->standoutFactors.isEmpty())
            rows.append(contextRowOf("sparkle", catalogueText(QStringLiteral("Standout")),
                                   match->standoutFactors.mid(0, 3).join(QStringLiteral(", "))));
    }
    if (const Interview *latest = c->latestInterview()) {
        if (const auto analysis = latest->analysis())
            rows.append(contextRowOf("person.wave.2.fill", catalogueText(QStringLiteral("Interview Fit")),
                                   analysis->fitDisplayName()));
    }
    if (const auto summary = c->extractedSummary(); summary && !summary->isEmpty())
        rows.append(contextRowOf("doc.text.fill", catalogueText(QStringLiteral("AI Summary")), Graphemes::prefix(*summary, 120)));
    return rows;
}

// --- draft --------------------------------------------------------------------------------------

void EmailComposerViewModel::setSubject(const QString &subject)
{
    if (m_subject == subject)
        return;
    const bool hadDraft = hasDraft();
    m_subject = subject;
    Q_EMIT subjectChanged();
    if (hadDraft != hasDraft())
        Q_EMIT draftChanged();
}

void EmailComposerViewModel::setEmailBody(const QString &body)
{
    if (m_emailBody == body)
        return;
    const bool hadDraft = hasDraft();
    m_emailBody = body;
    Q_EMIT emailBodyChanged();
    if (hadDraft != hasDraft())
        Q_EMIT draftChanged();
}

EmailComposerViewModel::DraftArea EmailComposerViewModel::draftArea() const
{
    if (m_isGenerating && m_subject.isEmpty())
        return DraftArea::Loading;
    if (!m_isStreaming && !hasDraft())
        return DraftArea::Empty;
    return DraftArea::Editors;
}

int EmailComposerViewModel::bodyEditorHeightFor(const QString &body)
{
    const qsizetype characters = body.size();
    const qsizetype lines = body.count(QLatin1Char('\n')) + 1;
    const qsizetype estimated = std::max(characters / 60, lines);
    return int(std::max<qsizetype>(200, 30 + 20 * (estimated + 2)));
}

bool EmailComposerViewModel::showGenerateButton() const
{
    return draftArea() == DraftArea::Empty && m_selectedIntent && hasCandidate() && !hasDraft();
}

bool EmailComposerViewModel::showRegenerate() const
{
    return hasDraft() && !m_isStreaming && m_selectedIntent;
}

bool EmailComposerViewModel::canOpenInMail() const
{
    // Only a finished draft goes out: never the half of one that a run is still writing.
    return !recipientEmail().isEmpty() && hasDraft() && !m_isGenerating && !m_isStreaming && !m_isSending;
}

void EmailComposerViewModel::setRunning(bool running)
{
    if (m_isGenerating == running && m_isStreaming == running)
        return;
    m_isGenerating = running;
    m_isStreaming = running;
    Q_EMIT runningChanged();
    Q_EMIT draftChanged();
}

void EmailComposerViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void EmailComposerViewModel::setSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    Q_EMIT draftChanged();
}

std::optional<QString> EmailComposerViewModel::additionalContext(EmailIntent intent, const QDateTime &rescheduleDate)
{
    if (intent != EmailIntent::Reschedule)
        return std::nullopt;
    const QDateTime local = rescheduleDate.toLocalTime();
    const QLocale locale;
    return QStringLiteral("The interview has been rescheduled to: ") + locale.toString(local.date(), QLocale::LongFormat)
           + QStringLiteral(" at ") + locale.toString(local.time(), QLocale::ShortFormat)
           + QStringLiteral(". Include this new date and time in the email.");
}

// --- generation -----------------------------------------------------------------------------------

void EmailComposerViewModel::appear()
{
    if (!m_initialIntent)
        return;
    setSelectedIntent(m_initialIntent);
    if (m_preselected)
        generate(*m_initialIntent);
}

void EmailComposerViewModel::generate(const QString &intent)
{
    if (const auto parsed = fromRawValue<EmailIntent>(intent))
        generate(*parsed);
}

void EmailComposerViewModel::cancelRun()
{
    m_token.cancel();
    ++m_generation;
}

void EmailComposerViewModel::generate(EmailIntent intent)
{
    cancelRun();
    m_token = CancelToken();
    setErrorText({});
    setSubject({});
    setEmailBody({});
    setRunning(true);

    Run run;
    run.generation = m_generation;
    run.token = m_token;
    run.intent = intent;
    run.organization = m_sender.companyName.value_or(QStringLiteral("our company"));
    run.sender = m_sender.name.value_or(QStringLiteral("The Hiring Team"));
    run.additionalContext = additionalContext(intent, m_rescheduleDate);
    run.candidate = resolvedCandidate();
    if (!run.candidate) {
        const QString name = spacesAndTabsTrimmed(m_manualName);
        if (!name.isEmpty())
            run.recipientName = name;
        const QString email = recipientEmail();
        if (!email.isEmpty())
            run.recipientEmail = email;
    }
    TaskFailure::runDetached(runGeneration(this, std::move(run), m_services));
}

QCoro::Task<void> EmailComposerViewModel::runGeneration(QPointer<EmailComposerViewModel> self, Run run, Services services)
{
    auto current = [self, generation = run.generation, token = run.token] {
        return self && self->isCurrent(generation) && !token.isCancelled();
    };
    std::optional<QString> failure;
    try {
        QCoro::AsyncGenerator<EmailStreamToken> stream =
            run.candidate ? CandidateEmail::streamCandidateEmail(*run.candidate, run.organization, run.intent, run.sender,
                                                                 run.additionalContext, services.sleeper, run.token)
                          : CandidateEmail::streamRecipientEmail(run.recipientName, run.recipientEmail, run.organization,
                                                                 run.intent, run.sender, run.additionalContext,
                                                                 services.sleeper, run.token);
        auto it = co_await stream.begin();
        while (it != stream.end()) {
            if (!current())
                co_return;
            const EmailStreamToken piece = *it;
            if (piece.kind == EmailStreamToken::Kind::Subject)
                self->setSubject(piece.text);
            else
                self->setEmailBody(self->m_emailBody + piece.text);
            co_await ++it;
        }
    } catch (const CancellationError &) {
        co_return;
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    if (!current())
        co_return;
    if (failure) {
        self->setErrorText(*failure);
        self->setRunning(false);
        co_return;
    }

    // The finished draft in the interface language (or the configured target).
    const QString target = Constants::translationTargetLanguageCode().trimmed().toLower();
    const QString subject = self->m_subject.trimmed();
    const QString body = self->m_emailBody.trimmed();
    if (!target.isEmpty() && target != QLatin1String("en") && (!subject.isEmpty() || !body.isEmpty())) {
        QStringList translated;
        try {
            // Named first: GCC 12 destroys a braced temporary inside a co_await twice.
            QStringList texts{subject, body};
            translated = co_await services.translator->translateBatch(std::move(texts), target, run.token);
        } catch (...) {
            // A translation never fails visibly: the draft stays as written, trimmed.
            translated = {subject, body};
        }
        if (!current())
            co_return;
        if (translated.size() == 2) {
            if (!subject.isEmpty())
                self->setSubject(translated.at(0));
            if (!body.isEmpty())
                self->setEmailBody(translated.at(1));
        }
    }
    self->setRunning(false);
}

void EmailComposerViewModel::chooseIntent(const QString &intent)
{
    const auto parsed = fromRawValue<EmailIntent>(intent);
    if (!parsed || m_isGenerating || m_isStreaming)
        return;
    setSelectedIntent(parsed);
    if (hasCandidate() && !hasDraft())
        generate(*parsed);
}

void EmailComposerViewModel::generateForSelectedIntent()
{
    if (m_selectedIntent)
        generate(*m_selectedIntent);
}

// --- sending ------------------------------------------------------------------------------------

QString EmailComposerViewModel::addressRefusal()
{
    return localizeText(QStringLiteral("Enter one e-mail address, such as name@example.com. It cannot begin with // or "
                                       "hold line breaks, spaces or the characters ? & , ; %."),
                        QStringLiteral("Укажите один адрес e-mail, например name@example.com. Он не может начинаться с // "
                                       "или содержать переносы строк, пробелы и символы ? & , ; %."));
}

void EmailComposerViewModel::openInMail()
{
    if (!canOpenInMail())
        return;
    if (!MailDraft::isSingleAddress(recipientEmail())) {
        setErrorText(addressRefusal());
        return;
    }
    setErrorText({});
    setSending(true);
    TaskFailure::runDetached(send(this, m_services), [self = QPointer(this)](const QString &text) {
        if (!self)
            return;
        self->setErrorText(text);
        self->setSending(false);
    });
}

QCoro::Task<void> EmailComposerViewModel::send(QPointer<EmailComposerViewModel> self, Services services)
{
    const QString address = self->recipientEmail();
    const QString subject = self->m_subject;
    const QString body = self->m_emailBody;
    const QDateTime newDate = self->m_rescheduleDate;
    const Clock &clock = services.clock ? *services.clock : Clock::system();
    // The link first: a draft that cannot go out moves no interview, and the sheet says why.
    const std::optional<QUrl> url = MailDraft::mailtoUrl(address, subject, body);
    if (!url) {
        self->setErrorText(addressRefusal());
        self->setSending(false);
        co_return;
    }

    // A reschedule moves the candidate's latest interview, but only one that has not begun:
    // an interview under way or over keeps the date it was held on.
    QPointer<Interview> interview;
    if (self->m_selectedIntent == EmailIntent::Reschedule) {
        if (const Candidate *c = self->resolvedCandidate())
            interview = c->latestInterview();
    }
    if (interview && interview->status() == InterviewStatus::Pending) {
        interview->setScheduledAt(newDate);
        interview->setUpdatedAt(clock.now());
        if (services.calendar && services.calendar->granted()) {
            std::optional<QString> calendarFailure;
            try {
                co_await InterviewCalendarEventService::upsertEvent(services.calendar->store(), clock, interview, newDate, 60);
            } catch (const InterviewCalendarEventService::SyncError &e) {
                calendarFailure = e.description();
            } catch (const CalendarStoreError &e) {
                calendarFailure = e.description();
            } catch (...) {
                calendarFailure = TaskFailure::textOfCurrent();
            }
            if (!self)
                co_return;
            if (calendarFailure) {
                qCWarning(lcComposer, "EmailComposer.openInMail calendar update failed");
                self->setErrorText(QStringLiteral("Saved schedule, but calendar sync failed: ") + *calendarFailure);
                self->m_keepOpen = true;
            }
        }
    }

    bool opened = false;
    // Without the desktop's mail application (none installed), the clipboard takes the draft.
    if (services.mail)
        opened = co_await services.mail->open(*url);
    if (!self)
        co_return;
    self->setSending(false);
    if (!opened) {
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(MailDraft::clipboardText(subject, body));
        }
        self->m_showMailFallbackAlert = true;
        Q_EMIT self->showMailFallbackAlertChanged();
        co_return;
    }
    if (!self->m_keepOpen)
        Q_EMIT self->dismissRequested();
}

void EmailComposerViewModel::acknowledgeMailFallback()
{
    if (!m_showMailFallbackAlert)
        return;
    m_showMailFallbackAlert = false;
    Q_EMIT showMailFallbackAlertChanged();
    if (!m_keepOpen)
        Q_EMIT dismissRequested();
}

void EmailComposerViewModel::close()
{
    cancelRun();
    Q_EMIT dismissRequested();
}
