// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Shapes
import VELQ

// The mark of a sign-in provider ("google", "github", "apple"), drawn as vector shapes on a
// 48-point grid and shown at 24 points.
Item {
    id: root

    property string kind

    implicitWidth: 24
    implicitHeight: 24
    Accessible.ignored: true

    Shape {
        width: 48
        height: 48
        scale: root.width / 48
        transformOrigin: Item.TopLeft
        visible: root.kind === "google"
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            strokeColor: "#4285F4"
            strokeWidth: 9
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathSvg { path: "M39.5 24 A15.5 15.5 0 0 1 34.96 34.96" }
        }
        ShapePath {
            strokeColor: "#34A853"
            strokeWidth: 9
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathSvg { path: "M34.96 34.96 A15.5 15.5 0 0 1 13.04 34.96" }
        }
        ShapePath {
            strokeColor: "#FBBC05"
            strokeWidth: 9
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathSvg { path: "M13.04 34.96 A15.5 15.5 0 0 1 9.95 17.45" }
        }
        ShapePath {
            strokeColor: "#EA4335"
            strokeWidth: 9
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathSvg { path: "M9.95 17.45 A15.5 15.5 0 0 1 35.52 13.63" }
        }
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillColor: "#4285F4"
            PathSvg { path: "M24 19.5 L44 19.5 L44 28.5 L24 28.5 Z" }
        }
    }

    // A cat's head in a dark disc.
    Shape {
        width: 48
        height: 48
        scale: root.width / 48
        transformOrigin: Item.TopLeft
        visible: root.kind === "github"
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillColor: "#24292F"
            PathSvg { path: "M24 2 A22 22 0 1 1 23.99 2 Z" }
        }
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillColor: "#FFFFFF"
            PathSvg {
                path: "M13.5 27 C13.5 21 15 16.5 16 12.5 L21 16.6 C23 16.1 25 16.1 27 16.6 L32 12.5 C33 16.5 34.5 21 34.5 27 "
                      + "C34.5 33 30 36.5 24 36.5 C18 36.5 13.5 33 13.5 27 Z"
            }
        }
        ShapePath {
            strokeColor: "#FFFFFF"
            strokeWidth: 3
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M20 36.2 L20 43 M28 36.2 L28 43" }
        }
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillColor: "#24292F"
            PathSvg { path: "M21.3 27 A1.8 1.8 0 1 1 21.29 27 Z M30.3 27 A1.8 1.8 0 1 1 30.29 27 Z" }
        }
    }

    // An apple with a leaf, in the text colour.
    Shape {
        width: 48
        height: 48
        scale: root.width / 48
        transformOrigin: Item.TopLeft
        visible: root.kind === "apple"
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillColor: Theme.primary
            PathSvg {
                path: "M24 17.2 C20 14.2 11.8 14.6 10.9 22.6 C10.1 30.2 14.6 39.1 19.1 39.6 C21.1 39.8 22.1 38.7 24 38.7 "
                      + "C25.9 38.7 26.9 39.8 28.9 39.6 C33.4 39.1 37.9 30.2 37.1 22.6 C36.2 14.6 28 14.2 24 17.2 Z "
                      + "M24.6 15.2 C24.4 10.8 27.4 8.1 31.2 7.6 C31.3 11.6 28.6 14.8 24.6 15.2 Z"
            }
        }
    }
}
