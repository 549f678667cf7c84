// SPDX-License-Identifier: MIT
#include "CalendarConsentRequest.h"

#include <QCoroSignal>

CalendarConsentRequest::CalendarConsentRequest(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<bool> CalendarConsentRequest::askForCalendarAccess()
{
    if (!m_asking) {
        m_asking = true;
        Q_EMIT askingChanged();
    }
    const std::optional<bool> allowed = co_await qCoro(this, &CalendarConsentRequest::answered);
    const bool result = allowed.value_or(false);
    co_return result;
}

void CalendarConsentRequest::answer(bool allowed)
{
    if (!m_asking)
        return;
    m_asking = false;
    Q_EMIT askingChanged();
    Q_EMIT answered(allowed);
}
