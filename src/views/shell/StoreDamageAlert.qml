// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ

// Tells the user that the check of the store's pages found damage, over whatever the window shows.
KitAlert {
    id: root

    objectName: "storeDamageAlert"
    required property ShellViewModel shell
    wanted: root.shell.storeNotice.length > 0

    preferredWidth: 460
    title: Texts.pick("Your Saved Data Is Damaged", "Сохранённые данные повреждены")

    onClosed: root.shell.acknowledgeStoreNotice()

    Row {
        width: parent.width
        spacing: 12

        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            pointSize: 22
            color: Theme.orange
        }
        Text {
            objectName: "storeDamageText"
            width: parent.width - 34
            text: root.shell.storeNotice
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            wrapMode: Text.Wrap
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 12
        spacing: 8

        KitButton {
            objectName: "storeDamageOkButton"
            text: Texts.pick("OK", "ОК")
            focus: true
            onClicked: root.accept()
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()
            Accessible.name: text
        }
    }
}
