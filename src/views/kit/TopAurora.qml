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

    /// The plain colour behind it, when the screen has one: the aurora is then drawn over it
    /// once and shown opaque, which costs a repaint half the blending.
    property color backdrop: "transparent"

    anchors.fill: parent
    visible: !Motion.reduceTransparency
    clip: true
    Accessible.ignored: true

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
        backdrop: root.backdrop
        mirrored: true
        Accessible.ignored: true
    }
}
