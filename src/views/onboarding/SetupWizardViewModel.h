// SPDX-License-Identifier: MIT
#pragma once

#include "SetupAnswers.h"
#include "SoundPermissionsViewModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthService;
class ModelContext;

/// @brief The first-run wizard: profile (step 1), preferences (2), the sound permissions
/// (3) and a summary (4) from which the answers are saved into the signed-in user's record.
///
/// The answers live here until the save; moving back and forth keeps them. The wizard
/// never leaves by itself: the gate moves on once the user's record says set-up is done,
/// and that happens only when the save succeeded. A save the store refuses changes
/// nothing in memory or on disk: the wizard stays on its summary with the error.
class SetupWizardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the set-up wizard")
    Q_PROPERTY(int currentStep READ currentStep NOTIFY stepChanged)
    Q_PROPERTY(int totalSteps READ totalSteps CONSTANT)
    /// The last step change went forward (the transition's direction).
    Q_PROPERTY(bool isForward READ isForward NOTIFY stepChanged)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY answersChanged)
    Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY answersChanged)
    Q_PROPERTY(QString selectedRole READ selectedRole NOTIFY answersChanged)
    Q_PROPERTY(QString customRole READ customRole WRITE setCustomRole NOTIFY answersChanged)
    Q_PROPERTY(QString interviewFrequency READ interviewFrequency NOTIFY answersChanged)
    Q_PROPERTY(QString teamSize READ teamSize NOTIFY answersChanged)
    Q_PROPERTY(QString primaryUseCase READ primaryUseCase NOTIFY answersChanged)
    /// The field messages, shown once the first Continue on step 1 has checked the fields.
    Q_PROPERTY(QString fullNameMessage READ fullNameMessage NOTIFY messagesChanged)
    Q_PROPERTY(QString companyMessage READ companyMessage NOTIFY messagesChanged)
    Q_PROPERTY(QString customRoleMessage READ customRoleMessage NOTIFY messagesChanged)
    /// "Please select a role", or why the save failed; empty otherwise.
    Q_PROPERTY(QString validationError READ validationError NOTIFY messagesChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    /// The roles and options: lists of {value, label}.
    Q_PROPERTY(QVariantList roles READ roles CONSTANT)
    Q_PROPERTY(QVariantList frequencyOptions READ frequencyOptions CONSTANT)
    Q_PROPERTY(QVariantList teamSizeOptions READ teamSizeOptions CONSTANT)
    Q_PROPERTY(QVariantList useCaseOptions READ useCaseOptions CONSTANT)
    /// The summary's role: the typed role for "Other", else the chosen role's display text.
    Q_PROPERTY(QString roleSummary READ roleSummary NOTIFY answersChanged)
    /// The chosen options' display texts for the summary.
    Q_PROPERTY(QString frequencyLabel READ frequencyLabel NOTIFY answersChanged)
    Q_PROPERTY(QString teamSizeLabel READ teamSizeLabel NOTIFY answersChanged)
    Q_PROPERTY(QString useCaseLabel READ useCaseLabel NOTIFY answersChanged)
    Q_PROPERTY(SoundPermissionsViewModel *permissions READ permissions CONSTANT)

public:
    static constexpr int kTotalSteps = 4;

    SetupWizardViewModel(AuthService &auth, ModelContext &context, SoundPermissionsViewModel::Settings permissions,
                         QObject *parent = nullptr);

    [[nodiscard]] int currentStep() const { return m_currentStep; }
    [[nodiscard]] int totalSteps() const { return kTotalSteps; }
    [[nodiscard]] bool isForward() const { return m_isForward; }
    [[nodiscard]] QString fullName() const { return m_fullName; }
    void setFullName(const QString &value);
    [[nodiscard]] QString companyName() const { return m_companyName; }
    void setCompanyName(const QString &value);
    [[nodiscard]] QString selectedRole() const { return m_selectedRole; }
    [[nodiscard]] QString customRole() const { return m_customRole; }
    void setCustomRole(const QString &value);
    [[nodiscard]] QString interviewFrequency() const { return m_interviewFrequency; }
    [[nodiscard]] QString teamSize() const { return m_teamSize; }
    [[nodiscard]] QString primaryUseCase() const { return m_primaryUseCase; }
    [[nodiscard]] QString fullNameMessage() const { return m_fullNameTouched ? m_fullNameError : QString(); }
    [[nodiscard]] QString companyMessage() const { return m_companyTouched ? m_companyError : QString(); }
    [[nodiscard]] QString customRoleMessage() const { return m_customRoleTouched ? m_customRoleError : QString(); }
    [[nodiscard]] QString validationError() const { return m_validationError; }
    [[nodiscard]] bool isSubmitting() const { return m_isSubmitting; }
    [[nodiscard]] QVariantList roles() const;
    [[nodiscard]] QVariantList frequencyOptions() const;
    [[nodiscard]] QVariantList teamSizeOptions() const;
    [[nodiscard]] QVariantList useCaseOptions() const;
    [[nodiscard]] QString roleSummary() const;
    [[nodiscard]] QString frequencyLabel() const { return SetupAnswers::optionDisplayName(m_interviewFrequency); }
    [[nodiscard]] QString teamSizeLabel() const { return SetupAnswers::optionDisplayName(m_teamSize); }
    [[nodiscard]] QString useCaseLabel() const { return SetupAnswers::optionDisplayName(m_primaryUseCase); }
    [[nodiscard]] SoundPermissionsViewModel *permissions() const { return m_permissions; }
    [[nodiscard]] QString timezone() const { return m_timezone; }

    /// The wizard came on screen: a name the record already has fills an empty name field.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void selectRole(const QString &role);
    Q_INVOKABLE void toggleFrequency(const QString &option);
    Q_INVOKABLE void toggleTeamSize(const QString &option);
    Q_INVOKABLE void toggleUseCase(const QString &option);
    /// Checks the current step (only step 1 can fail) and shows every message it finds.
    Q_INVOKABLE bool validateCurrentStep();
    /// Continue: the next step when the current one passes.
    Q_INVOKABLE void advance();
    /// Back: the previous step (from step 2 on).
    Q_INVOKABLE void goBack();
    /// Complete Setup: writes the answers into the user's record and saves the store. A
    /// second press while a save runs does nothing; without a signed-in user nothing happens.
    Q_INVOKABLE void completeSetup();

Q_SIGNALS:
    void stepChanged();
    void answersChanged();
    void messagesChanged();
    void isSubmittingChanged();
    /// "Other" was chosen: the typed role's field takes the keyboard.
    void customRoleFocusRequested();

private:
    void goToStep(int step);
    void validateName();
    void validateCompany();
    void validateCustomRole();
    void setValidationError(const QString &message);
    void setSubmitting(bool on);
    void toggle(QString &bound, const QString &option);
    static QCoro::Task<void> saveAnswers(QPointer<SetupWizardViewModel> self);

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    SoundPermissionsViewModel *m_permissions;
    int m_currentStep = 1;
    bool m_isForward = true;
    bool m_isSubmitting = false;
    QString m_fullName;
    QString m_companyName;
    QString m_selectedRole;
    QString m_customRole;
    QString m_timezone;
    bool m_fullNameTouched = false;
    bool m_companyTouched = false;
    bool m_customRoleTouched = false;
    QString m_fullNameError;
    QString m_companyError;
    QString m_customRoleError;
    QString m_interviewFrequency;
    QString m_teamSize;
    QString m_primaryUseCase;
    QString m_validationError;
};
