// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"

#include "EmailComposerViewModel.h"
#include "ai/AITranslationService.h"
#include "model/Candidate.h"
#include "platform/core/MailApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace ComposerTest {

/// @brief A private XDG set of folders for one test: the desktop finds the "mailto" handler
/// (a recording script) only there, or finds none at all.
class PrivateMailHandler
{
public:
    explicit PrivateMailHandler(TestSupport::ScopedConfiguration &config)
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
        const QString script = TestSupport::TestPaths::data(QStringLiteral("communication/record_mailto.sh"));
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

/// The composer over a real store file and the loopback model services.
class ComposerFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(geminiServer.listen());
        ASSERT_TRUE(openaiServer.listen());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("AppLanguage", QStringLiteral("en"));
    }

    Candidate *candidate(const QString &name, const std::optional<QString> &email = std::nullopt,
                         const std::optional<QString> &role = std::nullopt)
    {
        Candidate::Fields f;
        f.name = name;
        f.email = email;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        c->setExtractedRole(role);
        return c;
    }

    std::unique_ptr<EmailComposerViewModel> composer(Candidate *preselected = nullptr,
                                                     std::optional<EmailIntent> intent = std::nullopt,
                                                     CalendarAccess *calendar = nullptr)
    {
        EmailComposerViewModel::Services services;
        services.context = &context();
        services.translator = &translator;
        services.mail = &mail;
        services.calendar = calendar;
        services.clock = &time;
        services.sleeper = &time;
        return std::make_unique<EmailComposerViewModel>(
            services, EmailComposerViewModel::Sender{QStringLiteral("Dana Reyes"), QStringLiteral("Acme")}, preselected,
            intent);
    }

    /// A drafted reply as the model writes it.
    static QString reply(const QString &subject, const QString &body)
    {
        return subject + QStringLiteral("\n---\n") + body;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer geminiServer;
    FakeGemini gemini{&geminiServer};
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
    MailApplication mail{time};
};

} // namespace ComposerTest
