// SPDX-License-Identifier: MIT
#pragma once

#include "AwaitTask.h"
#include "FindItem.h"
#include "QmlSmoke.h"
#include "ShellViewModel.h"
#include "TextPicker.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace ShellTest {

/// The interface language for one test: the text picker and, for Russian, the catalogue.
class InterfaceLanguage
{
public:
    explicit InterfaceLanguage(const QString &code)
    {
        TextPicker::instance().setLanguage(code);
        if (code == QLatin1String("ru")) {
            m_catalogue = std::make_unique<QTranslator>();
            if (m_catalogue->load(QStringLiteral(":/i18n/velq_ru.qm")))
                QCoreApplication::installTranslator(m_catalogue.get());
        }
    }
    ~InterfaceLanguage()
    {
        if (m_catalogue)
            QCoreApplication::removeTranslator(m_catalogue.get());
        TextPicker::instance().setLanguage(QStringLiteral("en"));
    }

private:
    std::unique_ptr<QTranslator> m_catalogue;
};

/// What the window printed, less the lines the sign-in service logs for the failures a test
/// provokes on purpose (a refused sign-in, an account the store does not take).
inline QStringList screenWarnings(const TestSupport::QmlSmoke &smoke)
{
    QStringList warnings = smoke.warnings();
    warnings.removeIf([](const QString &line) {
        return line.startsWith(QStringLiteral("Login failed: "))
            || line.startsWith(QStringLiteral("createOrLoadUser could not store the new account: "));
    });
    return warnings;
}

/// Finds items of the loaded window by object name and drives them with real input events.
class ScreenDriver
{
public:
    explicit ScreenDriver(TestSupport::QmlSmoke &smoke)
        : m_smoke(smoke)
    {
    }

    [[nodiscard]] QQuickWindow *window() const { return m_smoke.window(); }
    /// The visible item named @p name, or nullptr.
    [[nodiscard]] QQuickItem *item(const QString &name) const
    {
        if (!window())
            return nullptr;
        // The window's own items and, in an ApplicationWindow, those of its content item.
        const auto items = window()->findChildren<QQuickItem *>(name);
        for (QQuickItem *i : items) {
            if (i->isVisible())
                return i;
        }
        // Items a Repeater made: children of their parent item only.
        if (QQuickItem *found = TestSupport::findItem(window()->contentItem(), name))
            return found;
        // A dialog or menu: its content, while it is open.
        for (QObject *popup : popups(name)) {
            if (popup->property("opened").toBool())
                return popup->property("contentItem").value<QQuickItem *>();
        }
        return nullptr;
    }
    /// Whether an object named @p name exists at all, shown or not: a popup made on demand
    /// does not until it is first wanted.
    [[nodiscard]] bool made(const QString &name) const { return window() && !popups(name).isEmpty(); }
    /// The open dialog, menu, sheet or note named @p name, or nullptr.
    [[nodiscard]] QObject *openPopup(const QString &name) const
    {
        if (!window())
            return nullptr;
        for (QObject *popup : popups(name)) {
            if (popup->property("opened").toBool())
                return popup;
        }
        return nullptr;
    }
    [[nodiscard]] bool shows(const QString &name) const { return item(name) != nullptr; }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    /// A left click in the middle of @p name. @return whether the item was there.
    bool click(const QString &name)
    {
        QQuickItem *i = item(name);
        if (!i)
            return false;
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
        return true;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
        settle();
    }
    void settle()
    {
        if (window() && !window()->isActive())
            window()->requestActivate();
        m_smoke.renderFrames(2);
    }
    /// Saves the window as "<name>-<language>.png".
    void shoot(const QString &name, const QString &language)
    {
        settle();
        EXPECT_FALSE(m_smoke.saveScreenshot(name + QLatin1Char('-') + language).isEmpty()) << qPrintable(name);
    }

private:
    /// The window's objects named @p name, with those a Loader made: a popup a Loader made
    /// is the Loader's item, not one of the window's children.
    [[nodiscard]] QList<QObject *> popups(const QString &name) const
    {
        QList<QObject *> found = window()->findChildren<QObject *>(name);
        for (QQuickItem *candidate : window()->findChildren<QQuickItem *>()) {
            if (!candidate->inherits("QQuickLoader"))
                continue;
            QObject *made = candidate->property("item").value<QObject *>();
            if (made && made->objectName() == name && !found.contains(made))
                found.append(made);
        }
        return found;
    }

    TestSupport::QmlSmoke &m_smoke;
};

/// Loads the main window over @p shell (at @p size, where one is given) and waits until it
/// shows the item named @p shown, its frames drawn: the screen tests' common start.
inline ::testing::AssertionResult showMainWindow(TestSupport::QmlSmoke &smoke, ShellViewModel &shell,
                                                 const char *shown = "dashboardView", QSize size = {})
{
    if (!smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")), {{QStringLiteral("shell"), QVariant::fromValue(&shell)}}))
        return ::testing::AssertionFailure() << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    if (size.isValid())
        smoke.window()->resize(size);
    ScreenDriver screen(smoke);
    if (!TestSupport::waitUntil([&] { return screen.shows(QString::fromLatin1(shown)); }))
        return ::testing::AssertionFailure() << "no " << shown << " shows: "
                                             << qPrintable(screenWarnings(smoke).join(QLatin1Char('\n')));
    screen.settle();
    return ::testing::AssertionSuccess();
}

} // namespace ShellTest
