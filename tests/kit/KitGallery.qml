// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// Every piece of the interface kit on one page, for screenshots in each language.
Rectangle {
    id: gallery

    width: 900
    height: 720
    color: Theme.windowBackground

    GeminiAurora {
        id: aurora
        objectName: "aurora"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 300
        level: 0.04
    }

    Column {
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 18

        Row {
            spacing: 32
            AppLogo { size: "sm"; showTitle: true }
            AppLogo { size: "md"; showTitle: true }
            AppLogo { size: "lg"; showTitle: false }
        }

        Row {
            spacing: 16
            BrandButton {
                objectName: "continueButton"
                title: Texts.pick("Continue", "Продолжить")
                icon: "arrow.right.circle.fill"
            }
            BrandButton {
                objectName: "loadingButton"
                title: Texts.pick("Setting up…", "Настраиваем…")
                icon: "sparkles"
                isLoading: true
            }
            BrandButton {
                title: Texts.pick("Disabled", "Недоступно")
                isDisabled: true
            }
        }

        ShimmerText {
            text: Texts.pick("Analyzing conversation…", "Анализируем разговор…")
            duration: 2.5
            font: Theme.title3
            color: Theme.secondary
        }

        ShimmerBlock {
            width: 420
            lines: 4
        }

        ShimmerLine {
            lineWidth: 260
            lineHeight: 14
        }

        ShimmerModifier {
            Text {
                text: Texts.pick("Preparing your home screen", "Готовим главный экран")
                textFormat: Text.PlainText
                font: Theme.headline
                color: Theme.primary
            }
        }

        FlowLayout {
            objectName: "flow"
            width: 420
            spacing: 6

            Repeater {
                model: [Texts.pick("Kubernetes", "Kubernetes"), Texts.pick("Team lead", "Тимлид"),
                    Texts.pick("Five years", "Пять лет"), Texts.pick("Remote", "Удалённо"),
                    Texts.pick("Budget owner", "Владелец бюджета"), Texts.pick("Go", "Go"),
                    Texts.pick("Hiring", "Найм")]

                Rectangle {
                    required property string modelData
                    implicitWidth: chip.implicitWidth + 20
                    implicitHeight: chip.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.15)

                    Text {
                        id: chip
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        font: Theme.callout
                        color: Theme.appTeal
                    }
                }
            }
        }

        Row {
            spacing: 14
            SymbolImage { symbol: "checkmark.seal.fill"; pointSize: 17; color: Theme.appTeal }
            SymbolImage { symbol: "mic.fill"; pointSize: 17; color: Theme.appTeal }
            SymbolImage { symbol: "waveform"; pointSize: 17; color: Theme.appTeal }
            SymbolImage { symbol: "person.badge.plus"; pointSize: 17; color: Theme.appTeal }
            SymbolImage { symbol: "calendar.badge.clock"; pointSize: 17; color: Theme.appTeal }
            SymbolImage { symbol: "sparkles"; pointSize: 17; color: Theme.appTeal }
        }

        Text {
            objectName: "formatted"
            text: Texts.relativeDate(new Date(Date.now() - 5 * 60000)) + " · " + Texts.duration(3725)
                  + " · " + Texts.elapsed(3600) + " · " + Texts.byteCount(1536000)
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
        }
    }

    SheetBottomAurora {
        anchors.fill: parent
        visible: false
    }
}
