// SPDX-License-Identifier: MIT
#pragma once

/// @brief Keeps the process's memory, and the secrets in it (mail tokens, the mail client's
/// secret, model keys), out of core dumps.
namespace CoreDumps {

/// @brief Makes the process not dumpable, as credential agents do: a crash writes no core
/// file, and no other process of the user may attach to it or read its memory; the core
/// file size limit becomes 0 for it and for the programs it starts. Plain system calls, no
/// Qt: call it first thing in main(), before any secret is read.
/// @return whether the process is now not dumpable.
bool keepProcessOut();

} // namespace CoreDumps
