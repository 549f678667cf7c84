// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// The screen a signed-out user sees: the brand, a card that starts a browser sign-in with
// a provider (or shows the running attempt with a way to cancel it or to open its page
// again), the last failure, and the terms and privacy links.
Item {
    id: root

    objectName: "signInScreen"
    required property SignInViewModel model

    readonly property bool plain: Motion.reduceTransparency

    TopAurora {
        fillsWindow: true
    }

    SheetBottomAurora {
        anchors.fill: parent
        visible: !root.plain
    }

    Column {
        id: central
        anchors.horizontalCenter: parent.horizontalCenter
        // Centred in the room above the footer, never closer than 44 points to the top. A
        // message grows the card downwards: the buttons above it stay where they were.
        y: Math.max(44, (root.height - footer.height - 22 - height + errorBlock.room) / 2)
        width: Math.min(430, root.width - 48)
        spacing: 28

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 9

            AppLogo {
                anchors.horizontalCenter: parent.horizontalCenter
                size: "lg"
                showTitle: false
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.pick("Helping you conduct better interviews", "Помогаем проводить собеседования лучше")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
        }

        Rectangle {
            id: card
            objectName: "signInCard"
            width: parent.width
            height: cardContent.implicitHeight + 48
            radius: 18
            color: root.plain ? Theme.quaternaryFill : Theme.glassFill
            border.width: root.plain ? 0.5 : 1
            border.color: root.plain ? Theme.separator : Theme.glassBorder

            Column {
                id: cardContent
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 18

                Text {
                    width: parent.width
                    text: Texts.pick("Sign in to access your interview workspace",
                                     "Войдите, чтобы открыть рабочее пространство собеседований")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.tertiary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                Row {
                    id: providers
                    objectName: "providerRow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !root.model.isSigningIn
                    spacing: 20

                    ProviderButton {
                        objectName: "googleButton"
                        accessibleName: Texts.pick("Google", "Google")
                        hint: Texts.pick("Continue with Google", "Продолжить с Google")
                        onActivated: root.model.signIn(SignInViewModel.Google)

                        ProviderMark {
                            anchors.centerIn: parent
                            kind: "google"
                            ink: Theme.primary
                            Accessible.ignored: true
                        }
                    }
                    ProviderButton {
                        objectName: "gitHubButton"
                        accessibleName: Texts.pick("GitHub", "GitHub")
                        hint: Texts.pick("Continue with GitHub", "Продолжить с GitHub")
                        onActivated: root.model.signIn(SignInViewModel.GitHub)

                        ProviderMark {
                            anchors.centerIn: parent
                            kind: "github"
                            ink: Theme.primary
                            Accessible.ignored: true
                        }
                    }
                    ProviderButton {
                        objectName: "appleButton"
                        accessibleName: Texts.pick("Apple", "Apple")
                        hint: Texts.pick("Continue with Apple", "Продолжить с Apple")
                        onActivated: root.model.signIn(SignInViewModel.Apple)

                        ProviderMark {
                            anchors.centerIn: parent
                            kind: "apple"
                            ink: Theme.primary
                            Accessible.ignored: true
                        }
                    }
                    ProviderButton {
                        objectName: "otherButton"
                        accessibleName: Texts.pick("Other sign-in options", "Другие способы входа")
                        hint: Texts.pick("Continue with another sign-in option", "Продолжить другим способом входа")
                        onActivated: root.model.signIn(SignInViewModel.Other)

                        SymbolImage {
                            anchors.centerIn: parent
                            symbol: "ellipsis"
                            pointSize: 18
                            color: Theme.secondary
                        }
                    }
                }

                // The waiting block and the message are made the first time they show: the
                // screen's first frame has neither.
                MadeOnDemand {
                    anchors.horizontalCenter: parent.horizontalCenter
                    wanted: root.model.isSigningIn
                    part: Qt.resolvedUrl("SignInWaitingBlock.qml")
                    partProperties: ({ model: root.model })
                }

                MadeOnDemand {
                    id: errorBlock
                    // The height the message adds to the card.
                    readonly property real room: errorBlock.wanted ? errorBlock.height + cardContent.spacing : 0

                    width: parent.width
                    wanted: root.model.errorText.length > 0
                    part: Qt.resolvedUrl("SignInErrorBlock.qml")
                    partProperties: ({ model: root.model })
                }
            }
        }
    }

    Row {
        id: footer
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        spacing: 4

        Text {
            text: Texts.pick("By signing in, you agree to our", "Входя, вы принимаете наши")
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.tertiary
        }
        TextLink {
            objectName: "termsLink"
            text: Texts.pick("Terms", "Условия")
            font: Theme.caption
            onActivated: root.model.openTerms()
        }
        Text {
            text: Texts.pick("and", "и")
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.tertiary
        }
        TextLink {
            objectName: "privacyLink"
            text: Texts.pick("Privacy Policy", "Политику конфиденциальности")
            font: Theme.caption
            onActivated: root.model.openPrivacyPolicy()
        }
    }
}
