// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AuthService;
class Clock;
class ModelContext;

/// @brief The rows of one skill list, one skill each (the display role), changed row by row.
class SkillRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the new-role sheet's model")
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QStringList &skills() const { return m_skills; }
    void append(const QString &skill);
    /// Removes every row equal to @p skill. @return whether any was.
    bool removeAll(const QString &skill);
    void reset(const QStringList &skills);

private:
    QStringList m_skills;
};

/// @brief One list of skills in the new-role sheet: the text being typed and the skills
/// added so far, in the order they were added.
class SkillListEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the new-role sheet's model")
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    /// Whether the typed text holds something to add (the add button shows only then).
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY inputChanged)
    /// The skills, one row each (display role), updated in place.
    Q_PROPERTY(SkillRows *skills READ skillsModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY skillsChanged)
    /// Why the typed skill was not added; empty otherwise.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit SkillListEditor(QObject *parent = nullptr);

    [[nodiscard]] QString input() const { return m_input; }
    void setInput(const QString &input);
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] SkillRows *skillsModel() { return &m_skills; }
    [[nodiscard]] QStringList skills() const { return m_skills.skills(); }
    [[nodiscard]] int count() const { return m_skills.rowCount(); }
    [[nodiscard]] QString message() const { return m_message; }

    /// Adds the typed text, trimmed of blanks, at the end and empties the input. A blank
    /// input, or a skill already listed (exactly, letter case counts), adds nothing and
    /// leaves the input as it is. @return whether a skill was added.
    Q_INVOKABLE bool add();
    /// Removes every entry equal to @p skill; the others keep their order.
    Q_INVOKABLE void remove(const QString &skill);
    /// Replaces the whole list (a job description read from the clipboard).
    void replace(const QStringList &skills);

Q_SIGNALS:
    void inputChanged();
    void skillsChanged();
    void messageChanged();

private:
    void setMessage(const QString &message);

    QString m_input;
    SkillRows m_skills;
    QString m_message;
};

/// @brief The new-role sheet: title, department, description and the must-have and
/// nice-to-have skills of a role to be. Nothing reaches the store before createRole(); a
/// sheet closed any other way writes nothing.
class NewJobPostingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by whoever opens the sheet, with the app's services")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString department READ department WRITE setDepartment NOTIFY departmentChanged)
    Q_PROPERTY(QString roleDescription READ roleDescription WRITE setRoleDescription NOTIFY roleDescriptionChanged)
    Q_PROPERTY(SkillListEditor *mustHave READ mustHave CONSTANT)
    Q_PROPERTY(SkillListEditor *niceToHave READ niceToHave CONSTANT)
    /// The title holds more than blanks: the create button is drawn fully opaque.
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY titleChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    /// A job description is being read into the form; creating waits for it.
    Q_PROPERTY(bool isParsing READ isParsing NOTIFY isParsingChanged)
    /// Shown under the title field after an attempt to create a role without a title.
    Q_PROPERTY(QString titleMessage READ titleMessage NOTIFY titleMessageChanged)
    /// The line under the form: why the role could not be made, or why the form could not be
    /// filled in. Empty while there is nothing to say.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    NewJobPostingViewModel(AuthService &auth, ModelContext &context, const Clock *clock = nullptr,
                           QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString department() const { return m_department; }
    void setDepartment(const QString &department);
    [[nodiscard]] QString roleDescription() const { return m_roleDescription; }
    void setRoleDescription(const QString &description);
    [[nodiscard]] SkillListEditor *mustHave() { return &m_mustHave; }
    [[nodiscard]] SkillListEditor *niceToHave() { return &m_niceToHave; }

    [[nodiscard]] bool hasTitle() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool isParsing() const { return m_isParsing; }
    void setIsParsing(bool parsing);
    [[nodiscard]] QString titleMessage() const;
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    /// Makes the role in the store for the signed-in user and the active organization, then
    /// asks to close the sheet. Without a title, without a signed-in user or while the form
    /// is being filled in, it writes nothing, says why and keeps everything typed.
    /// @return whether the role was made.
    Q_INVOKABLE bool createRole();

    /// @p text without blanks (tabs and the Unicode space separators) at either end; line
    /// breaks are kept.
    [[nodiscard]] static QString trimBlanks(const QString &text);

Q_SIGNALS:
    void titleChanged();
    void departmentChanged();
    void roleDescriptionChanged();
    void canCreateChanged();
    void isParsingChanged();
    void titleMessageChanged();
    void errorMessageChanged();
    /// The role was made: the sheet is to close.
    void dismissRequested();

private:
    QPointer<AuthService> m_auth;
    QPointer<ModelContext> m_context;
    const Clock *m_clock;
    QString m_title;
    QString m_department;
    QString m_roleDescription;
    SkillListEditor m_mustHave;
    SkillListEditor m_niceToHave;
    bool m_isParsing = false;
    bool m_triedWithoutTitle = false;
    QString m_errorMessage;
};
