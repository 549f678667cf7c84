// SPDX-License-Identifier: MIT
#pragma once

#include "PickerResultsModel.h"
#include "ProfileLinkEntry.h"
#include "RolePicker.h"
#include "ai/CVSummary.h"
#include "model/AudioMode.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AuthService;
class Clock;
class Candidate;
class InterviewCoordinator;
class JobPosting;
class ModelContext;
class Organization;
class ResumeIntake;
class Sleeper;
class UrlOpener;
class User;

/// What the new-interview sheet needs beyond the app's services.
struct NewInterviewSettings
{
    /// Times the résumé analysis's limit and its request; the system sleeper when null.
    Sleeper *sleeper = nullptr;
    /// Opens profile links; none opens nothing.
    UrlOpener *links = nullptr;
    /// Folders searched for the desktop's sound settings; empty: the PATH.
    QStringList soundSettingsSearchPaths;
    /// Stamps a new candidate; the system clock when null.
    const Clock *clock = nullptr;
};

/// @brief The new-interview sheet: who is interviewed (a picked, the given or a new
/// candidate), for which role, how the call is heard, and the start.
///
/// The candidate and role pickers offer only the candidates and active roles of the
/// workspace on screen. A résumé file is read off the main thread and summarised within a
/// time limit. Start hands over to the coordinator; a new candidate is stored, and a
/// picked one enriched, only once the interview runs, so a failed start leaves the store as
/// it was. On success the sheet asks to be closed (dismissRequested).
class NewInterviewViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by whoever opens the sheet, with the app's services")

    // --- audio mode ---
    /// "system" (a remote call) or "microphone" (in person).
    Q_PROPERTY(QString audioMode READ audioModeRaw NOTIFY audioModeChanged)
    // --- start ---
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    /// The banner's text; empty when there is none.
    Q_PROPERTY(QString startError READ startError NOTIFY startErrorChanged)
    Q_PROPERTY(bool showsPrivacySettingsButton READ showsPrivacySettingsButton NOTIFY startErrorChanged)
    Q_PROPERTY(bool showsMicrophoneSettingsButton READ showsMicrophoneSettingsButton NOTIFY startErrorChanged)
    Q_PROPERTY(bool showsRelaunchButton READ showsRelaunchButton NOTIFY startErrorChanged)
    /// What to check by hand when no sound settings could be opened; empty otherwise.
    Q_PROPERTY(QString settingsHint READ settingsHint NOTIFY settingsHintChanged)
    // --- candidate picker ---
    Q_PROPERTY(QString candidateSearch READ candidateSearch WRITE setCandidateSearch NOTIFY candidateSearchChanged)
    Q_PROPERTY(bool showsCandidateResults READ showsCandidateResults NOTIFY candidateResultsChanged)
    Q_PROPERTY(PickerResultsModel *candidateResults READ candidateResults CONSTANT)
    /// A candidate is shown in place of the search (picked, or the one the sheet is for).
    Q_PROPERTY(bool hasShownCandidate READ hasShownCandidate NOTIFY shownCandidateChanged)
    Q_PROPERTY(bool canClearCandidate READ canClearCandidate NOTIFY shownCandidateChanged)
    Q_PROPERTY(QString shownCandidateName READ shownCandidateName NOTIFY shownCandidateChanged)
    Q_PROPERTY(QString shownCandidateInitial READ shownCandidateInitial NOTIFY shownCandidateChanged)
    /// Role and interview count, joined; empty when it has neither.
    Q_PROPERTY(QString shownCandidateDetail READ shownCandidateDetail NOTIFY shownCandidateChanged)
    /// Match score in percent, or -1.
    Q_PROPERTY(int shownCandidateScore READ shownCandidateScore NOTIFY shownCandidateChanged)
    // --- role picker ---
    Q_PROPERTY(QString postingSearch READ postingSearch WRITE setPostingSearch NOTIFY postingSearchChanged)
    Q_PROPERTY(bool showsPostingResults READ showsPostingResults NOTIFY postingResultsChanged)
    Q_PROPERTY(PickerResultsModel *postingResults READ postingResults CONSTANT)
    Q_PROPERTY(bool hasRole READ hasRole NOTIFY roleChanged)
    Q_PROPERTY(QString roleTitle READ roleTitle NOTIFY roleChanged)
    Q_PROPERTY(QString roleDepartment READ roleDepartment NOTIFY roleChanged)
    // --- résumé ---
    Q_PROPERTY(bool isExtracting READ isExtracting NOTIFY isExtractingChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setIsDropTargeted NOTIFY isDropTargetedChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    /// Current role and experience joined by a middle dot; empty when both are.
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY summaryChanged)
    /// The first six skills of the summary.
    Q_PROPERTY(QStringList summarySkills READ summarySkills NOTIFY summaryChanged)
    Q_PROPERTY(QStringList fileNameFilters READ fileNameFilters CONSTANT)
    /// The drop zone's hint line, in the interface language.
    Q_PROPERTY(QString dropHint READ dropHint NOTIFY dropHintChanged)
    Q_PROPERTY(QUrl chooserFolder READ chooserFolder CONSTANT)
    // --- profile links ---
    Q_PROPERTY(QString profileURLInput READ profileURLInput WRITE setProfileURLInput NOTIFY profileURLInputChanged)
    Q_PROPERTY(bool canAddProfileURL READ canAddProfileURL NOTIFY profileURLInputChanged)
    /// Why the typed link was not taken; empty otherwise.
    Q_PROPERTY(QString profileURLError READ profileURLError NOTIFY profileURLErrorChanged)
    /// One map per link: "url", "label", "icon".
    Q_PROPERTY(QVariantList profileLinks READ profileLinks NOTIFY profileURLsChanged)
    // --- manual fields ---
    Q_PROPERTY(bool showManualFields READ showManualFields WRITE setShowManualFields NOTIFY showManualFieldsChanged)
    Q_PROPERTY(QString candidateName READ candidateName WRITE setCandidateName NOTIFY candidateNameChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY manualFieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY manualFieldsChanged)
    Q_PROPERTY(QString linkedIn READ linkedIn WRITE setLinkedIn NOTIFY manualFieldsChanged)
    Q_PROPERTY(QString portfolio READ portfolio WRITE setPortfolio NOTIFY manualFieldsChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY manualFieldsChanged)

public:
    /// The user-defaults key of the audio mode used last.
    static constexpr auto kPreferredAudioModeKey = "preferred_audio_mode";
    static constexpr int kMaxResults = 5;

    using Settings = NewInterviewSettings;

    /// @param existingCandidate the candidate the sheet is opened for (fixed), or null.
    NewInterviewViewModel(AuthService &auth, InterviewCoordinator &coordinator, ModelContext &context,
                          Candidate *existingCandidate = nullptr, Settings settings = {}, QObject *parent = nullptr);
    ~NewInterviewViewModel() override;

    // audio mode
    [[nodiscard]] AudioMode audioMode() const { return m_audioMode; }
    [[nodiscard]] QString audioModeRaw() const;
    Q_INVOKABLE void selectAudioMode(const QString &mode);

    // start
    [[nodiscard]] bool isStarting() const { return m_isStarting; }
    [[nodiscard]] bool canStart() const { return !m_isStarting && !isExtracting(); }
    [[nodiscard]] QString startError() const { return m_startError; }
    [[nodiscard]] bool showsPrivacySettingsButton() const;
    [[nodiscard]] bool showsMicrophoneSettingsButton() const;
    [[nodiscard]] bool showsRelaunchButton() const;
    [[nodiscard]] QString settingsHint() const { return m_settingsHint; }
    /// Starts the interview (nothing when no one is signed in or a start runs).
    Q_INVOKABLE void beginInterview();
    /// The start as a task, for tests: ends when the start has succeeded or failed.
    QCoro::Task<void> start();
    /// The recovery buttons of a capture error: the desktop's sound settings, a relaunch.
    Q_INVOKABLE void openPrivacySettings();
    Q_INVOKABLE void openMicrophoneSettings();
    Q_INVOKABLE void relaunch();

    // candidate picker
    [[nodiscard]] QString candidateSearch() const { return m_candidateSearch; }
    void setCandidateSearch(const QString &text);
    [[nodiscard]] bool showsCandidateResults() const { return m_showCandidateResults && m_candidateResults->count() > 0; }
    [[nodiscard]] PickerResultsModel *candidateResults() const { return m_candidateResults; }
    /// The candidates the search offers, at most five, in the workspace's order.
    [[nodiscard]] QList<Candidate *> filteredCandidates() const;
    Q_INVOKABLE void selectCandidateAt(int row);
    void selectCandidate(Candidate *candidate);
    Q_INVOKABLE void clearCandidate();
    [[nodiscard]] Candidate *selectedCandidate() const { return m_selectedCandidate; }
    [[nodiscard]] Candidate *existingCandidate() const { return m_existingCandidate; }
    [[nodiscard]] bool hasShownCandidate() const { return shownCandidate() != nullptr; }
    [[nodiscard]] bool canClearCandidate() const { return m_selectedCandidate && !m_existingCandidate; }
    [[nodiscard]] QString shownCandidateName() const;
    [[nodiscard]] QString shownCandidateInitial() const;
    [[nodiscard]] QString shownCandidateDetail() const;
    [[nodiscard]] int shownCandidateScore() const;

    // role picker
    [[nodiscard]] QString postingSearch() const { return m_roles->search(); }
    void setPostingSearch(const QString &text) { m_roles->setSearch(text); }
    [[nodiscard]] bool showsPostingResults() const { return m_roles->showsResults(); }
    [[nodiscard]] PickerResultsModel *postingResults() const { return m_roles->results(); }
    /// The active roles the search offers, at most five, newest first.
    [[nodiscard]] QList<JobPosting *> filteredJobPostings() const { return m_roles->filtered(); }
    Q_INVOKABLE void selectJobPostingAt(int row) { selectJobPosting(m_roles->roleAt(row)); }
    void selectJobPosting(JobPosting *posting);
    Q_INVOKABLE void clearJobPosting();
    /// The chosen role, else the shown candidate's.
    [[nodiscard]] JobPosting *effectiveJobPosting() const;
    [[nodiscard]] bool hasRole() const { return effectiveJobPosting() != nullptr; }
    [[nodiscard]] QString roleTitle() const;
    [[nodiscard]] QString roleDepartment() const;

    // résumé
    [[nodiscard]] bool isExtracting() const;
    [[nodiscard]] bool isDropTargeted() const;
    void setIsDropTargeted(bool targeted);
    [[nodiscard]] bool hasSummary() const;
    [[nodiscard]] std::optional<CVSummary> cvSummary() const;
    [[nodiscard]] std::optional<QString> extractedResumeText() const { return m_extractedResumeText; }
    [[nodiscard]] QString summaryLine() const;
    [[nodiscard]] QStringList summarySkills() const;
    [[nodiscard]] static QStringList fileNameFilters();
    [[nodiscard]] static QString dropHint();
    /// The folder the résumé chooser opens in: the user's home.
    [[nodiscard]] static QUrl chooserFolder();
    /// Reads and summarises the résumé at @p file (a local file URL).
    Q_INVOKABLE void processCV(const QUrl &file);
    /// A drop of @p urls: the first counts, and only when it is a local file.
    /// @return whether the drop was taken.
    Q_INVOKABLE bool handleCVDrop(const QList<QUrl> &urls);
    /// The file chooser failed: its description goes to the banner.
    Q_INVOKABLE void handleImportError(const QString &description);
    Q_INVOKABLE void clearCV();
    /// The sheet went away: the running analysis stops.
    Q_INVOKABLE void cancelExtraction();

    // profile links
    [[nodiscard]] QString profileURLInput() const { return m_links->input(); }
    void setProfileURLInput(const QString &text) { m_links->setInput(text); }
    [[nodiscard]] bool canAddProfileURL() const { return m_links->canAdd(); }
    [[nodiscard]] QString profileURLError() const { return m_links->error(); }
    [[nodiscard]] QStringList profileURLs() const { return m_links->links(); }
    [[nodiscard]] QVariantList profileLinks() const { return m_links->rows(); }
    Q_INVOKABLE void addProfileURL() { m_links->add(); }
    Q_INVOKABLE void removeProfileURL(const QString &link) { m_links->remove(link); }
    /// Opens @p link in the browser, only when it is an http or https address.
    /// @return whether it was handed to the browser.
    Q_INVOKABLE bool openProfileURL(const QString &link);

    // manual fields
    [[nodiscard]] bool showManualFields() const { return m_showManualFields; }
    void setShowManualFields(bool shown);
    [[nodiscard]] QString candidateName() const { return m_candidateName; }
    void setCandidateName(const QString &name);
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString &v);
    [[nodiscard]] QString phone() const { return m_phone; }
    void setPhone(const QString &v);
    [[nodiscard]] QString linkedIn() const { return m_linkedIn; }
    void setLinkedIn(const QString &v);
    [[nodiscard]] QString portfolio() const { return m_portfolio; }
    void setPortfolio(const QString &v);
    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString &v);

Q_SIGNALS:
    void audioModeChanged();
    void isStartingChanged();
    void canStartChanged();
    void startErrorChanged();
    void settingsHintChanged();
    void candidateSearchChanged();
    void candidateResultsChanged();
    void shownCandidateChanged();
    void postingSearchChanged();
    void postingResultsChanged();
    void roleChanged();
    void isExtractingChanged();
    void isDropTargetedChanged();
    void dropHintChanged();
    void summaryChanged();
    void profileURLInputChanged();
    void profileURLErrorChanged();
    void profileURLsChanged();
    void showManualFieldsChanged();
    void candidateNameChanged();
    void manualFieldsChanged();
    /// The interview runs: the sheet closes.
    void dismissRequested();
    /// A résumé analysis ended, either way (for tests and progress).
    void extractionFinished();

private:
    struct StartPlan;
    static QCoro::Task<void> runStart(QPointer<NewInterviewViewModel> self, StartPlan plan);
    [[nodiscard]] StartPlan planStart(User *user) const;
    void prefillFromExistingCandidate();
    void fillFromCandidate(const Candidate &candidate);
    [[nodiscard]] Candidate *shownCandidate() const;
    void refreshCandidateResults();
    void setIsStarting(bool starting);
    void setStartError(const QString &text);
    void setSettingsHint(const QString &hint);
    void setSelectedJobPosting(JobPosting *posting);
    void setSelectedCandidate(Candidate *candidate);
    void openSoundSettings();

    QPointer<AuthService> m_auth;
    QPointer<InterviewCoordinator> m_coordinator;
    QPointer<ModelContext> m_context;
    QPointer<Candidate> m_existingCandidate;
    Settings m_settings;

    AudioMode m_audioMode = AudioMode::System;
    bool m_isStarting = false;
    QString m_startError;
    QString m_settingsHint;
    QPointer<JobPosting> m_selectedJobPosting;
    QString m_candidateSearch;
    QPointer<Candidate> m_selectedCandidate;
    bool m_showCandidateResults = false;
    QString m_candidateName;
    std::optional<QString> m_extractedResumeText;
    ProfileLinkEntry *m_links;
    bool m_showManualFields = false;
    QString m_email;
    QString m_phone;
    QString m_linkedIn;
    QString m_portfolio;
    QString m_source;

    PickerResultsModel *m_candidateResults;
    RolePicker *m_roles;
    /// The résumé's read, analysis and card.
    ResumeIntake *m_resume;
};
