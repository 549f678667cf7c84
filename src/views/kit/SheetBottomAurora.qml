// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// The aurora as a wide, very soft glow low in its container: hue turned by 120 degrees,
// blurred by 30 points, at 60 % opacity, pushed 160 points down. Its top fades in over
// 160 points, above the colours, so that the grain's faint veil ends without an edge
// in a tall container. Takes no clicks and is hidden from accessibility tools.
Item {
    id: root

    Accessible.ignored: true
    clip: false

    GeminiAurora {
        id: aurora
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width
        height: 500
        y: root.height - height + 160
        level: 0.03
        hueRotation: 120
        extraBlur: 30
        topFade: 160
        opacity: 0.6
        Accessible.ignored: true
    }
}
