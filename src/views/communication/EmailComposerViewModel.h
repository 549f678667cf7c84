// SPDX-License-Identifier: MIT
#pragma once

#include "ComposerCandidateResults.h"
#include "RescheduleCalendarModel.h"
#include "model/Candidate.h"
#include "model/EmailIntent.h"
#include "model/WorkspaceScope.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AITranslationService;
class CalendarAccess;
class Clock;
class MailApplication;
class ModelContext;
class Sleeper;

/// @brief The e-mail composer: a model-drafted e-mail to a candidate (or to an address typed
/// in), edited by the user and handed to the mail application; for the reschedule e-mail it
/// also moves the candidate's latest interview, while still pending, to the new date and
/// updates its calendar event.
///
/// One generation run at a time: a new one cancels the previous run, whose late pieces,
/// failure or translation change nothing. The draft goes out only as one recipient's
/// "mailto" link, and only once the run has ended; with no mail application the text goes to
/// the clipboard and the sheet says so.
class EmailComposerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting screen makes the composer's model")
    // --- recipient -----------------------------------------------------------------------
    /// A candidate is resolved: the one picked from the results, else the one the sheet was opened for.
    Q_PROPERTY(bool hasCandidate READ hasCandidate NOTIFY candidateChanged FINAL)
    /// The resolved candidate was picked here and can be cleared (not the one the sheet was opened for).
    Q_PROPERTY(bool canClearCandidate READ canClearCandidate NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString candidateName READ candidateName NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString candidateInitial READ candidateInitial NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString candidateEmail READ candidateEmail NOTIFY candidateChanged FINAL)
    Q_PROPERTY(QString candidateRole READ candidateRole NOTIFY candidateChanged FINAL)
    /// The candidate's role is set (also when empty): the header shows its separator.
    Q_PROPERTY(bool candidateHasRole READ candidateHasRole NOTIFY candidateChanged FINAL)
    /// The address the draft goes to; empty for none.
    Q_PROPERTY(QString recipientEmail READ recipientEmail NOTIFY recipientChanged FINAL)
    Q_PROPERTY(QString candidateSearch READ candidateSearch WRITE setCandidateSearch NOTIFY candidateSearchChanged FINAL)
    Q_PROPERTY(QString manualName READ manualName WRITE setManualName NOTIFY manualNameChanged FINAL)
    Q_PROPERTY(bool showCandidateResults READ showCandidateResults NOTIFY showCandidateResultsChanged FINAL)
    /// The results list shows: open and holding at least one candidate.
    Q_PROPERTY(bool showResultsList READ showResultsList NOTIFY showCandidateResultsChanged FINAL)
    /// The typed recipient's name field shows (an address and no candidate).
    Q_PROPERTY(bool showNameField READ showNameField NOTIFY recipientChanged FINAL)
    Q_PROPERTY(ComposerCandidateResults *candidateResults READ candidateResults CONSTANT FINAL)
    // --- intent, new date, context -----------------------------------------------------------
    /// The six kinds of e-mail, in order: {raw, title, symbol}.
    Q_PROPERTY(QVariantList intents READ intents NOTIFY languageChanged FINAL)
    /// The chosen kind's raw value; empty for none.
    Q_PROPERTY(QString selectedIntent READ selectedIntentRaw NOTIFY selectedIntentChanged FINAL)
    Q_PROPERTY(bool showReschedule READ showReschedule NOTIFY selectedIntentChanged FINAL)
    Q_PROPERTY(QDateTime rescheduleDate READ rescheduleDate WRITE setRescheduleDate NOTIFY rescheduleDateChanged FINAL)
    /// The month calendar that edits rescheduleDate.
    Q_PROPERTY(RescheduleCalendarModel *calendar READ calendar CONSTANT FINAL)
    Q_PROPERTY(bool contextExpanded READ contextExpanded WRITE setContextExpanded NOTIFY contextExpandedChanged FINAL)
    /// The candidate's first name, for the context card's label.
    Q_PROPERTY(QString candidateFirstName READ candidateFirstName NOTIFY candidateChanged FINAL)
    /// What the model knows of the candidate: {symbol, label, value}, only the rows that apply.
    Q_PROPERTY(QVariantList contextRows READ contextRows NOTIFY contextRowsChanged FINAL)
    // --- draft ---------------------------------------------------------------------------
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged FINAL)
    Q_PROPERTY(QString emailBody READ emailBody WRITE setEmailBody NOTIFY emailBodyChanged FINAL)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY runningChanged FINAL)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY runningChanged FINAL)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY draftChanged FINAL)
    Q_PROPERTY(DraftArea draftArea READ draftArea NOTIFY draftChanged FINAL)
    Q_PROPERTY(int bodyEditorHeight READ bodyEditorHeight NOTIFY emailBodyChanged FINAL)
    Q_PROPERTY(bool showGenerateButton READ showGenerateButton NOTIFY draftChanged FINAL)
    Q_PROPERTY(bool showRegenerate READ showRegenerate NOTIFY draftChanged FINAL)
    // --- footer and outcome ----------------------------------------------------------------
    Q_PROPERTY(bool canOpenInMail READ canOpenInMail NOTIFY draftChanged FINAL)
    /// The draft is being handed over (calendar, mail application).
    Q_PROPERTY(bool isSending READ isSending NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
    Q_PROPERTY(bool showMailFallbackAlert READ showMailFallbackAlert NOTIFY showMailFallbackAlertChanged FINAL)

public:
    /// Which of its three forms the draft area takes.
    enum class DraftArea { Loading, Empty, Editors };
    Q_ENUM(DraftArea)

    struct Services
    {
        ModelContext *context = nullptr;         ///< the candidates searched
        /// The workspace whose candidates are searched; none: no candidate is offered.
        std::optional<WorkspaceScope> scope;
        const AITranslationService *translator = nullptr;
        MailApplication *mail = nullptr;
        CalendarAccess *calendar = nullptr;      ///< none: no calendar event is written
        const Clock *clock = nullptr;
        Sleeper *sleeper = nullptr;
    };
    /// The signed-in user, as the e-mail is signed.
    struct Sender
    {
        std::optional<QString> name;
        std::optional<QString> companyName;
    };

    EmailComposerViewModel(Services services, Sender sender, Candidate *preselected,
                           std::optional<EmailIntent> initialIntent, QObject *parent = nullptr);
    ~EmailComposerViewModel() override;

    [[nodiscard]] Candidate *resolvedCandidate() const;
    [[nodiscard]] bool hasCandidate() const { return resolvedCandidate() != nullptr; }
    [[nodiscard]] bool canClearCandidate() const { return !m_preselected && m_selected; }
    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] QString candidateInitial() const;
    [[nodiscard]] QString candidateEmail() const;
    [[nodiscard]] QString candidateRole() const;
    [[nodiscard]] bool candidateHasRole() const;
    [[nodiscard]] QString candidateFirstName() const;
    [[nodiscard]] QString recipientEmail() const;
    [[nodiscard]] QString candidateSearch() const { return m_candidateSearch; }
    void setCandidateSearch(const QString &text);
    [[nodiscard]] QString manualName() const { return m_manualName; }
    void setManualName(const QString &name);
    [[nodiscard]] bool showCandidateResults() const { return m_showCandidateResults; }
    [[nodiscard]] bool showResultsList() const { return m_showCandidateResults && m_results->rowCount() > 0; }
    [[nodiscard]] bool showNameField() const { return !hasCandidate() && !recipientEmail().isEmpty(); }
    [[nodiscard]] ComposerCandidateResults *candidateResults() const { return m_results; }

    [[nodiscard]] QVariantList intents() const;
    [[nodiscard]] std::optional<EmailIntent> selectedIntent() const { return m_selectedIntent; }
    /// The intent the composer was opened with, chosen (and drafted) once it appears.
    [[nodiscard]] std::optional<EmailIntent> initialIntent() const { return m_initialIntent; }
    [[nodiscard]] QString selectedIntentRaw() const;
    [[nodiscard]] bool showReschedule() const { return m_selectedIntent == EmailIntent::Reschedule; }
    [[nodiscard]] QDateTime rescheduleDate() const { return m_rescheduleDate; }
    void setRescheduleDate(const QDateTime &date);
    [[nodiscard]] RescheduleCalendarModel *calendar() const { return m_calendar; }
    [[nodiscard]] bool contextExpanded() const { return m_contextExpanded; }
    void setContextExpanded(bool expanded);
    [[nodiscard]] QVariantList contextRows() const;

    [[nodiscard]] QString subject() const { return m_subject; }
    void setSubject(const QString &subject);
    [[nodiscard]] QString emailBody() const { return m_emailBody; }
    void setEmailBody(const QString &body);
    [[nodiscard]] bool isGenerating() const { return m_isGenerating; }
    [[nodiscard]] bool isStreaming() const { return m_isStreaming; }
    [[nodiscard]] bool hasDraft() const { return !m_subject.isEmpty() || !m_emailBody.isEmpty(); }
    [[nodiscard]] DraftArea draftArea() const;
    [[nodiscard]] int bodyEditorHeight() const { return bodyEditorHeightFor(m_emailBody); }
    [[nodiscard]] bool showGenerateButton() const;
    [[nodiscard]] bool showRegenerate() const;
    [[nodiscard]] bool canOpenInMail() const;
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool showMailFallbackAlert() const { return m_showMailFallbackAlert; }

    /// The body editor's height for @p body: 200 up to six lines, then 20 per estimated line.
    [[nodiscard]] static int bodyEditorHeightFor(const QString &body);
    /// The additional context the model gets for @p intent: the new date for a reschedule.
    [[nodiscard]] static std::optional<QString> additionalContext(EmailIntent intent, const QDateTime &rescheduleDate);

    /// The sheet is shown: the opener's intent is chosen and, with its candidate, drafted.
    Q_INVOKABLE void appear();
    /// Starts a run for @p intent (a raw value), cancelling any run under way.
    Q_INVOKABLE void generate(const QString &intent);
    void generate(EmailIntent intent);
    /// An intent chip: selects it; drafts at once for a candidate without a draft.
    Q_INVOKABLE void chooseIntent(const QString &intent);
    /// "Generate with AI" and "Regenerate".
    Q_INVOKABLE void generateForSelectedIntent();
    /// Return in the search field: an address typed keeps itself and closes the results.
    Q_INVOKABLE void searchSubmitted();
    /// A result row.
    Q_INVOKABLE void pickCandidate(int row);
    /// The chip's clear button.
    Q_INVOKABLE void clearSelectedCandidate();
    /// "Open in Mail": the new date (reschedule), then the mail application or the clipboard.
    Q_INVOKABLE void openInMail();
    /// The close button and Escape: the run stops and the sheet closes.
    Q_INVOKABLE void close();
    /// The fallback alert's button.
    Q_INVOKABLE void acknowledgeMailFallback();

Q_SIGNALS:
    void candidateChanged();
    void recipientChanged();
    void candidateSearchChanged();
    void manualNameChanged();
    void showCandidateResultsChanged();
    void languageChanged();
    void selectedIntentChanged();
    void rescheduleDateChanged();
    void contextExpandedChanged();
    void contextRowsChanged();
    void subjectChanged();
    void emailBodyChanged();
    void runningChanged();
    void draftChanged();
    void errorTextChanged();
    void showMailFallbackAlertChanged();
    /// The sheet is to close.
    void dismissRequested();

private:
    struct Run
    {
        quint64 generation = 0;
        CancelToken token;
        EmailIntent intent = EmailIntent::FollowUp;
        QString organization;
        QString sender;
        std::optional<QString> additionalContext;
        QPointer<Candidate> candidate;
        std::optional<QString> recipientName;
        std::optional<QString> recipientEmail;
    };
    static QCoro::Task<void> runGeneration(QPointer<EmailComposerViewModel> self, Run run, Services services);
    static QCoro::Task<void> send(QPointer<EmailComposerViewModel> self, Services services);
    /// Why the recipient cannot take the draft, in the interface language.
    [[nodiscard]] static QString addressRefusal();
    [[nodiscard]] bool isCurrent(quint64 generation) const { return generation == m_generation; }
    void searchTextChanged();
    void refreshResults();
    void setRunning(bool running);
    void setErrorText(const QString &text);
    void setSending(bool sending);
    void setShowCandidateResults(bool show);
    void setManualEmail(const QString &email);
    void setSelectedIntent(std::optional<EmailIntent> intent);
    void cancelRun();

    Services m_services;
    Sender m_sender;
    QPointer<Candidate> m_preselected;
    std::optional<EmailIntent> m_initialIntent;
    QPointer<Candidate> m_selected;
    QString m_candidateSearch;
    QString m_manualEmail;
    QString m_manualName;
    bool m_showCandidateResults = false;
    ComposerCandidateResults *m_results;
    std::optional<EmailIntent> m_selectedIntent;
    QDateTime m_rescheduleDate;
    RescheduleCalendarModel *m_calendar;
    bool m_contextExpanded = false;
    QString m_subject;
    QString m_emailBody;
    bool m_isGenerating = false;
    bool m_isStreaming = false;
    bool m_isSending = false;
    QString m_errorText;
    bool m_showMailFallbackAlert = false;
    /// A calendar update failed: the sheet stays open so that its message is read.
    bool m_keepOpen = false;
    quint64 m_generation = 0;
    CancelToken m_token;
};
