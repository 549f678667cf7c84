// SPDX-License-Identifier: MIT
#include "Theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

// Gives text styles their sizes and colours their light or dark variant, from one process-wide
// object used by C++ and QML alike. The window colour of the application palette decides the first
// appearance; later palette changes come through the event filter into setDark(), which emits
// appearanceChanged() so that bindings read the colours again. The first use must come after the
// QGuiApplication exists, otherwise the theme starts light and follows no palette change.
Theme::Theme()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Lightness runs from 0 to 255, so 128 splits it in half: a window of 0x1E (30) counts as
    // dark, one of 0xEC (236) as light.
    m_dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    // The desktop's light or dark appearance reaches the application as a new palette.
    app->installEventFilter(this);
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        setDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    // The event is passed on, not consumed, so the application still handles its own palette
    // change.
    return QObject::eventFilter(watched, event);
}

Theme &Theme::instance()
{
    static Theme theme;
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

int Theme::size(Style style)
{
    switch (style) {
    case Style::LargeTitle:
        return 26;
    case Style::Title:
        return 22;
    case Style::Title2:
        return 17;
    case Style::Title3:
        return 15;
    case Style::Headline:
    case Style::Body:
        return 13;
    case Style::Callout:
        return 12;
    case Style::Subheadline:
        return 11;
    case Style::Footnote:
    case Style::Caption:
    case Style::Caption2:
        return 10;
    }
    // Reached only by a value outside the enum, which gets the body size.
    return 13;
}

QFont Theme::font(Style style)
{
    QFont f;
    f.setPixelSize(size(style));
    if (style == Style::Headline)
        f.setWeight(QFont::Bold);
    return f;
}

QColor Theme::appTeal(bool dark)
{
    return dark ? QColor::fromRgbF(0.38f, 0.68f, 0.70f) : QColor::fromRgbF(0.18f, 0.50f, 0.53f);
}

void Theme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    Q_EMIT appearanceChanged();
}

QColor Theme::ink(double alpha) const
{
    QColor c = m_dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QColor Theme::primary() const
{
    return ink(m_dark ? 0.85 : 0.85);
}

QColor Theme::secondary() const
{
    return ink(m_dark ? 0.55 : 0.5);
}

QColor Theme::tertiary() const
{
    return ink(m_dark ? 0.25 : 0.26);
}

QColor Theme::separator() const
{
    return ink(m_dark ? 0.1 : 0.1);
}

QColor Theme::windowBackground() const
{
    return m_dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xEC, 0xEC, 0xEC);
}

QColor Theme::tertiaryFill() const
{
    return ink(m_dark ? 0.08 : 0.05);
}

QColor Theme::quaternaryFill() const
{
    return ink(m_dark ? 0.05 : 0.03);
}

QColor Theme::glassFill() const
{
    // White under both appearances, unlike ink(); only the opacity differs.
    QColor c = m_dark ? QColor(255, 255, 255) : QColor(255, 255, 255);
    c.setAlphaF(m_dark ? 0.10f : 0.55f);
    return c;
}

QColor Theme::glassBorder() const
{
    return ink(m_dark ? 0.18 : 0.12);
}
