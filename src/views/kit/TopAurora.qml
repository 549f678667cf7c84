// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The aurora turned upside down as a soft band hanging from the top edge: 700 points tall,
// blurred by 35, at 70 % opacity, lifted by 40. Drawn only while transparency is allowed;
// takes no clicks and is hidden from assistive tools. It moves slowly, a cross-fade between
// pictures made once: ten frames a second are enough, a third of the clock's ticks. (At one
// pixel per four points instead of three its pictures would cost half as much, but the
// grain's tiles then line up with the pixels and show as faint squares.) Its first picture comes a fifth of a second after the screen: a splash that
// finds no session to check and gives way to the sign-in screen at once never draws one.
Item {
    id: root

    /// Set by a screen that fills the window: the window's colour is drawn under the aurora,
    /// and the aurora, made once over that colour, shown opaque, which halves the blending of
    /// each of its frames. (A sheet's aurora lies over other content and stays translucent.)
    property bool fillsWindow: false

    anchors.fill: parent
    visible: !Motion.reduceTransparency
    clip: true
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        visible: root.fillsWindow
        color: Theme.windowBackground
    }

    GeminiAurora {
        objectName: "topAurora"
        anchors.left: parent.left
        anchors.right: parent.right
        y: -40
        height: 700
        level: 0.04
        extraBlur: 35
        frameRate: 10
        startDelay: 200
        strength: 0.7
        backdrop: root.fillsWindow ? Theme.windowBackground : "transparent"
        mirrored: true
        Accessible.ignored: true
    }
}
