// SPDX-License-Identifier: MIT
#include "PreferencesTabModel.h"

#include "SetupAnswers.h"
#include "Utilities/Clock.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "auth/AuthService.h"
#include "model/User.h"

#include <QVariantMap>

namespace {

SetupAnswers::Section sectionOf(PreferencesTabModel::Field field)
{
    switch (field) {
    case PreferencesTabModel::Field::InterviewFrequency: return SetupAnswers::Section::InterviewFrequency;
    case PreferencesTabModel::Field::TeamSize: return SetupAnswers::Section::TeamSize;
    case PreferencesTabModel::Field::PrimaryUseCase: break;
    }
    return SetupAnswers::Section::PrimaryUseCase;
}

constexpr PreferencesTabModel::Field kFields[] = {PreferencesTabModel::Field::InterviewFrequency,
                                                  PreferencesTabModel::Field::TeamSize,
                                                  PreferencesTabModel::Field::PrimaryUseCase};

} // namespace

PreferencesTabModel::PreferencesTabModel(AuthService &auth, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_clock(clock)
{
    connect(&m_auth, &AuthService::currentUserChanged, this, [this] {
        watchUser();
        Q_EMIT userChanged();
        Q_EMIT fieldsChanged();
    });
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &PreferencesTabModel::fieldsChanged);
    watchUser();
}

void PreferencesTabModel::watchUser()
{
    disconnect(m_userChanges);
    m_user = m_auth.currentUser();
    if (m_user)
        m_userChanges = connect(m_user, &PersistentModel::changed, this, &PreferencesTabModel::fieldsChanged);
}

bool PreferencesTabModel::hasUser() const
{
    return m_user && !m_user->isDeleted();
}

QStringList PreferencesTabModel::options(Field field)
{
    return SetupAnswers::options(sectionOf(field));
}

std::optional<QString> PreferencesTabModel::value(Field field) const
{
    if (!hasUser())
        return std::nullopt;
    switch (field) {
    case Field::InterviewFrequency: return m_user->interviewFrequency();
    case Field::TeamSize: return m_user->teamSize();
    case Field::PrimaryUseCase: break;
    }
    return m_user->primaryUseCase();
}

QVariantList PreferencesTabModel::fields() const
{
    QVariantList out;
    for (const Field field : kFields) {
        const QStringList values = options(field);
        QStringList choices{localizeText(QStringLiteral("Not set"), QStringLiteral("Не задано"))};
        for (const QString &option : values)
            choices.append(SetupAnswers::optionDisplayName(option));
        const std::optional<QString> stored = value(field);
        int selected = 0;
        if (stored) {
            const qsizetype at = values.indexOf(*stored);
            selected = at < 0 ? -1 : int(at) + 1;
        }
        out.append(QVariantMap{{QStringLiteral("field"), int(field)},
                               {QStringLiteral("choices"), choices},
                               {QStringLiteral("selected"), selected},
                               // A value outside the list is shown as it stands.
                               {QStringLiteral("shown"), selected < 0 ? *stored : choices.value(selected)}});
    }
    return out;
}

void PreferencesTabModel::choose(int field, int index)
{
    if (field < 0 || field > int(Field::PrimaryUseCase) || !hasUser())
        return;
    const Field which = Field(field);
    const QStringList values = options(which);
    if (index < 0 || index > values.size())
        return;
    const std::optional<QString> chosen = index == 0 ? std::nullopt : std::optional<QString>(values.at(index - 1));
    switch (which) {
    case Field::InterviewFrequency: m_user->setInterviewFrequency(chosen); break;
    case Field::TeamSize: m_user->setTeamSize(chosen); break;
    case Field::PrimaryUseCase: m_user->setPrimaryUseCase(chosen); break;
    }
    m_user->setUpdatedAt(m_clock.now());
    Q_EMIT fieldsChanged();
}
