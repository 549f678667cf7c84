// SPDX-License-Identifier: MIT
#include "model/StoreLog.h"

#include "Utilities/Logging.h"

// Defines the logging category that StoreLog.h declares, giving lcStore one shared definition.
VELQ_LOGGING_CATEGORY(lcStore, "store")
