// SPDX-License-Identifier: MIT
#include "TextPicker.h"

#include "AnimationClock.h"
#include "Formatters.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QSettings>

#include <cmath>

namespace {

const QString kLanguageKey = QStringLiteral("AppLanguage");

QString storedLanguage()
{
    const QVariant stored = QSettings().value(kLanguageKey);
    if (stored.isValid() && stored.canConvert<QString>() && !stored.toString().isEmpty())
        return stored.toString();
    const QStringList preferred = QLocale::system().uiLanguages();
    if (preferred.isEmpty())
        return QStringLiteral("en");
    return preferred.constFirst().section(QLatin1Char('-'), 0, 0);
}

qint64 wholeSeconds(double seconds)
{
    return std::isfinite(seconds) ? qint64(std::floor(seconds)) : 0;
}

} // namespace

TextPicker::TextPicker()
    : m_language(storedLanguage())
{
}

TextPicker &TextPicker::instance()
{
    static TextPicker picker;
    return picker;
}

TextPicker *TextPicker::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void TextPicker::setLanguage(const QString &code)
{
    QSettings().setValue(kLanguageKey, code);
    if (m_language == code)
        return;
    m_language = code;
    Q_EMIT languageChanged();
}

void TextPicker::reload()
{
    const QString code = storedLanguage();
    if (code == m_language)
        return;
    m_language = code;
    Q_EMIT languageChanged();
}

QString TextPicker::pickFor(const QString &language, const QString &en, const QString &ru) const
{
    const QString catalogue = catalogueFor(language, en);
    if (catalogue != en)
        return catalogue;
    return language.toLower().startsWith(QLatin1String("ru")) ? ru : en;
}

QString TextPicker::catalogueFor(const QString &, const QString &key) const
{
    return QCoreApplication::translate("VELQ", key.toUtf8().constData());
}

QString TextPicker::relativeDateFor(const QString &language, const QDateTime &date) const
{
    return Formatters::relativeDate(date, AnimationClock::shared().now(), language);
}

QString TextPicker::durationFor(const QString &language, double seconds) const
{
    return Formatters::abbreviatedDuration(wholeSeconds(seconds), language);
}

QString TextPicker::elapsed(double seconds) const
{
    return Formatters::elapsed(wholeSeconds(seconds));
}

QString TextPicker::byteCountFor(const QString &language, double bytes) const
{
    return Formatters::byteCount(wholeSeconds(bytes), language);
}

QString TextPicker::mediumDateFor(const QString &language, const QDateTime &date) const
{
    return Formatters::mediumDate(date, language);
}
