// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// @brief The answers the set-up wizard asks for: the role and option lists with their
/// stored values and display texts, and the checks of the profile's text fields.
///
/// Stored values are the English texts and are compared exactly; the settings screen
/// offers the same values. A stored value that is not in a list is shown unchanged.
namespace SetupAnswers {

/// The stored value that stands for a role typed by the user.
inline constexpr auto kOtherRole = "Other";

/// The six stored roles, in the order they are offered.
[[nodiscard]] QStringList roles();
/// The options of one preference section, in the order they are offered.
enum class Section { InterviewFrequency, TeamSize, PrimaryUseCase };
[[nodiscard]] QStringList options(Section section);

/// The display text of a stored role; any other text unchanged.
[[nodiscard]] QString roleDisplayName(const QString &role);
/// The display text of a stored option; the numeric team sizes and any other text unchanged.
[[nodiscard]] QString optionDisplayName(const QString &option);

/// The message for the full name, empty when it passes (two characters or more, trimmed).
[[nodiscard]] QString nameError(const QString &fullName);
/// The message for the company, empty when it passes.
[[nodiscard]] QString companyError(const QString &companyName);
/// The message for the typed role while @p selectedRole is "Other", empty when it passes
/// or when another role is chosen.
[[nodiscard]] QString customRoleError(const QString &selectedRole, const QString &customRole);

/// The role that is stored: the typed role when "Other" is chosen and something was typed
/// (untrimmed), otherwise the chosen role.
[[nodiscard]] QString storedRole(const QString &selectedRole, const QString &customRole);

} // namespace SetupAnswers
