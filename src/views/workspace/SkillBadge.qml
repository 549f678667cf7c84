// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// One skill on a capsule coloured by how well the résumé covers it: green when matched,
// orange when partial, red when missing. The name is shown as it is stored.
//
//   SkillBadge { skill: "Kubernetes"; status: SkillBadgeStatus.Partial }
Rectangle {
    id: root

    property string skill
    property int status: SkillBadgeStatus.Matched
    readonly property color tint: root.status === SkillBadgeStatus.Matched ? Theme.green
                                : root.status === SkillBadgeStatus.Partial ? Theme.orange : Theme.red

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    radius: root.height / 2
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.1)
    border.width: 0.5
    border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.18)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.skill + ", " + (root.status === SkillBadgeStatus.Matched ? Texts.pick("matched", "совпадает")
                                        : root.status === SkillBadgeStatus.Partial ? Texts.pick("partial", "частично")
                                        : Texts.pick("missing", "отсутствует"))

    Text {
        id: label
        objectName: "skillBadgeLabel"
        x: 10
        y: 5
        text: root.skill
        textFormat: Text.PlainText
        font: Theme.subheadline
        color: root.tint
        Accessible.ignored: true
    }
}
