// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"

#include <QDateTime>
#include <QString>

// Declares the consent record, whose typed accessors pass an enum position to the generic value
// storage of the base class.
class User;

/// @brief That the user acknowledged one kind of consent, and when.
class ConsentLog : public PersistentModel
{
    Q_OBJECT
public:
    /// The consent the gate requires before the workspace opens.
    static constexpr auto kRecordingAcknowledgment = "recording_acknowledgment";

    // The order must match the attribute list in describeEntity(); a new value goes in the same
    // place in both.
    enum Attribute { ConsentType, Acknowledged, Timestamp };
    enum ToOne { UserRef };

    struct Fields
    {
        User *user = nullptr;
        QString consentType;
        bool acknowledged = false;
        QDateTime timestamp;
    };

    explicit ConsentLog(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] User *user() const;
    void setUser(User *user);
    [[nodiscard]] QString consentType() const { return text(ConsentType); }
    void setConsentType(const QString &v) { setValue(ConsentType, v); }
    [[nodiscard]] bool acknowledged() const { return boolean(Acknowledged); }
    void setAcknowledged(bool v) { setValue(Acknowledged, v); }
    [[nodiscard]] QDateTime timestamp() const { return date(Timestamp); }
    void setTimestamp(const QDateTime &v) { setValue(Timestamp, v); }

private:
    // Being private, this tag lets only the class itself make an empty record; the lambda in
    // describeEntity() may use it because it is written inside a member.
    struct Materialized
    {
    };
    explicit ConsentLog(Materialized);
};
