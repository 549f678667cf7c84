// SPDX-License-Identifier: MIT
#include "PrivateKeyring.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

/// The Secret Service's secret structure (session, parameters, value, content type).
struct Secret
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Secret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Secret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Secret)

namespace TestSupport::PrivateKeyring {

namespace {

QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kServicePath, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 20000);
}

/// The object path of the default collection.
QDBusObjectPath defaultCollection()
{
    const QDBusMessage reply = call(kServiceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusObjectPath>();
}

bool isLocked(const QDBusObjectPath &collection)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, collection.path(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    message.setArguments({QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 20000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace

bool isAvailable()
{
    return qEnvironmentVariableIsSet("VELQ_PRIVATE_KEYRING");
}

bool lock()
{
    if (!isAvailable())
        return false;
    const QDBusObjectPath collection = defaultCollection();
    if (collection.path().isEmpty())
        return false;
    call(kServiceInterface, QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{collection})});
    return isLocked(collection);
}

bool unlock()
{
    if (!isAvailable())
        return false;
    const QDBusObjectPath collection = defaultCollection();
    if (collection.path().isEmpty())
        return false;
    if (!isLocked(collection))
        return true;
    // The password travels in a plain session of this connection; the daemon's own
    // (unsupported) interface takes it without a prompt.
    const QDBusMessage opened = call(kServiceInterface, QStringLiteral("OpenSession"),
                                     {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
        return false;
    qDBusRegisterMetaType<Secret>();
    const Secret secret{opened.arguments().at(1).value<QDBusObjectPath>(), {}, QByteArrayLiteral("test"),
                        QStringLiteral("text/plain")};
    call(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
         QStringLiteral("UnlockWithMasterPassword"), {QVariant::fromValue(collection), QVariant::fromValue(secret)});
    return !isLocked(collection);
}

} // namespace TestSupport::PrivateKeyring
