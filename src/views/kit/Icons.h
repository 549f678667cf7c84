// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The system's symbol names mapped to glyphs of the Material Icons font.
///
/// Every icon of the interface is named by its symbol name ("checkmark.seal.fill"); this
/// one table turns it into a character of the icon font.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
public:
    /// Where the icon font is installed, and the family it holds.
    static constexpr const char *kFontPath = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    static constexpr const char *kFontFamily = "Material Icons";

    /// The table and its font. The font is added to the application's fonts when this is
    /// first called, which drops every font loaded so far and makes each text shown lay
    /// itself out again: the app calls it before its window makes any text.
    [[nodiscard]] static Icons &instance();
    static Icons *create(QQmlEngine *, QJSEngine *);

    /// Family of the icon font, loaded on first use; empty when it could not be loaded.
    [[nodiscard]] QString fontFamily() const { return m_family; }
    /// The glyph of @p symbol as a one-character string; empty for an unknown name.
    Q_INVOKABLE QString glyph(const QString &symbol) const;
    /// Whether @p symbol has a glyph.
    Q_INVOKABLE bool has(const QString &symbol) const;
    /// Code point of @p symbol, 0 when unknown.
    [[nodiscard]] static char32_t codePoint(const QString &symbol);
    /// Every symbol name the table knows.
    [[nodiscard]] static QStringList symbols();

private:
    Icons();
    QString m_family;
};
