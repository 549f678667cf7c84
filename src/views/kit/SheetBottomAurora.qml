// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The aurora as a wide, very soft glow low in its container: hue turned by 120 degrees,
// blurred by 30 points, at 60 % opacity, pushed 160 points down. The grain leaves a faint
// veil over the whole drawing, which the blur fades out towards its edges: so that no
// edge of it shows, its top fades in over 160 points (above the colours), its sides reach
// 60 points past the container's, and the container clips it. Takes no clicks and is
// hidden from accessibility tools. Blurred this much it shows no fine detail and drifts
// slowly: ten frames a second, as the top aurora, are enough.
Item {
    id: root

    Accessible.ignored: true
    clip: true

    GeminiAurora {
        id: aurora
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width + 2 * 60
        height: 500
        y: root.height - height + 160
        level: 0.03
        hueRotation: 120
        extraBlur: 30
        topFade: 160
        opacity: 0.6
        frameRate: 10
        Accessible.ignored: true
    }
}
