// SPDX-License-Identifier: MIT
#pragma once
// Lets GoogleTest print Qt values readably in failure messages.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "b\"" << b.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(const QUrl &u, std::ostream *os) { *os << u.toString().toStdString(); }
inline void PrintTo(const QUuid &u, std::ostream *os) { *os << u.toString().toStdString(); }
inline void PrintTo(const QDateTime &d, std::ostream *os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }
