// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

/// @brief Which renderer Qt Quick draws the app's windows with.
///
/// OpenGL where a GPU draws. Where the OpenGL driver is itself a software rasterizer (Mesa's
/// llvmpipe, softpipe or swrast, as in virtual machines without a GPU), Qt Quick's software
/// renderer costs a fraction of it: a live interview takes a tenth of a core instead of most
/// of one. Qt's own settings override the choice: QT_QUICK_BACKEND (software) and
/// QSG_RHI_BACKEND (opengl, vulkan) are honoured as Qt honours them, and nothing is probed.
namespace QuickRenderer {

enum class Choice {
    Qt,       ///< what Qt picks itself (OpenGL, or what the environment names)
    Software, ///< Qt Quick's software renderer
};

/// @return whether an OpenGL renderer string names a software rasterizer.
[[nodiscard]] bool namesSoftwareRasterizer(const QString &renderer);

/// @return the choice for the environment's @p quickBackend and @p rhiBackend (QT_QUICK_BACKEND,
/// QSG_RHI_BACKEND; empty when unset) on the platform plugin @p platform; @p openGLRenderer is
/// asked only when neither is set and the platform shows windows.
[[nodiscard]] Choice decide(const QString &quickBackend, const QString &rhiBackend, const QString &platform,
                            const std::function<QString()> &openGLRenderer);

/// @return the renderer string of the platform's OpenGL, empty when it has none.
[[nodiscard]] QString openGLRenderer();

/// @brief Makes the choice for this process, from its environment and platform. Call after
/// the application object exists and before the first Qt Quick window.
/// @return the choice made.
Choice choose();

} // namespace QuickRenderer
