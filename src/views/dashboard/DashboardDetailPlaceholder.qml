// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Dashboard

// Stands where a screen of the workspace will go: its title, and what it will show.
Item {
    id: root

    required property DashboardViewModel dashboard
    readonly property int screen: root.dashboard.detailScreen

    objectName: "detailPlaceholder"
    Accessible.role: Accessible.Pane
    Accessible.name: root.dashboard.detailTitle

    readonly property string symbol: root.screen === DashboardViewModel.ReviewScreen ? "sparkle.magnifyingglass"
                                   : root.screen === DashboardViewModel.CandidatesScreen ? "person.2.badge.gearshape"
                                   : root.screen === DashboardViewModel.InterviewsScreen ? "waveform.badge.plus"
                                   : root.screen === DashboardViewModel.PipelineScreen ? "briefcase.fill"
                                   : root.screen === DashboardViewModel.PastInterviewScreen ? "doc.text"
                                   : root.screen === DashboardViewModel.LiveInterviewScreen ? "dot.radiowaves.left.and.right"
                                   : root.screen === DashboardViewModel.AnalyzingScreen ? "sparkles" : "house.fill"

    Column {
        anchors.centerIn: parent
        width: Math.min(460, root.width - 48)
        spacing: 12

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            pointSize: 34
            color: Theme.appTeal
        }
        Text {
            objectName: "detailTitle"
            width: parent.width
            text: root.dashboard.detailTitle
            textFormat: Text.PlainText
            font: Theme.title2
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "detailSubject"
            visible: text.length > 0
            width: parent.width
            text: root.dashboard.detailSubject
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: Texts.pick("This screen is on its way.", "Этот экран скоро появится.")
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
