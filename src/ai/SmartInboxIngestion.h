// SPDX-License-Identifier: MIT
#pragma once

#include "model/MatchResult.h"
#include "model/WorkspaceScope.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class Candidate;
class JobPosting;
class ModelContext;

/// @brief What an application e-mail says about its sender, before it becomes a candidate.
struct InboxApplicationDraft
{
    QString candidateName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> roleHint;
    QString summary;
    QStringList extractedSkills;
    QString resumeText;
    QString sourceLabel;

    friend bool operator==(const InboxApplicationDraft &, const InboxApplicationDraft &) = default;
};

/// @brief A failure of reading or importing an application e-mail. Its description is what
/// the interface shows, in the interface language; what() keeps the English text for the log.
class SmartInboxIngestionError : public std::runtime_error
{
public:
    enum class Kind {
        importFailed,   ///< carries the store's reason
        missingContent, ///< sender, subject and body are all blank
    };

    static SmartInboxIngestionError importFailed(const QString &reason)
    {
        return SmartInboxIngestionError(Kind::importFailed, reason);
    }
    static SmartInboxIngestionError missingContent() { return SmartInboxIngestionError(Kind::missingContent); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString errorDescription() const;

private:
    explicit SmartInboxIngestionError(Kind kind, QString reason = {});
    Kind m_kind;
    QString m_reason;
};

/// @brief Turns an application e-mail into a candidate: reading it is local pattern matching
/// and a fixed skill table, importing it creates a candidate (scored against the role's
/// skills) or refreshes the same applicant's one.
namespace SmartInboxIngestion {

/// Patterns look at most this much of a body (UTF-16 code units), so that a huge message
/// costs no more than a large one; the whole text still becomes the résumé.
inline constexpr qsizetype kPatternTextLimit = 100 * 1024;

enum class ImportKind { Created, Refreshed };

struct ImportOutcome
{
    Candidate *candidate = nullptr;
    ImportKind kind = ImportKind::Created;
};

/// @brief Reads the sender, subject and body of one e-mail.
/// @throws SmartInboxIngestionError::missingContent when all three are blank.
[[nodiscard]] InboxApplicationDraft parseApplicationEmail(const QString &from, const QString &subject,
                                                          const QString &body);

/// @brief How an import finds the candidate it refreshes: given the draft's address (lower
/// case), the first candidate in the store's order for which isSameApplicant() holds and
/// that the import's workspace holds, or nullptr. @throws SmartInboxIngestionError
using ApplicantFinder = std::function<Candidate *(const QString &email)>;

/// @brief The ApplicantFinder that looks through every candidate of the store, for an import
/// into @p posting within @p scope. @throws SmartInboxIngestionError::importFailed when the
/// candidates cannot be read.
[[nodiscard]] Candidate *findSameApplicant(const QString &email, const JobPosting *posting, ModelContext &context,
                                           const WorkspaceScope &scope);

/// @brief Writes @p draft into the store for @p posting (or none): the same applicant of the
/// workspace @p scope (same address, same role), as @p find finds it (findSameApplicant()
/// when empty), is refreshed, anyone else becomes a new candidate. Saves once; a failed save
/// undoes what the import changed and throws, so that nothing half-imported is saved later
/// and trying again imports once.
/// @throws SmartInboxIngestionError::importFailed.
ImportOutcome importApplication(const InboxApplicationDraft &draft, JobPosting *posting, ModelContext &context,
                                const WorkspaceScope &scope, const ApplicantFinder &find = {});

// --- the rules, one by one ----------------------------------------------------------------

[[nodiscard]] std::optional<QString> extractEmail(const QString &text);
[[nodiscard]] QString extractName(const QString &from, const QString &body, const std::optional<QString> &email);
[[nodiscard]] QString nameFromSender(const QString &email);
[[nodiscard]] std::optional<QString> extractPhone(const QString &body);
[[nodiscard]] std::optional<QString> extractRoleHint(const QString &subject, const QString &body);
[[nodiscard]] QString buildSummary(const QString &body, const std::optional<QString> &roleHint);
/// Skill labels named in @p text, in the table's order, each once.
[[nodiscard]] QStringList extractSkills(const QString &text);
[[nodiscard]] bool isSameApplicant(const Candidate &candidate, const QString &email, const JobPosting *posting);
/// The draft's skills against the role's must-have and nice-to-have skills.
[[nodiscard]] MatchResult matchSummary(const QStringList &draftSkills, const JobPosting &posting);

} // namespace SmartInboxIngestion
