// SPDX-License-Identifier: MIT
#include "ai/SmartInboxIngestion.h"

#include "model/Candidate.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "Utilities/Blanks.h"
#include "Utilities/Clock.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/LetterCase.h"
#include "Utilities/Localization.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <array>

namespace SmartInboxIngestion {

namespace {

// Turns an application email into a candidate record. parseApplicationEmail reads sender, subject
// and body with patterns and a keyword table and fills a draft without touching the store.
// importApplication then looks for the same applicant by email and posting, and either refreshes
// that candidate or creates a new one, scored against the posting by matchSummary. Both paths add
// timeline events and end in saveOrUndo, which rolls the changes back when the store refuses them.
// Failures that these steps recognise reach the caller as SmartInboxIngestionError.
struct SkillKeyword
{
    // Must be lower case, because extractSkills searches lower-cased text.
    const char *keyword;
    // Rows may share a label, as "go " and "golang" do; extractSkills lists it once.
    const char *label;
};

// Two keywords end with a blank, which is part of them: "go " and "ai " are words, "going"
// and "aim" are not.
constexpr std::array<SkillKeyword, 26> kSkillTable{{
    {"swiftui", "SwiftUI"},
    {"swift", "Swift"},
    {"ios", "iOS"},
    {"xcode", "Xcode"},
    {"objective-c", "Objective-C"},
    {"react", "React"},
    {"typescript", "TypeScript"},
    {"javascript", "JavaScript"},
    {"node", "Node.js"},
    {"python", "Python"},
    {"java", "Java"},
    {"kotlin", "Kotlin"},
    {"go ", "Go"},
    {"golang", "Go"},
    {"graphql", "GraphQL"},
    {"figma", "Figma"},
    {"design systems", "Design Systems"},
    {"accessibility", "Accessibility"},
    {"aws", "AWS"},
    {"docker", "Docker"},
    {"kubernetes", "Kubernetes"},
    {"sql", "SQL"},
    {"machine learning", "Machine Learning"},
    {"ai ", "AI"},
    {"leadership", "Leadership"},
    {"product", "Product"},
}};

/// A pattern that reads lines as people write them: every Unicode line break (CR LF, CR,
/// LF, NEL, LS, PS, VT, FF) ends a line for "^", "$" and ".".
QRegularExpression pattern(const QString &source, QRegularExpression::PatternOptions options = {})
{
    // PCRE accepts (*ANY) only at the very start of a pattern, so it goes before the source and
    // its inline flags. The Unicode option widens \d and \s beyond ASCII.
    return QRegularExpression(QStringLiteral("(*ANY)") + source, options | QRegularExpression::UseUnicodePropertiesOption);
}

/// Group @p group of the first match of @p re in @p text, trimmed; nothing when the pattern
/// does not match or the group took no part.
std::optional<QString> firstCapture(const QRegularExpression &re, const QString &text, int group)
{
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || m.capturedStart(group) < 0)
        return std::nullopt;
    return m.captured(group).trimmed();
}

QString withoutQuotes(QString s)
{
    // Quotes go first and the trim last, since removing a quote can bare a blank: '" Ann "'
    // becomes " Ann " and then "Ann".
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('\''));
    return s.trimmed();
}

/// The first @p limit code units of @p text, never ending inside a surrogate pair.
QString patternText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The limit must be at least 1 here, as the unit before the cut is read. With limit 5 and a
    // pair at indexes 4 and 5, the cut moves back to 4 and the whole pair is dropped.
    qsizetype end = limit;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

/// The words of @p text, one space apart, each with a capital first letter.
QString capitalizedWords(const QString &text)
{
    return LetterCase::capitalizedWords(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' ')));
}

/// Orders texts by Unicode code points (UTF-16 order differs above U+FFFF).
bool codePointLess(const QString &a, const QString &b)
{
    // U+1F600 is stored as D83D DE00, so plain UTF-16 comparison puts it before U+FFFD; as whole
    // code points it comes after.
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.cbegin(), ua.cend(), ub.cbegin(), ub.cend());
}

QStringList sortedByCodePoint(QStringList list)
{
    std::sort(list.begin(), list.end(), codePointLess);
    return list;
}

// The key under which skills are compared, so that " SwiftUI" from one source equals "swiftui"
// from another. Both sides of a comparison must pass through it.
QString normalizedSkill(const QString &skill)
{
    QString s = skill.toLower().trimmed();
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

QString displayForm(const QString &normalized)
{
    // The lookup goes by label, not by keyword: "node.js" finds "Node.js", while a skill that
    // equals no label only gets capital first letters.
    for (const SkillKeyword &row : kSkillTable) {
        const QString label = QString::fromLatin1(row.label);
        if (normalizedSkill(label) == normalized)
            return label;
    }
    return capitalizedWords(normalized);
}

QStringList displayForms(const QStringList &normalized)
{
    QStringList out;
    out.reserve(normalized.size());
    for (const QString &s : normalized)
        out.append(displayForm(s));
    return out;
}

QSet<QString> normalizedSet(const QStringList &skills)
{
    QSet<QString> set;
    for (const QString &s : skills)
        set.insert(normalizedSkill(s));
    return set;
}

// Inserts the event without saving; the caller saves. The returned pointer lets the refresh path
// delete the event again if that save fails.
CandidateTimelineEvent *addEvent(ModelContext &context, Candidate *candidate, CandidateTimelineEvent::Kind kind,
                                 const QString &title, const QString &summary, const QString &source)
{
    CandidateTimelineEvent::Fields f;
    f.candidate = candidate;
    f.kind = kind;
    f.title = title;
    f.aiSummary = summary;
    f.metadata = source;
    f.occurredAt = context.clock().now();
    return context.insert(new CandidateTimelineEvent(f));
}

/// A candidate's fields as the refresh found them, to put back when the save fails.
struct RefreshedFields
{
    QString name;
    std::optional<QString> phone;
    std::optional<QString> extractedRole;
    std::optional<QString> extractedSummary;
    std::optional<QByteArray> extractedSkillsData;
    std::optional<QString> resumeText;
    std::optional<QString> source;
    QDateTime updatedAt;

    static RefreshedFields of(const Candidate &c)
    {
        // The values fill the struct by position, so their order must follow the field
        // declarations. Name, role and summary are all texts, and a swap of two fields of the same
        // type would compile unnoticed.
        return {c.name(),          c.phone(),      c.extractedRole(), c.extractedSummary(), c.extractedSkillsData(),
                c.resumeText(),    c.source(),     c.updatedAt()};
    }
    // Has to cover every field that the refresh path changes, including updatedAt, which
    // importApplication sets itself. Skills go back as their stored bytes, without being decoded
    // and encoded again.
    void restore(Candidate &c) const
    {
        c.setName(name);
        c.setPhone(phone);
        c.setExtractedRole(extractedRole);
        c.setExtractedSummary(extractedSummary);
        c.setExtractedSkillsData(extractedSkillsData);
        c.setResumeText(resumeText);
        c.setSource(source);
        c.setUpdatedAt(updatedAt);
    }
};

// Existing details win: name, phone, role and summary are filled only where the candidate has none
// or a placeholder. Skills are merged, a longer résumé replaces a shorter one, and the source
// label is always overwritten. A field added here also belongs in RefreshedFields, or a failed
// save would leave it changed.
void refreshCandidate(Candidate &candidate, const InboxApplicationDraft &draft)
{
    if (isUnknownPlaceholder(candidate.name()))
        candidate.setName(draft.candidateName);
    if (!candidate.phone())
        candidate.setPhone(draft.phone);
    if (!candidate.extractedRole())
        candidate.setExtractedRole(draft.roleHint);
    if (candidate.extractedSummary().value_or(QString()).isEmpty())
        candidate.setExtractedSummary(draft.summary);

    // Duplicates are dropped by exact spelling, and the merged list is sorted so that its order
    // does not depend on which email came first.
    QStringList skills = candidate.extractedSkills() + draft.extractedSkills;
    skills.removeDuplicates();
    if (!skills.isEmpty())
        candidate.setExtractedSkills(sortedByCodePoint(skills));

    const QString resume = draft.resumeText.trimmed();
    // A missing résumé counts as empty, so any non-blank text replaces it. Length is compared in
    // graphemes, and a text of equal length leaves the stored one in place.
    const QString stored = candidate.resumeText().value_or(QString());
    // The same text again (a message imported twice) need not be counted.
    if (!resume.isEmpty() && resume != stored && Graphemes::count(resume) > Graphemes::count(stored))
        candidate.setResumeText(resume);
    candidate.setSource(draft.sourceLabel);
}

/// Saves, or puts the store back as it was before the import and says why it failed.
void saveOrUndo(ModelContext &context, const std::function<void()> &undo)
{
    // The undo runs before the new error is thrown, so a caller that catches it already sees the
    // earlier state. Only a StoreError is handled here; other exceptions pass through without the
    // undo.
    try {
        context.save();
    } catch (const StoreError &error) {
        undo();
        throw SmartInboxIngestionError::importFailed(error.reason());
    }
}

} // namespace

// --- reading ------------------------------------------------------------------------------

std::optional<QString> extractEmail(const QString &text)
{
    // The first address in the text wins, so the caller decides priority by what it puts in front.
    // The result is lower-cased because isSameApplicant compares it with a lower-cased stored
    // address.
    static const QRegularExpression re = pattern(QStringLiteral(R"([A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,})"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0).toLower();
}

QString nameFromSender(const QString &email)
{
    const QStringList pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return catalogueText(QStringLiteral("Unknown"));
    // Only the part before the at sign is used: "ann_lee" becomes "ann lee" and then "Ann Lee".
    QString local = pieces.first();
    for (const QChar c : {QLatin1Char('.'), QLatin1Char('_'), QLatin1Char('-')})
        local.replace(c, QLatin1Char(' '));
    return capitalizedWords(local);
}

QString extractName(const QString &from, const QString &body, const std::optional<QString> &email)
{
    // Sources are tried from most to least explicit: a "Name:" or "Candidate:" line in the body,
    // the sender's display name, the address, and last the word for unknown. Group 2 is the value
    // after the colon.
    static const QRegularExpression nameLine = pattern(QStringLiteral(R"((?im)^(name|candidate)\s*:\s*(.+)$)"));
    if (const std::optional<QString> named = firstCapture(nameLine, body, 2))
        return withoutQuotes(*named);
    if (!from.isEmpty()) {
        static const QRegularExpression angle = pattern(QStringLiteral("<[^>]+>"));
        QString display = from;
        // Removing the bracketed address from '"Ann Lee" <...>' leaves the quoted name. If an at
        // sign remains, the header was a bare address rather than a name, and the email branch
        // below handles it.
        display.remove(angle);
        display = withoutQuotes(display);
        if (!display.isEmpty() && !display.contains(QLatin1Char('@')))
            return display;
    }
    if (email)
        return nameFromSender(*email);
    return catalogueText(QStringLiteral("Unknown"));
}

std::optional<QString> extractPhone(const QString &body)
{
    // One digit, at least seven digits, blanks, hyphens or brackets, and a closing digit make nine
    // characters at the least, not counting a leading plus. A plain run of eight digits is
    // therefore not taken.
    static const QRegularExpression re = pattern(QStringLiteral(R"((\+?\d[\d\-\s\(\)]{7,}\d))"));
    return firstCapture(re, body, 1);
}

std::optional<QString> extractRoleHint(const QString &subject, const QString &body)
{
    // Without the m flag, "$" means the end of the subject, so everything after "application for"
    // is taken: "Application for iOS Developer." gives "iOS Developer" once the final full stop is
    // removed.
    static const QRegularExpression applicationFor = pattern(QStringLiteral(R"((?i)application\s+for\s+(.+)$)"));
    static const QRegularExpression roleLine = pattern(QStringLiteral(R"((?im)^(role|position|applying for)\s*:\s*(.+)$)"));
    static const QRegularExpression level =
        pattern(QStringLiteral(R"((?i)(senior|staff|lead|principal|junior|mid)\s+([a-z0-9\s\-\+\/]+))"));
    static const QRegularExpression trailingPunctuation = pattern(QStringLiteral(R"([\.\,\;\:]+$)"));

    // The order sets the priority: the subject's "application for", then a labelled line in the
    // body, then a level word in the subject. A later pattern is tried only when the earlier ones
    // found nothing.
    std::optional<QString> hint = firstCapture(applicationFor, subject, 1);
    if (!hint)
        hint = firstCapture(roleLine, body, 2);
    // Group 0 keeps the level word in the hint: "Senior iOS Engineer (Remote)" gives "Senior iOS
    // Engineer", as the match stops at the bracket.
    if (!hint)
        hint = firstCapture(level, subject, 0);
    if (!hint)
        return std::nullopt;
    QString cleaned = *hint;
    cleaned.remove(trailingPunctuation);
    return cleaned.trimmed();
}

QString buildSummary(const QString &body, const std::optional<QString> &roleHint)
{
    QStringList pieces;
    qsizetype start = 0;
    // The loop runs one step past the last character so that a final line without a break is also
    // added. The empty piece between the CR and LF of one break is dropped below.
    for (qsizetype i = 0; i <= body.size(); ++i) {
        if (i < body.size() && !Blanks::isLineBreak(body.at(i)))
            continue;
        const QString piece = Blanks::trimmed(body.mid(start, i - start));
        if (!piece.isEmpty())
            pieces.append(piece);
        start = i + 1;
    }
    const QString joined = pieces.join(QLatin1Char(' '));
    if (joined.isEmpty())
        return roleHint ? QStringLiteral("Application received for ") + *roleHint + QLatin1Char('.')
                        : QStringLiteral("Application imported from inbox.");
    // The cut applies to the body text alone; the "Applying for" sentence comes on top of the 220.
    // It is left out when the kept text already names the role in any letter case.
    const QString head = Graphemes::prefix(joined, 220);
    if (!roleHint || head.toLower().contains(roleHint->toLower()))
        return head;
    return QStringLiteral("Applying for ") + *roleHint + QStringLiteral(". ") + head;
}

QStringList extractSkills(const QString &text)
{
    // The added blanks let a keyword at the very start or end of the text match as a word: "swift"
    // alone becomes " swift ".
    const QString haystack = QLatin1Char(' ') + text.toLower() + QLatin1Char(' ');
    QStringList labels;
    // Labels come out in table order, not in the order of the text.
    for (const SkillKeyword &row : kSkillTable) {
        const QString keyword = QString::fromLatin1(row.keyword);
        const bool counts = haystack.contains(QLatin1Char(' ') + keyword + QLatin1Char(' '))
                            || haystack.contains(keyword + QLatin1Char(',')) || haystack.contains(keyword + QLatin1Char('.'));
        const QString label = QString::fromLatin1(row.label);
        if (counts && !labels.contains(label))
            labels.append(label);
    }
    return labels;
}

InboxApplicationDraft parseApplicationEmail(const QString &fromHeader, const QString &subjectLine, const QString &bodyText)
{
    const QString from = fromHeader.trimmed();
    const QString subject = subjectLine.trimmed();
    const QString body = bodyText.trimmed();
    // All three parts must be blank to be refused; a sender alone still makes a draft.
    if (from.isEmpty() && subject.isEmpty() && body.isEmpty())
        throw SmartInboxIngestionError::missingContent();

    // Adds the line break only when both parts have text, so an empty subject or body leaves no
    // stray blank line.
    const auto joined = [&subject](const QString &b) {
        return subject.isEmpty() ? b : b.isEmpty() ? subject : subject + QLatin1Char('\n') + b;
    };
    // The patterns read the head of a long body; the whole of it becomes the résumé.
    const QString head = patternText(body, kPatternTextLimit);
    const QString headText = joined(head);

    InboxApplicationDraft draft;
    // The sender goes first so that its address is preferred to one quoted in the body. The email
    // must be known before extractName, which falls back on it, and the role hint before
    // buildSummary.
    draft.email = extractEmail(from + QLatin1Char('\n') + headText);
    draft.candidateName = extractName(from, head, draft.email);
    draft.phone = extractPhone(head);
    draft.roleHint = extractRoleHint(subject, head);
    draft.summary = buildSummary(head, draft.roleHint);
    draft.extractedSkills = extractSkills(headText);
    const QString text = joined(body);
    // With no subject and no body, the sender line stands in, so the résumé text is not empty.
    draft.resumeText = text.isEmpty() ? from : text;
    draft.sourceLabel = from.isEmpty() ? QStringLiteral("Inbox Email") : QStringLiteral("Inbox Email (") + from + QLatin1Char(')');
    return draft;
}

// --- importing ----------------------------------------------------------------------------

bool isSameApplicant(const Candidate &candidate, const QString &email, const JobPosting *posting)
{
    // The given email must already be lower case, as extractEmail returns it; only the stored one
    // is converted here. A candidate without an email matches nobody.
    const std::optional<QString> stored = candidate.email();
    if (!stored || stored->toLower() != email)
        return false;
    const JobPosting *own = candidate.jobPosting();
    // Two missing postings count as the same, while one missing and one present do not. The same
    // person can therefore have a separate candidate for each role.
    if (!own || !posting)
        return !own && !posting;
    return own->persistentModelID() == posting->persistentModelID();
}

MatchResult matchSummary(const QStringList &draftSkills, const JobPosting &posting)
{
    const QSet<QString> draft = normalizedSet(draftSkills);
    const QSet<QString> mustSet = normalizedSet(posting.mustHaveSkills());
    // The union counts a skill once even when it is both must-have and nice-to-have, so it cannot
    // weigh double in the score.
    QSet<QString> targetSet = mustSet;
    targetSet.unite(normalizedSet(posting.niceToHaveSkills()));
    const QStringList target = sortedByCodePoint(targetSet.values());

    MatchResult result;
    qint64 matched = 0;
    for (const QString &skill : target) {
        SkillMatch m;
        m.skill = displayForm(skill);
        m.found = draft.contains(skill);
        // One of two fixed values, chosen by whether the skill was found, not a measured
        // certainty.
        m.confidence = m.found ? 0.82 : 0.28;
        if (m.found) {
            m.evidence = QStringLiteral("Imported from application email text");
            ++matched;
        }
        result.skillMatches.append(m);
    }
    // Keeps the division valid for a posting without skills, which then scores 0 and is a weak
    // match.
    const qint64 denominator = target.isEmpty() ? 1 : target.size();
    // Integer division rounds down: 2 of 3 skills give 66, a good match; 4 of 5 give 80, the
    // lowest strong match; 4 of 9 give 44, which just misses partial.
    result.overallScore = matched * 100 / denominator;
    using R = MatchResult::Recommendation;
    result.recommendation = result.overallScore >= 80   ? R::StrongMatch
                            : result.overallScore >= 65 ? R::GoodMatch
                            : result.overallScore >= 45 ? R::PartialMatch
                                                        : R::WeakMatch;
    QStringList gaps;
    QStringList held;
    // Only must-have skills are split here, so a missing nice-to-have lowers the score but is not
    // listed as a gap.
    for (const QString &skill : sortedByCodePoint(mustSet.values()))
        (draft.contains(skill) ? held : gaps).append(skill);
    result.skillGaps = displayForms(gaps);
    // The first three in code point order, not by importance.
    result.standoutFactors = displayForms(held.mid(0, 3));
    result.summary = QStringLiteral("Inbox import matched %1 of %2 target skills, including %3 must-have requirements.")
                         .arg(matched)
                         .arg(denominator)
                         .arg(held.size());
    return result;
}

Candidate *findSameApplicant(const QString &email, const JobPosting *posting, ModelContext &context,
                             const WorkspaceScope &scope)
{
    QList<Candidate *> candidates;
    try {
        candidates = context.fetch<Candidate>();
    } catch (const StoreError &error) {
        throw SmartInboxIngestionError::importFailed(error.reason());
    }
    // The first match in fetch order wins. A null result tells importApplication to create a
    // candidate.
    for (Candidate *candidate : std::as_const(candidates)) {
        // Only a candidate of the workspace on screen is ever changed by an import.
        if (isSameApplicant(*candidate, email, posting) && scope.contains(*candidate))
            return candidate;
    }
    return nullptr;
}

ImportOutcome importApplication(const InboxApplicationDraft &draft, JobPosting *posting, ModelContext &context,
                                const WorkspaceScope &scope, const ApplicantFinder &find)
{
    // A draft without an email cannot be matched, so it always creates a new candidate. A finder
    // passed in replaces the whole search, and its answer is used without repeating the posting
    // and workspace checks.
    Candidate *candidate = nullptr;
    if (draft.email)
        candidate = find ? find(*draft.email) : findSameApplicant(*draft.email, posting, context, scope);
    if (candidate) {
        // The copy must be taken before refreshCandidate changes the fields, or the undo would
        // restore the new values.
        const RefreshedFields before = RefreshedFields::of(*candidate);
        refreshCandidate(*candidate, draft);
        candidate->setUpdatedAt(context.clock().now());
        CandidateTimelineEvent *event =
            addEvent(context, candidate, CandidateTimelineEvent::Kind::NoteAdded, QStringLiteral("Application refreshed from inbox"),
                     QStringLiteral("Updated candidate details from a newer application email."), draft.sourceLabel);
        // Two things are undone: the added event is deleted and the candidate gets its old fields
        // back. The candidate itself stays, since it existed before the import.
        saveOrUndo(context, [&] {
            context.deleteRecord(event);
            before.restore(*candidate);
        });
        return {candidate, ImportKind::Refreshed};
    }

    const QDateTime now = context.clock().now();
    Candidate::Fields f;
    f.syncID = Json::uuidString(QUuid::createUuid());
    f.jobPosting = posting;
    f.name = draft.candidateName;
    f.email = draft.email;
    f.phone = draft.phone;
    f.status = PipelineStatus::New;
    f.addedAt = now;
    candidate = new Candidate(f);
    candidate->setSource(draft.sourceLabel);
    candidate->setResumeText(draft.resumeText);
    candidate->setExtractedRole(draft.roleHint);
    candidate->setExtractedSummary(draft.summary);
    context.insert(candidate);
    candidate->setExtractedSkills(draft.extractedSkills);
    candidate->setUpdatedAt(context.clock().now());
    // Without a posting there is nothing to compare with, so score and match details stay unset.
    if (posting) {
        const MatchResult match = matchSummary(draft.extractedSkills, *posting);
        candidate->setMatchScore(match.overallScore);
        candidate->setMatchDetails(match);
    }
    // Added once the fields and match are set, because the detail text is built from the candidate
    // itself.
    addEvent(context, candidate, CandidateTimelineEvent::Kind::Added, QStringLiteral("Application imported from inbox"),
             CandidateTimelineDetails::makeInboxImportTimelineDetail(*candidate), draft.sourceLabel);
    addEvent(context, candidate, CandidateTimelineEvent::Kind::ResumeAnalyzed, QStringLiteral("Application parsed"),
             QStringLiteral("Parsed %1 skills from the imported email.").arg(draft.extractedSkills.size()), draft.sourceLabel);
    // Deleting the new candidate takes its timeline events with it.
    saveOrUndo(context, [&] { context.deleteRecord(candidate); });
    return {candidate, ImportKind::Created};
}

} // namespace SmartInboxIngestion

namespace {

/// The failure's text, in English for the log or, @p shown, in the interface language.
QString describeInboxError(SmartInboxIngestionError::Kind kind, const QString &reason, bool shown = false)
{
    // The same texts serve what(), in English, and errorDescription(), in the interface language.
    // The reason is appended as it came, untranslated, and a missingContent error leaves it out.
    const auto text = [shown](const QString &english, const QString &russian) {
        return shown ? localizeText(english, russian) : english;
    };
    return kind == SmartInboxIngestionError::Kind::missingContent
               ? text(QStringLiteral("Add at least one email field before importing."),
                      QStringLiteral("Заполните хотя бы одно поле письма перед импортом."))
               : text(QStringLiteral("Could not import application: "), QStringLiteral("Не удалось импортировать отклик: "))
            + reason;
}

} // namespace

// The base class is initialised before the members, so the text is built from the reason before it
// is moved into m_reason.
SmartInboxIngestionError::SmartInboxIngestionError(Kind kind, QString reason)
    : std::runtime_error(describeInboxError(kind, reason).toStdString())
    , m_kind(kind)
    , m_reason(std::move(reason))
{
}

QString SmartInboxIngestionError::errorDescription() const
{
    // Built anew on each call from the stored kind and reason, because what() holds only the
    // English text.
    return describeInboxError(m_kind, m_reason, true);
}
