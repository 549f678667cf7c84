// SPDX-License-Identifier: MIT
#include "RevealRegistry.h"

RevealRegistry &RevealRegistry::insights()
{
    static RevealRegistry registry;
    return registry;
}

RevealRegistry &RevealRegistry::chains()
{
    static RevealRegistry registry;
    return registry;
}

RevealRegistry &RevealRegistry::steps()
{
    static RevealRegistry registry;
    return registry;
}

bool RevealRegistry::insert(const QUuid &id)
{
    if (m_ids.contains(id))
        return false;
    m_ids.insert(id);
    return true;
}
