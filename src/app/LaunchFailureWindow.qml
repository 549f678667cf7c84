// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit

// Shown in place of the main window when a launch cannot go on (the store cannot be opened,
// a restart could not take the place of the running app): what happened, what it means and
// what the user can do, the reason in the system's words (selectable, to copy into a report)
// and a way out.
ApplicationWindow {
    id: window

    // What happened, in a few words.
    required property string heading
    // What the failure means and what the user can do.
    required property string hint
    // What is safe.
    required property string reassurance
    // The reason in the system's words; no box without one.
    required property string reason

    signal quitRequested()

    title: "VELQ"
    width: 560
    height: 340
    minimumWidth: 440
    minimumHeight: 300
    visible: true
    color: Theme.windowBackground

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            SymbolImage {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                symbol: "exclamationmark.triangle.fill"
                pointSize: 24
                color: Theme.orange
            }
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: window.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.title2
                color: Theme.primary
            }
        }

        Text {
            objectName: "hint"
            Layout.fillWidth: true
            text: window.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.primary
        }

        Text {
            objectName: "reassurance"
            Layout.fillWidth: true
            text: window.reassurance
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.secondary
        }

        Rectangle {
            visible: window.reason.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 8
            color: Theme.tertiaryFill
            border.width: 1
            border.color: Theme.separator

            TextEdit {
                objectName: "reason"
                anchors.fill: parent
                anchors.margins: 12
                text: window.reason
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Theme.footnote
                color: Theme.primary
                Accessible.name: Texts.pick("Details", "Подробности")
            }
        }

        Item {
            visible: window.reason.length === 0
            Layout.fillHeight: true
        }

        BrandButton {
            objectName: "quitButton"
            Layout.alignment: Qt.AlignRight
            title: Texts.pick("Quit", "Выйти")
            icon: "xmark.circle"
            onActivated: window.quitRequested()
        }
    }
}
