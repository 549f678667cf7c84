// SPDX-License-Identifier: MIT
#include "TestPaths.h"

#include <QDir>

namespace TestSupport {

namespace {
QString under(const QString &root, const QString &relative)
{
    return relative.isEmpty() ? root : QDir::cleanPath(root + QLatin1Char('/') + relative);
}
} // namespace

QString TestPaths::data(const QString &relative)
{
    return under(QStringLiteral(VELQ_TEST_DATA_DIR), relative);
}

QString TestPaths::source(const QString &relative)
{
    return under(QDir::cleanPath(QStringLiteral(VELQ_TEST_DATA_DIR "/../..")), relative);
}

} // namespace TestSupport
