// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Onboarding

// The recording consent: the script read to every candidate, with a copy button, and the
// acknowledgement that lets the user on. The gate moves on once it is stored.
FocusScope {
    id: root

    required property ConsentViewModel model
    readonly property bool plain: Motion.reduceTransparency

    objectName: "consentView"
    focus: true

    Keys.onReturnPressed: root.model.submit()
    Keys.onEnterPressed: root.model.submit()
    Component.onCompleted: acknowledgement.forceActiveFocus()

    TopAurora {
        fillsWindow: true
    }

    Row {
        id: toolbar
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Final Step", "Последний шаг")
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
    }

    Flickable {
        id: flick
        anchors.top: toolbar.bottom
        anchors.bottom: acknowledgementBlock.top
        anchors.bottomMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        Column {
            id: column
            width: Math.min(600, flick.width - 16)
            x: (flick.width - width) / 2
            y: 16
            spacing: 20

            Column {
                width: parent.width
                topPadding: 16
                spacing: 12

                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "checkmark.shield.fill"
                    pointSize: 32
                    color: Theme.secondary
                }
                Text {
                    width: parent.width
                    text: Texts.pick("Before You Begin", "Перед началом")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title2.pixelSize
                    font.weight: Font.Bold
                    color: Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(480, parent.width)
                    text: Texts.pick("This app records and transcribes interviews. Please review the consent script below that you'll read to candidates.",
                                     "Это приложение записывает и расшифровывает интервью. Ниже — текст согласия, который нужно зачитать кандидату.")
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                objectName: "scriptCard"
                width: parent.width
                height: card.implicitHeight
                radius: 14
                color: root.plain ? "transparent" : Theme.glassFill
                border.width: root.plain ? 0.5 : 1
                border.color: root.plain ? Theme.separator : Theme.glassBorder

                Column {
                    id: card
                    width: parent.width

                    Item {
                        width: parent.width
                        height: 64

                        Rectangle {
                            id: docTile
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 8
                            color: Theme.quaternaryFill

                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "doc.text.fill"
                                pointSize: Theme.subheadline.pixelSize
                                color: Theme.secondary
                            }
                        }
                        Text {
                            anchors.left: docTile.right
                            anchors.leftMargin: 10
                            anchors.right: copyButton.left
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.pick("Script to Read", "Текст для зачитывания")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.DemiBold
                            color: Theme.primary
                            elide: Text.ElideRight
                        }
                        PillButton {
                            id: copyButton
                            objectName: "copyScriptButton"
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            title: root.model.copied ? Texts.pick("Copied!", "Скопировано!") : Texts.pick("Copy Script", "Скопировать текст")
                            icon: root.model.copied ? "checkmark" : "doc.on.doc"
                            onActivated: root.model.copyScript()
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.separator }
                    Text {
                        objectName: "consentScript"
                        width: parent.width
                        padding: 20
                        text: root.model.script
                        textFormat: Text.PlainText
                        font: Theme.body
                        lineHeight: 1.35
                        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.65)
                        wrapMode: Text.Wrap
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.separator }
                    Row {
                        padding: 12
                        spacing: 8

                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "info.circle"
                            pointSize: Theme.caption.pixelSize
                            color: Theme.tertiary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.pick("Read this script at the beginning of each interview",
                                             "Читайте этот текст в начале каждого интервью")
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.tertiary
                        }
                    }
                }
            }
        }
    }

    // The acknowledgement and the button stay in reach below the scrolled script.
    Column {
        id: acknowledgementBlock
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: continueButton.top
        anchors.bottomMargin: 14
        width: Math.min(600, parent.width - 64)
        spacing: 8

        CheckBox {
            id: acknowledgement
            objectName: "acknowledgeCheckBox"
            width: parent.width
            checked: root.model.acknowledged
            onToggled: root.model.acknowledged = checked
            Accessible.name: Texts.pick("I understand and acknowledge", "Я понимаю и подтверждаю")
            // Drawn here: the style's own indicator is an image the pixmap cache keeps.
            indicator: Rectangle {
                x: acknowledgement.leftPadding
                y: acknowledgement.topPadding + 1
                implicitWidth: 18
                implicitHeight: 18
                radius: 4
                color: acknowledgement.checked ? Theme.appTeal : "transparent"
                border.width: acknowledgement.visualFocus ? 2 : 1
                border.color: acknowledgement.checked || acknowledgement.visualFocus ? Theme.appTeal : Theme.secondary

                SymbolImage {
                    anchors.centerIn: parent
                    visible: acknowledgement.checked
                    symbol: "checkmark"
                    pointSize: 11
                    color: "white"
                }
            }
            contentItem: Column {
                leftPadding: acknowledgement.indicator.width + 8
                spacing: 4

                Text {
                    width: acknowledgement.width - acknowledgement.indicator.width - 8
                    text: Texts.pick("I understand and acknowledge", "Я понимаю и подтверждаю")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                    wrapMode: Text.Wrap
                }
                Text {
                    width: acknowledgement.width - acknowledgement.indicator.width - 8
                    text: Texts.pick("I will read the consent script to candidates before starting any recording, and I understand that all recordings are my responsibility.",
                                     "Я буду зачитывать текст согласия кандидатам до начала записи и понимаю, что ответственность за все записи лежит на мне.")
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.tertiary
                    wrapMode: Text.Wrap
                }
            }
        }
        Row {
            objectName: "consentError"
            visible: root.model.errorText.length > 0
            width: parent.width
            spacing: 8

            SymbolImage {
                id: warning
                symbol: "exclamationmark.triangle.fill"
                pointSize: Theme.caption.pixelSize
                color: Theme.red
            }
            Text {
                objectName: "consentErrorText"
                width: parent.width - warning.width - parent.spacing
                text: root.model.errorText
                textFormat: Text.PlainText
                font: Theme.caption
                color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }

    // Outside the scrolled column, so that it is always in reach.
    BrandButton {
        id: continueButton
        objectName: "continueToAppButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: note.top
        anchors.bottomMargin: 14
        title: root.model.isSubmitting ? Texts.pick("Confirming...", "Подтверждаем...") : Texts.pick("Continue to App", "Продолжить")
        icon: root.model.isSubmitting ? "" : "arrow.right"
        isLoading: root.model.isSubmitting
        isDisabled: !root.model.acknowledged
        onActivated: root.model.submit()
    }

    Text {
        id: note
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        text: Texts.pick("Your acknowledgment is logged for compliance purposes.",
                         "Ваше подтверждение сохранено для соответствия требованиям.")
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.tertiary
    }
}
