// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// @brief The fields of a job posting read from a pasted job description. Every field is
/// always there: what the model did not give is empty.
struct ParsedJobDescription
{
    QString title;
    QString department;
    QString roleDescription; ///< the responsibilities and role summary, without boilerplate
    QStringList mustHaveSkills;   ///< in the model's order
    QStringList niceToHaveSkills; ///< in the model's order
};
