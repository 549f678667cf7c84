// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief A failure of the local store: opening, reading or saving.
class StoreError : public std::runtime_error
{
public:
    enum class Kind {
        /// The file is not a store this version can use (not a database, damaged, made by a
        /// newer version, or foreign tables). It may be moved aside and replaced.
        Unusable,
        /// Another process holds the store, or it is locked; it must be left alone.
        Busy,
        /// The disk, the permissions or the folder do not let the store be used now; the
        /// file itself may be fine and must be left alone.
        Unavailable,
        /// A statement failed for another reason (a constraint, a full disk while saving).
        Failed,
    };

    StoreError(Kind kind, const QString &description, int sqliteCode = 0);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The store's own words (SQLite's, in English): what the log keeps.
    [[nodiscard]] QString description() const { return m_description; }
    /// @return the failure as a message shown to the user says it: the description in an
    /// English interface, a Russian reason told by the SQLite code (else by the kind) in a
    /// Russian one.
    [[nodiscard]] QString reason() const;
    /// @return the SQLite result code behind the failure, 0 when it is not SQLite's.
    [[nodiscard]] int sqliteCode() const { return m_sqliteCode; }

    /// @return the kind that a SQLite result code stands for.
    [[nodiscard]] static Kind kindForSqliteCode(int code);

private:
    Kind m_kind;
    QString m_description;
    int m_sqliteCode;
};
