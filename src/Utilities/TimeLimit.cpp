// SPDX-License-Identifier: MIT
#include "Utilities/TimeLimit.h"

#include "Utilities/Localization.h"

// Builds a timeout error whose what() text is fixed at construction, while description() adds
// advice to retry and picks the language on each call.
AsyncTimeoutError::AsyncTimeoutError(const QString &label)
    : std::runtime_error(QString(label + QStringLiteral(" timed out.")).toStdString())
    , m_label(label)
{
}

QString AsyncTimeoutError::description() const
{
    return localizeText(m_label + QStringLiteral(" timed out. Please try again."),
                        m_label + QStringLiteral(": время ожидания истекло. Попробуйте снова."));
}
