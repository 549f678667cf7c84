// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief Why archiving, clearing or deleting data did not happen. Failures of the store
/// itself arrive as StoreError, unchanged.
class DataManagementError : public std::runtime_error
{
public:
    enum class Kind {
        /// The interview under way cannot be archived, unarchived or deleted.
        InterviewUnderWay,
        /// The store or the data manager went away while the operation waited.
        Closed,
    };

    explicit DataManagementError(Kind kind);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// @return the sentence the user reads, in the interface language.
    [[nodiscard]] QString description() const;

private:
    Kind m_kind;
};
