// SPDX-License-Identifier: MIT
#include "export/DataManagementError.h"

#include "Utilities/Localization.h"

namespace {

const char *englishText(DataManagementError::Kind kind)
{
    switch (kind) {
    case DataManagementError::Kind::InterviewUnderWay: return "This interview is live. Stop it first.";
    case DataManagementError::Kind::Closed: return "The store was closed before the data could be changed.";
    }
    return "";
}

} // namespace

DataManagementError::DataManagementError(Kind kind)
    : std::runtime_error(englishText(kind))
    , m_kind(kind)
{
}

QString DataManagementError::description() const
{
    switch (m_kind) {
    case Kind::InterviewUnderWay:
        return localizeText(QStringLiteral("This interview is live. Stop it first."),
                            QStringLiteral("Это собеседование идёт сейчас. Сначала остановите его."));
    case Kind::Closed:
        return localizeText(QStringLiteral("The store was closed before the data could be changed."),
                            QStringLiteral("Хранилище закрылось раньше, чем данные удалось изменить."));
    }
    return {};
}
