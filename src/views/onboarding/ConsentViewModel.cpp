// SPDX-License-Identifier: MIT
#include "ConsentViewModel.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "auth/AuthService.h"
#include "model/ConsentLog.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/User.h"

#include "Utilities/Sleeper.h"

#include <QClipboard>
#include <QGuiApplication>

Q_DECLARE_LOGGING_CATEGORY(lcOnboarding)

ConsentViewModel::ConsentViewModel(AuthService &auth, ModelContext &context, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_sleeper(sleeper)
{
}

QString ConsentViewModel::consentScript()
{
    return localizeText(
        QStringLiteral("Before we begin, I want to let you know that I'll be using an AI-powered tool to help me during this "
                       "interview.\n\nThis tool will:\n- Record our conversation\n- Transcribe what we discuss\n- Help me "
                       "organize my notes\n\nThe recording is for my use only and will help me give you the full attention "
                       "you deserve. Your information will be handled according to our privacy policy.\n\nDo you have any "
                       "questions about this, and are you comfortable proceeding?"),
        QStringLiteral("Перед началом хочу предупредить: во время этого интервью я использую AI-инструмент.\n\nОн будет:\n- "
                       "Записывать наш разговор\n- Расшифровывать обсуждение\n- Помогать мне структурировать заметки\n\n"
                       "Запись используется только для моей работы и помогает уделить вам максимум внимания. Ваши данные "
                       "обрабатываются в соответствии с нашей политикой конфиденциальности.\n\nУ вас есть вопросы по этому "
                       "поводу, и комфортно ли вам продолжать?"));
}

void ConsentViewModel::setAcknowledged(bool on)
{
    if (m_acknowledged == on)
        return;
    m_acknowledged = on;
    Q_EMIT acknowledgedChanged();
}

void ConsentViewModel::setSubmitting(bool on)
{
    if (m_isSubmitting == on)
        return;
    m_isSubmitting = on;
    Q_EMIT isSubmittingChanged();
}

void ConsentViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void ConsentViewModel::submit()
{
    if (!m_acknowledged || m_isSubmitting)
        return;
    const User *user = m_auth.currentUser();
    if (!user)
        return;
    // Already acknowledged (a second click before the gate moved on): nothing more to store.
    if (user->hasAcknowledgedConsent(QString::fromLatin1(ConsentLog::kRecordingAcknowledgment)))
        return;
    setSubmitting(true);
    setErrorText({});
    // The save starts on the next turn, so that the button shows that it runs; while the
    // store is locked by another writer it waits without holding the window.
    QMetaObject::invokeMethod(
        this, [this] { store(QPointer<ConsentViewModel>(this)); }, Qt::QueuedConnection);
}

QCoro::Task<void> ConsentViewModel::store(QPointer<ConsentViewModel> self)
{
    QPointer<ModelContext> context = self->m_context;
    QPointer<User> user = self->m_auth.currentUser();
    if (!user || !context) {
        self->setSubmitting(false);
        co_return;
    }
    // Made and saved in one turn, so the gate never sees an acknowledgement that is not
    // stored; a log the store refused leaves the user again, so that a retry stores one
    // log and nothing saves this one later behind the user's back.
    std::function<ModelContext::Undo()> change = [context, user]() -> ModelContext::Undo {
        if (!context || !user)
            return {};
        const std::optional<QDateTime> updatedBefore = user->updatedAt();
        QPointer<ConsentLog> log = context->insert(new ConsentLog(ConsentLog::Fields{
            user, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment), true, context->clock().now()}));
        user->setUpdatedAt(context->clock().now());
        return [context, user, log, updatedBefore] {
            if (context && log)
                context->deleteRecord(log);
            if (user)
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
        qCWarning(lcOnboarding, "ConsentView.submitConsent save failed: %s", qUtf8Printable(*failure));
        self->setErrorText(localizeText(QStringLiteral("Failed to save consent: ") + *failure,
                                        QStringLiteral("Не удалось сохранить согласие: ") + failureReason));
    }
    self->setSubmitting(false);
}

void ConsentViewModel::copyScript()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(consentScript());
    m_copied = true;
    Q_EMIT copiedChanged();
    // Every copy schedules its own reset; the first to fire ends the copied state.
    endCopied(this, &m_sleeper);
}

QCoro::Task<void> ConsentViewModel::endCopied(QPointer<ConsentViewModel> self, Sleeper *sleeper)
{
    co_await sleeper->sleep(std::chrono::milliseconds(2500));
    if (!self || !self->m_copied)
        co_return;
    self->m_copied = false;
    Q_EMIT self->copiedChanged();
}
