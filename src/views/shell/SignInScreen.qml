// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// The screen a signed-out user sees: the brand, a card that starts a browser sign-in with
// a provider (or shows the running attempt with a way to cancel it or to open its page
// again), the last failure, and the terms and privacy links.
Item {
    id: root

    objectName: "signInScreen"
    required property SignInViewModel model

    readonly property bool plain: Motion.reduceTransparency

    TopAurora {}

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
                        mark: "google"
                        onActivated: root.model.signIn(SignInViewModel.Google)
                    }
                    ProviderButton {
                        objectName: "gitHubButton"
                        accessibleName: Texts.pick("GitHub", "GitHub")
                        hint: Texts.pick("Continue with GitHub", "Продолжить с GitHub")
                        mark: "github"
                        onActivated: root.model.signIn(SignInViewModel.GitHub)
                    }
                    ProviderButton {
                        objectName: "appleButton"
                        accessibleName: Texts.pick("Apple", "Apple")
                        hint: Texts.pick("Continue with Apple", "Продолжить с Apple")
                        mark: "apple"
                        onActivated: root.model.signIn(SignInViewModel.Apple)
                    }
                    ProviderButton {
                        objectName: "otherButton"
                        accessibleName: Texts.pick("Other sign-in options", "Другие способы входа")
                        hint: Texts.pick("Continue with another sign-in option", "Продолжить другим способом входа")
                        symbol: "ellipsis"
                        symbolSize: 18
                        symbolColor: Theme.secondary
                        onActivated: root.model.signIn(SignInViewModel.Other)
                    }
                }

                Column {
                    id: waiting
                    objectName: "waitingBlock"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.model.isSigningIn
                    spacing: 10

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8

                        Spinner {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            running: waiting.visible
                            color: Theme.secondary
                            Accessible.name: waitingText.text
                        }
                        ShimmerText {
                            id: waitingText
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.pick("Waiting for browser sign-in…", "Ждём входа в браузере…")
                            duration: 2.5
                            font: Theme.caption
                            color: Theme.secondary
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10

                        PillButton {
                            objectName: "cancelSignInButton"
                            title: Texts.pick("Cancel sign-in", "Отменить вход")
                            icon: "xmark"
                            onActivated: root.model.cancel()
                        }
                        PillButton {
                            objectName: "reopenSignInButton"
                            title: Texts.pick("Open sign-in page", "Открыть страницу входа")
                            icon: "arrow.up.right.square"
                            onActivated: root.model.reopenSignInPage()
                        }
                    }
                }

                Column {
                    id: errorBlock
                    // The height the message adds to the card.
                    readonly property real room: visible ? height + cardContent.spacing : 0

                    objectName: "errorBlock"
                    width: parent.width
                    visible: root.model.errorText.length > 0
                    topPadding: 2
                    spacing: 8

                    Row {
                        width: parent.width
                        spacing: 8

                        SymbolImage {
                            id: warningMark
                            symbol: "exclamationmark.triangle.fill"
                            pointSize: Theme.caption.pixelSize
                            color: Theme.red
                        }
                        Text {
                            objectName: "errorText"
                            width: parent.width - warningMark.width - parent.spacing
                            text: root.model.errorText
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.85)
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }
                    PillButton {
                        objectName: "authSettingsButton"
                        visible: root.model.canOpenAuthSettings
                        title: Texts.pick("Open WorkOS auth settings", "Открыть настройки входа WorkOS")
                        icon: "gearshape"
                        onActivated: root.model.openAuthSettings()
                    }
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
