// SPDX-License-Identifier: MIT
#include "NewJobPostingViewModel.h"

#include "RowUpdates.h"
#include "TaskFailure.h"
#include "ai/AIModelError.h"
#include "ai/JobDescriptionParser.h"
#include "ai/MatchScoringError.h"
#include "auth/AuthService.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/User.h"
#include "platform/core/NetworkError.h"
#include "Utilities/Blanks.h"
#include "Utilities/Clock.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUuid>

Q_LOGGING_CATEGORY(lcRoleSheet, "com.velq.ai.roles")

namespace {

std::optional<QString> systemClipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

} // namespace

// --- rows of one skill list ------------------------------------------------------------------

int SkillRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_skills.size());
}

QVariant SkillRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return m_skills.at(index.row());
}

QHash<int, QByteArray> SkillRows::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")}};
}

void SkillRows::append(const QString &skill)
{
    const int row = int(m_skills.size());
    beginInsertRows({}, row, row);
    m_skills.append(skill);
    endInsertRows();
}

bool SkillRows::removeAll(const QString &skill)
{
    bool removed = false;
    for (int row = int(m_skills.size()) - 1; row >= 0; --row) {
        if (m_skills.at(row) == skill) {
            beginRemoveRows({}, row, row);
            m_skills.removeAt(row);
            endRemoveRows();
            removed = true;
        }
    }
    return removed;
}

void SkillRows::replace(const QStringList &skills)
{
    // Row by row: the skills both lists hold keep their chips.
    RowUpdates::apply(*this, m_skills, skills, [](const QString &skill) { return skill; });
}

// --- one skill list ---------------------------------------------------------------------------

SkillListEditor::SkillListEditor(QObject *parent)
    : QObject(parent)
{
}

void SkillListEditor::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    setMessage({});
    Q_EMIT inputChanged();
}

bool SkillListEditor::canAdd() const
{
    return !Blanks::trimmed(m_input).isEmpty();
}

bool SkillListEditor::add()
{
    const QString skill = Blanks::trimmed(m_input);
    if (skill.isEmpty())
        return false;
    if (m_skills.skills().contains(skill, Qt::CaseSensitive)) {
        setMessage(localizeText(QStringLiteral("“%1” is already in the list.").arg(skill),
                                QStringLiteral("«%1» уже в списке.").arg(skill)));
        return false;
    }
    m_skills.append(skill);
    Q_EMIT skillsChanged();
    setInput({});
    return true;
}

void SkillListEditor::remove(const QString &skill)
{
    if (m_skills.removeAll(skill))
        Q_EMIT skillsChanged();
}

void SkillListEditor::replace(const QStringList &skills)
{
    m_skills.replace(skills);
    Q_EMIT skillsChanged();
}

void SkillListEditor::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

// --- the sheet --------------------------------------------------------------------------------

NewJobPostingViewModel::NewJobPostingViewModel(AuthService &auth, ModelContext &context,
                                               JobDescriptionReader readJobDescription, const Clock *clock,
                                               QObject *parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_context(&context)
    , m_clock(clock ? clock : &Clock::system())
    , m_readClipboard(systemClipboardText)
    , m_readJobDescription(std::move(readJobDescription))
{
    connect(&auth, &AuthService::currentUserChanged, this, &NewJobPostingViewModel::canCreateChanged);
}

void NewJobPostingViewModel::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    const bool had = hasTitle();
    const QString before = titleMessage();
    m_title = title;
    Q_EMIT titleChanged();
    if (had != hasTitle())
        Q_EMIT canCreateChanged();
    if (before != titleMessage())
        Q_EMIT titleMessageChanged();
}

void NewJobPostingViewModel::setDepartment(const QString &department)
{
    if (m_department == department)
        return;
    m_department = department;
    Q_EMIT departmentChanged();
}

void NewJobPostingViewModel::setRoleDescription(const QString &description)
{
    if (m_roleDescription == description)
        return;
    m_roleDescription = description;
    Q_EMIT roleDescriptionChanged();
}

bool NewJobPostingViewModel::hasTitle() const { return !Blanks::trimmed(m_title).isEmpty(); }

bool NewJobPostingViewModel::canCreate() const
{
    return hasTitle() && !m_isParsing && m_auth && m_auth->currentUser() && m_context;
}

void NewJobPostingViewModel::setIsParsing(bool parsing)
{
    if (m_isParsing == parsing)
        return;
    m_isParsing = parsing;
    Q_EMIT isParsingChanged();
    Q_EMIT canCreateChanged();
}

QString NewJobPostingViewModel::titleMessage() const
{
    if (!m_triedWithoutTitle || hasTitle())
        return {};
    return localizeText(QStringLiteral("Enter a title for the role."), QStringLiteral("Введите название роли."));
}

void NewJobPostingViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

bool NewJobPostingViewModel::createRole()
{
    if (!hasTitle()) {
        if (!m_triedWithoutTitle) {
            m_triedWithoutTitle = true;
            Q_EMIT titleMessageChanged();
        }
        return false;
    }
    if (m_isParsing) {
        setErrorMessage(localizeText(QStringLiteral("Wait until the job description has been read."),
                                     QStringLiteral("Дождитесь, пока описание вакансии будет прочитано.")));
        return false;
    }
    User *user = m_auth ? m_auth->currentUser() : nullptr;
    if (!user || !m_context) {
        setErrorMessage(localizeText(QStringLiteral("Sign in to create a role."),
                                     QStringLiteral("Войдите, чтобы создать роль.")));
        return false;
    }
    JobPosting::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.user = user;
    f.title = Blanks::trimmed(m_title);
    // A department of blanks alone is no department, like an empty one.
    const QString department = Blanks::trimmed(m_department);
    if (!department.isEmpty())
        f.department = department;
    f.roleDescription = m_roleDescription;
    f.mustHaveSkills = m_mustHave.skills();
    f.niceToHaveSkills = m_niceToHave.skills();
    f.isActive = true;
    f.createdAt = m_clock->now();
    auto *role = m_context->insert(new JobPosting(f));
    role->setOrganization(m_auth->activeOrganization());
    setErrorMessage({});
    Q_EMIT dismissRequested();
    return true;
}

// --- filling the form from a job description ----------------------------------------------

void NewJobPostingViewModel::checkClipboard()
{
    const std::optional<QString> text = m_readClipboard();
    if (!text || Graphemes::count(text->trimmed()) < kJobDescriptionMinimumLength)
        return;
    if (!m_clipboardHasJobDescription) {
        m_clipboardHasJobDescription = true;
        Q_EMIT pasteBannerChanged();
    }
}

bool NewJobPostingViewModel::autoFillFromClipboard()
{
    if (m_isParsing)
        return false;
    const std::optional<QString> text = m_readClipboard();
    if (!text || text->trimmed().isEmpty()) {
        setErrorMessage(localizeText(QStringLiteral("No text found on clipboard."),
                                     QStringLiteral("В буфере обмена нет текста.")));
        return false;
    }
    setErrorMessage({});
    setIsParsing(true);
    TaskFailure::runDetached(autoFill(this, m_readJobDescription, *text),
                             [self = QPointer<NewJobPostingViewModel>(this)](const QString &failure) {
                                 if (!self)
                                     return;
                                 self->setErrorMessage(failure);
                                 self->setIsParsing(false);
                             });
    return true;
}

QCoro::Task<void> NewJobPostingViewModel::autoFill(QPointer<NewJobPostingViewModel> self, JobDescriptionReader read,
                                                   QString text)
{
    std::optional<ParsedJobDescription> parsed;
    QString failure;
    try {
        ParsedJobDescription result = co_await read(std::move(text));
        parsed = std::move(result);
    } catch (const AIModelError &e) {
        qCInfo(lcRoleSheet, "Auto-fill failed: %s", e.what());
        failure = e.errorDescription();
    } catch (const JobDescriptionParsingError &e) {
        qCInfo(lcRoleSheet, "Auto-fill failed: %s", e.what());
        failure = e.errorDescription();
    } catch (const NetworkError &e) {
        qCInfo(lcRoleSheet, "Auto-fill failed: %s", e.what());
        failure = e.errorDescription();
    } catch (const std::exception &e) {
        // The JSON reader's words (offsets, token names) tell the log, not the user.
        qCInfo(lcRoleSheet, "Auto-fill failed: %s", e.what());
        failure = localizeText(QStringLiteral("The job description could not be read. Try again?"),
                               QStringLiteral("Не удалось прочитать описание вакансии. Попробовать ещё раз?"));
    }
    // A sheet closed meanwhile takes nothing.
    if (!self)
        co_return;
    if (parsed)
        self->applyParsed(*parsed);
    else
        self->setErrorMessage(failure);
    self->setIsParsing(false);
}

void NewJobPostingViewModel::applyParsed(const ParsedJobDescription &parsed)
{
    if (!parsed.title.isEmpty())
        setTitle(parsed.title);
    if (!parsed.department.isEmpty())
        setDepartment(parsed.department);
    if (!parsed.roleDescription.isEmpty())
        setRoleDescription(parsed.roleDescription);
    if (!parsed.mustHaveSkills.isEmpty())
        m_mustHave.replace(parsed.mustHaveSkills);
    if (!parsed.niceToHaveSkills.isEmpty())
        m_niceToHave.replace(parsed.niceToHaveSkills);
    if (m_showPasteBanner) {
        m_showPasteBanner = false;
        Q_EMIT pasteBannerChanged();
    }
}
