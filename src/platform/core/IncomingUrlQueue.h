// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

/// @brief The URLs the app is asked to open (its own launch argument, links handed over
/// by later launches), kept in arrival order until the part that handles them is ready.
class IncomingUrlQueue : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QUrl &)>;

    explicit IncomingUrlQueue(QObject *parent = nullptr);

    /// Hands @p url to the handler, or keeps it until there is one.
    void post(const QUrl &url);
    /// From now on URLs go to @p handler; the ones kept so far go first, in order.
    void setHandler(Handler handler);
    [[nodiscard]] qsizetype pendingCount() const { return m_pending.size(); }

private:
    Handler m_handler;
    QList<QUrl> m_pending;
};
