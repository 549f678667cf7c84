// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// The main window's content: the page the gate picks, and the invite questions over it.
Item {
    id: root

    objectName: "shellView"
    required property ShellViewModel shell
    readonly property int page: root.shell.gate.page

    Component.onCompleted: root.shell.contentShown()

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: {
            switch (root.page) {
            case GateViewModel.Splash: return splash
            case GateViewModel.SignIn: return signIn
            case GateViewModel.AccountLoading: return accountLoading
            case GateViewModel.AccountFailed: return accountFailed
            case GateViewModel.SetupWizard: return setupWizard
            case GateViewModel.Consent: return consent
            case GateViewModel.FeatureTour: return featureTour
            default: return dashboard
            }
        }
    }

    Component {
        id: splash
        SplashView {}
    }
    Component {
        id: signIn
        SignInScreen {
            model: root.shell.signIn
        }
    }
    Component {
        id: accountLoading
        LoadingView {
            message: Texts.pick("Setting up your account...", "Настраиваем ваш аккаунт...")
        }
    }
    Component {
        id: accountFailed
        AccountErrorView {
            gate: root.shell.gate
        }
    }
    Component {
        id: setupWizard
        GatePlaceholder {
            objectName: "setupWizardPlaceholder"
            gate: root.shell.gate
            symbol: "slider.horizontal.3"
            title: Texts.pick("Setup wizard", "Мастер настройки")
            details: Texts.pick("Your profile, preferences and microphone check will be set up here.",
                                "Здесь вы настроите профиль, предпочтения и проверите микрофон.")
        }
    }
    Component {
        id: consent
        GatePlaceholder {
            objectName: "consentPlaceholder"
            gate: root.shell.gate
            symbol: "checkmark.shield.fill"
            title: Texts.pick("Recording consent", "Согласие на запись")
            details: Texts.pick("Here you will confirm how interviews are recorded and that participants are told.",
                                "Здесь вы подтвердите, как записываются собеседования и что участники об этом знают.")
        }
    }
    Component {
        id: featureTour
        GatePlaceholder {
            objectName: "featureTourPlaceholder"
            gate: root.shell.gate
            symbol: "sparkles"
            title: Texts.pick("Feature tour", "Знакомство с возможностями")
            details: Texts.pick("A short tour of live insights, transcripts and analyses will be shown here.",
                                "Здесь будет короткий обзор подсказок, расшифровок и анализа.")
        }
    }
    Component {
        id: dashboard
        GatePlaceholder {
            objectName: "dashboardPlaceholder"
            gate: root.shell.gate
            symbol: "house.fill"
            title: Texts.pick("Dashboard", "Рабочее пространство")
            details: Texts.pick("Your interviews, candidates and roles will be shown here.",
                                "Здесь будут ваши собеседования, кандидаты и вакансии.")
        }
    }

    InviteConfirmation {
        prompt: root.shell.invite
    }
    InviteStatusAlert {
        prompt: root.shell.invite
    }
}
