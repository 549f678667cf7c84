// SPDX-License-Identifier: MIT
#pragma once

#include "PickerResultsModel.h"
#include "ProfileLinkEntry.h"
#include "RolePicker.h"
#include "ai/CVSummary.h"
#include "ai/MatchScoringService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/MatchResult.h"
#include "model/PersistentIdentifier.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class AITranslationService;
class AuthService;
class Candidate;
class Clock;
class JobPosting;
class ModelContext;
class ResumeIntake;
class Sleeper;

/// What the add-candidate sheet needs beyond the app's services.
struct AddCandidateSettings
{
    /// Times the analysis's and the scoring's limits and their requests; the system sleeper when null.
    Sleeper *sleeper = nullptr;
    /// Paces the type-on fill; the kit's animation clock when null.
    Sleeper *fillSleeper = nullptr;
    /// Stamps a new candidate and a link; the system clock when null.
    const Clock *clock = nullptr;
};

/// @brief The add-candidate sheet: a résumé read, summarised, scored against the role and
/// typed into the form; a role to link; an existing candidate to link instead of a new one;
/// profile links; and the save.
///
/// The résumé is read off the main thread by the résumé reader with its limits; its summary
/// (25 s) and its score (20 s) each race a time limit, and the loser's request is aborted.
/// A score belongs to the résumé text and the role it was computed for: when either has
/// changed since, the score is dropped, so a candidate is never saved with another
/// résumé's or role's match. A new candidate needs a role, since a candidate with neither a
/// role nor an interview belongs to no workspace and would be seen on no screen again.
/// The role and candidate searches list only records of the workspace on screen.
class AddCandidateSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by whoever opens the sheet, with the app's services")

    // --- header ---
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY roleChanged)
    /// Opened for a role: the role cannot be changed and the role section is not shown.
    Q_PROPERTY(bool hasPreselectedRole READ hasPreselectedRole CONSTANT)
    // --- role link ---
    Q_PROPERTY(QString postingSearch READ postingSearch WRITE setPostingSearch NOTIFY postingSearchChanged)
    Q_PROPERTY(bool showsPostingResults READ showsPostingResults NOTIFY postingResultsChanged)
    Q_PROPERTY(PickerResultsModel *postingResults READ postingResults CONSTANT)
    Q_PROPERTY(bool hasSelectedRole READ hasSelectedRole NOTIFY roleChanged)
    Q_PROPERTY(QString roleTitle READ roleTitle NOTIFY roleChanged)
    Q_PROPERTY(QString roleDepartment READ roleDepartment NOTIFY roleChanged)
    // --- existing candidate ---
    Q_PROPERTY(QString existingSearch READ existingSearch WRITE setExistingSearch NOTIFY existingSearchChanged)
    Q_PROPERTY(bool showsExistingResults READ showsExistingResults NOTIFY existingResultsChanged)
    Q_PROPERTY(PickerResultsModel *existingResults READ existingResults CONSTANT)
    Q_PROPERTY(bool hasExisting READ hasExisting NOTIFY existingChanged)
    Q_PROPERTY(QString existingName READ existingName NOTIFY existingChanged)
    Q_PROPERTY(QString existingInitial READ existingInitial NOTIFY existingChanged)
    Q_PROPERTY(QString existingRole READ existingRole NOTIFY existingChanged)
    /// "from <role>" of the chosen candidate's own role; empty without one.
    Q_PROPERTY(QString existingFrom READ existingFrom NOTIFY existingChanged)
    // --- résumé ---
    Q_PROPERTY(bool isExtracting READ isExtracting NOTIFY isExtractingChanged)
    Q_PROPERTY(bool isScoring READ isScoring NOTIFY isScoringChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setIsDropTargeted NOTIFY isDropTargetedChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    /// Current role and experience joined by a middle dot; empty when both are.
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY summaryChanged)
    /// The first six skills of the summary.
    Q_PROPERTY(QStringList summarySkills READ summarySkills NOTIFY summaryChanged)
    Q_PROPERTY(QStringList fileNameFilters READ fileNameFilters CONSTANT)
    /// The drop zone's hint line, in the interface language.
    Q_PROPERTY(QString dropHint READ dropHint NOTIFY dropHintChanged)
    // --- match row ---
    Q_PROPERTY(bool hasMatch READ hasMatch NOTIFY matchChanged)
    Q_PROPERTY(int matchScore READ matchScore NOTIFY matchChanged)
    Q_PROPERTY(QString matchRecommendation READ matchRecommendation NOTIFY matchChanged)
    Q_PROPERTY(QString matchSummary READ matchSummary NOTIFY matchChanged)
    // --- error line ---
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // --- profile links ---
    Q_PROPERTY(QString profileURLInput READ profileURLInput WRITE setProfileURLInput NOTIFY profileURLInputChanged)
    Q_PROPERTY(bool canAddProfileURL READ canAddProfileURL NOTIFY profileURLInputChanged)
    /// Why the typed link was not taken; empty otherwise.
    Q_PROPERTY(QString profileURLError READ profileURLError NOTIFY profileURLErrorChanged)
    /// One map per link: "url", "label", "icon".
    Q_PROPERTY(QVariantList profileLinks READ profileLinks NOTIFY profileURLsChanged)
    // --- manual fields ---
    Q_PROPERTY(bool showManualFields READ showManualFields WRITE setShowManualFields NOTIFY showManualFieldsChanged)
    Q_PROPERTY(QString candidateName READ candidateName WRITE setCandidateName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QString linkedIn READ linkedIn WRITE setLinkedIn NOTIFY formChanged)
    Q_PROPERTY(QString portfolio READ portfolio WRITE setPortfolio NOTIFY formChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY formChanged)
    // --- footer ---
    Q_PROPERTY(bool canSave READ canSave NOTIFY saveStateChanged)
    /// Reading, analysing or scoring: the button shows a spinner and cannot be pressed.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY saveStateChanged)
    Q_PROPERTY(bool isLinking READ isLinking NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveIcon READ saveIcon NOTIFY saveStateChanged)
    /// Why the button waits for a role; empty when it does not.
    Q_PROPERTY(QString roleHint READ roleHint NOTIFY saveStateChanged)
    /// The workspace has no active role to pick: the hint offers to create one.
    Q_PROPERTY(bool offersNewRole READ offersNewRole NOTIFY saveStateChanged)

public:
    static constexpr std::chrono::milliseconds kScoringLimit{20000};
    static constexpr int kMaxResults = 5;

    using Settings = AddCandidateSettings;

    /// One step of the type-on fill.
    struct FillTiming
    {
        std::chrono::milliseconds startPause{400};
        std::chrono::milliseconds openPause{300};
        std::chrono::milliseconds fieldPause{200};
    };

    /// @param preselected the role the sheet is opened for (fixed), or null.
    AddCandidateSheet(ModelContext &context, AuthService &auth, const AITranslationService &translation,
                      JobPosting *preselected = nullptr, Settings settings = {}, QObject *parent = nullptr);
    ~AddCandidateSheet() override;

    // header and role
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool hasPreselectedRole() const { return m_preselected != nullptr; }
    /// The role the sheet was opened for, or null.
    [[nodiscard]] JobPosting *preselectedPosting() const { return m_preselected; }
    /// The selected role, else the one the sheet was opened for.
    [[nodiscard]] JobPosting *effectiveRole() const;
    [[nodiscard]] QString postingSearch() const { return m_roles->search(); }
    void setPostingSearch(const QString &text) { m_roles->setSearch(text); }
    [[nodiscard]] bool showsPostingResults() const { return m_roles->showsResults(); }
    [[nodiscard]] PickerResultsModel *postingResults() const { return m_roles->results(); }
    /// The active roles of the workspace matching the search, at most five, newest first.
    [[nodiscard]] QList<JobPosting *> filteredPostings() const { return m_roles->filtered(); }
    Q_INVOKABLE void selectPostingAt(int row) { selectPosting(m_roles->roleAt(row)); }
    void selectPosting(JobPosting *posting);
    Q_INVOKABLE void clearPosting();
    /// Escape in the role search: the list closes, the text stays.
    Q_INVOKABLE void closePostingResults() { m_roles->closeResults(); }
    [[nodiscard]] bool hasSelectedRole() const { return m_selected != nullptr; }
    [[nodiscard]] JobPosting *selectedPosting() const { return m_selected; }
    [[nodiscard]] QString roleTitle() const;
    [[nodiscard]] QString roleDepartment() const;

    // existing candidate
    [[nodiscard]] QString existingSearch() const { return m_existingSearch; }
    void setExistingSearch(const QString &text);
    [[nodiscard]] bool showsExistingResults() const { return m_showExistingResults && m_existingResults->count() > 0; }
    [[nodiscard]] PickerResultsModel *existingResults() const { return m_existingResults; }
    /// The workspace's candidates matching the search, not in the effective role, at most
    /// five, most recently updated first.
    [[nodiscard]] QList<Candidate *> existingMatches() const;
    Q_INVOKABLE void selectExistingAt(int row);
    void selectExisting(Candidate *candidate);
    Q_INVOKABLE void clearExisting();
    /// Escape in the candidate search: the list closes, the text stays.
    Q_INVOKABLE void closeExistingResults();
    [[nodiscard]] bool hasExisting() const { return m_existing != nullptr; }
    [[nodiscard]] Candidate *selectedExisting() const { return m_existing; }
    [[nodiscard]] QString existingName() const;
    [[nodiscard]] QString existingInitial() const;
    [[nodiscard]] QString existingRole() const;
    [[nodiscard]] QString existingFrom() const;

    // résumé
    [[nodiscard]] bool isExtracting() const;
    [[nodiscard]] bool isScoring() const { return m_isScoring; }
    [[nodiscard]] bool isDropTargeted() const;
    void setIsDropTargeted(bool targeted);
    [[nodiscard]] bool hasSummary() const;
    [[nodiscard]] std::optional<CVSummary> cvSummary() const;
    [[nodiscard]] std::optional<QString> extractedText() const { return m_extractedText; }
    [[nodiscard]] QString summaryLine() const;
    [[nodiscard]] QStringList summarySkills() const;
    [[nodiscard]] static QStringList fileNameFilters();
    [[nodiscard]] static QString dropHint();
    /// @brief Reads, summarises, fills in and scores the résumé at @p file (a local file URL).
    /// @p fromChooser marks a file picked in the chooser rather than dropped; Linux asks no
    /// permission for either.
    Q_INVOKABLE void processCV(const QUrl &file, bool fromChooser = false);
    /// A drop of @p urls: only the first counts, and only when it is a local file.
    /// @return whether the drop was taken.
    Q_INVOKABLE bool handleCVDrop(const QList<QUrl> &urls);
    /// The file chooser failed: its description goes to the error line.
    Q_INVOKABLE void handleImportError(const QString &description);
    /// The card's clear control: the analysis, its text and its match go; the fill stops.
    Q_INVOKABLE void clearAnalysis();

    // match
    [[nodiscard]] bool hasMatch() const { return m_match.has_value(); }
    [[nodiscard]] std::optional<MatchResult> matchResult() const;
    [[nodiscard]] int matchScore() const;
    [[nodiscard]] QString matchRecommendation() const;
    [[nodiscard]] QString matchSummary() const;

    [[nodiscard]] QString error() const { return m_error; }

    // profile links
    [[nodiscard]] QString profileURLInput() const { return m_links->input(); }
    void setProfileURLInput(const QString &text) { m_links->setInput(text); }
    [[nodiscard]] bool canAddProfileURL() const { return m_links->canAdd(); }
    [[nodiscard]] QString profileURLError() const { return m_links->error(); }
    [[nodiscard]] QStringList profileURLs() const { return m_links->links(); }
    [[nodiscard]] QVariantList profileLinks() const { return m_links->rows(); }
    Q_INVOKABLE void addProfileURL() { m_links->add(); }
    Q_INVOKABLE void removeProfileURL(const QString &link) { m_links->remove(link); }

    // manual fields
    [[nodiscard]] bool showManualFields() const { return m_showManualFields; }
    void setShowManualFields(bool shown);
    [[nodiscard]] QString candidateName() const { return m_candidateName; }
    void setCandidateName(const QString &v);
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
    [[nodiscard]] bool isFilling() const { return m_isFilling; }

    // footer
    /// A link needs a chosen candidate and a role; a new candidate a role and a name or a summary.
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool isBusy() const { return isExtracting() || m_isScoring; }
    [[nodiscard]] bool isLinking() const { return m_existing != nullptr; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] QString saveIcon() const;
    [[nodiscard]] QString roleHint() const;
    [[nodiscard]] bool offersNewRole() const;
    /// @brief Links the chosen candidate to the role, or stores a new one; then asks to be
    /// closed. Does nothing while the button is disabled.
    Q_INVOKABLE void saveCandidate();
    /// The sheet went away: the analysis, the fill and any scoring stop.
    Q_INVOKABLE void cancelWork();
    /// The hint's button: asks the workspace for the new-role sheet.
    Q_INVOKABLE void requestNewRole();

    /// @brief The routing of profile links onto a new candidate's fields: each link, in
    /// order, to LinkedIn (when it names LinkedIn), else portfolio (when it names GitHub),
    /// else résumé, else portfolio, while the field is free; the rest are dropped.
    struct LinkFields
    {
        std::optional<QString> linkedIn;
        std::optional<QString> portfolio;
        std::optional<QString> resume;
    };
    [[nodiscard]] static LinkFields routeLinks(LinkFields typed, const QStringList &links);

    /// Test hook: the fill's pauses.
    void setFillTiming(FillTiming timing) { m_fillTiming = timing; }

Q_SIGNALS:
    void roleChanged();
    void postingSearchChanged();
    void postingResultsChanged();
    void existingSearchChanged();
    void existingResultsChanged();
    void existingChanged();
    void isExtractingChanged();
    void isScoringChanged();
    void isDropTargetedChanged();
    void dropHintChanged();
    void summaryChanged();
    void matchChanged();
    void errorChanged();
    void profileURLInputChanged();
    void profileURLErrorChanged();
    void profileURLsChanged();
    void showManualFieldsChanged();
    void formChanged();
    void saveStateChanged();
    /// Saved or linked: the sheet closes.
    void dismissRequested();
    /// The user asked for a new role from the role hint.
    void newRoleRequested();
    /// A résumé run ended, either way (for tests and progress).
    void processingFinished();
    /// A scoring ended, either way.
    void scoringFinished();
    /// The type-on fill ended, cancelled or not.
    void fillFinished();

private:
    /// What one score was computed for.
    struct ScoreKey
    {
        QString text;
        PersistentIdentifier role;
        friend bool operator==(const ScoreKey &, const ScoreKey &) = default;
    };

    static QCoro::Task<void> runScoring(QPointer<AddCandidateSheet> self, MatchScoringService::Request request,
                                        ScoreKey key, quint64 scoring, Sleeper *sleeper,
                                        const AITranslationService *translation, CancelToken token);
    static QCoro::Task<void> runFill(QPointer<AddCandidateSheet> self, QString name, QString text, quint64 fill,
                                     Sleeper *sleeper, FillTiming timing, CancelToken token);
    [[nodiscard]] std::optional<ScoreKey> currentScoreKey() const;
    void startScoring();
    void scoreSelectedPostingIfNeeded();
    void dropStaleMatch();
    void startFieldFill(const QString &name, const QString &text);
    /// Stops the fill where it is: what it typed stays, the rest is never typed.
    void cancelFill();
    /// Ends the fill at once with every value it would have typed.
    void finishFill();
    void setIsScoring(bool on);
    void setError(const QString &text);
    void setExtractedText(const std::optional<QString> &text);
    void setMatch(const std::optional<MatchResult> &match, std::optional<ScoreKey> key);
    void setSelected(JobPosting *posting);
    void refreshExistingResults();
    [[nodiscard]] QString *fillField(int index);
    void linkExisting();
    /// Makes the candidate with the typed link fields @p typedLinks (already checked).
    void createCandidate(LinkFields typedLinks);

    QPointer<ModelContext> m_context;
    QPointer<AuthService> m_auth;
    const AITranslationService &m_translation;
    QPointer<JobPosting> m_preselected;
    Settings m_settings;
    FillTiming m_fillTiming;

    QPointer<JobPosting> m_selected;
    QString m_existingSearch;
    bool m_showExistingResults = false;
    QPointer<Candidate> m_existing;

    bool m_isScoring = false;
    std::optional<QString> m_extractedText;
    std::optional<MatchResult> m_match;
    std::optional<ScoreKey> m_matchKey;
    QString m_error;

    CancelToken m_scoringToken;
    quint64 m_scoring = 0;
    std::optional<ScoreKey> m_scoringKey;
    /// Where the current type-on fill stands: its inputs, the field it is at and, once it
    /// types there, the value and how much of it is in.
    struct FillProgress
    {
        QString name;
        QString text;
        int field = 0;
        std::optional<QString> typing;
        qsizetype typed = 0;
    };
    CancelToken m_fillToken;
    quint64 m_fillRun = 0;
    bool m_isFilling = false;
    std::optional<FillProgress> m_fillProgress;

    ProfileLinkEntry *m_links;
    bool m_showManualFields = false;
    QString m_candidateName;
    QString m_email;
    QString m_phone;
    QString m_linkedIn;
    QString m_portfolio;
    QString m_source;

    RolePicker *m_roles;
    PickerResultsModel *m_existingResults;
    /// The résumé's read, analysis and card; made once the settings are complete.
    ResumeIntake *m_resume = nullptr;
};
