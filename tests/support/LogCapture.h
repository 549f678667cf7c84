// SPDX-License-Identifier: MIT
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace TestSupport {

/// @brief Records every log line of the process while it lives ("<category>: <message>",
/// unscrubbed, so that a test sees exactly what the code wrote). One at a time.
class LogCapture
{
public:
    LogCapture()
    {
        const QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        const QMutexLocker lock(&mutex());
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QStringList lines() const
    {
        const QMutexLocker lock(&mutex());
        return m_lines;
    }
    /// Lines of the category "com.velq.ai.<category>".
    [[nodiscard]] QStringList lines(const QString &category) const
    {
        const QString prefix = QStringLiteral("com.velq.ai.") + category + QStringLiteral(": ");
        QStringList out;
        for (const QString &line : lines()) {
            if (line.startsWith(prefix))
                out.append(line);
        }
        return out;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        const QMutexLocker lock(&mutex());
        if (current())
            current()->m_lines.append(QString::fromUtf8(context.category ? context.category : "default")
                                      + QStringLiteral(": ") + message);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCapture *&current()
    {
        static LogCapture *c = nullptr;
        return c;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace TestSupport
