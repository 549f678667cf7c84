// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Offers QML and C++ one shared set of fonts and colours. Fonts depend on the style alone and stay
// constant, while each colour is worked out on every read from the single m_dark flag, either by
// choosing between two fixed values or by setting an opacity on black or white. Changing the flag
// through setDark() emits one signal that all colour properties share, so bindings refresh
// together.
class QQmlEngine;
class QJSEngine;

/// @brief Fonts, colours and measures shared by every screen.
///
/// Text styles carry the sizes of the desktop platform the interface was first drawn for
/// (body 13, title 22, …); standard colours come in a light and a dark variant and follow
/// `dark`, which starts from the application palette.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY appearanceChanged)

    Q_PROPERTY(QFont largeTitle READ largeTitle CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont title2 READ title2 CONSTANT)
    Q_PROPERTY(QFont title3 READ title3 CONSTANT)
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont subheadline READ subheadline CONSTANT)
    Q_PROPERTY(QFont footnote READ footnote CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont caption2 READ caption2 CONSTANT)

    Q_PROPERTY(QColor red READ red NOTIFY appearanceChanged)
    Q_PROPERTY(QColor orange READ orange NOTIFY appearanceChanged)
    Q_PROPERTY(QColor yellow READ yellow NOTIFY appearanceChanged)
    Q_PROPERTY(QColor green READ green NOTIFY appearanceChanged)
    Q_PROPERTY(QColor mint READ mint NOTIFY appearanceChanged)
    Q_PROPERTY(QColor teal READ teal NOTIFY appearanceChanged)
    Q_PROPERTY(QColor cyan READ cyan NOTIFY appearanceChanged)
    Q_PROPERTY(QColor blue READ blue NOTIFY appearanceChanged)
    Q_PROPERTY(QColor indigo READ indigo NOTIFY appearanceChanged)
    Q_PROPERTY(QColor purple READ purple NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pink READ pink NOTIFY appearanceChanged)
    Q_PROPERTY(QColor brown READ brown NOTIFY appearanceChanged)
    Q_PROPERTY(QColor gray READ gray NOTIFY appearanceChanged)
    /// The shared teal accent of the product (insight follow-ups, transcript citations).
    Q_PROPERTY(QColor appTeal READ appTeal NOTIFY appearanceChanged)

    Q_PROPERTY(QColor primary READ primary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY appearanceChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiaryFill READ tertiaryFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor quaternaryFill READ quaternaryFill NOTIFY appearanceChanged)
    /// Fill and hairline of a translucent "glass" surface (no blur behind it).
    Q_PROPERTY(QColor glassFill READ glassFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor glassBorder READ glassBorder NOTIFY appearanceChanged)

public:
    /// Text styles by name.
    enum class Style { LargeTitle, Title, Title2, Title3, Headline, Body, Callout, Subheadline, Footnote, Caption, Caption2 };

    // The first call builds the theme and reads the palette, so the application object must
    // already exist.
    [[nodiscard]] static Theme &instance();
    // Called by the QML engine; it hands out the same object as instance(), so both sides see one
    // appearance.
    static Theme *create(QQmlEngine *, QJSEngine *);

    // Static and independent of m_dark, which is why the font properties can be CONSTANT.
    [[nodiscard]] static QFont font(Style style);
    /// Point size of @p style.
    [[nodiscard]] static int size(Style style);
    /// The shared teal accent under a dark or light appearance.
    [[nodiscard]] static QColor appTeal(bool dark);

    [[nodiscard]] bool dark() const { return m_dark; }
    // Emits only on a real change. A value set here lasts until the next palette change of the
    // application, which sets the flag from the palette again.
    void setDark(bool dark);

    [[nodiscard]] QFont largeTitle() const { return font(Style::LargeTitle); }
    [[nodiscard]] QFont title() const { return font(Style::Title); }
    [[nodiscard]] QFont title2() const { return font(Style::Title2); }
    [[nodiscard]] QFont title3() const { return font(Style::Title3); }
    // Same 13 pixels as body(); only the bold weight tells them apart.
    [[nodiscard]] QFont headline() const { return font(Style::Headline); }
    [[nodiscard]] QFont body() const { return font(Style::Body); }
    [[nodiscard]] QFont callout() const { return font(Style::Callout); }
    [[nodiscard]] QFont subheadline() const { return font(Style::Subheadline); }
    // This style and both caption styles give 10 pixels at normal weight, so the three look alike.
    [[nodiscard]] QFont footnote() const { return font(Style::Footnote); }
    [[nodiscard]] QFont caption() const { return font(Style::Caption); }
    [[nodiscard]] QFont caption2() const { return font(Style::Caption2); }

    // The light value comes first and the dark one second, here and in the colours below: red is
    // 0xFF3B30 when light and 0xFF453A when dark.
    [[nodiscard]] QColor red() const { return pick(0xFF3B30, 0xFF453A); }
    [[nodiscard]] QColor orange() const { return pick(0xFF9500, 0xFF9F0A); }
    [[nodiscard]] QColor yellow() const { return pick(0xFFCC00, 0xFFD60A); }
    [[nodiscard]] QColor green() const { return pick(0x28CD41, 0x32D74B); }
    [[nodiscard]] QColor mint() const { return pick(0x00C7BE, 0x63E6E2); }
    // A separate colour from appTeal(), with its own pair of values.
    [[nodiscard]] QColor teal() const { return pick(0x59ADC4, 0x6AC4DC); }
    [[nodiscard]] QColor cyan() const { return pick(0x55BEF0, 0x5AC8F5); }
    [[nodiscard]] QColor blue() const { return pick(0x007AFF, 0x0A84FF); }
    [[nodiscard]] QColor indigo() const { return pick(0x5856D6, 0x5E5CE6); }
    [[nodiscard]] QColor purple() const { return pick(0xAF52DE, 0xBF5AF2); }
    [[nodiscard]] QColor pink() const { return pick(0xFF2D55, 0xFF375F); }
    [[nodiscard]] QColor brown() const { return pick(0xA2845E, 0xAC8E68); }
    [[nodiscard]] QColor gray() const { return pick(0x8E8E93, 0x98989D); }
    // Follows the current appearance; the static overload serves callers that already know which
    // one they need.
    [[nodiscard]] QColor appTeal() const { return appTeal(m_dark); }

    [[nodiscard]] QColor primary() const;
    // Black at 0.5 when light, white at 0.55 when dark. Being translucent, it mixes with whatever
    // lies behind it.
    [[nodiscard]] QColor secondary() const;
    [[nodiscard]] QColor tertiary() const;
    [[nodiscard]] QColor separator() const;
    // Opaque, unlike the ink-based colours around it.
    [[nodiscard]] QColor windowBackground() const;
    [[nodiscard]] QColor tertiaryFill() const;
    [[nodiscard]] QColor quaternaryFill() const;
    [[nodiscard]] QColor glassFill() const;
    [[nodiscard]] QColor glassBorder() const;

Q_SIGNALS:
    // A new property that depends on m_dark must name this as its NOTIFY signal, or its bindings
    // keep the old colour.
    void appearanceChanged();

protected:
    // Acts only on a palette change sent to the application object itself; other events just go to
    // the base class.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Private, so instance() is the only way to make one and the QML engine has to go through
    // create().
    Theme();
    // QColor::fromRgb() ignores the alpha byte, so the six-digit values above give opaque colours.
    [[nodiscard]] QColor pick(QRgb light, QRgb dark) const { return QColor::fromRgb(m_dark ? dark : light); }
    // Black when light, white when dark, with alpha from 0 (clear) to 1 (opaque).
    [[nodiscard]] QColor ink(double alpha) const;
    // Stays false when no QGuiApplication exists at construction.
    bool m_dark = false;
};
