// SPDX-License-Identifier: MIT
#include "model/ConsentLog.h"

#include "model/Schema.h"
#include "model/User.h"

// Describes the consent record to the schema and creates it either empty, for the store to fill
// from a row, or from a set of given fields.
EntityDescription ConsentLog::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("ConsentLog");
    // Listed in the order of the Attribute enum, whose values the accessors pass as positions.
    e.attributes = {
        {QStringLiteral("consentType"), T::Text},
        {QStringLiteral("acknowledged"), T::Bool},
        {QStringLiteral("timestamp"), T::Date},
    };
    e.toOnes = {{QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("consentLogs")}};
    e.materialize = [] { return new ConsentLog(Materialized{}); };
    return e;
}

const EntityDescription &ConsentLog::entity()
{
    // Looked up on the first call and reused afterwards; the schema must hold the class by then,
    // as the pointer is dereferenced at once.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("ConsentLog"));
    return e;
}

ConsentLog::ConsentLog(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

ConsentLog::ConsentLog(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setUser(f.user);
    setConsentType(f.consentType);
    setAcknowledged(f.acknowledged);
    setTimestamp(f.timestamp);
}

User *ConsentLog::user() const { return static_cast<User *>(toOne(UserRef)); }
void ConsentLog::setUser(User *user) { setToOne(UserRef, user); }
