// SPDX-License-Identifier: MIT
#include "resume/ZipLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace ResumeReaders::ZipLibrary {

// Builds the run-time table of the libzip functions listed in VELQ_ZIP_FUNCTIONS.
VELQ_FUNCTION_TABLE(VELQ_ZIP_FUNCTIONS, "zip", 4)

} // namespace ResumeReaders::ZipLibrary
