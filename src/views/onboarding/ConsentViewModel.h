// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthService;
class ModelContext;
class Sleeper;

/// @brief The recording-consent screen: the script the interviewer reads to each
/// candidate, and the acknowledgement that stores a "recording_acknowledgment" consent log
/// on the signed-in user.
///
/// The user gets exactly one acknowledged log however often they confirm: a confirmation
/// while one is being saved, or once the user has one, stores nothing more, and a log the
/// store refused is taken back before the user tries again. The gate moves on only once
/// the log is stored.
class ConsentViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the consent screen's model")
    Q_PROPERTY(bool acknowledged READ acknowledged WRITE setAcknowledged NOTIFY acknowledgedChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    /// Why the acknowledgement could not be saved; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /// The script was just copied (for a short while).
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    /// The script in the interface language, exactly as shown and copied.
    Q_PROPERTY(QString script READ script CONSTANT)

public:
    ConsentViewModel(AuthService &auth, ModelContext &context, Sleeper &sleeper, QObject *parent = nullptr);

    /// The consent script in the interface language.
    [[nodiscard]] static QString consentScript();

    [[nodiscard]] bool acknowledged() const { return m_acknowledged; }
    void setAcknowledged(bool on);
    [[nodiscard]] bool isSubmitting() const { return m_isSubmitting; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] QString script() const { return consentScript(); }

    /// Continue: records the acknowledgement (only while ticked and signed in).
    Q_INVOKABLE void submit();
    /// Puts the script on the clipboard and says so for 2.5 s.
    Q_INVOKABLE void copyScript();

Q_SIGNALS:
    void acknowledgedChanged();
    void isSubmittingChanged();
    void errorTextChanged();
    void copiedChanged();

private:
    static QCoro::Task<void> store(QPointer<ConsentViewModel> self);
    void setSubmitting(bool on);
    void setErrorText(const QString &text);
    static QCoro::Task<void> endCopied(QPointer<ConsentViewModel> self, Sleeper *sleeper);

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    bool m_acknowledged = false;
    bool m_isSubmitting = false;
    bool m_copied = false;
    QString m_errorText;
    Sleeper &m_sleeper;
};
