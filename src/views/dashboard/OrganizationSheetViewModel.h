// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class Clock;
class ModelContext;
class Organization;

/// @brief The organization sheet: the name of a new organization of the signed-in user, or
/// a new name for an existing one.
///
/// A new organization is placed after the user's others, gets the user as its first member
/// and becomes the active one. A blank name is refused with a message and the old name
/// stays.
class OrganizationSheetViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its sheets")
    Q_PROPERTY(bool isRename READ isRename CONSTANT)
    /// The name the sheet starts with: the organization's, or empty.
    Q_PROPERTY(QString initialName READ initialName CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    /// @param existing the organization to rename; null makes a new one.
    OrganizationSheetViewModel(AuthService &auth, ModelContext &context, Organization *existing = nullptr,
                               const Clock *clock = nullptr, QObject *parent = nullptr);

    [[nodiscard]] bool isRename() const { return m_isRename; }
    [[nodiscard]] QString initialName() const { return m_initialName; }
    [[nodiscard]] QString error() const { return m_error; }

    /// Creates the organization or renames the edited one. @return whether it was saved
    /// (then dismissRequested follows).
    Q_INVOKABLE bool save(const QString &name);

Q_SIGNALS:
    void errorChanged();
    void dismissRequested();

private:
    void fail(const QString &why);

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    QPointer<Organization> m_existing;
    const Clock *m_clock;
    bool m_isRename;
    QString m_initialName;
    QString m_error;
};
