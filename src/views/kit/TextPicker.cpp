// SPDX-License-Identifier: MIT
#include "TextPicker.h"

#include "AnimationClock.h"
#include "Utilities/Formatters.h"

#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"

#include <QQmlEngine>

#include <cmath>

namespace {

// Rounds down rather than toward zero: 59.9 gives 59 and -0.5 gives -1. NaN and infinity become 0,
// because converting them to an integer is undefined in C++. A finite value must fit in qint64.
qint64 whole(double value)
{
    return std::isfinite(value) ? qint64(std::floor(value)) : 0;
}

} // namespace

TextPicker::TextPicker()
{
    // Forwarding the signal lets QML bindings follow a change made anywhere in the process, not
    // just through setLanguage().
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &TextPicker::languageChanged);
}

TextPicker &TextPicker::instance()
{
    static TextPicker picker;
    return picker;
}

TextPicker *TextPicker::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function-local static. Without this call the QML engine would own what
    // create() returns and delete it at its own teardown.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString TextPicker::language() const
{
    return InterfaceLanguage::instance().code();
}

void TextPicker::setLanguage(const QString &code)
{
    // Nothing is emitted here: languageChanged() arrives through the codeChanged connection made
    // in the constructor.
    InterfaceLanguage::instance().setCode(code);
}

QString TextPicker::pickFor(const QString &, const QString &en, const QString &ru) const
{
    return localizeText(en, ru);
}

QString TextPicker::catalogueFor(const QString &, const QString &key) const
{
    return catalogueText(key);
}

QString TextPicker::relativeDateFor(const QString &language, const QDateTime &date) const
{
    // "Now" comes from the shared animation clock, so relative dates agree with whatever else
    // reads that clock.
    return Formatters::relativeDate(date, AnimationClock::shared().now(), language);
}

QString TextPicker::durationFor(const QString &language, double seconds) const
{
    return Formatters::abbreviatedDuration(whole(seconds), language);
}

QString TextPicker::elapsed(double seconds) const
{
    return Formatters::elapsed(whole(seconds));
}

QString TextPicker::byteCountFor(const QString &language, double bytes) const
{
    return Formatters::byteCount(whole(bytes), language);
}

QString TextPicker::mediumDateFor(const QString &language, const QDateTime &date) const
{
    return Formatters::mediumDate(date, language);
}

QString TextPicker::shortRelativeDateFor(const QString &language, const QDateTime &date) const
{
    return Formatters::abbreviatedRelativeDate(date, AnimationClock::shared().now(), language);
}

QString TextPicker::hoursAndMinutesFor(const QString &language, double seconds) const
{
    return Formatters::hoursAndMinutes(whole(seconds), language);
}

QString TextPicker::dayAndTimeFor(const QString &language, const QDateTime &date) const
{
    return Formatters::dayAndTime(date, language);
}
