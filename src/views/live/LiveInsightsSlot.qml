// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// Where the live insights panel of the running interview goes, in the interview detail
// view and in the floating panel. The panel is named in one place, `panelSource`, and gets
// the coordinator; without one this shows what the panel will hold.
Item {
    id: root

    required property InterviewCoordinator coordinator
    required property LiveSessionViewModel session
    // The insights panel's QML file; empty while there is none.
    readonly property string panelSource: "LiveInsightsPanel.qml"

    objectName: "liveInsightsSlot"

    Loader {
        id: panelLoader
        objectName: "liveInsightsPanelLoader"
        anchors.fill: parent
        active: root.panelSource.length > 0
        Component.onCompleted: {
            if (root.panelSource.length > 0)
                panelLoader.setSource(root.panelSource, { coordinator: root.coordinator })
        }
    }

    Column {
        objectName: "insightsWaiting"
        visible: !panelLoader.active
        anchors.centerIn: parent
        width: Math.min(320, root.width - 32)
        spacing: 8

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "sparkles"
            pointSize: 26
            color: Theme.appTeal
        }
        Text {
            objectName: "insightsWaitingTitle"
            width: parent.width
            text: Texts.pick("Insights will appear here", "Здесь появятся инсайты")
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "insightsWaitingCount"
            width: parent.width
            text: root.session.insightCount > 0
                  ? Texts.pick("%1 so far in this interview", "Пока в этом собеседовании: %1").arg(root.session.insightCount)
                  : Texts.pick("Claims and follow-up questions show up as the conversation goes.",
                               "Утверждения и уточняющие вопросы появятся по ходу разговора.")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
