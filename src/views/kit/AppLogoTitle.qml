// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The product's name under its logo, in the logo's size ("sm", "md", "lg").
Text {
    id: root

    property string logoSize: "md"

    text: "VELQ AI"
    textFormat: Text.PlainText
    font.pixelSize: root.logoSize === "sm" ? Theme.title3.pixelSize : root.logoSize === "lg" ? Theme.title.pixelSize : Theme.title2.pixelSize
    font.bold: true
    color: Theme.primary
}
