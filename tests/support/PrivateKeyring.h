// SPDX-License-Identifier: MIT
#pragma once

namespace TestSupport {

/// @brief The keyring of a test process run by private_keyring.sh: a Secret Service in a
/// D-Bus session of the process's own, unlocked with the password "test". Its tests may
/// lock it, to see how the app lives with a keyring that refuses every read, write and
/// deletion, and unlock it again, without touching the keyring other tests share.
namespace PrivateKeyring {

/// Whether this process runs with a keyring of its own (VELQ_PRIVATE_KEYRING is set).
[[nodiscard]] bool isAvailable();
/// Locks the default collection. @return whether the keyring reported it locked.
bool lock();
/// Unlocks the default collection with its password. @return whether it is unlocked.
bool unlock();

/// Unlocks the keyring when it goes, so that a failed check leaves no locked keyring behind.
class Unlocker
{
public:
    Unlocker() = default;
    ~Unlocker() { unlock(); }
    Unlocker(const Unlocker &) = delete;
    Unlocker &operator=(const Unlocker &) = delete;
};

} // namespace PrivateKeyring

} // namespace TestSupport
