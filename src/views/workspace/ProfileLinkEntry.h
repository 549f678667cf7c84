// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>

/// @brief A sheet's profile links: the typed link, why it was not taken, and the links taken,
/// each kept once and only as a web address.
class ProfileLinkEntry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] QString input() const { return m_input; }
    /// A new text clears the refusal.
    void setInput(const QString &text);
    [[nodiscard]] bool canAdd() const;
    /// Why the typed link was not taken; empty otherwise.
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QStringList links() const { return m_links; }
    void setLinks(const QStringList &links);
    /// One map per link: "url", "label", "icon".
    [[nodiscard]] QVariantList rows() const;
    /// Takes the typed link when it is a web address (the field empties), else refuses it
    /// (it stays, to be corrected).
    void add();
    void remove(const QString &link);

Q_SIGNALS:
    void inputChanged();
    void errorChanged();
    void linksChanged();

private:
    void setError(const QString &text);

    QString m_input;
    QString m_error;
    QStringList m_links;
};
