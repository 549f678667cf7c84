// SPDX-License-Identifier: MIT
#pragma once

#include "TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace TestSupport {

/// @brief Compares @p actual with the golden file `tests/data/<relative>`, byte for byte.
///
/// Run with VELQ_UPDATE_GOLDEN=1 to write the file from @p actual instead (then review the
/// difference before committing it).
inline void expectGolden(const QString &relative, const QString &actual)
{
    QFile file(TestPaths::data(relative));
    if (qEnvironmentVariable("VELQ_UPDATE_GOLDEN") == QLatin1String("1")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << qPrintable(relative);
    EXPECT_EQ(actual, QString::fromUtf8(file.readAll())) << qPrintable(relative);
}

} // namespace TestSupport
