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
    // While the store is locked by another writer the save waits without holding the window.
    QMetaObject::invokeMethod(
        this, [this] { store(QPointer<FeatureTourViewModel>(this)); }, Qt::QueuedConnection);
}

QCoro::Task<void> FeatureTourViewModel::store(QPointer<FeatureTourViewModel> self)
{
    QPointer<ModelContext> context = self->m_context;
    QPointer<User> user = self->m_auth.currentUser();
    if (!user || !context) {
        self->setFinishing(false);
        co_return;
    }
    // Marked and saved in one turn: not stored, so not completed, since the gate would
    // otherwise open the workspace now and show the tour again at the next launch.
    std::function<ModelContext::Undo()> change = [context, user]() -> ModelContext::Undo {
        if (!context || !user)
            return {};
        const bool completedBefore = user->onboardingCompleted();
        const std::optional<QDateTime> updatedBefore = user->updatedAt();
        user->setUpdatedAt(context->clock().now());
        user->setOnboardingCompleted(true);
        return [user, completedBefore, updatedBefore] {
            if (!user)
                return;
            user->setOnboardingCompleted(completedBefore);
            user->setUpdatedAt(updatedBefore);
        };
    };
    QPointer<QObject> owner(self.data());
    std::optional<QString> failure;
    QString failureReason;
    try {
        co_await context->saveChange(owner, std::move(change));
    } catch (const StoreError &e) {
        failure = e.description();
        failureReason = e.reason();
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcOnboarding, "FeatureTourView.finish save failed: %s", qUtf8Printable(*failure));
        self->m_errorText = localizeText(QStringLiteral("Failed to save: ") + *failure,
                                         QStringLiteral("Не удалось сохранить: ") + failureReason);
        Q_EMIT self->errorTextChanged();
    }
    self->setFinishing(false);
}
