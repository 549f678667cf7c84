// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Pipeline

// A candidate row's menu, made afresh each time it opens: the comparison toggle, the five
// statuses, the workspace's other roles to move to (only when there is one) and delete.
KitMenu {
    id: root

    required property PipelineViewModel page
    required property string candidateId
    required property bool picked

    function statusItem(index: int): string {
        return index < root.page.statusNames.length ? root.page.statusNames[index] : ""
    }

    objectName: "candidateMenu"
    // The entry that opens the roles' submenu looks like the others and is named after it.
    delegate: KitMenuItem {
        id: entry
        objectName: entry.subMenu ? entry.subMenu.objectName + "Item" : ""
    }

    KitMenuItem {
        objectName: "compareToggle"
        text: root.picked ? Texts.pick("Remove from Compare", "Убрать из сравнения")
                          : Texts.pick("Add to Compare", "Добавить в сравнение")
        onTriggered: root.page.toggleComparison(root.candidateId)
    }
    KitMenuSeparator {}
    KitMenuItem {
        objectName: "statusItem:0"
        text: root.statusItem(0)
        onTriggered: root.page.changeStatus(root.candidateId, 0)
    }
    KitMenuItem {
        objectName: "statusItem:1"
        text: root.statusItem(1)
        onTriggered: root.page.changeStatus(root.candidateId, 1)
    }
    KitMenuItem {
        objectName: "statusItem:2"
        text: root.statusItem(2)
        onTriggered: root.page.changeStatus(root.candidateId, 2)
    }
    KitMenuItem {
        objectName: "statusItem:3"
        text: root.statusItem(3)
        onTriggered: root.page.changeStatus(root.candidateId, 3)
    }
    KitMenuItem {
        objectName: "statusItem:4"
        text: root.statusItem(4)
        onTriggered: root.page.changeStatus(root.candidateId, 4)
    }
    KitMenuSeparator {
        id: moveSeparator
    }
    KitMenu {
        id: moveMenu
        objectName: "moveMenu"
        title: Texts.pick("Move to Role", "Перенести в роль")
    }
    KitMenuSeparator {}
    KitMenuItem {
        objectName: "deleteCandidateItem"
        text: Texts.pick("Delete Candidate", "Удалить кандидата")
        destructive: true
        onTriggered: root.page.requestDelete(root.candidateId)
    }

    Component {
        id: moveItem
        KitMenuItem {
            id: moveEntry
            property string target
            objectName: "moveItem:" + moveEntry.text
            onTriggered: root.page.moveCandidate(root.candidateId, moveEntry.target)
        }
    }

    // The roles as they are when the menu opens. Without another role there is nothing to move
    // to: no submenu and no divider before it.
    Component.onCompleted: {
        const targets = root.page.moveTargets
        if (targets.count === 0) {
            root.removeMenu(moveMenu)
            root.removeItem(moveSeparator)
            return
        }
        // Made inside the submenu's list, which holds them until the submenu takes them.
        for (let row = 0; row < targets.count; ++row)
            moveMenu.addItem(moveItem.createObject(moveMenu.contentItem, { text: targets.titleAt(row), target: targets.idAt(row) }))
    }
}
