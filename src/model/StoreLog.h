// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>

/// The store's log, "com.velq.ai.store".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
