// SPDX-License-Identifier: MIT
#pragma once

#include "integrations/CalendarConsent.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief The app's own question whether it may use the user's calendars, as the consent
/// dialog (CalendarConsentDialog.qml) shows it: `asking` opens the dialog, answer() closes it
/// and wakes every caller waiting for the answer.
class CalendarConsentRequest : public QObject, public CalendarConsentPrompt
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app and handed to the dialog")
    /// A caller waits for the user's answer.
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
public:
    explicit CalendarConsentRequest(QObject *parent = nullptr);

    [[nodiscard]] bool asking() const { return m_asking; }
    QCoro::Task<bool> askForCalendarAccess() override;

    /// The user's answer: @p allowed from "Allow", false from "Don't Allow" or closing.
    Q_INVOKABLE void answer(bool allowed);

Q_SIGNALS:
    void askingChanged();
    void answered(bool allowed);

private:
    bool m_asking = false;
};
