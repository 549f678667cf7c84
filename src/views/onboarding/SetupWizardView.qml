// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// The first-run wizard: the step indicator, a card with the current step and the buttons
// that move between steps, and the footnote. The gate replaces it once set-up is saved.
FocusScope {
    id: root

    required property SetupWizardViewModel model
    readonly property int step: root.model.currentStep
    readonly property bool plain: Motion.reduceTransparency

    objectName: "setupWizard"
    focus: true

    function primaryAction() {
        if (root.step < root.model.totalSteps)
            root.model.advance()
        else
            root.model.completeSetup()
    }

    Keys.onReturnPressed: root.primaryAction()
    Keys.onEnterPressed: root.primaryAction()

    // Each step is made afresh when the wizard turns to it, with the model it shows.
    function loadStep() {
        const files = ["ProfileStep.qml", "PreferencesStep.qml", "PermissionsStep.qml", "SetupSummaryStep.qml"]
        stepLoader.setSource(files[root.step - 1], { model: root.step === 3 ? root.model.permissions : root.model })
    }

    onStepChanged: root.loadStep()
    Component.onCompleted: {
        root.model.appeared()
        root.loadStep()
    }

    // One step of the indicator and, but for the last, the line to the next.
    component StepPill: Row {
        id: pill

        property int number
        property string title
        property int current
        property bool last: false

        spacing: 4

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: pillLabel.implicitWidth + 16
            height: pillLabel.implicitHeight + 8
            radius: 6
            color: pill.number === pill.current ? Theme.quaternaryFill : "transparent"

            Row {
                id: pillLabel
                anchors.centerIn: parent
                spacing: 6
                opacity: pill.number > pill.current ? 0.4 : 1

                Text {
                    text: pill.number
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: pill.number === pill.current ? Theme.primary : Theme.secondary
                }
                Text {
                    text: pill.title
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: pill.number === pill.current ? Theme.primary : Theme.secondary
                }
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: !pill.last
            width: 16
            height: 1
            color: pill.number < pill.current ? Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.4)
                                              : Theme.separator
        }
    }

    TopAurora {
        fillsWindow: true
    }

    Row {
        id: indicator
        objectName: "stepIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        spacing: 4
        Accessible.role: Accessible.Grouping
        Accessible.name: Texts.pick("Step %1 of %2", "Шаг %1 из %2").arg(root.step).arg(root.model.totalSteps)

        StepPill { number: 1; title: Texts.pick("Profile", "Профиль"); current: root.step }
        StepPill { number: 2; title: Texts.pick("Preferences", "Настройки"); current: root.step }
        StepPill { number: 3; title: Texts.pick("Permissions", "Разрешения"); current: root.step }
        StepPill { number: 4; title: Texts.pick("Complete", "Готово"); current: root.step; last: true }
    }

    Flickable {
        id: flick
        anchors.top: indicator.bottom
        anchors.topMargin: 8
        anchors.bottom: footnote.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: card
            objectName: "wizardCard"
            width: Math.min(536, flick.width)
            height: cardContent.implicitHeight + 56
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.height - height) / 2)
            radius: 18
            color: root.plain ? Theme.quaternaryFill : Theme.glassFill
            border.width: root.plain ? 0.5 : 1
            border.color: root.plain ? Theme.separator : Theme.glassBorder
            clip: true

            Column {
                id: cardContent
                x: 28
                y: 28
                width: parent.width - 56
                spacing: 32

                Loader {
                    id: stepLoader
                    width: parent.width
                    onLoaded: {
                        slide.from = Motion.reduceMotion ? 0 : (root.model.isForward ? 40 : -40)
                        slide.restart()
                        fade.restart()
                    }
                    NumberAnimation {
                        id: slide
                        target: stepLoader.item
                        property: "x"
                        to: 0
                        duration: Motion.reduceMotion ? 0 : 250
                        easing.type: Easing.InOutQuad
                    }
                    NumberAnimation {
                        id: fade
                        target: stepLoader.item
                        property: "opacity"
                        from: Motion.reduceMotion ? 1 : 0
                        to: 1
                        duration: Motion.reduceMotion ? 0 : 250
                        easing.type: Easing.InOutQuad
                    }
                }

                Column {
                    width: parent.width
                    spacing: 16

                    Row {
                        objectName: "wizardError"
                        visible: root.model.validationError.length > 0
                        width: parent.width
                        spacing: 6

                        SymbolImage {
                            id: errorMark
                            symbol: "exclamationmark.triangle.fill"
                            pointSize: Theme.caption.pixelSize
                            color: Theme.red
                        }
                        Text {
                            objectName: "wizardErrorText"
                            width: parent.width - errorMark.width - parent.spacing
                            text: root.model.validationError
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }

                    Item {
                        width: parent.width
                        height: Math.max(backButton.height, primaryButton.height)

                        PillButton {
                            id: backButton
                            objectName: "backButton"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.step >= 2
                            title: Texts.pick("Back", "Назад")
                            icon: "chevron.left"
                            onActivated: root.model.goBack()
                        }
                        BrandButton {
                            id: primaryButton
                            objectName: root.step < root.model.totalSteps ? "continueButton" : "completeSetupButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            title: root.step < root.model.totalSteps ? Texts.pick("Continue", "Далее")
                                 : root.model.isSubmitting ? Texts.pick("Saving...", "Сохраняем...")
                                 : Texts.pick("Complete Setup", "Завершить настройку")
                            icon: root.step < root.model.totalSteps ? "arrow.right"
                                : root.model.isSubmitting ? "" : "checkmark.circle.fill"
                            isLoading: root.step === root.model.totalSteps && root.model.isSubmitting
                            onActivated: root.primaryAction()
                        }
                    }
                }
            }
        }
    }

    Text {
        id: footnote
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        width: Math.min(implicitWidth, parent.width - 48)
        text: Texts.pick("Your data is encrypted and never shared with third parties.",
                         "Ваши данные зашифрованы и никогда не передаются третьим лицам.")
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.tertiary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
