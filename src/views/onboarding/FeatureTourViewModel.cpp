// SPDX-License-Identifier: MIT
#include "FeatureTourViewModel.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "auth/AuthService.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/User.h"

#include <QVariantMap>

Q_DECLARE_LOGGING_CATEGORY(lcOnboarding)

namespace {

QVariantMap tourPage(const char *icon, const QString &headline, const QString &description)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("headline"), headline},
            {QStringLiteral("description"), description}};
}

} // namespace

FeatureTourViewModel::FeatureTourViewModel(AuthService &auth, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
{
    m_pages = {
        tourPage("waveform.and.magnifyingglass",
                 localizeText(QStringLiteral("Real-Time AI Insights"), QStringLiteral("ИИ-инсайты в реальном времени")),
                 localizeText(QStringLiteral("Live transcription and AI analysis during your interviews — so you can focus "
                                             "on the candidate, not your notes."),
                              QStringLiteral("Транскрипция и AI-анализ в реальном времени во время интервью — чтобы вы "
                                             "могли сосредоточиться на кандидате, а не на заметках."))),
        tourPage("person.badge.shield.checkmark.fill",
                 localizeText(QStringLiteral("Smart Candidate Matching"), QStringLiteral("Умный подбор кандидатов")),
                 localizeText(QStringLiteral("Resume-to-role scoring that highlights strengths and flags concerns before "
                                             "the interview starts."),
                              QStringLiteral("Оценка соответствия резюме и роли, выделяющая сильные стороны и "
                                             "потенциальные риски до начала интервью."))),
        tourPage("chart.line.uptrend.xyaxis",
                 localizeText(QStringLiteral("Your AI-Powered Pipeline"), QStringLiteral("Ваш AI-конвейер")),
                 localizeText(QStringLiteral("Prep guides, automated debriefs, scheduling suggestions, and email drafts — "
                                             "all in one place."),
                              QStringLiteral("Руководства для подготовки, автоматические итоги, рекомендации по "
                                             "расписанию и черновики писем — всё в одном месте."))),
    };
}

void FeatureTourViewModel::goToPage(int page)
{
    if (page < 0 || page >= pageCount() || page == m_currentPage)
        return;
    m_isForward = page > m_currentPage;
    m_currentPage = page;
    Q_EMIT pageChanged();
}

void FeatureTourViewModel::forward()
{
    if (isLastPage())
        finish();
    else
        goToPage(m_currentPage + 1);
}

void FeatureTourViewModel::swipeEnded(double dx)
{
    if (dx < -kSwipeDistance && m_currentPage < pageCount() - 1)
        goToPage(m_currentPage + 1);
    else if (dx > kSwipeDistance && m_currentPage >= 1)
        goToPage(m_currentPage - 1);
}

void FeatureTourViewModel::setFinishing(bool on)
{
    if (m_isFinishing == on)
        return;
    m_isFinishing = on;
    Q_EMIT isFinishingChanged();
}

void FeatureTourViewModel::finish()
{
    if (m_isFinishing || !m_auth.currentUser())
        return;
    setFinishing(true);
    if (!m_errorText.isEmpty()) {
        m_errorText.clear();
        Q_EMIT errorTextChanged();
    }
    QMetaObject::invokeMethod(this, &FeatureTourViewModel::store, Qt::QueuedConnection);
}

void FeatureTourViewModel::store()
{
    User *user = m_auth.currentUser();
    if (!user || !m_context) {
        setFinishing(false);
        return;
    }
    const bool completedBefore = user->onboardingCompleted();
    const std::optional<QDateTime> updatedBefore = user->updatedAt();
    user->setUpdatedAt(m_context->clock().now());
    user->setOnboardingCompleted(true);
    try {
        m_context->save();
    } catch (const StoreError &e) {
        // Not stored, so not completed: the gate would otherwise open the workspace now and
        // show the tour again at the next launch.
        user->setOnboardingCompleted(completedBefore);
        user->setUpdatedAt(updatedBefore);
        const QString description = e.description();
        qCWarning(lcOnboarding, "FeatureTourView.finish save failed: %s", qUtf8Printable(description));
        m_errorText = localizeText(QStringLiteral("Failed to save: ") + description,
                                   QStringLiteral("Не удалось сохранить: ") + e.reason());
        Q_EMIT errorTextChanged();
        setFinishing(false);
        return;
    }
    setFinishing(false);
}
