// SPDX-License-Identifier: MIT
#include "Utilities/UserDefaults.h"

namespace UserDefaults {

std::unique_ptr<QSettings> open()
{
    // Named explicitly rather than through the application object, so that the same file
    // is used before the application's names are set and by programs that never set them.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELQ"),
                                       QStringLiteral("VELQ"));
}

} // namespace UserDefaults
