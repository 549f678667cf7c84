// SPDX-License-Identifier: MIT
#include "SetupWizardViewModel.h"

#include "Utilities/Blanks.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "auth/AuthService.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/StoreError.h"
#include "model/User.h"

#include <QTimeZone>
#include <QVariantMap>

Q_DECLARE_LOGGING_CATEGORY(lcOnboarding)

namespace {

QVariantList choiceList(const QStringList &values, QString (*display)(const QString &))
{
    QVariantList out;
    for (const QString &value : values)
        out.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), display(value)}});
    return out;
}

std::optional<QString> unlessEmpty(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

/// What the save changes on the user's record, as it was before, so that a save the store
/// refuses leaves the record as it found it.
struct UserAnswers
{
    std::optional<QString> name, companyName, role, timezone, interviewFrequency, teamSize, primaryUseCase;
    bool setupCompleted = false;
    std::optional<QDateTime> updatedAt;

    static UserAnswers of(const User &user)
    {
        return {user.name(), user.companyName(), user.role(), user.timezone(), user.interviewFrequency(),
                user.teamSize(), user.primaryUseCase(), user.setupCompleted(), user.updatedAt()};
    }
    void applyTo(User &user) const
    {
        user.setName(name);
        user.setCompanyName(companyName);
        user.setRole(role);
        user.setTimezone(timezone);
        user.setInterviewFrequency(interviewFrequency);
        user.setTeamSize(teamSize);
        user.setPrimaryUseCase(primaryUseCase);
        user.setUpdatedAt(updatedAt);
        // Last: the gate follows this flag.
        user.setSetupCompleted(setupCompleted);
    }
};

} // namespace

SetupWizardViewModel::SetupWizardViewModel(AuthService &auth, ModelContext &context,
                                           SoundPermissionsViewModel::Settings permissions, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_permissions(new SoundPermissionsViewModel(std::move(permissions), this))
    , m_timezone(QString::fromUtf8(QTimeZone::systemTimeZoneId()))
{
}

QVariantList SetupWizardViewModel::roles() const
{
    return choiceList(SetupAnswers::roles(), &SetupAnswers::roleDisplayName);
}

QVariantList SetupWizardViewModel::frequencyOptions() const
{
    return choiceList(SetupAnswers::options(SetupAnswers::Section::InterviewFrequency), &SetupAnswers::optionDisplayName);
}

QVariantList SetupWizardViewModel::teamSizeOptions() const
{
    return choiceList(SetupAnswers::options(SetupAnswers::Section::TeamSize), &SetupAnswers::optionDisplayName);
}

QVariantList SetupWizardViewModel::useCaseOptions() const
{
    return choiceList(SetupAnswers::options(SetupAnswers::Section::PrimaryUseCase), &SetupAnswers::optionDisplayName);
}

QString SetupWizardViewModel::roleSummary() const
{
    if (m_selectedRole == QLatin1String(SetupAnswers::kOtherRole))
        return m_customRole;
    return SetupAnswers::roleDisplayName(m_selectedRole);
}

void SetupWizardViewModel::appeared()
{
    if (!m_fullName.isEmpty())
        return;
    if (const User *user = m_auth.currentUser()) {
        const std::optional<QString> name = user->name();
        if (name && !name->isEmpty())
            setFullName(*name);
    }
}

void SetupWizardViewModel::setFullName(const QString &value)
{
    if (m_fullName == value)
        return;
    m_fullName = value;
    Q_EMIT answersChanged();
    if (m_fullNameTouched)
        validateName();
}

void SetupWizardViewModel::setCompanyName(const QString &value)
{
    if (m_companyName == value)
        return;
    m_companyName = value;
    Q_EMIT answersChanged();
    if (m_companyTouched)
        validateCompany();
}

void SetupWizardViewModel::setCustomRole(const QString &value)
{
    if (m_customRole == value)
        return;
    m_customRole = value;
    Q_EMIT answersChanged();
    if (m_customRoleTouched)
        validateCustomRole();
}

void SetupWizardViewModel::selectRole(const QString &role)
{
    if (!SetupAnswers::roles().contains(role))
        return;
    m_selectedRole = role;
    Q_EMIT answersChanged();
    setValidationError({});
    if (role == QLatin1String(SetupAnswers::kOtherRole))
        Q_EMIT customRoleFocusRequested();
}

void SetupWizardViewModel::toggle(QString &bound, const QString &option)
{
    bound = bound == option ? QString() : option;
    Q_EMIT answersChanged();
}

void SetupWizardViewModel::toggleFrequency(const QString &option)
{
    toggle(m_interviewFrequency, option);
}

void SetupWizardViewModel::toggleTeamSize(const QString &option)
{
    toggle(m_teamSize, option);
}

void SetupWizardViewModel::toggleUseCase(const QString &option)
{
    toggle(m_primaryUseCase, option);
}

void SetupWizardViewModel::validateName()
{
    m_fullNameError = SetupAnswers::nameError(m_fullName);
    Q_EMIT messagesChanged();
}

void SetupWizardViewModel::validateCompany()
{
    m_companyError = SetupAnswers::companyError(m_companyName);
    Q_EMIT messagesChanged();
}

void SetupWizardViewModel::validateCustomRole()
{
    m_customRoleError = SetupAnswers::customRoleError(m_selectedRole, m_customRole);
    Q_EMIT messagesChanged();
}

void SetupWizardViewModel::setValidationError(const QString &message)
{
    if (m_validationError == message)
        return;
    m_validationError = message;
    Q_EMIT messagesChanged();
}

void SetupWizardViewModel::setSubmitting(bool on)
{
    if (m_isSubmitting == on)
        return;
    m_isSubmitting = on;
    Q_EMIT isSubmittingChanged();
}

bool SetupWizardViewModel::validateCurrentStep()
{
    setValidationError({});
    if (m_currentStep != 1)
        return true;
    m_fullNameTouched = m_companyTouched = m_customRoleTouched = true;
    validateName();
    validateCompany();
    validateCustomRole();
    if (!m_fullNameError.isEmpty() || !m_companyError.isEmpty())
        return false;
    if (m_selectedRole.isEmpty()) {
        setValidationError(localizeText(QStringLiteral("Please select a role"), QStringLiteral("Выберите роль")));
        return false;
    }
    return m_customRoleError.isEmpty();
}

void SetupWizardViewModel::goToStep(int step)
{
    m_isForward = step > m_currentStep;
    m_currentStep = step;
    Q_EMIT stepChanged();
}

void SetupWizardViewModel::advance()
{
    if (m_currentStep >= kTotalSteps || m_isSubmitting)
        return;
    if (validateCurrentStep())
        goToStep(m_currentStep + 1);
}

void SetupWizardViewModel::goBack()
{
    if (m_currentStep <= 1 || m_isSubmitting)
        return;
    setValidationError({});
    goToStep(m_currentStep - 1);
}

void SetupWizardViewModel::completeSetup()
{
    if (m_isSubmitting || m_currentStep != kTotalSteps || !m_auth.currentUser())
        return;
    setSubmitting(true);
    setValidationError({});
    // The save starts on the next turn, so that the button shows that it runs; while the
    // store is locked by another writer it waits without holding the window.
    QMetaObject::invokeMethod(
        this, [this] { saveAnswers(QPointer<SetupWizardViewModel>(this)); }, Qt::QueuedConnection);
}

QCoro::Task<void> SetupWizardViewModel::saveAnswers(QPointer<SetupWizardViewModel> self)
{
    QPointer<ModelContext> context = self->m_context;
    QPointer<User> user = self->m_auth.currentUser();
    if (!user || !context) {
        self->setSubmitting(false);
        co_return;
    }
    const QString company = Blanks::trimmed(self->m_companyName);
    const QString name = Blanks::trimmed(self->m_fullName);
    UserAnswers after;
    after.name = unlessEmpty(name);
    after.companyName = company;
    after.role = SetupAnswers::storedRole(self->m_selectedRole, self->m_customRole);
    after.timezone = self->m_timezone;
    after.interviewFrequency = unlessEmpty(self->m_interviewFrequency);
    after.teamSize = unlessEmpty(self->m_teamSize);
    after.primaryUseCase = unlessEmpty(self->m_primaryUseCase);
    after.setupCompleted = true;
    after.updatedAt = context->clock().now();

    // Written and saved in one turn. Nothing of a refused set-up stays behind, in memory
    // or for a later automatic save: the wizard keeps every answer and the user can try
    // again.
    auto renamed = std::make_shared<QPointer<Organization>>();
    std::function<ModelContext::Undo()> change = [user, after, company, renamed]() -> ModelContext::Undo {
        if (!user)
            return {};
        const UserAnswers before = UserAnswers::of(*user);
        // The default organization takes the company's name: the first one that still
        // bears the default name, in this language or in English.
        *renamed = nullptr;
        QString renamedFrom;
        if (!company.isEmpty()) {
            const QString defaultName = QStringLiteral("My Team");
            const QString localized = catalogueText(defaultName);
            for (Organization *organization : user->organizations()) {
                if (organization->name() == localized || organization->name() == defaultName) {
                    *renamed = organization;
                    renamedFrom = organization->name();
                    break;
                }
            }
        }
        after.applyTo(*user);
        if (*renamed)
            (*renamed)->setName(company);
        return [user, before, renamed, renamedFrom] {
            if (*renamed)
                (*renamed)->setName(renamedFrom);
            if (user)
                before.applyTo(*user);
            *renamed = nullptr;
        };
    };
    QPointer<QObject> owner(self.data());
    std::optional<QString> failure;
    QString failureReason;
    try {
        co_await context->saveChange(owner, std::move(change));
    } catch (const StoreError &e) {
        failure = e.description();
        failureReason = e.reason();
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcOnboarding, "SetupWizardView.completeSetup save failed: %s", qUtf8Printable(*failure));
        self->setValidationError(localizeText(QStringLiteral("Failed to save setup: ") + *failure,
                                              QStringLiteral("Не удалось сохранить настройки: ") + failureReason));
    } else if (*renamed) {
        self->m_auth.selectOrganization(*renamed);
    }
    self->setSubmitting(false);
}
