// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

/// @brief The interface language as an observable object, for the views.
///
/// The interface reads the language and picks its texts through this object (a QML
/// singleton wraps the process-wide instance); a change through setCode() is announced
/// once, so that every text bound to it is picked again.
class InterfaceLanguage : public QObject
{
    Q_OBJECT
    /// The interface language code ("en", "ru", …).
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    /// The English name of the interface language.
    Q_PROPERTY(QString name READ name NOTIFY codeChanged)
public:
    explicit InterfaceLanguage(QObject *parent = nullptr);

    /// The process-wide instance; lives as long as the process.
    [[nodiscard]] static InterfaceLanguage &instance();

    [[nodiscard]] QString code() const;
    [[nodiscard]] QString name() const;
    /// @brief Chooses the interface language: writes "AppLanguage" (the text picker and the
    /// prompts follow at once) and "CatalogueLanguages" (the catalogue follows from the next
    /// launch). An empty or blank code is refused.
    void setCode(const QString &code);

    /// The text picker (see localizeText()).
    Q_INVOKABLE [[nodiscard]] QString localizeText(const QString &english, const QString &russian) const;
    /// The catalogue's text for an English key (see catalogueText()).
    Q_INVOKABLE [[nodiscard]] QString catalogueText(const QString &english) const;

Q_SIGNALS:
    void codeChanged();
};
