// SPDX-License-Identifier: MIT
#pragma once

#include <QSet>
#include <QUuid>

/// @brief The process-wide "once per run" registries of the live reasoning display.
///
/// Each is a set of identifiers, empty at start, only ever added to, and touched only on
/// the main thread. Whatever is in its registry is drawn in its final state at once: a
/// card, chain or step row built again later in the same run (the list scrolled, the
/// user switched panels, the overlay opened) plays nothing again.
class RevealRegistry
{
public:
    /// Insights whose card has made its entrance.
    [[nodiscard]] static RevealRegistry &insights();
    /// Chains (by their first step's identifier) whose reveal has started.
    [[nodiscard]] static RevealRegistry &chains();
    /// Steps whose row has started its entrance.
    [[nodiscard]] static RevealRegistry &steps();

    [[nodiscard]] bool contains(const QUuid &id) const { return m_ids.contains(id); }
    /// Adds @p id. @return true when it was not there yet.
    bool insert(const QUuid &id);
    [[nodiscard]] qsizetype size() const { return m_ids.size(); }

private:
    RevealRegistry() = default;
    QSet<QUuid> m_ids;
};
