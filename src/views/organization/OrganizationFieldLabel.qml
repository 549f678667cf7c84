// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The label over a field group of the organization sheet.
Text {
    textFormat: Text.PlainText
    font.pixelSize: Theme.subheadline.pixelSize
    font.weight: Font.Medium
    color: Theme.secondary
}
