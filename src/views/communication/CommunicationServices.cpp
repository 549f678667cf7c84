// SPDX-License-Identifier: MIT
#include "CommunicationServices.h"

namespace {
const CommunicationServices *g_installed = nullptr;
} // namespace

void CommunicationServices::install(const CommunicationServices *services)
{
    g_installed = services;
}

const CommunicationServices *CommunicationServices::installed()
{
    return g_installed;
}
