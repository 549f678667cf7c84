// SPDX-License-Identifier: MIT
#pragma once

#include "ai/ParsedJobDescription.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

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
    /// Shows @p skills instead, in place: rows removed, moved and inserted, never a reset.
    void replace(const QStringList &skills);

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
    /// The banner that offers to fill the form from a job description on the clipboard; gone
    /// for good once a description was read.
    Q_PROPERTY(bool showPasteBanner READ showPasteBanner NOTIFY pasteBannerChanged)
    /// The clipboard held a job description when the sheet was shown (checkClipboard()).
    Q_PROPERTY(bool clipboardHasJobDescription READ clipboardHasJobDescription NOTIFY pasteBannerChanged)

public:
    /// The clipboard's plain text; nullopt when it holds none.
    using ClipboardReader = std::function<std::optional<QString>()>;
    /// Reads a job description into a role's fields (a model call).
    using JobDescriptionReader = std::function<QCoro::Task<ParsedJobDescription>(QString)>;
    /// A clipboard text longer than this, in user-perceived characters and without white space
    /// at its ends, is taken for a job description.
    static constexpr qsizetype kJobDescriptionMinimumLength = 81;

    /// @param readJobDescription reads a pasted job description (the app's job description
    /// parser); a reading still running when the sheet closes ends without it.
    NewJobPostingViewModel(AuthService &auth, ModelContext &context, JobDescriptionReader readJobDescription,
                           const Clock *clock = nullptr, QObject *parent = nullptr);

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

    [[nodiscard]] bool showPasteBanner() const { return m_showPasteBanner; }
    [[nodiscard]] bool clipboardHasJobDescription() const { return m_clipboardHasJobDescription; }
    /// Replaces the system clipboard and the model's reader of job descriptions.
    void setClipboardReader(ClipboardReader reader) { m_readClipboard = std::move(reader); }
    void setJobDescriptionReader(JobDescriptionReader reader) { m_readJobDescription = std::move(reader); }

    /// Looks once, as the sheet is shown, whether the clipboard holds a job description.
    Q_INVOKABLE void checkClipboard();
    /// Reads the clipboard's text as it is now into the form through the model. Without text
    /// on the clipboard, or while a reading runs, it only says so. The reading goes on when the
    /// sheet closes; its result is then dropped. @return whether a reading started.
    Q_INVOKABLE bool autoFillFromClipboard();
    /// Writes the fields the model found into the form: each non-empty one replaces what is
    /// there (skill lists whole, as given); the banner goes.
    void applyParsed(const ParsedJobDescription &parsed);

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
    void pasteBannerChanged();

private:
    static QCoro::Task<void> autoFill(QPointer<NewJobPostingViewModel> self, JobDescriptionReader read, QString text);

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
    bool m_showPasteBanner = true;
    bool m_clipboardHasJobDescription = false;
    ClipboardReader m_readClipboard;
    JobDescriptionReader m_readJobDescription;
};
