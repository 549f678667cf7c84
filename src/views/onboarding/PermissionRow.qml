// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Onboarding

// One permission of the set-up wizard: what it is for, and its state or a way to ask for it.
Rectangle {
    id: root

    property string icon
    property string title
    property string subtitle
    // Why it is not available (empty when it is).
    property string detail
    property int status: SoundPermissionsViewModel.Unknown

    signal requestAccess()
    signal relaunch()

    readonly property bool showsGrantButton: root.status === SoundPermissionsViewModel.Unknown
                                             || root.status === SoundPermissionsViewModel.Denied
                                             || root.status === SoundPermissionsViewModel.NotDetermined

    implicitHeight: Math.max(36, texts.implicitHeight) + 24
    radius: 12
    color: Theme.quaternaryFill
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    Rectangle {
        id: tile
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 8
        color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.1)

        SymbolImage {
            anchors.centerIn: parent
            symbol: root.icon
            pointSize: Theme.title3.pixelSize
            color: Theme.appTeal
        }
    }

    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: statusArea.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.tertiary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "permissionDetail"
            width: parent.width
            visible: root.detail.length > 0 && root.status !== SoundPermissionsViewModel.Granted
            text: root.detail
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.orange
            wrapMode: Text.Wrap
        }
    }

    // A row sizes itself by its visible children only: the state shown sits at the right edge.
    Row {
        id: statusArea
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter

        Row {
            objectName: "grantedState"
            visible: root.status === SoundPermissionsViewModel.Granted
            spacing: 4

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.circle.fill"
                pointSize: Theme.caption.pixelSize
                color: Theme.green
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Granted", "Выдано")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.green
            }
        }
        Row {
            objectName: "requestingState"
            visible: root.status === SoundPermissionsViewModel.Requesting
            spacing: 6

            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                running: parent.visible
                Accessible.name: requestingText.text
            }
            Text {
                id: requestingText
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Requesting...", "Запрашиваем...")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
        Row {
            visible: root.status === SoundPermissionsViewModel.RequiresRelaunch
            spacing: 8

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.clockwise.circle.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.orange
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Relaunch Needed", "Нужен перезапуск")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.orange
                }
            }
            PermissionButton {
                objectName: "relaunchButton"
                title: Texts.pick("Relaunch", "Перезапуск")
                tint: Theme.orange
                onActivated: root.relaunch()
            }
        }
        PermissionButton {
            objectName: "grantButton"
            visible: root.showsGrantButton
            title: Texts.pick("Grant Access", "Выдать доступ")
            tint: Theme.appTeal
            accessibleName: root.title + ": " + title
            onActivated: root.requestAccess()
        }
    }
}
