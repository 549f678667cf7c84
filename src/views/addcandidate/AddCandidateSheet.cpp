// SPDX-License-Identifier: MIT
#include "AddCandidateSheet.h"

#include "AnimationClock.h"
#include "TaskFailure.h"
#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/FetchDescriptor.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/RawEnum.h"
#include "model/User.h"
#include "model/WorkspaceScope.h"
#include "resume/ContactDetails.h"
#include "Utilities/Blanks.h"
#include "Utilities/Clock.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "ProfileLinks.h"
#include "ResumeIntake.h"
#include "Utilities/Sleeper.h"
#include "Utilities/TimeLimit.h"

#include <QUuid>

#include <functional>

namespace {

// Lowers the text but not the query, so the caller must pass the query in lower case already, as
// existingMatches does. An absent text does not match.
bool contains(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

// Gives the initial shown in place of a picture: "  anna" gives "A", and a blank name gives an
// empty string.
QString firstLetter(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.left(1).toUpper();
}

// Turns a blank form field into an absent value, so that a new record stores nothing rather than
// an empty text.
std::optional<QString> nonEmpty(const QString &text)
{
    const QString t = Blanks::trimmed(text);
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Takes the request by value because the coroutine can outlive the caller's copy. The translation
// service is held by pointer and must live until the scoring ends.
QCoro::Task<MatchResult> scoreRequest(MatchScoringService::Request request, const AITranslationService *translation,
                                      Sleeper *sleeper, CancelToken token)
{
    // The service is a local of this coroutine, so it stays alive while score is suspended.
    // Returning score's task directly would destroy the service before the task had finished with
    // it.
    const MatchScoringService service(*translation, sleeper);
    MatchResult result = co_await service.score(std::move(request), std::move(token));
    co_return result;
}

/// A pause of the fill; a cancelled pause ends quietly and the next test stops the fill.
QCoro::Task<void> pause(Sleeper *sleeper, std::chrono::milliseconds duration, CancelToken token)
{
    // Whatever the sleeper throws ends here, so runFill has to test for cancellation itself after
    // a pause.
    try {
        co_await sleeper->sleep(duration, std::move(token));
    } catch (...) {
    }
}

/// The fields the fill types into, in order, with the pause after each typed character.
struct FillStep
{
    std::chrono::milliseconds step;
    std::function<std::optional<QString>(const QString &name, const QString &text)> value;
};

// The position in this array is the index that fillField takes: 0 name, 1 email, 2 phone, 3
// LinkedIn, 4 portfolio, which the GitHub link fills. Reorder one and the other must follow. A
// step returns nullopt when the résumé has no such value, and the field is then passed over.
const std::array<FillStep, 5> &fillSteps()
{
    static const std::array<FillStep, 5> steps{{
        {std::chrono::milliseconds(25),
         [](const QString &name, const QString &) { return name.isEmpty() ? std::nullopt : std::optional(name); }},
        {std::chrono::milliseconds(20), [](const QString &, const QString &text) { return ContactDetails::email(text); }},
        {std::chrono::milliseconds(20), [](const QString &, const QString &text) { return ContactDetails::phone(text); }},
        {std::chrono::milliseconds(15),
         [](const QString &, const QString &text) { return ContactDetails::linkedIn(text); }},
        {std::chrono::milliseconds(15), [](const QString &, const QString &text) { return ContactDetails::gitHub(text); }},
    }};
    return steps;
}

} // namespace

// Wires the parts together: the résumé intake drives fill and scoring through its signals, and the
// link entry and role picker have theirs passed on as the sheet's own.
AddCandidateSheet::AddCandidateSheet(ModelContext &context, AuthService &auth, const AITranslationService &translation,
                                     JobPosting *preselected, Settings settings, QObject *parent)
    : QObject(parent)
    , m_context(&context)
    , m_auth(&auth)
    , m_translation(translation)
    , m_preselected(preselected)
    , m_settings(settings)
    , m_links(new ProfileLinkEntry(this))
    , m_roles(new RolePicker(context, auth, this))
    , m_existingResults(new PickerResultsModel(
          [](const PersistentModel &record) {
              // The cast is unchecked and holds because refreshExistingResults puts nothing but
              // candidates into this model. A score of -1 in the row stands for no score, since 0
              // is a possible one.
              const auto &c = static_cast<const Candidate &>(record);
              const JobPosting *posting = c.jobPosting();
              PickerResultsModel::Row row{c.name(), c.extractedRole().value_or(QString()), firstLetter(c.name()),
                                          c.matchScore() ? int(*c.matchScore()) : -1};
              row.trailing = posting ? posting->title() : QString();
              return row;
          },
          this))
{
    // The defaults must be in place before ResumeIntake is built below, as it is handed the
    // sleeper at once. The fill has a sleeper of its own, so its typing pace can be driven apart
    // from the time limits.
    if (!m_settings.sleeper)
        m_settings.sleeper = &Sleeper::system();
    if (!m_settings.fillSleeper)
        m_settings.fillSleeper = &AnimationClock::shared().sleeper();
    if (!m_settings.clock)
        m_settings.clock = &Clock::system();

    m_resume = new ResumeIntake(&m_translation, m_settings.sleeper, this);
    connect(m_resume, &ResumeIntake::isExtractingChanged, this, &AddCandidateSheet::isExtractingChanged);
    connect(m_resume, &ResumeIntake::isDropTargetedChanged, this, &AddCandidateSheet::isDropTargetedChanged);
    connect(m_resume, &ResumeIntake::summaryChanged, this, &AddCandidateSheet::summaryChanged);
    connect(m_resume, &ResumeIntake::dropHintChanged, this, &AddCandidateSheet::dropHintChanged);
    // A new résumé run clears what the last one left under way, before any of its own results
    // arrive.
    connect(m_resume, &ResumeIntake::starting, this, [this] {
        cancelFill();
        // A scoring still running belongs to the earlier résumé.
        m_scoringToken.cancel();
        // Raising the number makes the old run fail its check in runScoring, so it cannot switch
        // off the busy flag or report an error for the new résumé.
        ++m_scoring;
        setIsScoring(false);
        setError(QString());
    });
    // The text of a run whose analysis failed is not kept.
    connect(m_resume, &ResumeIntake::failed, this, [this](const QString &text) {
        setError(text);
        setIsScoring(false);
    });
    // The text is stored first because startScoring builds its key from it. Storing it also drops
    // a match made for another text. Without a role no scoring starts here; picking one later does
    // it through setSelected.
    connect(m_resume, &ResumeIntake::analysed, this, [this](const QString &text, const CVSummary &summary) {
        setExtractedText(text);
        startFieldFill(summary.candidateName, text);
        if (effectiveRole())
            startScoring();
    });
    connect(m_resume, &ResumeIntake::finished, this, &AddCandidateSheet::processingFinished);

    connect(m_links, &ProfileLinkEntry::inputChanged, this, &AddCandidateSheet::profileURLInputChanged);
    connect(m_links, &ProfileLinkEntry::errorChanged, this, &AddCandidateSheet::profileURLErrorChanged);
    connect(m_links, &ProfileLinkEntry::linksChanged, this, &AddCandidateSheet::profileURLsChanged);
    connect(m_roles, &RolePicker::searchChanged, this, &AddCandidateSheet::postingSearchChanged);
    connect(m_roles, &RolePicker::resultsChanged, this, &AddCandidateSheet::postingResultsChanged);
    // The role list follows the store and the workspace by itself.
    connect(&context, &ModelContext::didChange, this, [this] {
        // A store change may have deleted or edited the role or the chosen candidate, so
        // everything derived from them is announced again.
        refreshExistingResults();
        Q_EMIT roleChanged();
        Q_EMIT existingChanged();
        Q_EMIT saveStateChanged();
    });
    auto rescope = [this] {
        refreshExistingResults();
        Q_EMIT saveStateChanged();
    };
    connect(&auth, &AuthService::activeOrganizationChanged, this, rescope);
    connect(&auth, &AuthService::currentUserChanged, this, rescope);
    // The save button's state depends on all of these, so a change in one is passed on as
    // saveStateChanged. A new input to canSave or roleHint needs its signal added here.
    for (auto signal : {&AddCandidateSheet::roleChanged, &AddCandidateSheet::existingChanged,
                        &AddCandidateSheet::isExtractingChanged, &AddCandidateSheet::isScoringChanged,
                        &AddCandidateSheet::summaryChanged, &AddCandidateSheet::formChanged})
        connect(this, signal, this, &AddCandidateSheet::saveStateChanged);
}

// Running coroutines hold the sheet by QPointer and may wake after it is gone; cancelling first
// tells them to stop, and the null pointer keeps them from touching it.
AddCandidateSheet::~AddCandidateSheet()
{
    cancelWork();
}

// --- role ---------------------------------------------------------------------------------

JobPosting *AddCandidateSheet::effectiveRole() const
{
    // A picked role goes before the preselected one. A pick that has since been deleted gives
    // null, with no fall back to the preselected role.
    JobPosting *role = m_selected ? m_selected.data() : m_preselected.data();
    return role && !role->isDeleted() ? role : nullptr;
}

QString AddCandidateSheet::subtitle() const
{
    if (const JobPosting *role = effectiveRole())
        return role->title();
    return localizeText(QStringLiteral("Drop a CV or search existing candidates"),
                        QStringLiteral("Перетащите резюме или найдите существующего кандидата"));
}

QString AddCandidateSheet::roleTitle() const
{
    // Covers the picked role alone; a preselected one is shown through subtitle instead.
    return m_selected ? m_selected->title() : QString();
}

QString AddCandidateSheet::roleDepartment() const
{
    return m_selected ? m_selected->department().value_or(QString()) : QString();
}

void AddCandidateSheet::selectPosting(JobPosting *posting)
{
    // A sheet opened for a given role keeps that role, so a pick is ignored then.
    if (!posting || m_preselected)
        return;
    setSelected(posting);
    m_roles->clearSearch();
}

void AddCandidateSheet::clearPosting()
{
    // setSelected returns early when nothing was picked, so the match is cleared separately to
    // cover that case as well.
    setSelected(nullptr);
    setMatch(std::nullopt, std::nullopt);
}

// The order matters: the stale match and any scoring for the old role must go first, because
// scoreSelectedPostingIfNeeded does nothing while a match or a running scoring is present.
void AddCandidateSheet::setSelected(JobPosting *posting)
{
    if (m_selected == posting)
        return;
    m_selected = posting;
    Q_EMIT roleChanged();
    refreshExistingResults();
    dropStaleMatch();
    scoreSelectedPostingIfNeeded();
}

// --- existing candidate ---------------------------------------------------------------------

void AddCandidateSheet::setExistingSearch(const QString &text)
{
    if (m_existingSearch == text)
        return;
    m_existingSearch = text;
    // Visibility follows the text, not the number of hits: a search of spaces closes the list,
    // while one without hits keeps it open.
    m_showExistingResults = !Blanks::trimmed(text).isEmpty();
    Q_EMIT existingSearchChanged();
    refreshExistingResults();
}

QList<Candidate *> AddCandidateSheet::existingMatches() const
{
    const QString q = Blanks::trimmed(m_existingSearch).toLower();
    if (q.isEmpty() || !m_context || !m_auth)
        return {};
    FetchDescriptor<Candidate> all;
    // With the newest change first, the limit below keeps the candidates touched most recently.
    all.sortByKey([](const Candidate &r) { return newestFirst(r.updatedAt()); });
    const Organization *organization = m_auth->activeOrganization();
    const User *user = m_auth->currentUser();
    const std::optional<PersistentIdentifier> orgID =
        organization ? std::optional(organization->persistentModelID()) : std::nullopt;
    const std::optional<PersistentIdentifier> userID = user ? std::optional(user->persistentModelID()) : std::nullopt;
    const JobPosting *role = effectiveRole();
    QList<Candidate *> found;
    for (Candidate *c : m_context->fetch(all)) {
        if (!c->isVisible(orgID, userID))
            continue;
        // Someone already in the chosen role is not offered, since linking would change nothing.
        // With no role chosen, nobody is left out on this ground.
        if (role && c->jobPosting() && c->jobPosting()->persistentModelID() == role->persistentModelID())
            continue;
        if (c->name().toLower().contains(q) || contains(c->extractedRole(), q) || contains(c->email(), q))
            found << c;
        // The limit is applied after the filters and not in the fetch, so hidden or unmatched
        // candidates do not use up places.
        if (found.size() == kMaxResults)
            break;
    }
    return found;
}

void AddCandidateSheet::refreshExistingResults()
{
    QList<PersistentModel *> records;
    for (Candidate *c : existingMatches())
        records << c;
    m_existingResults->setRecords(records);
    Q_EMIT existingResultsChanged();
}

void AddCandidateSheet::selectExistingAt(int row)
{
    // qobject_cast turns a null record or one of another type into null, which selectExisting
    // ignores.
    selectExisting(qobject_cast<Candidate *>(m_existingResults->recordAt(row)));
}

// Loads a stored candidate into the sheet in a fixed order: role first without scoring, then form
// fields, résumé text, links and summary, and scoring last, when all of it belongs to the same
// person.
void AddCandidateSheet::selectExisting(Candidate *c)
{
    if (!c)
        return;
    m_existing = c;
    // Search text and visibility change together before the signal goes out, so a listener does
    // not see one without the other.
    m_existingSearch.clear();
    m_showExistingResults = false;
    Q_EMIT existingSearchChanged();
    Q_EMIT existingChanged();

    // The candidate's own role is adopted when the sheet has none; the scoring it calls
    // for waits until the form holds this candidate's résumé.
    JobPosting *adopted = nullptr;
    if (!m_selected && !m_preselected && c->jobPosting())
        adopted = c->jobPosting();
    if (adopted) {
        // Assigned directly, because setSelected would at once score whatever résumé text the
        // sheet held before this candidate.
        m_selected = adopted;
        Q_EMIT roleChanged();
    }

    m_candidateName = c->name();
    // Absent values overwrite the form with empty text, so nothing from a previous candidate stays
    // in these fields.
    m_email = c->email().value_or(QString());
    m_phone = c->phone().value_or(QString());
    // Links stored before every link was checked come back only when they are web addresses.
    m_linkedIn = ProfileLinks::webAddresses({c->linkedInURL()}).value(0);
    m_portfolio = ProfileLinks::webAddresses({c->portfolioURL()}).value(0);
    m_source = c->source().value_or(QString());
    Q_EMIT formChanged();
    setExtractedText(c->resumeText());
    m_links->setLinks(ProfileLinks::webAddresses({c->linkedInURL(), c->portfolioURL(), c->resumeURL()}));
    // The summary is rebuilt from the stored fields, so choosing a candidate needs no new analysis
    // of the résumé.
    if (const std::optional<QString> stored = c->extractedSummary(); stored && !stored->isEmpty()) {
        CVSummary summary;
        summary.candidateName = c->name();
        summary.currentRole = c->extractedRole().value_or(QString());
        summary.yearsOfExperience = c->extractedExperience().value_or(QString());
        summary.keySkills = c->extractedSkills();
        summary.summary = *stored;
        m_resume->setSummary(summary);
    }
    refreshExistingResults();
    // setExtractedText returns early when the text is unchanged, so the stale check is made again
    // here for the new role. Scoring then starts unless a match, a scoring or an extraction is in
    // the way, or the candidate has no résumé text.
    if (adopted) {
        dropStaleMatch();
        scoreSelectedPostingIfNeeded();
    }
}

// Undoes the link to the stored candidate but leaves the form and the role as they are. A save
// after this creates a new candidate from those fields.
void AddCandidateSheet::clearExisting()
{
    if (!m_existing)
        return;
    m_existing = nullptr;
    Q_EMIT existingChanged();
    refreshExistingResults();
}

// Hides the list while keeping the search text; the next change of that text decides its
// visibility again.
void AddCandidateSheet::closeExistingResults()
{
    if (!m_showExistingResults)
        return;
    m_showExistingResults = false;
    Q_EMIT existingResultsChanged();
}

QString AddCandidateSheet::existingName() const
{
    return m_existing ? m_existing->name() : QString();
}

QString AddCandidateSheet::existingInitial() const
{
    return m_existing ? firstLetter(m_existing->name()) : QString();
}

QString AddCandidateSheet::existingRole() const
{
    return m_existing ? m_existing->extractedRole().value_or(QString()) : QString();
}

QString AddCandidateSheet::existingFrom() const
{
    // Empty both without a chosen candidate and when the chosen one has no posting, so the caption
    // disappears as a whole.
    const JobPosting *posting = m_existing ? m_existing->jobPosting() : nullptr;
    if (!posting)
        return {};
    return localizeText(QStringLiteral("from"), QStringLiteral("из")) + QLatin1Char(' ') + posting->title();
}

// --- résumé ---------------------------------------------------------------------------------

bool AddCandidateSheet::isExtracting() const
{
    return m_resume->isExtracting();
}

bool AddCandidateSheet::isDropTargeted() const
{
    return m_resume->isDropTargeted();
}

bool AddCandidateSheet::hasSummary() const
{
    return m_resume->hasSummary();
}

std::optional<CVSummary> AddCandidateSheet::cvSummary() const
{
    return m_resume->summary();
}

void AddCandidateSheet::setIsDropTargeted(bool targeted)
{
    m_resume->setIsDropTargeted(targeted);
}

QString AddCandidateSheet::summaryLine() const
{
    return m_resume->summaryLine();
}

QStringList AddCandidateSheet::summarySkills() const
{
    return m_resume->summarySkills();
}

QStringList AddCandidateSheet::fileNameFilters()
{
    return ResumeIntake::fileNameFilters();
}

QString AddCandidateSheet::dropHint()
{
    return ResumeIntake::dropHint();
}

bool AddCandidateSheet::handleCVDrop(const QList<QUrl> &urls)
{
    return m_resume->handleDrop(urls);
}

void AddCandidateSheet::handleImportError(const QString &description)
{
    setError(description);
}

void AddCandidateSheet::processCV(const QUrl &file, bool fromChooser)
{
    // Linux grants no per-file access: where the file came from changes nothing here.
    Q_UNUSED(fromChooser);
    m_resume->process(file);
}

// The fill is stopped first so that it does not go on typing from the résumé being removed;
// characters already typed stay in the form. Clearing the text also cancels a running scoring,
// because its key no longer matches.
void AddCandidateSheet::clearAnalysis()
{
    cancelFill();
    m_resume->setSummary(std::nullopt);
    setExtractedText(std::nullopt);
    setMatch(std::nullopt, std::nullopt);
}

// The text is changed through here so that a match or a scoring made for the old text is dropped
// in the same step.
void AddCandidateSheet::setExtractedText(const std::optional<QString> &text)
{
    if (m_extractedText == text)
        return;
    m_extractedText = text;
    dropStaleMatch();
}

// --- scoring --------------------------------------------------------------------------------

std::optional<AddCandidateSheet::ScoreKey> AddCandidateSheet::currentScoreKey() const
{
    // Names what a score is about: the whole résumé text and the identity of the role. Without
    // either there is nothing to score, and the null key differs from any stored one.
    const JobPosting *role = effectiveRole();
    if (!role || !m_extractedText)
        return std::nullopt;
    return ScoreKey{*m_extractedText, role->persistentModelID()};
}

// Starts a scoring run for the current text and role, replacing one that is still running. It does
// not look for an existing match; scoreSelectedPostingIfNeeded does that for its callers.
void AddCandidateSheet::startScoring()
{
    const std::optional<ScoreKey> key = currentScoreKey();
    const JobPosting *role = effectiveRole();
    if (!key || !role)
        return;
    // A snapshot of the role, taken here on the main thread: the record never leaves it.
    MatchScoringService::Request request;
    request.resumeText = key->text;
    request.mustHaveSkills = role->mustHaveSkills();
    request.niceToHaveSkills = role->niceToHaveSkills();
    request.roleDescription = role->roleDescription();
    request.calibration = role->calibration();
    // The old run is cancelled before the member gets a fresh token, as the old token is out of
    // reach afterwards. The number and the key then mark the new run as the current one.
    m_scoringToken.cancel();
    m_scoringToken = CancelToken();
    const quint64 scoring = ++m_scoring;
    m_scoringKey = key;
    setIsScoring(true);
    // The returned task is not kept: the coroutine reports back through the QPointer. Token,
    // number and key go in as copies, to be compared with the sheet's state when the answer
    // arrives.
    runScoring(QPointer<AddCandidateSheet>(this), std::move(request), *key, scoring, m_settings.sleeper,
               &m_translation, m_scoringToken);
}

// Works from its arguments alone until the wait is over and touches the sheet only once it is
// known to be alive and still on this run.
QCoro::Task<void> AddCandidateSheet::runScoring(QPointer<AddCandidateSheet> self, MatchScoringService::Request request,
                                                ScoreKey key, quint64 scoring, Sleeper *sleeper,
                                                const AITranslationService *translation, CancelToken token)
{
    const QString label = localizeText(QStringLiteral("Match scoring"), QStringLiteral("Оценка совпадения"));
    std::optional<MatchResult> result;
    QString failure;
    try {
        // The work gets the token that withTimeout passes in. The sheet's own token is read after
        // the wait, where a cancelled run has its result thrown away.
        std::function<QCoro::Task<MatchResult>(CancelToken)> operation = [request, translation,
                                                                          sleeper](CancelToken t) {
            return scoreRequest(request, translation, sleeper, std::move(t));
        };
        result = co_await TimeLimit::withTimeout<MatchResult>(kScoringLimit, label, sleeper, std::move(operation));
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    // The null test comes first because the last one reads through self. An outdated run leaves
    // without touching the flags, as they may already belong to a newer run.
    if (!self || token.isCancelled() || self->m_scoring != scoring)
        co_return;
    // The résumé or the role may have changed while this ran: then the result is nobody's.
    const bool stillCurrent = self->currentScoreKey() == std::optional<ScoreKey>(key);
    // A failure is dropped like a result when the key has changed, so no error appears for a
    // résumé or role that was replaced.
    if (stillCurrent) {
        if (result)
            self->setMatch(result, key);
        else
            self->setError(failure);
    }
    // Runs for success, failure and an outdated key alike; otherwise the sheet would stay busy and
    // could not be saved.
    self->m_scoringKey.reset();
    self->setIsScoring(false);
    Q_EMIT self->scoringFinished();
}

// Fills a gap and nothing more: it leaves an existing match and a running scoring alone, so
// callers drop the stale ones first.
void AddCandidateSheet::scoreSelectedPostingIfNeeded()
{
    // A run still analysing scores its own text against the role it finds then.
    if (!effectiveRole() || !m_extractedText || m_match || m_isScoring || m_resume->isExtracting())
        return;
    startScoring();
}

// Compares the finished match and the running scoring with what the sheet holds now. If text T was
// scored for role A and role B is picked, the key becomes (T, B), so the match goes and a run for
// (T, A) is cancelled. Clearing the role or the text has the same effect.
void AddCandidateSheet::dropStaleMatch()
{
    const std::optional<ScoreKey> key = currentScoreKey();
    if (m_matchKey && m_matchKey != key)
        setMatch(std::nullopt, std::nullopt);
    if (m_isScoring && m_scoringKey && m_scoringKey != key) {
        m_scoringToken.cancel();
        // The number is raised along with the cancellation, so a run that finishes late does not
        // reset the state of the next one.
        ++m_scoring;
        m_scoringKey.reset();
        setIsScoring(false);
    }
}

void AddCandidateSheet::setMatch(const std::optional<MatchResult> &match, std::optional<ScoreKey> key)
{
    // Going from no match to no match is silent. A new match is announced even when it equals the
    // old one.
    if (!m_match && !match)
        return;
    m_match = match;
    // The key is kept only together with a match, so createCandidate can rely on it to say what
    // the score belongs to.
    m_matchKey = match ? key : std::nullopt;
    Q_EMIT matchChanged();
}

std::optional<MatchResult> AddCandidateSheet::matchResult() const
{
    return m_match;
}

int AddCandidateSheet::matchScore() const
{
    // Gives 0 without a match, which a real score can also be; matchResult tells the two apart.
    return m_match ? m_match->overallScore : 0;
}

QString AddCandidateSheet::matchRecommendation() const
{
    return m_match ? displayName(m_match->recommendation) : QString();
}

QString AddCandidateSheet::matchSummary() const
{
    return m_match ? m_match->summary : QString();
}

// --- fill -----------------------------------------------------------------------------------

void AddCandidateSheet::startFieldFill(const QString &name, const QString &text)
{
    // Replaces a fill that is still typing. The progress is recorded before the first pause, so
    // that a save made before any character has appeared can still put in all values.
    cancelFill();
    m_fillToken = CancelToken();
    m_isFilling = true;
    m_fillProgress = FillProgress{name, text};
    // The raised run number keeps the replaced fill, when it wakes, from clearing m_isFilling or
    // announcing the end of this one.
    runFill(QPointer<AddCandidateSheet>(this), name, text, ++m_fillRun, m_settings.fillSleeper, m_fillTiming,
            m_fillToken);
}

// Clears the progress at once but leaves m_isFilling set: the coroutine resets it in its finish
// step when it next wakes. Without progress, finishFill has nothing to do.
void AddCandidateSheet::cancelFill()
{
    m_fillToken.cancel();
    m_fillProgress.reset();
}

void AddCandidateSheet::finishFill()
{
    if (!m_fillProgress)
        return;
    // Copied because cancelFill resets the original. Cancelling first keeps the coroutine from
    // adding the same characters a second time.
    const FillProgress progress = *m_fillProgress;
    cancelFill();
    // What the typing would still have put in goes in at once, by the typing's own rules.
    const auto &steps = fillSteps();
    // Fields before progress.field are done. After a completed fill that index equals the number
    // of steps, so the loop does not run.
    for (int i = progress.field; i < int(steps.size()); ++i) {
        QString *field = fillField(i);
        // The field being typed gets the rest of its value: with "Anna" and typed at 2, "na" is
        // appended. Later fields get their value whole, but only if still empty, so what the user
        // entered there stays.
        if (i == progress.field && progress.typing) {
            field->append(progress.typing->mid(progress.typed));
        } else if (field->isEmpty()) {
            if (const std::optional<QString> value = steps[i].value(progress.name, progress.text))
                *field = *value;
        }
    }
    Q_EMIT formChanged();
}

// The indexes follow the order of fillSteps. The result points into the sheet, so it is fetched
// again after a pause instead of being kept.
QString *AddCandidateSheet::fillField(int index)
{
    switch (index) {
    case 0:
        return &m_candidateName;
    case 1:
        return &m_email;
    case 2:
        return &m_phone;
    case 3:
        return &m_linkedIn;
    default:
        return &m_portfolio;
    }
}

// Types the résumé's values into the form one visible character at a time. Each pause may end with
// the sheet gone, the fill cancelled or a newer fill running, so it tests for that before touching
// the form again.
QCoro::Task<void> AddCandidateSheet::runFill(QPointer<AddCandidateSheet> self, QString name, QString text,
                                             quint64 fill, Sleeper *sleeper, FillTiming timing, CancelToken token)
{
    auto alive = [&] { return self && !token.isCancelled(); };
    // Where this fill stands, while it is the sheet's current one.
    auto progress = [&]() -> FillProgress * {
        // Gives null once the fill was cancelled, finished early by a save or replaced. The
        // pointer is asked for anew at each use, because a reset during a pause would leave an old
        // one dangling.
        return self && self->m_fillRun == fill && self->m_fillProgress ? &*self->m_fillProgress : nullptr;
    };
    auto finish = [&] {
        // A fill that was replaced stays silent, as the flag and the signal now belong to its
        // successor. One that was merely cancelled still reports its end.
        if (self && self->m_fillRun == fill) {
            self->m_isFilling = false;
            Q_EMIT self->fillFinished();
        }
    };
    co_await pause(sleeper, timing.startPause, token);
    if (!alive()) {
        finish();
        co_return;
    }
    // The fields are opened before the typing starts, and the pause after it gives them time to
    // appear.
    self->setShowManualFields(true);
    co_await pause(sleeper, timing.openPause, token);
    const auto &steps = fillSteps();
    for (int i = 0; i < int(steps.size()); ++i) {
        if (!alive()) {
            finish();
            co_return;
        }
        // Starting the record over for field i also drops the typing state of the field before it,
        // which finishFill would otherwise append to the wrong field.
        if (FillProgress *at = progress())
            *at = FillProgress{name, text, i};
        // A field that already has text is skipped, so neither the user's input nor a loaded value
        // is overwritten.
        const std::optional<QString> value = self->fillField(i)->isEmpty() ? steps[i].value(name, text) : std::nullopt;
        if (value) {
            if (FillProgress *at = progress())
                at->typing = value;
            // Steps by grapheme cluster so that a letter and its combining mark appear together:
            // "Zoë" written with a separate diaeresis has four code units with ends at 1, 2 and 4,
            // and is typed in three steps.
            const QList<qsizetype> ends = Graphemes::clusterEnds(*value);
            qsizetype start = 0;
            for (qsizetype end : ends) {
                // Tested after the pause and before the append, so a fill cancelled while waiting
                // adds no further character.
                if (!alive()) {
                    finish();
                    co_return;
                }
                self->fillField(i)->append(value->mid(start, end - start));
                start = end;
                // The count moves right after the append and before the signal: a save made in
                // answer to formChanged would otherwise have finishFill add this character twice.
                if (FillProgress *at = progress())
                    at->typed = end;
                Q_EMIT self->formChanged();
                co_await pause(sleeper, steps[i].step, token);
            }
        }
        // The last field needs no pause after it, so the fill ends without a delay.
        if (i + 1 < int(steps.size()))
            co_await pause(sleeper, timing.fieldPause, token);
    }
    if (FillProgress *at = progress())
        at->field = int(steps.size()); // nothing left to type
    finish();
}

// --- profile links --------------------------------------------------------------------------

// --- manual fields --------------------------------------------------------------------------

void AddCandidateSheet::setShowManualFields(bool shown)
{
    if (m_showManualFields == shown)
        return;
    m_showManualFields = shown;
    Q_EMIT showManualFieldsChanged();
}

// Each setter ignores an unchanged value, which keeps a two-way binding from looping, and
// otherwise announces the form as a whole. Values are stored as typed; trimming waits until the
// save.
#define VELQ_FORM_SETTER(setter, member)                                                                   \
    void AddCandidateSheet::setter(const QString &v)                                                       \
    {                                                                                                      \
        if (member == v)                                                                                   \
            return;                                                                                        \
        member = v;                                                                                        \
        Q_EMIT formChanged();                                                                              \
    }
VELQ_FORM_SETTER(setCandidateName, m_candidateName)
VELQ_FORM_SETTER(setEmail, m_email)
VELQ_FORM_SETTER(setPhone, m_phone)
VELQ_FORM_SETTER(setLinkedIn, m_linkedIn)
VELQ_FORM_SETTER(setPortfolio, m_portfolio)
VELQ_FORM_SETTER(setSource, m_source)
#undef VELQ_FORM_SETTER

// --- state ----------------------------------------------------------------------------------

void AddCandidateSheet::setIsScoring(bool on)
{
    if (m_isScoring == on)
        return;
    m_isScoring = on;
    Q_EMIT isScoringChanged();
}

void AddCandidateSheet::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

// --- save -----------------------------------------------------------------------------------

bool AddCandidateSheet::canSave() const
{
    // A role is needed in either case. With one, a chosen candidate is enough, and a new one needs
    // a name or an analysed résumé, from which createCandidate can take the name.
    if (!effectiveRole())
        return false;
    if (m_existing)
        return true;
    return !Blanks::trimmed(m_candidateName).isEmpty() || m_resume->hasSummary();
}

QString AddCandidateSheet::saveLabel() const
{
    return m_existing ? localizeText(QStringLiteral("Link to Role"), QStringLiteral("Привязать к роли"))
                      : localizeText(QStringLiteral("Add Candidate"), QStringLiteral("Добавить кандидата"));
}

QString AddCandidateSheet::saveIcon() const
{
    return m_existing ? QStringLiteral("link.badge.plus") : QStringLiteral("person.badge.plus");
}

QString AddCandidateSheet::roleHint() const
{
    if (effectiveRole())
        return {};
    // The same conditions as canSave without the role, so the hint appears just when the role is
    // the one thing lacking.
    const bool wouldSave = m_existing || !Blanks::trimmed(m_candidateName).isEmpty() || m_resume->hasSummary();
    if (!wouldSave)
        return {};
    return localizeText(QStringLiteral("Pick a role for this candidate"), QStringLiteral("Выберите роль для кандидата"));
}

bool AddCandidateSheet::offersNewRole() const
{
    // A new role is offered when the hint is showing and the workspace has no active posting to
    // pick; inactive postings do not count.
    if (roleHint().isEmpty() || !m_context || !m_auth)
        return false;
    FetchDescriptor<JobPosting> active;
    active.predicate = [](const JobPosting &p) { return p.isActive(); };
    const WorkspaceScope scope = WorkspaceScope::of(m_auth->activeOrganization(), m_auth->currentUser());
    return scope.filter(m_context->fetch(active)).isEmpty();
}

void AddCandidateSheet::requestNewRole()
{
    Q_EMIT newRoleRequested();
}

void AddCandidateSheet::saveCandidate()
{
    // Checked here as well as for the button, because the state may have changed between the last
    // signal and the click.
    if (!canSave() || isBusy() || !m_context)
        return;
    // A save during the type-on fill takes the whole of every value, not what has shown so far.
    finishFill();
    if (m_existing) {
        // May change nothing, as when the candidate is already in this role; the sheet closes all
        // the same.
        linkExisting();
    } else {
        // A typed link is kept only as a web address; the sheet stays open to correct it.
        if (const QString refusal = ProfileLinks::fieldsRefusal(m_linkedIn, m_portfolio); !refusal.isEmpty()) {
            // Returns before cancelWork and the dismissal, so nothing is created and the form
            // stays as it was.
            setError(refusal);
            return;
        }
        // The third place, the résumé link, is left open for routeLinks to fill from the link
        // entry.
        createCandidate({ProfileLinks::field(m_linkedIn).link, ProfileLinks::field(m_portfolio).link, std::nullopt});
    }
    // Work still running is stopped before the sheet is told to close, so no late result arrives
    // in a closing sheet.
    cancelWork();
    Q_EMIT dismissRequested();
}

void AddCandidateSheet::linkExisting()
{
    JobPosting *role = effectiveRole();
    Candidate *c = m_existing;
    if (!role || !c || c->isDeleted())
        return;
    // Already in this role (its own, adopted): its status and assessment stay as they are.
    if (c->jobPosting() && c->jobPosting()->persistentModelID() == role->persistentModelID())
        return;
    // Moving to another role starts the candidate over: the status returns to New, and the score
    // and its details go because they measured a fit with the earlier role.
    c->setJobPosting(role);
    c->setStatus(PipelineStatus::New);
    c->setUpdatedAt(m_settings.clock->now());
    c->setMatchScore(std::nullopt);
    c->setMatchDetails(std::nullopt);
}

// Shares out the entered links without replacing what was typed. With nothing typed, a LinkedIn
// link, a GitHub link, page A and page B give LinkedIn, portfolio and résumé in that order, and
// page B is dropped as no place is left. A second LinkedIn link is treated like any other page.
AddCandidateSheet::LinkFields AddCandidateSheet::routeLinks(LinkFields f, const QStringList &links)
{
    for (const QString &link : links) {
        const QString lower = link.toLower();
        if (lower.contains(QStringLiteral("linkedin")) && !f.linkedIn)
            f.linkedIn = link;
        else if (lower.contains(QStringLiteral("github")) && !f.portfolio)
            f.portfolio = link;
        else if (!f.resume)
            f.resume = link;
        else if (!f.portfolio)
            f.portfolio = link;
    }
    return f;
}

// Builds a new record from the form, the links and the analysis. It relies on saveCandidate having
// finished the fill and checked the typed links beforehand.
void AddCandidateSheet::createCandidate(LinkFields typedLinks)
{
    const QString typed = Blanks::trimmed(m_candidateName);
    const std::optional<CVSummary> &summary = m_resume->summary();
    Candidate::Fields fields;
    // The same upper-case form that ensureSyncID gives, set at once so that the export need not
    // add one later.
    fields.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The typed name goes first, then the one found in the résumé. displayNameOrUnknown covers the
    // case where neither gives a name.
    fields.name = !typed.isEmpty() ? typed
                                   : displayNameOrUnknown(summary ? std::optional(summary->candidateName)
                                                                  : std::nullopt);
    fields.email = nonEmpty(m_email);
    fields.phone = nonEmpty(m_phone);
    fields.status = PipelineStatus::New;
    fields.addedAt = m_settings.clock->now();
    auto *c = new Candidate(fields);
    // Set before the insert, so the record already belongs to its role when it enters the context.
    c->setJobPosting(effectiveRole());
    c->setSource(nonEmpty(m_source));
    c->setResumeText(m_extractedText);
    const LinkFields links = routeLinks(typedLinks, m_links->links());
    c->setLinkedInURL(links.linkedIn);
    c->setPortfolioURL(links.portfolio);
    c->setResumeURL(links.resume);
    // Without an analysis these fields stay unset, so the record does not claim an empty role or
    // experience.
    if (summary) {
        c->setExtractedRole(summary->currentRole);
        c->setExtractedExperience(summary->yearsOfExperience);
        c->setExtractedSummary(summary->summary);
        c->setExtractedSkills(summary->keySkills);
    }
    // Only a score of this résumé against this role is kept (setMatch and dropStaleMatch see to it).
    if (m_match && m_matchKey && m_matchKey == currentScoreKey()) {
        // Score and details are written together, so a stored score has the explanation that goes
        // with it.
        c->setMatchScore(m_match->overallScore);
        c->setMatchDetails(*m_match);
    }
    m_context->insert(c);
}

// Called on save and again by the destructor, so it has to bear repetition. It leaves the scoring
// flag and number alone, as the sheet is closing and a late run stops at its cancelled token.
void AddCandidateSheet::cancelWork()
{
    m_resume->cancel();
    cancelFill();
    m_scoringToken.cancel();
}
