// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class Sleeper;

/// @brief The disclosure line under a reasoning step: a thinking phrase while the step is
/// active, a done word after; open while the step works, closed once by itself shortly
/// after it finished.
///
/// It starts open when created for an active step. When the step becomes active the line
/// opens; when it stops being active while open, the line closes 0.8 s later, once per
/// line: a step that becomes active and finishes again opens the line but leaves it open.
/// A click toggles it at any time.
class InlineReasoningState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString reasoning READ reasoning WRITE setReasoning NOTIFY textsChanged)
    Q_PROPERTY(QString stepKind READ stepKind WRITE setStepKind NOTIFY textsChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(bool hasAutoClosed READ hasAutoClosed NOTIFY isOpenChanged)
    Q_PROPERTY(QString thinkingPhrase READ thinkingPhrase NOTIFY textsChanged)
    Q_PROPERTY(QString doneWord READ doneWord NOTIFY textsChanged)
public:
    explicit InlineReasoningState(QObject *parent = nullptr);

    [[nodiscard]] QString reasoning() const { return m_reasoning; }
    void setReasoning(const QString &reasoning);
    [[nodiscard]] QString stepKind() const { return m_kind; }
    void setStepKind(const QString &kind);
    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool hasAutoClosed() const { return m_autoClosed; }
    [[nodiscard]] QString thinkingPhrase() const;
    [[nodiscard]] QString doneWord() const;

    /// The user clicked the line.
    Q_INVOKABLE void toggle();

    void classBegin() override {}
    /// From here on, changes of `isActive` open and close the line.
    void componentComplete() override;

Q_SIGNALS:
    void textsChanged();
    void isActiveChanged();
    void isOpenChanged();

private:
    static QCoro::Task<void> closeLater(QPointer<InlineReasoningState> self, Sleeper *sleeper);
    void setOpen(bool open);

    QString m_reasoning;
    QString m_kind;
    bool m_active = false;
    bool m_open = false;
    bool m_autoClosed = false;
    bool m_complete = false;
};
