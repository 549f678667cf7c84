// SPDX-License-Identifier: MIT
#include "WordStream.h"

#include "Motion.h"
#include "ReasoningRules.h"
#include "RevealWait.h"

#include <cmath>

WordStream::WordStream(QObject *parent)
    : QObject(parent)
{
}

void WordStream::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    Q_EMIT progressChanged();
}

void WordStream::setWordInterval(double seconds)
{
    if (m_wordInterval == seconds)
        return;
    m_wordInterval = seconds;
    Q_EMIT wordIntervalChanged();
}

QString WordStream::displayedText() const
{
    return ReasoningRules::streamedText(m_text, m_visibleCount);
}

int WordStream::newestWordStart() const
{
    if (m_visibleCount <= 0)
        return -1;
    const QStringList words = ReasoningRules::streamWords(m_text);
    if (words.isEmpty())
        return -1;
    if (m_visibleCount < words.size())
        return int(displayedText().size() - words.at(m_visibleCount - 1).size());
    // Every word is out and the text is shown as given: its last word is the newest.
    return int(m_text.lastIndexOf(words.last()));
}

void WordStream::start()
{
    const int words = int(ReasoningRules::streamWords(m_text).size());
    m_complete = false;
    m_visibleCount = 0;
    if (Motion::instance().reduceMotion() || words == 0) {
        m_visibleCount = words;
        Q_EMIT progressChanged();
        finish();
        return;
    }
    const auto interval = std::chrono::milliseconds(std::llround(std::max(0.0, m_wordInterval) * 1000.0));
    play(QPointer<WordStream>(this), RevealWait::sleeper(), words, interval);
}

void WordStream::finish()
{
    m_complete = true;
    Q_EMIT progressChanged();
    Q_EMIT completed();
}

QCoro::Task<void> WordStream::play(QPointer<WordStream> self, Sleeper *sleeper, int words, std::chrono::milliseconds interval)
{
    for (int n = 1; n <= words; ++n) {
        if (!self)
            co_return;
        self->m_visibleCount = n;
        Q_EMIT self->progressChanged();
        co_await RevealWait::wait(sleeper, interval);
    }
    if (self)
        self->finish();
}
