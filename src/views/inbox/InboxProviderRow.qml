// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// One mail provider of the import sheet (a row of InboxProviderRows): its tile, name and
// subtitle, and by its state a Connect button (a spinner while its sign-in runs), the
// "Connected" label with a disconnect button, or the "Coming soon" tag.
Rectangle {
    id: root

    required property string provider
    required property string name
    required property string subtitle
    required property real hue
    required property string symbol
    required property bool available
    required property bool connected
    required property bool connecting
    property color accent: Theme.appTeal
    readonly property color brand: Qt.hsva(root.hue, 0.6, 0.85, 1)

    signal connectClicked(string provider)
    signal disconnectClicked(string provider)

    objectName: "inboxProvider_" + root.provider
    implicitHeight: 72
    radius: 14
    color: Qt.alpha(Theme.primary, 0.04)
    border.width: 1
    border.color: root.connected ? Qt.alpha(root.accent, 0.15) : Qt.alpha(Theme.primary, 0.07)
    Accessible.role: Accessible.Grouping
    Accessible.name: root.name

    TextMetrics {
        id: connectMetrics
        text: Texts.pick("Connect", "Подключить")
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.DemiBold
    }

    Rectangle {
        id: tile
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 10
        border.width: 1
        border.color: Qt.alpha(root.brand, root.connected ? 0.3 : 0.12)
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.alpha(root.brand, root.connected ? 0.22 : 0.10) }
            GradientStop { position: 1; color: Qt.alpha(root.brand, root.connected ? 0.10 : 0.03) }
        }
        SymbolImage {
            anchors.centerIn: parent
            symbol: root.symbol
            pointSize: 20
            color: root.brand
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: trailing.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.DemiBold
            color: Qt.alpha(Theme.primary, 0.9)
            elide: Text.ElideRight
        }
        Text {
            objectName: "inboxProviderSubtitle"
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            font: Theme.callout
            color: Qt.alpha(Theme.primary, 0.4)
            elide: Text.ElideRight
        }
    }

    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: root.connected ? connectedRow.implicitWidth
             : root.available ? connectButton.implicitWidth : comingSoon.implicitWidth
        height: 32

        Row {
            id: connectedRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            visible: root.connected
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checkmark.circle.fill"
                    pointSize: Theme.callout.pixelSize
                    color: Qt.alpha(Theme.green, 0.85)
                }
                Text {
                    objectName: "inboxConnectedLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Connected", "Подключено")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.callout.pixelSize
                    font.weight: Font.Medium
                    color: Qt.alpha(Theme.green, 0.85)
                }
            }
            RoundIconButton {
                objectName: "inboxDisconnect_" + root.provider
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark"
                accessibleName: Texts.pick("Disconnect", "Отключить") + " " + root.name
                onActivated: root.disconnectClicked(root.provider)
            }
        }

        Button {
            id: connectButton
            objectName: "inboxConnect_" + root.provider
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.available && !root.connected
            enabled: !root.connecting
            text: Texts.pick("Connect", "Подключить")
            Accessible.name: root.connecting ? Texts.pick("Connecting…", "Подключение…") : connectButton.text + " " + root.name
            onClicked: root.connectClicked(root.provider)
            Keys.onReturnPressed: connectButton.clicked()
            Keys.onEnterPressed: connectButton.clicked()
            padding: 8
            leftPadding: 18
            rightPadding: 18
            contentItem: Item {
                implicitWidth: root.connecting ? 80 - 36 : connectMetrics.advanceWidth
                implicitHeight: connectMetrics.height
                Text {
                    anchors.centerIn: parent
                    visible: !root.connecting
                    text: connectButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Spinner {
                    objectName: "inboxConnecting_" + root.provider
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    visible: root.connecting
                    running: root.connecting
                }
            }
            background: Rectangle {
                radius: height / 2
                color: connectButton.down ? Theme.tertiaryFill : connectButton.hovered ? Theme.quaternaryFill : Theme.glassFill
                border.width: connectButton.visualFocus ? 2 : 1
                border.color: connectButton.visualFocus ? Theme.appTeal : Theme.glassBorder
            }
        }

        Rectangle {
            id: comingSoon
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.available
            implicitWidth: soonText.implicitWidth + 24
            implicitHeight: soonText.implicitHeight + 12
            width: implicitWidth
            height: implicitHeight
            radius: height / 2
            color: Theme.glassFill
            border.width: 1
            border.color: Theme.glassBorder
            Text {
                id: soonText
                anchors.centerIn: parent
                text: Texts.pick("Coming soon", "Скоро")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Qt.alpha(Theme.primary, 0.25)
            }
        }
    }
}
