// SPDX-License-Identifier: MIT
#include "SetupAnswers.h"

#include "Utilities/Blanks.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

namespace {

struct Choice
{
    const char *stored;
    const char *english;
    const char *russian;
};

constexpr Choice kRoles[] = {
    {"HR Manager", "HR Manager", "HR-менеджер"},
    {"Recruiter", "Recruiter", "Рекрутер"},
    {"Hiring Manager", "Hiring Manager", "Менеджер по найму"},
    {"Team Lead", "Team Lead", "Тимлид"},
    {"Engineering Manager", "Engineering Manager", "Инженерный менеджер"},
    {"Other", "Other", "Другое"},
};

constexpr Choice kFrequencies[] = {
    {"Daily", "Daily", "Ежедневно"},
    {"2-3 times/week", "2-3 times/week", "2-3 раза в неделю"},
    {"Weekly", "Weekly", "Еженедельно"},
    {"2-3 times/month", "2-3 times/month", "2-3 раза в месяц"},
    {"Monthly", "Monthly", "Ежемесячно"},
    {"Less often", "Less often", "Реже"},
};

// The numeric sizes read the same in both languages.
constexpr Choice kTeamSizes[] = {
    {"Just me", "Just me", "Только я"},
    {"2-5", nullptr, nullptr},
    {"6-15", nullptr, nullptr},
    {"16-50", nullptr, nullptr},
    {"50+", nullptr, nullptr},
};

constexpr Choice kUseCases[] = {
    {"Technical interviews", "Technical interviews", "Технические интервью"},
    {"Behavioral interviews", "Behavioral interviews", "Поведенческие интервью"},
    {"Panel interviews", "Panel interviews", "Панельные интервью"},
    {"Phone screens", "Phone screens", "Телефонные скрининги"},
    {"All types", "All types", "Все типы"},
};

template<std::size_t N>
QStringList storedValues(const Choice (&list)[N])
{
    QStringList out;
    for (const Choice &c : list)
        out.append(QString::fromUtf8(c.stored));
    return out;
}

template<std::size_t N>
const Choice *find(const Choice (&list)[N], const QString &value)
{
    for (const Choice &c : list) {
        if (value == QString::fromUtf8(c.stored))
            return &c;
    }
    return nullptr;
}

QString display(const Choice *choice, const QString &value)
{
    if (!choice || !choice->english)
        return value;
    return localizeText(QString::fromUtf8(choice->english), QString::fromUtf8(choice->russian));
}

bool shorterThanTwo(const QString &text)
{
    return Graphemes::count(Blanks::trimmed(text)) < 2;
}

} // namespace

namespace SetupAnswers {

QStringList roles()
{
    return storedValues(kRoles);
}

QStringList options(Section section)
{
    switch (section) {
    case Section::InterviewFrequency: return storedValues(kFrequencies);
    case Section::TeamSize: return storedValues(kTeamSizes);
    case Section::PrimaryUseCase: return storedValues(kUseCases);
    }
    return {};
}

QString roleDisplayName(const QString &role)
{
    return display(find(kRoles, role), role);
}

QString optionDisplayName(const QString &option)
{
    if (const Choice *c = find(kFrequencies, option))
        return display(c, option);
    if (const Choice *c = find(kTeamSizes, option))
        return display(c, option);
    return display(find(kUseCases, option), option);
}

QString nameError(const QString &fullName)
{
    return shorterThanTwo(fullName) ? localizeText(QStringLiteral("Please enter your name"), QStringLiteral("Укажите ваше имя"))
                                    : QString();
}

QString companyError(const QString &companyName)
{
    return shorterThanTwo(companyName)
        ? localizeText(QStringLiteral("Company name must be at least 2 characters"),
                       QStringLiteral("Название компании должно содержать минимум 2 символа"))
        : QString();
}

QString customRoleError(const QString &selectedRole, const QString &customRole)
{
    if (selectedRole != QLatin1String(kOtherRole) || !shorterThanTwo(customRole))
        return {};
    return localizeText(QStringLiteral("Please enter your role title"), QStringLiteral("Укажите вашу роль"));
}

QString storedRole(const QString &selectedRole, const QString &customRole)
{
    if (selectedRole == QLatin1String(kOtherRole) && !customRole.isEmpty())
        return customRole;
    return selectedRole;
}

} // namespace SetupAnswers
