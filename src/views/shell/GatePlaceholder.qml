// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// Stands where a screen of the signed-in flow will go: says which screen that is, who is
// signed in, and offers to sign out so that the flow can be walked end to end.
Item {
    id: root

    required property GateViewModel gate
    property string title
    property string details
    property string symbol: "sparkles"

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
