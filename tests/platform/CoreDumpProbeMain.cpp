// SPDX-License-Identifier: MIT
// A program that holds a secret and crashes, for the core dump test. "guarded" first keeps
// itself out of core dumps as the app does; "unguarded" does not. Built without the
// sanitizers, whose run-time turns core dumps off by itself.
#include "platform/core/CoreDumps.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    if (std::strcmp(argv[1], "guarded") == 0 && !CoreDumps::keepProcessOut())
        return 3;
    // The secret in memory of the program's own, as a token read from the keyring would be.
    const std::size_t size = std::strlen(argv[2]) + 1;
    char *secret = static_cast<char *>(std::malloc(size));
    if (!secret)
        return 4;
    std::memcpy(secret, argv[2], size);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}
