#include "draw/models/draw_effect.h"
#include "draw/views/scene_index.h"
#include "drawable_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <set>

namespace vandrel {
namespace {

using test::group;
using test::rectangle;

// Whether two page rectangles meet, edges touching included.
bool meets(const QRectF& a, const QRectF& b)
{
    return !a.isNull() && !b.isNull() && a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

// A page of 1200 x 800 with 240 turned rectangles of many sizes, a third of them in groups (one
// group inside another), one larger than the page, one with a shadow.
struct SceneIndexFixture : ::testing::Test {
    SceneIndexFixture()
    {
        root = test::frame(1200, 800);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        outer = group(300, 300, Pt(100, 50));
        inner = group(100, 100, Pt(40, 30));
        outer->addChildren({inner});
        root->addChildren({outer});
        for (int i = 0; i < 240; ++i) {
            auto node = rectangle(5 + 300 * unit(random) * unit(random), 5 + 200 * unit(random) * unit(random),
                                  Pt(-100 + 1400 * unit(random), -100 + 1000 * unit(random)), Color::rgb(1, 0, 0));
            node->setRotation(unit(random) * 6.28);
            nodes.push_back(node);
            (i % 3 != 0 ? static_cast<Drawable&>(*root) : i % 2 == 0 ? static_cast<Drawable&>(*outer) : *inner)
                .addChildren({node});
        }
        huge = rectangle(5000, 4000, Pt(-1000, -1000), Color::rgb(0, 1, 0));
        root->addChildren({huge});
        nodes[7]->addEffect(std::make_shared<ShadowEffect>(QPointF(30, 30), Color::rgb(0, 0, 0, 0.5), 8.0));
        flushMicrotasks();
        scene.setRoot(root);
    }

    // Every node the index follows, root first, in painting order.
    std::vector<Drawable*> followed()
    {
        std::vector<Drawable*> out;
        std::function<void(Drawable&)> walk = [&](Drawable& node) {
            if (scene.contains(&node))
                out.push_back(&node);
            for (const DrawablePtr& child : node.children().peek())
                walk(*child);
        };
        walk(*root);
        return out;
    }

    // The query's answer is the nodes a check of every node finds.
    void expectQueryAgrees(const char* when)
    {
        const QRectF areas[] = {
            {0, 0, 1200, 800},           // the whole page
            {500, 300, 40, 30},          // a small area
            {256, 256, 0.5, 0.5},        // at a corner of four cells
            {-300, -300, 100, 100},      // off the page, where only the huge node is
            {-5000, -5000, 20000, 20000}, // far more cells than are used
            {640, 0, 1, 800},            // a thin column
            {1e7, 1e7, 10, 10},          // far away
        };
        for (const QRectF& area : areas) {
            std::set<Drawable*> expected;
            for (Drawable* node : followed())
                if (meets(scene.ownExtent(*node), area))
                    expected.insert(node);
            const std::vector<Drawable*> found = scene.ownExtentsMeeting(area);
            EXPECT_EQ(std::set<Drawable*>(found.begin(), found.end()), expected) << when << ", area " << area.x() << ","
                                                                                  << area.y() << " " << area.width();
            EXPECT_EQ(found.size(), expected.size()) << when << ": each node once";
        }
    }

    std::shared_ptr<FrameDrawable> root;
    std::shared_ptr<GroupDrawable> outer, inner;
    std::shared_ptr<RectangleShapeDrawable> huge;
    DrawableList nodes;
    SceneIndex scene{nullptr};
};

TEST_F(SceneIndexFixture, AnAreaQueryFindsWhatACheckOfEveryNodeFinds)
{
    expectQueryAgrees("as built");

    // Moved, turned and resized nodes, in and out of groups.
    for (int i = 0; i < 240; i += 7)
        nodes[i]->setPosition(nodes[i]->position() + Pt(37.5 * (i % 5) - 60, 23.0 * (i % 4) - 30));
    nodes[11]->setRotation(1.0);
    nodes[12]->setSize({900, 20});
    flushMicrotasks();
    expectQueryAgrees("after moves");

    // A group moved carries its subtree; a hidden one takes its subtree off the page's painting.
    outer->setPosition(Pt(400, 300));
    flushMicrotasks();
    expectQueryAgrees("after a group moved");
    inner->setVisible(false);
    flushMicrotasks();
    expectQueryAgrees("after a group was hidden");
    inner->setVisible(true);
    flushMicrotasks();
    expectQueryAgrees("after it was shown");

    // A node grown past the page and back; a node removed; nodes added and moved between parents.
    nodes[20]->setSize({6000, 30});
    flushMicrotasks();
    expectQueryAgrees("after a node grew past the page");
    nodes[20]->setSize({60, 30});
    flushMicrotasks();
    expectQueryAgrees("after it shrank again");
    nodes[30]->parent()->removeChild(nodes[30]);
    root->removeChild(huge);
    flushMicrotasks();
    EXPECT_FALSE(scene.contains(nodes[30].get()));
    expectQueryAgrees("after removals");
    inner->addChildren({rectangle(50, 50, Pt(900, 700), Color::rgb(0, 0, 1)), nodes[31]});
    flushMicrotasks();
    expectQueryAgrees("after additions and a move between parents");

    // Another page, and none.
    auto other = test::frame(300, 300);
    other->addChildren({rectangle(20, 20, Pt(10, 10), Color::rgb(0, 0, 0))});
    flushMicrotasks();
    scene.setRoot(other);
    EXPECT_EQ(scene.ownExtentsMeeting(QRectF(0, 0, 1200, 800)).size(), 2u) << "the frame and its rectangle";
    scene.setRoot(nullptr);
    EXPECT_TRUE(scene.ownExtentsMeeting(QRectF(-1e6, -1e6, 2e6, 2e6)).empty());
}

// A page taken a slice at a time ends as the page taken whole, whatever changed meanwhile (here the
// fixture's index, which took it whole and followed the changes); until then it says it is not
// whole, and once whole it tells that all of the page is to be painted.
TEST_F(SceneIndexFixture, APageTakenASliceAtATimeEndsAsOneTakenWhole)
{
    std::vector<QRectF> dirty;
    SceneIndex sliced([&](const Drawable*, const QRectF& area) { dirty.push_back(area); });
    sliced.setRoot(root, std::chrono::nanoseconds(0));
    EXPECT_FALSE(sliced.whole());
    EXPECT_LT(sliced.size(), scene.size());
    const std::vector<std::function<void()>> meanwhile = {
        [&] { outer->setPosition(Pt(400, 300)); },
        [&] { inner->setVisible(false); },
        [&] { nodes[30]->parent()->removeChild(nodes[30]); },
        [&] { inner->addChildren({rectangle(50, 50, Pt(900, 700), Color::rgb(0, 0, 1)), nodes[31]}); },
        [&] { nodes[200]->setSize({900, 20}); },
        [&] { root->removeChild(huge); },
    };
    for (const auto& change : meanwhile) {
        change();
        flushMicrotasks();
        sliced.catchUp(std::chrono::nanoseconds(0));
    }
    dirty.clear();
    EXPECT_TRUE(sliced.catchUp());
    EXPECT_TRUE(sliced.whole());
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty.front(), scene.subtreeExtent(*root));
    EXPECT_EQ(sliced.size(), scene.size());
    for (Drawable* node : followed()) {
        ASSERT_TRUE(sliced.contains(node));
        EXPECT_EQ(sliced.ownExtent(*node), scene.ownExtent(*node));
        EXPECT_EQ(sliced.subtreeExtent(*node), scene.subtreeExtent(*node));
        EXPECT_EQ(sliced.paintIndex(*node), scene.paintIndex(*node));
        EXPECT_TRUE(sliced.globalMatrix(*node).entriesEqual(scene.globalMatrix(*node)));
    }
}

TEST_F(SceneIndexFixture, NodesMeetingAnAreaComeWithTheirAncestorsInPaintingOrder)
{
    struct Case {
        QRectF area;
        int from;
        int to;
    };
    const int count = static_cast<int>(scene.size());
    const Case cases[] = {
        {{500, 300, 40, 30}, 0, std::numeric_limits<int>::max()},
        {{150, 100, 120, 90}, 0, std::numeric_limits<int>::max()}, // where the groups' children lie
        {{150, 100, 120, 90}, 0, count / 2},                       // below a middle of the painting order
        {{150, 100, 120, 90}, count / 2, count},                   // above it
        {{-300, -300, 10, 10}, 0, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        std::vector<SceneIndex::Visit> visits;
        ASSERT_TRUE(scene.nodesMeeting(c.area, c.from, c.to, visits)) << c.area.x();
        // What is expected: the nodes that meet the area within the range, then their ancestors
        // below the root.
        std::set<Drawable*> expected;
        for (Drawable* node : followed()) {
            const int index = scene.paintIndex(*node);
            if (node == root.get() || !meets(scene.ownExtent(*node), c.area) || index < c.from || index >= c.to)
                continue;
            for (Drawable* at = node; at && at != root.get(); at = at->parent())
                expected.insert(at);
        }
        std::set<Drawable*> found;
        int last = -1;
        for (const SceneIndex::Visit& visit : visits) {
            found.insert(visit.node);
            EXPECT_EQ(visit.parent, visit.node->parent());
            EXPECT_EQ(visit.index, scene.paintIndex(*visit.node));
            EXPECT_GT(visit.index, last) << "in painting order, each once";
            last = visit.index;
        }
        EXPECT_EQ(found, expected) << c.area.x() << " " << c.from << "-" << c.to;
    }

    // Most of the page: a walk is as quick, and the caller is told to walk.
    std::vector<SceneIndex::Visit> visits;
    EXPECT_FALSE(scene.nodesMeeting(QRectF(0, 0, 1200, 800), 0, std::numeric_limits<int>::max(), visits));
    EXPECT_TRUE(visits.empty());
}

} // namespace
} // namespace vandrel
