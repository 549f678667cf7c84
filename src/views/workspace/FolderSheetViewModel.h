// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthService;
class Clock;
class InterviewFolder;
class ModelContext;

/// @brief The folder sheet: a new interview folder, or the name, icon and colour of an
/// existing one. Edits stay here until save() writes them.
class FolderSheetViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by whoever opens the sheet, with the app's services")
    Q_PROPERTY(bool isRename READ isRename CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged)
    /// Why the name cannot be saved: shown while a renamed folder's name is blank, or after
    /// a new folder was saved without one. Empty otherwise.
    Q_PROPERTY(QString nameMessage READ nameMessage NOTIFY nameChanged)
    Q_PROPERTY(QString selectedIcon READ selectedIcon WRITE setSelectedIcon NOTIFY selectedIconChanged)
    Q_PROPERTY(double selectedHue READ selectedHue WRITE setSelectedHue NOTIFY selectedHueChanged)
    Q_PROPERTY(QStringList iconOptions READ iconOptions CONSTANT)
    Q_PROPERTY(QVariantList hueOptions READ hueOptions CONSTANT)

public:
    static constexpr auto kDefaultIcon = "folder.fill";
    static constexpr double kDefaultHue = 0.56;

    /// @param existingFolder the folder to rename and restyle; null makes a new one.
    FolderSheetViewModel(AuthService &auth, ModelContext &context, InterviewFolder *existingFolder = nullptr,
                         const Clock *clock = nullptr, QObject *parent = nullptr);

    [[nodiscard]] bool isRename() const { return m_isRename; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    /// The name as it is stored: without blanks, tabs or other spaces at either end.
    [[nodiscard]] QString trimmedName() const;
    [[nodiscard]] bool canSave() const { return !trimmedName().isEmpty(); }
    [[nodiscard]] QString nameMessage() const;
    [[nodiscard]] QString selectedIcon() const { return m_selectedIcon; }
    void setSelectedIcon(const QString &icon);
    [[nodiscard]] double selectedHue() const { return m_selectedHue; }
    void setSelectedHue(double hue);
    [[nodiscard]] static QStringList iconOptions();
    /// The name a screen reader says for the icon choice @p symbol, in the interface language.
    Q_INVOKABLE [[nodiscard]] QString iconLabel(const QString &symbol) const;
    [[nodiscard]] static QVariantList hueOptions();
    /// Whether the colour circle of @p hue is the chosen one (within 0.01).
    Q_INVOKABLE bool isHueSelected(double hue) const;

    /// Writes the folder. @return whether it was written (then dismissRequested follows);
    /// nothing happens with an empty name or, for a new folder, without a signed-in user.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void nameChanged();
    void selectedIconChanged();
    void selectedHueChanged();
    void dismissRequested();

private:
    QPointer<AuthService> m_auth;
    QPointer<ModelContext> m_context;
    QPointer<InterviewFolder> m_folder;
    const Clock *m_clock;
    bool m_isRename;
    bool m_triedBlankSave = false;
    QString m_name;
    QString m_selectedIcon = QString::fromLatin1(kDefaultIcon);
    double m_selectedHue = kDefaultHue;
};
