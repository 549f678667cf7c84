// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

/// @brief Turns Unix signals (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the
/// event loop, so that the app can quit cleanly and save its work when the session
/// ends or a script stops it.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalWatcher(const QList<int> &signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void unixSignal(int signalNumber);

private:
    void readPending();
    QSocketNotifier *m_notifier = nullptr;
    QList<int> m_signals;
};
