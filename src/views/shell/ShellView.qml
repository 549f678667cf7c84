// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding
import VELQ.Dashboard
import VELQ

// The main window's content: the page the gate picks, and the invite questions over it.
Item {
    id: root

    objectName: "shellView"
    required property ShellViewModel shell
    readonly property int page: root.shell.page

    // The page the loader holds; none before the first.
    property int shownPage: -1

    // Each page is made once when the gate turns to it, with the models it needs. The page
    // is asked for twice as the window is made (the gate's page arrives with the shell, and
    // the window's completion shows it): a second page made then would sit hidden beside the
    // first until the event loop deletes it, its shortcuts doubling the page's own.
    function showPage() {
        if (root.page === root.shownPage)
            return
        root.shownPage = root.page
        switch (root.page) {
        case GateViewModel.Splash:
            pageLoader.setSource("SplashView.qml")
            break
        case GateViewModel.SignIn:
            pageLoader.setSource("SignInScreen.qml", { model: root.shell.signIn })
            break
        case GateViewModel.AccountLoading:
            pageLoader.setSource("LoadingView.qml", { message: Texts.pick("Setting up your account...", "Настраиваем ваш аккаунт...") })
            break
        case GateViewModel.AccountFailed:
            pageLoader.setSource("AccountErrorView.qml", { gate: root.shell.gate })
            break
        case GateViewModel.SetupWizard:
            pageLoader.setSource("qrc:/VELQ/Onboarding/SetupWizardView.qml", { model: root.shell.setupWizard })
            break
        case GateViewModel.Consent:
            pageLoader.setSource("qrc:/VELQ/Onboarding/ConsentView.qml", { model: root.shell.consent })
            break
        case GateViewModel.FeatureTour:
            pageLoader.setSource("qrc:/VELQ/Onboarding/FeatureTourView.qml", { model: root.shell.featureTour })
            break
        case GateViewModel.Dashboard:
            pageLoader.setSource("qrc:/VELQ/Dashboard/DashboardView.qml", { model: root.shell.dashboard })
            break
        }
    }

    onPageChanged: root.showPage()
    Component.onCompleted: {
        root.shell.contentShown()
        root.showPage()
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
    }

    // The questions over the pages, each made the first time it has something to ask.
    MadeOnDemand {
        objectName: "inviteConfirmationLoader"
        wanted: root.shell.invite.isOffered
        part: Qt.resolvedUrl("InviteConfirmation.qml")
        partProperties: ({ parent: root, prompt: root.shell.invite })
    }
    MadeOnDemand {
        objectName: "inviteStatusAlertLoader"
        wanted: root.shell.invite.statusMessage.length > 0
        part: Qt.resolvedUrl("InviteStatusAlert.qml")
        partProperties: ({ parent: root, prompt: root.shell.invite })
    }
    MadeOnDemand {
        objectName: "storeDamageAlertLoader"
        wanted: root.shell.storeNotice.length > 0
        part: Qt.resolvedUrl("StoreDamageAlert.qml")
        partProperties: ({ parent: root, shell: root.shell })
    }
}
