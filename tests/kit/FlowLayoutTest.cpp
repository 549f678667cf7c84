// SPDX-License-Identifier: MIT
#include "FlowLayout.h"
#include "QmlSmoke.h"

#include <QQmlComponent>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

struct FlowCase
{
    const char *name;
    // No value means that no width is proposed, and all children share one row. That differs from
    // 0, which gives each child a row of its own.
    std::optional<qreal> width;
    std::vector<QSizeF> sizes;
    qreal spacing;
    std::vector<QPointF> positions;
    // A proposed width is reported as it is, even for a child of 200 in 120. Without one it is the
    // row's own width: 3 × 50 + 2 × 8 = 174.
    QSizeF size;
};

// In 120, two children take 50 + 8 + 50 = 108 and a third would need 166, so it starts a row at 20
// + 8 = 28. At a width of exactly 108 the second child still fits. A row is as high as its tallest
// child: 30 + 4 puts the next row at 34.
const std::vector<FlowCase> &flowCases()
{
    static const std::vector<FlowCase> cases = {
        {"no children, proposed width", 120.0, {}, 8, {}, {120, 0}},
        {"no children, no proposal", std::nullopt, {}, 8, {}, {0, 0}},
        {"three wrap in 120", 120.0, {{50, 20}, {50, 20}, {50, 20}}, 8, {{0, 0}, {58, 0}, {0, 28}}, {120, 48}},
        {"three in one row without a proposal", std::nullopt, {{50, 20}, {50, 20}, {50, 20}}, 8,
         {{0, 0}, {58, 0}, {116, 0}}, {174, 20}},
        {"wide first child stays alone", 120.0, {{200, 30}, {50, 20}}, 8, {{0, 0}, {0, 38}}, {120, 58}},
        {"exact fit stays on the row", 108.0, {{50, 20}, {50, 20}}, 8, {{0, 0}, {58, 0}}, {108, 20}},
        {"zero width: a row each", 0.0, {{50, 20}, {30, 10}, {40, 15}}, 8, {{0, 0}, {0, 28}, {0, 46}}, {0, 61}},
        {"rows are top-aligned to the tallest", 100.0, {{40, 10}, {40, 30}, {40, 20}}, 4,
         {{0, 0}, {44, 0}, {0, 34}}, {100, 54}},
    };
    return cases;
}

} // namespace

TEST(FlowLayout, ArrangesLikeWordsInAParagraph)
{
    for (const FlowCase &c : flowCases()) {
        const auto result = FlowLayout::arrange(c.width, c.sizes, c.spacing);
        EXPECT_EQ(result.size, c.size) << c.name;
        // Stops the test on a mismatch, because the loop indexes both lists.
        ASSERT_EQ(result.positions.size(), c.positions.size()) << c.name;
        for (std::size_t k = 0; k < c.positions.size(); ++k)
            EXPECT_EQ(result.positions[k], c.positions[k]) << c.name << " child " << k;
    }
}

TEST(FlowLayout, PlacesQmlChildrenAndFollowsItsWidth)
{
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke.engine());
    component.setData(R"(
        import QtQuick
        import VELQ.Kit
        FlowLayout {
            width: 120
            spacing: 8
            Rectangle { implicitWidth: 50; implicitHeight: 20 }
            Rectangle { implicitWidth: 50; implicitHeight: 20 }
            Rectangle { implicitWidth: 50; implicitHeight: 20 }
            Rectangle { implicitWidth: 50; implicitHeight: 20; visible: false }
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    auto *flow = qobject_cast<QQuickItem *>(object.get());
    QQuickWindow window;
    // This sets only the visual parent; the unique_ptr still owns the item.
    flow->setParentItem(window.contentItem());
    window.resize(300, 200);
    window.show();
    smoke.renderFrames();
    const auto children = flow->childItems();
    EXPECT_EQ(children[0]->position(), QPointF(0, 0));
    EXPECT_EQ(children[1]->position(), QPointF(58, 0));
    EXPECT_EQ(children[2]->position(), QPointF(0, 28));
    // The hidden fourth child takes no space, so the height is that of two rows. The implicit
    // width is that of a single row, 174, although the item is only 120 wide.
    EXPECT_EQ(flow->implicitHeight(), 48);
    EXPECT_EQ(flow->implicitWidth(), 174);

    flow->setWidth(200);
    // Runs the pending layout at once instead of waiting for a frame. At 200 the 174 fit, and the
    // third child joins the first row.
    flow->ensurePolished();
    EXPECT_EQ(children[2]->position(), QPointF(116, 0));
    EXPECT_EQ(flow->implicitHeight(), 20);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}
