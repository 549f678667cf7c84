// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window

    title: "VELQ"
    width: 1100
    height: 750
    minimumWidth: 900
    minimumHeight: 600
    visible: true
}
