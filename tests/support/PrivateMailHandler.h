// SPDX-License-Identifier: MIT
#pragma once

#include "ScopedConfiguration.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TestSupport {

/// @brief A private XDG set of folders for one test: the desktop finds the "mailto" handler
/// (a recording script) only there, or finds none at all.
class PrivateMailHandler
{
public:
    explicit PrivateMailHandler(ScopedConfiguration &config)
    {
        const QString root = m_dir.path();
        for (const char *sub : {"data/applications", "config", "none"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
        config.set("XDG_DATA_HOME", root + QStringLiteral("/data"));
        config.set("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
        config.set("XDG_DATA_DIRS", root + QStringLiteral("/none"));
        config.set("XDG_CONFIG_DIRS", root + QStringLiteral("/none"));
        // The calendar service's client finds its settings' schemas by the data folders, which
        // no longer lead to the system's: name their folder itself.
        config.set("GSETTINGS_SCHEMA_DIR", QStringLiteral("/usr/share/glib-2.0/schemas"));
        config.unset("XDG_CURRENT_DESKTOP");
        // Should the desktop ever look past the handler, it finds a browser that does nothing.
        config.set("BROWSER", QStringLiteral("true"));
        // xdg-open asks the desktop's handler only when there is a display to show it on.
        config.set("DISPLAY", QStringLiteral(":97"));
        config.set("VELQ_TEST_MAILTO_RECORD", recordPath());
    }

    /// Registers the recording script as the default "mailto" handler.
    void registerHandler()
    {
        const QString script = TestPaths::data(QStringLiteral("communication/record_mailto.sh"));
        QFile desktop(m_dir.filePath(QStringLiteral("data/applications/velq-recording-mail.desktop")));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Recording Mail\nExec=" + script.toUtf8()
                      + " %u\nMimeType=x-scheme-handler/mailto;\n");
        QFile defaults(m_dir.filePath(QStringLiteral("config/mimeapps.list")));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Default Applications]\nx-scheme-handler/mailto=velq-recording-mail.desktop\n");
    }

    [[nodiscard]] QString recordPath() const { return m_dir.filePath(QStringLiteral("opened.txt")); }
    /// The arguments the handler was started with, once it ran; empty before.
    [[nodiscard]] QStringList recordedArguments() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace TestSupport
