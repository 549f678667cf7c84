// SPDX-License-Identifier: MIT
#include "InlineReasoningState.h"

#include "ReasoningRules.h"
#include "RevealWait.h"
#include "TextPicker.h"

using namespace ReasoningRules;

// Keeps whether the line is open in step with whether its reasoning step is active. Activity
// changes before componentComplete are only stored; later ones open the line at once or start a
// delayed close. The phrases are worked out on each read, so a change of reasoning, kind or
// language only has to emit textsChanged.
InlineReasoningState::InlineReasoningState(QObject *parent)
    : QObject(parent)
{
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &InlineReasoningState::textsChanged);
}

void InlineReasoningState::setReasoning(const QString &reasoning)
{
    if (m_reasoning == reasoning)
        return;
    m_reasoning = reasoning;
    Q_EMIT textsChanged();
}

void InlineReasoningState::setStepKind(const QString &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT textsChanged();
}

QString InlineReasoningState::thinkingPhrase() const
{
    return inlineThinkingPhrase(kindFromName(m_kind), m_reasoning);
}

QString InlineReasoningState::doneWord() const
{
    return inlineDoneWord(kindFromName(m_kind));
}

void InlineReasoningState::componentComplete()
{
    m_complete = true;
    setOpen(m_active);
}

void InlineReasoningState::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT isActiveChanged();
    if (!m_complete)
        return;
    if (active) {
        setOpen(true);
    } else if (m_open && !m_autoClosed) {
        // The wait can outlast the object, so the coroutine gets a QPointer and checks it before
        // touching any member.
        closeLater(QPointer<InlineReasoningState>(this), RevealWait::sleeper());
    }
}

void InlineReasoningState::toggle()
{
    setOpen(!m_open);
}

void InlineReasoningState::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT isOpenChanged();
}

QCoro::Task<void> InlineReasoningState::closeLater(QPointer<InlineReasoningState> self, Sleeper *sleeper)
{
    co_await RevealWait::wait(sleeper, kInlineAutoClose);
    if (!self)
        co_return;
    // The close happens whatever the user did meanwhile.
    self->m_autoClosed = true;
    // Bypasses setOpen, which would return without a signal if the user had already closed the
    // line; hasAutoClosed shares this signal and has changed too.
    self->m_open = false;
    Q_EMIT self->isOpenChanged();
}
