// SPDX-License-Identifier: MIT
#include "platform/core/CalendarStore.h"

CalendarStoreError::CalendarStoreError(Kind kind, QString description)
    : m_kind(kind)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}
