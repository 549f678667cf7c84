// SPDX-License-Identifier: MIT
#include "platform/core/IncomingUrlQueue.h"

IncomingUrlQueue::IncomingUrlQueue(QObject *parent)
    : QObject(parent)
{
}

void IncomingUrlQueue::post(const QUrl &url)
{
    if (url.isEmpty())
        return;
    if (m_handler)
        m_handler(url);
    else
        m_pending.append(url);
}

void IncomingUrlQueue::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    const QList<QUrl> kept = std::exchange(m_pending, {});
    for (const QUrl &url : kept)
        m_handler(url);
}
