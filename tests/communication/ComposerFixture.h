// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "PrivateMailHandler.h"
#include "TestPaths.h"

#include "EmailComposerViewModel.h"
#include "ai/AITranslationService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "platform/core/MailApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace ComposerTest {

using TestSupport::PrivateMailHandler;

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

    /// A candidate of the workspace (through its role) the composer searches.
    Candidate *candidate(const QString &name, const std::optional<QString> &email = std::nullopt,
                         const std::optional<QString> &role = std::nullopt)
    {
        if (!workspaceRole) {
            JobPosting::Fields p;
            p.title = QStringLiteral("Engineer");
            p.createdAt = time.now();
            workspaceRole = context().insert(new JobPosting(p));
        }
        Candidate::Fields f;
        f.name = name;
        f.email = email;
        f.addedAt = time.now();
        auto *c = context().insert(new Candidate(f));
        c->setExtractedRole(role);
        c->setJobPosting(workspaceRole);
        return c;
    }

    std::unique_ptr<EmailComposerViewModel> composer(Candidate *preselected = nullptr,
                                                     std::optional<EmailIntent> intent = std::nullopt,
                                                     CalendarAccess *calendar = nullptr)
    {
        EmailComposerViewModel::Services services;
        services.context = &context();
        services.scope = scope;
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

    /// The workspace the composer searches: every candidate of a workspace, unless a test
    /// narrows it.
    WorkspaceScope scope;
    JobPosting *workspaceRole = nullptr;
    TestSupport::ScopedConfiguration config;
    FakeHttpServer geminiServer;
    FakeGemini gemini{&geminiServer};
    FakeHttpServer openaiServer;
    FakeOpenAI openai{&openaiServer};
    AITranslationService translator{&time};
    MailApplication mail{time};
};

} // namespace ComposerTest
