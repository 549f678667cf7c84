// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The text picker, the catalogue and the formatters as QML sees them, over the
/// process-wide interface language.
///
/// QML reaches these through the `Texts` singleton, whose functions read `language`
/// so that every binding that shows a text is evaluated again when the interface
/// language changes. The language argument of the functions below only carries that
/// dependency and chooses the formatters' language; the picker itself reads the stored
/// interface language, as every other caller does.
class TextPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
public:
    [[nodiscard]] static TextPicker &instance();
    static TextPicker *create(QQmlEngine *, QJSEngine *);

    /// The interface language code.
    [[nodiscard]] QString language() const;
    /// Makes @p code the interface language (stored; a blank code is refused).
    void setLanguage(const QString &code);

    /// English @p en or Russian @p ru for @p language (the catalogue wins when it has a
    /// translation of @p en).
    Q_INVOKABLE QString pickFor(const QString &language, const QString &en, const QString &ru) const;
    /// The catalogue's text for @p key (its English text) in @p language.
    Q_INVOKABLE QString catalogueFor(const QString &language, const QString &key) const;

    Q_INVOKABLE QString relativeDateFor(const QString &language, const QDateTime &date) const;
    Q_INVOKABLE QString durationFor(const QString &language, double seconds) const;
    Q_INVOKABLE QString elapsed(double seconds) const;
    Q_INVOKABLE QString byteCountFor(const QString &language, double bytes) const;
    Q_INVOKABLE QString mediumDateFor(const QString &language, const QDateTime &date) const;
    Q_INVOKABLE QString shortRelativeDateFor(const QString &language, const QDateTime &date) const;
    Q_INVOKABLE QString hoursAndMinutesFor(const QString &language, double seconds) const;
    Q_INVOKABLE QString dayAndTimeFor(const QString &language, const QDateTime &date) const;

Q_SIGNALS:
    void languageChanged();

private:
    TextPicker();
};
