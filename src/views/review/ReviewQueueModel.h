// SPDX-License-Identifier: MIT
#pragma once

#include "ai/CandidateMatchScoring.h"
#include "model/PersistentIdentifier.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class Candidate;
class JobPosting;
class MatchScoringService;
class ModelContext;
class ScopedRecordLists;
struct ChangeSet;

/// @brief The review queue: the workspace's candidates still new, newest first, one card
/// each, with the recruiter's actions on them.
///
/// Screen moves a candidate to screening, Skip rejects it (and refreshes its role's
/// calibration), Reassign moves it to another active role of the workspace and scores it
/// again against that role. Each writes the candidate and a timeline event in one save that
/// never holds the window; a save that fails undoes its change and says so in `bannerText`.
/// An action acts only on a candidate that is still new and has no action of its own under
/// way, so a second click on a leaving card changes nothing. Reply, Hand Off, Interview and
/// Import only ask for their sheets.
///
/// Only the workspace's records are read (its scoped lists): another user's or
/// organization's candidates and roles never show, nor are offered to reassign to.
class ReviewQueueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The review screen makes its queue")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    /// The text of the last failed save; empty while there is none to show.
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerTextChanged FINAL)
    /// The candidate whose e-mail reply, hand-off or new interview is asked for; empty when none.
    Q_PROPERTY(QString replyCandidateId READ replyCandidateId NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString handOffCandidateId READ handOffCandidateId NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(QString interviewCandidateId READ interviewCandidateId NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showInboxImport READ showInboxImport NOTIFY sheetsChanged FINAL)

public:
    enum Role {
        CandidateIdRole = Qt::UserRole + 1,
        NameRole,
        HasRoleRole,
        RoleTextRole,
        ExperienceRole,
        SummaryRole,
        HasScoreRole,
        ScoreRole,
        PostingTitleRole,
        BadgesRole,
        BestFitTextRole,
        BestFitPartsRole,
        CanReplyRole,
        CanHandOffRole,
        ReassignChoicesRole,
    };
    Q_ENUM(Role)

    /// The best other active role for a candidate and how many skills they share.
    struct BestFit
    {
        JobPosting *posting = nullptr;
        int overlap = 0;
    };

    /// One card as shown.
    struct Card
    {
        PersistentIdentifier id;
        QString name;
        bool hasRole = false;
        QString roleText;
        QString experience;
        QString summary;
        std::optional<qint64> score;
        QString postingTitle;
        QVariantList badges;
        QString bestFitText;
        QStringList bestFitParts;
        bool canReply = false;
        bool canHandOff = false;
        QVariantList reassignChoices;

        friend bool operator==(const Card &, const Card &) = default;
    };

    /// At most this many skill badges on a card.
    static constexpr int kMaxBadges = 8;

    /// @param scoring scores a reassigned candidate against its new role (kept while a scoring
    /// runs, even after the queue goes); none leaves it unscored.
    ReviewQueueModel(ScopedRecordLists &lists, ModelContext &context, std::shared_ptr<const MatchScoringService> scoring,
                     QObject *parent = nullptr);
    ~ReviewQueueModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_cards.size()); }
    [[nodiscard]] QString bannerText() const { return m_bannerText; }
    [[nodiscard]] QString replyCandidateId() const { return m_replyCandidateId; }
    [[nodiscard]] QString handOffCandidateId() const { return m_handOffCandidateId; }
    [[nodiscard]] QString interviewCandidateId() const { return m_interviewCandidateId; }
    [[nodiscard]] bool showInboxImport() const { return m_showInboxImport; }
    [[nodiscard]] const QList<Card> &cards() const { return m_cards; }

    /// The workspace's active roles, newest first.
    [[nodiscard]] QList<JobPosting *> activePostings() const;
    /// The workspace's candidates still new, newest first.
    [[nodiscard]] QList<Candidate *> queueCandidates() const;
    /// @brief The active role other than the candidate's own sharing the most skills with it
    /// (letter case set aside); among equals the first, that is the newest. None without
    /// skills or without a role sharing one.
    [[nodiscard]] static std::optional<BestFit> bestFit(const Candidate &candidate, const QList<JobPosting *> &activePostings);

    /// One active role's skills, lower-cased, made once per page.
    struct RoleSkills
    {
        JobPosting *posting = nullptr;
        PersistentIdentifier id;
        QSet<QString> skills;
    };
    /// The active roles' skills, and for each skill the roles (by their place) asking for it.
    struct RoleIndex
    {
        QList<RoleSkills> roles;
        QHash<QString, QList<int>> rolesBySkill;
    };
    [[nodiscard]] static RoleIndex roleIndexOf(const QList<JobPosting *> &activePostings);
    /// bestFit() over roles whose skills are already made.
    [[nodiscard]] static std::optional<BestFit> bestFitAmong(const Candidate &candidate, const RoleIndex &index);

    /// Moves the candidate to screening. @return whether the change was started.
    Q_INVOKABLE bool screen(const QString &candidateId);
    /// Rejects the candidate. @return whether the change was started.
    Q_INVOKABLE bool skip(const QString &candidateId);
    /// Moves the candidate to the active role @p postingId. @return whether the change was started.
    Q_INVOKABLE bool reassign(const QString &candidateId, const QString &postingId);
    /// Who opens the new-interview sheet for a candidate; without one, interview() only
    /// records the candidate (`interviewCandidateId`).
    void setInterviewHandler(std::function<void(const QString &candidateId)> handler) { m_interviewHandler = std::move(handler); }

    Q_INVOKABLE void reply(const QString &candidateId);
    Q_INVOKABLE void handOff(const QString &candidateId);
    Q_INVOKABLE void interview(const QString &candidateId);
    Q_INVOKABLE void importEmail();
    /// A sheet asked for above was closed.
    Q_INVOKABLE void closeSheets();
    Q_INVOKABLE void dismissBanner();

    /// Whether an action of the candidate's is being saved.
    [[nodiscard]] bool isBusy(const PersistentIdentifier &id) const { return m_busy.contains(id); }

Q_SIGNALS:
    void countChanged();
    void bannerTextChanged();
    void sheetsChanged();
    /// An action's save ended (stored or not); for tests and the screen's focus.
    void actionFinished(const QString &candidateId, bool stored);

private:
    enum class Action { Screen, Skip, Reassign };
    using Change = std::function<std::function<void()>()>;

    /// What every card of a page shares: the active roles' skills and their reassign entries
    /// ({id, title}), in the same order.
    struct PageRoles
    {
        RoleIndex index;
        QVariantList choices;
    };

    void refresh();
    void scheduleRefresh();
    void storeChanged(const ChangeSet &changes);
    /// Every card is made again at the next refresh (another workspace, another language).
    void forgetCards();
    /// A card's own part: what it shows of its candidate, and the best fit among @p roles.
    [[nodiscard]] Card cardOf(const Candidate &candidate, const PageRoles &roles) const;
    /// Puts in @p card what it shows of its role, made once per role of the page in @p ofRole.
    void addRoleOf(Card &card, const JobPosting *posting, const PageRoles &roles, QHash<const JobPosting *, Card> &ofRole) const;
    [[nodiscard]] Candidate *queuedCandidate(const QString &id) const;
    bool startStatusChange(const QString &candidateId, bool reject);
    void run(Candidate *candidate, Change change, bool thenRescore);
    static QCoro::Task<void> save(QPointer<ReviewQueueModel> self, QPointer<ModelContext> context,
                                  PersistentIdentifier id, Change change, bool thenRescore);
    static QCoro::Task<void> rescore(QPointer<ReviewQueueModel> self, PersistentIdentifier id);
    void setBanner(const QString &text);

    ScopedRecordLists &m_lists;
    QPointer<ModelContext> m_context;
    std::shared_ptr<const MatchScoringService> m_scoringService;
    std::shared_ptr<CandidateMatchScoring> m_scoring;
    QList<Card> m_cards;
    /// The own parts of the cards made, by candidate; the candidates changed since.
    QHash<qint64, Card> m_cardsOf;
    QSet<qint64> m_staleCards;
    /// The active roles the kept cards were made with.
    QList<std::pair<PersistentIdentifier, QSet<QString>>> m_rolesShape;
    QVariantList m_rolesChoices;
    QSet<PersistentIdentifier> m_busy;
    QString m_bannerText;
    QString m_replyCandidateId;
    QString m_handOffCandidateId;
    QString m_interviewCandidateId;
    bool m_showInboxImport = false;
    bool m_refreshQueued = false;
    std::function<void(const QString &)> m_interviewHandler;
};
