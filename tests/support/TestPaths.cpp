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
    return under(QString::fromUtf8(BuildPaths::testDataDir()), relative);
}

QString TestPaths::source(const QString &relative)
{
    return under(QDir::cleanPath(QString::fromUtf8(BuildPaths::testDataDir()) + QStringLiteral("/../..")), relative);
}

QString TestPaths::appProgram()
{
    return QString::fromUtf8(BuildPaths::appProgram());
}

QString TestPaths::storeWriterProgram()
{
    return QString::fromUtf8(BuildPaths::storeWriterProgram());
}

} // namespace TestSupport
