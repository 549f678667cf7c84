// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <QtQml/qqmlregistration.h>

class AuthService;
class Clock;
class User;

/// @brief The interview-profile answers of the Preferences tab: how often the user
/// interviews, the team's size and the main use, first given in the set-up wizard.
///
/// Each picker lists "Not set" first, then the wizard's options; a choice is written to the
/// signed-in user's record at once (English values, "Not set" as no value) with its
/// `updatedAt`, and saved by the store's own saving. Without a signed-in user the pickers are
/// not offered.
class PreferencesTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its tabs")
    /// A user is signed in, so the pickers show.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged FINAL)
    /// The three pickers: {field, choices (display texts, "Not set" first), selected}.
    /// `selected` is -1 for a stored value outside the list (shown as its own row).
    Q_PROPERTY(QVariantList fields READ fields NOTIFY fieldsChanged FINAL)

public:
    enum class Field { InterviewFrequency, TeamSize, PrimaryUseCase };
    Q_ENUM(Field)

    PreferencesTabModel(AuthService &auth, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] bool hasUser() const;
    [[nodiscard]] QVariantList fields() const;

    /// The stored values a picker offers after "Not set", in order.
    [[nodiscard]] static QStringList options(Field field);
    /// The field's value on the signed-in user (nullopt: not set, or nobody signed in).
    [[nodiscard]] std::optional<QString> value(Field field) const;

    /// Row @p index of picker @p field: 0 "Not set" clears the field, k the k-th option.
    /// An index outside the rows, or nobody signed in, changes nothing.
    Q_INVOKABLE void choose(int field, int index);

Q_SIGNALS:
    void userChanged();
    void fieldsChanged();

private:
    void watchUser();

    AuthService &m_auth;
    const Clock &m_clock;
    QPointer<User> m_user;
    QMetaObject::Connection m_userChanges;
};
