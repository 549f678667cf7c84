// SPDX-License-Identifier: MIT
// The choice of Qt Quick's renderer: the software renderer where OpenGL is itself a software
// rasterizer, OpenGL where a GPU draws, and the environment's own choice honoured without a
// probe. The real driver under Xvfb is checked by app.renderer_under_xvfb.
#include "QuickRenderer.h"

#include <gtest/gtest.h>

namespace QuickRendererTestFile {

using QuickRenderer::Choice;

TEST(QuickRenderer, ChoosesByTheEnvironmentThenByTheOpenGLDriver)
{
    const struct
    {
        const char *what;
        const char *quickBackend;
        const char *rhiBackend;
        const char *platform;
        const char *renderer; ///< nullptr: the probe must not be asked
        Choice choice;
    } cases[] = {
        {"Mesa's llvmpipe in a virtual machine", "", "", "xcb", "llvmpipe (LLVM 15.0.6, 256 bits)", Choice::Software},
        {"Mesa's softpipe", "", "", "xcb", "softpipe", Choice::Software},
        {"Mesa's swrast", "", "", "wayland", "Software Rasterizer", Choice::Software},
        {"a GPU", "", "", "xcb", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Choice::Qt},
        {"another GPU", "", "", "xcb", "NVIDIA GeForce RTX 3060/PCIe/SSE2", Choice::Qt},
        {"no OpenGL at all", "", "", "xcb", "", Choice::Qt},
        {"the software renderer asked for", "software", "", "xcb", nullptr, Choice::Qt},
        {"OpenGL asked for", "", "opengl", "xcb", nullptr, Choice::Qt},
        {"a blank setting is no setting", " ", "", "xcb", "llvmpipe", Choice::Software},
        {"offscreen, as tests run", "", "", "offscreen", nullptr, Choice::Qt},
    };
    for (const auto &c : cases) {
        bool asked = false;
        const Choice choice = QuickRenderer::decide(QString::fromUtf8(c.quickBackend), QString::fromUtf8(c.rhiBackend),
                                                    QString::fromUtf8(c.platform), [&] {
                                                        asked = true;
                                                        return QString::fromUtf8(c.renderer ? c.renderer : "llvmpipe");
                                                    });
        EXPECT_EQ(choice, c.choice) << c.what;
        EXPECT_EQ(asked, c.renderer != nullptr) << c.what;
    }
}

} // namespace QuickRendererTestFile
