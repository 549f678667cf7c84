// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Roles

// The invitation at the top of the new-role sheet to fill the form from a job description on
// the clipboard; while the description is read, a shimmering "Analyzing…" in its place.
Item {
    id: root

    required property NewJobPostingViewModel viewModel

    function activate() {
        if (!root.viewModel.isParsing)
            root.viewModel.autoFillFromClipboard()
    }

    visible: root.viewModel.showPasteBanner
    implicitHeight: root.visible ? banner.height + 16 : 0

    Rectangle {
        id: banner
        objectName: "pasteBanner"
        x: 24
        y: 12
        width: root.width - 48
        height: Math.max(invitation.implicitHeight, analyzing.implicitHeight) + 20
        radius: 8
        color: Theme.quaternaryFill
        border.width: banner.activeFocus ? 2 : 0
        border.color: Theme.appTeal
        activeFocusOnTab: !root.viewModel.isParsing
        Accessible.role: Accessible.Button
        Accessible.name: root.viewModel.isParsing ? analyzingText.text : invitationText.text
        Accessible.onPressAction: root.activate()
        Keys.onReturnPressed: root.activate()
        Keys.onEnterPressed: root.activate()
        Keys.onSpacePressed: root.activate()

        Row {
            id: invitation
            visible: !root.viewModel.isParsing
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            spacing: 10
            SymbolImage {
                id: clipboardSymbol
                anchors.verticalCenter: parent.verticalCenter
                symbol: "doc.on.clipboard.fill"
                pointSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
            Text {
                id: invitationText
                objectName: "pasteBannerText"
                anchors.verticalCenter: parent.verticalCenter
                width: invitation.width - clipboardSymbol.width - sparkles.width - 2 * invitation.spacing
                text: root.viewModel.clipboardHasJobDescription
                      ? Texts.pick("Job description detected — tap to auto-fill",
                                   "Описание вакансии найдено — нажмите для автозаполнения")
                      : Texts.pick("Paste job description to auto-fill", "Вставьте описание вакансии для автозаполнения")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.subheadline
                color: Theme.secondary
            }
            SymbolImage {
                id: sparkles
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sparkles"
                pointSize: Theme.caption.pixelSize
                color: Theme.tertiary
            }
        }
        Row {
            id: analyzing
            objectName: "pasteBannerAnalyzing"
            visible: root.viewModel.isParsing
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            ShimmerLine {
                anchors.verticalCenter: parent.verticalCenter
                lineWidth: 16
                lineHeight: 14
            }
            ShimmerModifier {
                anchors.verticalCenter: parent.verticalCenter
                duration: 1.8
                Text {
                    id: analyzingText
                    text: Texts.pick("Analyzing job description…", "Анализ описания вакансии…")
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: !root.viewModel.isParsing
            cursorShape: Qt.PointingHandCursor
            onClicked: root.activate()
        }
    }
}
