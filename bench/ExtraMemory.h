// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>

namespace BenchMemory {

/// A field of /proc/self/status ("VmHWM", "VmRSS") in MB.
inline double statusMb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field).append(':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

/// Memory an operation needs beyond what the process already holds (the store's records
/// included): the peak while it runs minus the resident size before it.
class ExtraMemory
{
public:
    ExtraMemory()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5"); // resets the peak to the current size
        m_before = statusMb("VmRSS");
    }
    [[nodiscard]] double mb() const { return statusMb("VmHWM") - m_before; }

private:
    double m_before = 0;
};

} // namespace BenchMemory
