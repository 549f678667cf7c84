// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// Stands where a screen of the signed-in flow will go: says which screen that is, who is
// signed in, and offers to sign out so that the flow can be walked end to end.
Item {
    id: root

    required property GateViewModel gate
    readonly property int page: root.gate.page

    objectName: root.page === GateViewModel.SetupWizard ? "setupWizardPlaceholder"
              : root.page === GateViewModel.Consent ? "consentPlaceholder"
              : root.page === GateViewModel.FeatureTour ? "featureTourPlaceholder" : "dashboardPlaceholder"
    readonly property string symbol: root.page === GateViewModel.SetupWizard ? "slider.horizontal.3"
                                   : root.page === GateViewModel.Consent ? "checkmark.shield.fill"
                                   : root.page === GateViewModel.FeatureTour ? "sparkles" : "house.fill"
    readonly property string title: root.page === GateViewModel.SetupWizard ? Texts.pick("Setup wizard", "Мастер настройки")
                                  : root.page === GateViewModel.Consent ? Texts.pick("Recording consent", "Согласие на запись")
                                  : root.page === GateViewModel.FeatureTour ? Texts.pick("Feature tour", "Знакомство с возможностями")
                                  : Texts.pick("Dashboard", "Рабочее пространство")
    readonly property string details: root.page === GateViewModel.SetupWizard
                                      ? Texts.pick("Your profile, preferences and microphone check will be set up here.",
                                                   "Здесь вы настроите профиль, предпочтения и проверите микрофон.")
                                      : root.page === GateViewModel.Consent
                                      ? Texts.pick("Here you will confirm how interviews are recorded and that participants are told.",
                                                   "Здесь вы подтвердите, как записываются собеседования и что участники об этом знают.")
                                      : root.page === GateViewModel.FeatureTour
                                      ? Texts.pick("A short tour of live insights, transcripts and analyses will be shown here.",
                                                   "Здесь будет короткий обзор подсказок, расшифровок и анализа.")
                                      : Texts.pick("Your interviews, candidates and roles will be shown here.",
                                                   "Здесь будут ваши собеседования, кандидаты и вакансии.")

    Accessible.role: Accessible.Pane
    Accessible.name: root.title

    TopAurora {}

    Column {
        anchors.centerIn: parent
        width: Math.min(480, root.width - 48)
        spacing: 14

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            pointSize: 34
            color: Theme.appTeal
        }
        Text {
            objectName: "placeholderTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font: Theme.title2
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: root.details
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "signedInAs"
            width: parent.width
            topPadding: 8
            text: root.gate.userEmail.length > 0 && root.gate.userEmail !== root.gate.userDisplayName
                  ? Texts.pick("Signed in as %1 (%2)", "Вы вошли как %1 (%2)").arg(root.gate.userDisplayName).arg(root.gate.userEmail)
                  : Texts.pick("Signed in as %1", "Вы вошли как %1").arg(root.gate.userDisplayName)
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.tertiary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PillButton {
            objectName: "signOutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: Texts.pick("Sign out", "Выйти")
            icon: "person.crop.circle"
            onActivated: root.gate.signOut()
        }
    }
}
