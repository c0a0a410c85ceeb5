// UI layout: anchors, pivots, sizes and offsets against a parent, nested and scaled rects,
// canvas scaling to the screen, recomputation only of what changed, reparenting, and the
// canvas groups' combined alpha, interactivity and input blocking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::Canvas;
using engine::CanvasGroup;
using engine::Rect2D;
using engine::UiRect;
using engine::UiTree::CreateRect;
using enginetest::ExpectRect;

// Most tests place rects under this panel and compare them with hand-worked canvas coordinates, y
// upwards. The constructor runs no layout pass, so a test either calls UpdateLayout or reads
// Rect() straight away, and both must give current values.
class UiLayout : public enginetest::UiFixture {
protected:
    UiLayout() {
        // An 800x600 panel in the middle of the 1920x1080 canvas: (560,240)-(1360,840).
        panel = CreateRect(world, "Panel", &Root());
        // Only the size is set here. The place in the middle relies on a new rect having its
        // anchors and pivot at the centre and a zero position, so changing those defaults would
        // shift nearly every expected number below.
        panel->SetSizeDelta({800.0f, 600.0f});
    }
    UiRect* panel;
};

// One row of the placement table. The anchors are fractions of the panel, while min and max are
// the expected corners in canvas units, so they include the panel's own corner at (560,240).
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    glm::vec2 min, max;
};

class UiLayoutTable : public UiLayout, public ::testing::WithParamInterface<LayoutCase> {};

// The size on each axis is the anchor span plus sizeDelta, and the pivot point lands at the
// matching point between the anchors plus the position. For "left column" the width is 0 + 120 and
// the height 600 - 20 = 580. The pivot (0,0.5) lands at (560 + 10, 540), so y runs from 540 - 290
// = 250 to 830.
TEST_P(UiLayoutTable, PlacesTheChildInsideThePanel) {
    const LayoutCase& c = GetParam();
    UiRect* r = CreateRect(world, "Child", &panel->GetEntity());
    r->SetAnchors(c.anchorMin, c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetSizeDelta(c.sizeDelta);
    r->SetAnchoredPosition(c.position);
    ui.UpdateLayout();
    ExpectRect(r->Rect(), c.min, c.max, c.name);
    // The element list holds the same rect for the drawer.
    bool found = false;
    // The element list is flat, so the child's node is searched for by its rect pointer.
    for (const engine::UiNode& n : ui.Nodes())
        if (n.rect == r) {
            ExpectRect(n.area, c.min, c.max, c.name);
            found = true;
        }
    // Without this flag a child missing from the list would pass unnoticed, as the comparison
    // inside the loop would simply not run.
    EXPECT_TRUE(found);
}

// The rows cover both anchors at one point, where sizeDelta is the whole size, and anchors apart,
// where it is added to the span. "Half width stretch" has no sizeDelta at all: x runs from 560 +
// 0.25 * 800 = 760 to 560 + 0.75 * 800 = 1160.
INSTANTIATE_TEST_SUITE_P(
    Anchors, UiLayoutTable,
    ::testing::Values(
        LayoutCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {560, 240}, {1360, 840}},
        // Insets 10 left, 20 bottom, 30 right, 40 top: sizeDelta -(40,60), position (-10,-10).
        LayoutCase{"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {570, 260}, {1330, 800}},
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {910, 515}, {1010, 565}},
        LayoutCase{"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {30, -20}, {940, 495}, {1040, 545}},
        LayoutCase{"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {5, 5}, {565, 245}, {665, 295}},
        LayoutCase{"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-5, -5}, {1255, 785}, {1355, 835}},
        LayoutCase{"pivot lower-right at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {100, 50}, {0, 0}, {860, 540}, {960, 590}},
        LayoutCase{"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {560, 760}, {1360, 840}},
        LayoutCase{"left column", {0, 0}, {0, 1}, {0, 0.5f}, {120, -20}, {10, 0}, {570, 250}, {690, 830}},
        LayoutCase{"half width stretch", {0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {760, 240}, {1160, 840}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "top
        // bar" becomes "top_bar". Names must still differ after the replacement, or the suite
        // fails to register. The cast to unsigned char matters because isalnum is undefined for
        // negative values.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(UiLayout, OffsetsAreEdgeDistancesFromTheAnchors) {
    UiRect* r = CreateRect(world, "Child", &panel->GetEntity());
    // Stretch takes positive insets, left and bottom first, then right and top. OffsetMax is
    // measured from the upper anchor with a sign, so the insets 30 and 40 read back as -30 and
    // -40.
    r->Stretch({10.0f, 20.0f}, {30.0f, 40.0f});
    EXPECT_EQ(r->OffsetMin(), glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(r->OffsetMax(), glm::vec2(-30.0f, -40.0f));
    ExpectRect(r->Rect(), {570, 260}, {1330, 800});

    // Moving one edge keeps the other where it was.
    r->SetOffsetMax({0.0f, 0.0f});
    ExpectRect(r->Rect(), {570, 260}, {1360, 840});
    // A negative lower offset pushes the edge outside the parent: 560 - 20 = 540. The right edge
    // must stay at 1360, so the setter has to change size and position together.
    r->SetOffsetMin({-20.0f, 0.0f});
    ExpectRect(r->Rect(), {540, 240}, {1360, 840});
    EXPECT_EQ(r->OffsetMin(), glm::vec2(-20.0f, 0.0f));

    // Pinned anchors: the offsets follow the size and position.
    r->Pin({0.5f, 0.5f}, {100.0f, 40.0f}, {0.0f, 0.0f});
    // Both anchors are now the same point, so the two offsets are measured from it and come to
    // minus and plus half the size, 50 and 20.
    EXPECT_EQ(r->OffsetMin(), glm::vec2(-50.0f, -20.0f));
    EXPECT_EQ(r->OffsetMax(), glm::vec2(50.0f, 20.0f));
}

// The grandchild depends on the child's finished rect, so a parent has to be laid out before its
// children. Moving only the panel must then carry both of them along.
TEST_F(UiLayout, NestedRectsFollowTheirParents) {
    UiRect* child = CreateRect(world, "Child", &panel->GetEntity());
    child->SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f});  // left half: (560,240)-(960,840)
    child->SetSizeDelta({0.0f, 0.0f});
    UiRect* grandchild = CreateRect(world, "Grandchild", &child->GetEntity());
    grandchild->Pin({1.0f, 0.0f}, {40.0f, 40.0f}, {0.0f, 0.0f}, {1.0f, 0.0f});  // its lower-right corner
    ui.UpdateLayout();
    ExpectRect(child->Rect(), {560, 240}, {960, 840});
    // The grandchild's pivot (1,0) sits on the child's lower-right corner (960,240), so its 40x40
    // box extends left to 920 and up to 280.
    ExpectRect(grandchild->Rect(), {920, 240}, {960, 280});

    // Neither descendant is touched here. Their new places, shifted by (100,50), show that a
    // change to a parent also marks what lies under it.
    panel->SetAnchoredPosition({100.0f, 50.0f});
    ui.UpdateLayout();
    ExpectRect(child->Rect(), {660, 290}, {1060, 890});
    ExpectRect(grandchild->Rect(), {1020, 290}, {1060, 330});
    EXPECT_EQ(grandchild->Size(), glm::vec2(40.0f, 40.0f));
}

// Scale multiplies down the tree, and each rect scales about its own pivot point. Size() stays in
// unscaled units while Rect() gives the scaled result.
TEST_F(UiLayout, ScaleTurnsAboutThePivotAndCarriesToChildren) {
    UiRect* child = CreateRect(world, "Child", &panel->GetEntity());
    child->Pin({0.5f, 0.5f}, {100.0f, 100.0f}, {0.0f, 0.0f});  // (910,490)-(1010,590)
    UiRect* inner = CreateRect(world, "Inner", &child->GetEntity());
    inner->Stretch({10.0f, 10.0f}, {10.0f, 10.0f});  // 80x80 inside

    panel->SetScale({2.0f, 2.0f});  // about the panel's centre (960,540)
    ui.UpdateLayout();
    // The half sizes 400 and 300 double to 800 and 600 around (960,540). The lower edge ends at
    // -60, so a rect may reach beyond the canvas without being cut.
    ExpectRect(panel->Rect(), {160, -60}, {1760, 1140});
    ExpectRect(child->Rect(), {860, 440}, {1060, 640});
    // The inner box is 80 wide before scaling, so its half size of 40 becomes 80 around (960,540),
    // although only the panel's scale was set.
    ExpectRect(inner->Rect(), {880, 460}, {1040, 620});
    // The laid-out sizes do not change with scale; only where they land does.
    EXPECT_EQ(child->Size(), glm::vec2(100.0f, 100.0f));

    child->SetPivot({0.0f, 0.0f});
    child->SetAnchoredPosition({-50.0f, -50.0f});  // same local place, now pivoted at its corner
    child->SetScale({0.5f, 0.5f});
    // The corner pivot lies at local (-50,-50), doubled by the panel to 960 - 100 = 860 and 540 -
    // 100 = 440. The size is 100 * 0.5 * 2 = 100, so the box shrinks towards that corner and not
    // towards its middle.
    ExpectRect(child->Rect(), {860, 440}, {960, 540});
}

// A root canvas takes its rect from the screen and scale factor, so its own size and position must
// affect neither it nor the panel anchored to it.
TEST_F(UiLayout, RootCanvasCoversTheCanvasWhateverItsOwnValues) {
    canvas->SetSizeDelta({10.0f, 10.0f});
    canvas->SetAnchoredPosition({300.0f, 300.0f});
    ExpectRect(canvas->Rect(), {0, 0}, {1920, 1080});
    ExpectRect(panel->Rect(), {560, 240}, {1360, 840});
}

TEST_F(UiLayout, RectOutsideAnyCanvasIsPlacedAgainstTheOrigin) {
    UiRect* loose = CreateRect(world, "Loose", nullptr);
    loose->SetSizeDelta({20.0f, 10.0f});
    loose->SetAnchoredPosition({5.0f, 5.0f});
    // With no parent rect the anchors collapse to the point (0,0). The centred pivot at (5,5) then
    // gives 5 - 10 = -5 to 15 across and 5 - 5 = 0 to 10 up.
    ExpectRect(loose->Rect(), {-5, 0}, {15, 10});
    EXPECT_EQ(loose->GetCanvas(), nullptr);
}

// Game code may move a parent and read a child in the same frame. Rect() therefore has to bring
// stale values up to date itself and not return the result of the last pass.
TEST_F(UiLayout, RectsReadBetweenPassesAreCurrent) {
    UiRect* child = CreateRect(world, "Child", &panel->GetEntity());
    // Pin puts the box's centre at the position unless a pivot is given, so this 10x10 box starts
    // exactly in the panel's lower-left corner.
    child->Pin({0.0f, 0.0f}, {10.0f, 10.0f}, {5.0f, 5.0f});
    ui.UpdateLayout();
    panel->SetAnchoredPosition({0.0f, 100.0f});
    // No pass has run since the move.
    ExpectRect(child->Rect(), {560, 340}, {570, 350});
}

// A chain of entities without rects between a rect and its canvas is passed through.
TEST_F(UiLayout, EntitiesWithoutRectsArePassedThrough) {
    // Made through the world and not through CreateRect, so this entity has no UiRect.
    engine::Entity* plain = world.CreateEntity("Plain", &panel->GetEntity());
    UiRect* child = CreateRect(world, "Child", plain);
    child->Stretch();
    ui.UpdateLayout();
    ExpectRect(child->Rect(), {560, 240}, {1360, 840});
    // The layout parent is the nearest ancestor that has a rect, which need not be the direct
    // parent entity.
    EXPECT_EQ(child->LayoutParent(), panel);
}

// ---------------------------------------------------------------------------------------------
// Canvas scaling

struct ScaleCase {
    const char* name;
    glm::vec2 screen;
    Canvas::ScaleMode mode;
    // Weighs the two screen ratios against each other: 0 follows the width alone and 1 the height
    // alone. It plays no part in the constant pixel row.
    float match;
    float constant;
    // Screen pixels for one canvas unit.
    float expected;
};

class CanvasScaling : public enginetest::UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

// The factor and canvas size are read before any layout pass, so they must follow the setters at
// once. The later checks confirm that the pass stores the same factor.
TEST_P(CanvasScaling, FitsTheReferenceToTheScreen) {
    const ScaleCase& c = GetParam();
    ui.SetScreenSize(c.screen);
    canvas->SetScaleMode(c.mode);
    canvas->SetMatchWidthOrHeight(c.match);
    canvas->SetConstantScaleFactor(c.constant);
    EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.name;
    const glm::vec2 size = canvas->CanvasSize();
    // The tolerance is wider here because the size is divided by a rounded factor: 2560 /
    // 1.1547005 is about 2217 units.
    EXPECT_NEAR(size.x, c.screen.x / c.expected, 1e-2f);
    EXPECT_NEAR(size.y, c.screen.y / c.expected, 1e-2f);

    // A full-canvas element covers the whole screen, whatever the factor.
    UiRect* full = CreateRect(world, "Full", &Root());
    full->Stretch();
    ui.UpdateLayout();
    // ScreenRect is in pixels. Multiplying the canvas units by the factor again has to give back
    // the exact screen size.
    ExpectRect(full->ScreenRect(), {0, 0}, c.screen, c.name);
    EXPECT_NEAR(ui.CanvasAt(0).scaleFactor, c.expected, 1e-4f);
}

// The blend is geometric. For "wide, balanced" the ratios are 2560 / 1920 = 1.3333 and 1080 / 1080
// = 1, and the square root of their product is 1.1547, where a plain average would give 1.1667.
// For "phone portrait" the ratios 0.5625 and 1.7778 multiply to 1, so the factor is 1 and the
// canvas is 1080x1920 units.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(
        ScaleCase{"reference", {1920, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, 1.0f},
        ScaleCase{"double", {3840, 2160}, Canvas::ScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, 2.0f},
        ScaleCase{"half", {960, 540}, Canvas::ScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, 0.5f},
        ScaleCase{"wide, balanced", {2560, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, 1.1547005f},
        ScaleCase{"wide, by width", {2560, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 0.0f, 1.0f, 1.3333333f},
        ScaleCase{"wide, by height", {2560, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 1.0f, 1.0f, 1.0f},
        ScaleCase{"phone portrait", {1080, 1920}, Canvas::ScaleMode::ScaleWithScreenSize, 0.5f, 1.0f, 1.0f},
        ScaleCase{"constant pixels", {1280, 720}, Canvas::ScaleMode::ConstantPixelSize, 0.5f, 2.0f, 2.0f}));

TEST_F(UiLayout, ScreenChangeRelaysOnlyWhenCanvasUnitsChange) {
    UiRect* child = CreateRect(world, "Child", &panel->GetEntity());
    child->Stretch();
    ui.UpdateLayout();
    // Same aspect: the canvas keeps its units, only the scale factor changes.
    uint64_t before = ui.RectRecomputeCount();
    ui.SetScreenSize({3840.0f, 2160.0f});
    ui.UpdateLayout();
    // The factor becomes 2 and 3840 / 2 is still 1920 units. Rects are kept in canvas units, so
    // none of them goes stale, and only ScreenRect below shows doubled numbers.
    EXPECT_EQ(ui.RectRecomputeCount(), before);
    ExpectRect(panel->Rect(), {560, 240}, {1360, 840});
    ExpectRect(panel->ScreenRect(), {1120, 480}, {2720, 1680});

    // Another aspect: the canvas changes size and everything on it is laid out again.
    before = ui.RectRecomputeCount();
    ui.SetScreenSize({2560.0f, 1080.0f});
    ui.UpdateLayout();
    EXPECT_EQ(ui.RectRecomputeCount() - before, 3u);  // canvas, panel, child
    // The expected centre is taken from the canvas, so this check does not depend on how the new
    // factor weighs width against height. The panel keeps its 800x600 size, and the stretched
    // child fills it.
    const glm::vec2 c = canvas->CanvasSize() * 0.5f;
    ExpectRect(child->Rect(), c - glm::vec2(400.0f, 300.0f), c + glm::vec2(400.0f, 300.0f));
}

TEST_F(UiLayout, BadCanvasAndScreenValuesAreRefused) {
    // The capture must exist before the setters run, since the warnings are counted at the end.
    engine::LogCapture log;
    ui.SetScreenSize({0.0f, 100.0f});
    canvas->SetReferenceResolution({-5.0f, 10.0f});
    canvas->SetConstantScaleFactor(0.0f);
    // Out of range here means clamped to 1, not refused. That is why four bad values give only
    // three warnings, while the other three leave the earlier value in place.
    canvas->SetMatchWidthOrHeight(7.0f);
    EXPECT_EQ(ui.ScreenSize(), glm::vec2(1920.0f, 1080.0f));
    EXPECT_EQ(canvas->ReferenceResolution(), glm::vec2(1920.0f, 1080.0f));
    EXPECT_EQ(canvas->ConstantScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->MatchWidthOrHeight(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "refused"), 3);
}

// ---------------------------------------------------------------------------------------------
// Recomputing only what changed

class UiDirty : public UiLayout {
protected:
    // Builds three 100x100 boxes in the panel, centred at x 100, 300 and 500 from its left edge,
    // each with one child inset by 5. With the canvas and the panel that makes eight rects, the
    // number the counts below rest on.
    UiDirty() {
        for (int i = 0; i < 3; ++i) {
            UiRect* a = CreateRect(world, "A" + std::to_string(i), &panel->GetEntity());
            a->Pin({0.0f, 0.0f}, {100.0f, 100.0f}, {100.0f + 200.0f * static_cast<float>(i), 100.0f});
            UiRect* b = CreateRect(world, "B" + std::to_string(i), &a->GetEntity());
            b->Stretch({5.0f, 5.0f}, {5.0f, 5.0f});
            a_.push_back(a);
            b_.push_back(b);
        }
        // Leaves the tree clean, so that a counter difference in a test comes from that test's own
        // changes.
        ui.UpdateLayout();
    }
    // Entries with the same index belong together: b_[i] starts as the child of a_[i].
    std::vector<UiRect*> a_, b_;
};

// A call that finds nothing to do must not even count as a pass, whether it comes directly or
// through the frames the world steps.
TEST_F(UiDirty, CleanTreeIsNotRecomputed) {
    const uint64_t rects = ui.RectRecomputeCount();
    const uint64_t passes = ui.LayoutPassCount();
    ui.UpdateLayout();
    world.StepFrames(3);
    EXPECT_EQ(ui.RectRecomputeCount(), rects);
    EXPECT_EQ(ui.LayoutPassCount(), passes);
    // Setting a value to what it already is changes nothing either.
    a_[1]->SetAnchoredPosition(a_[1]->AnchoredPosition());
    ui.UpdateLayout();
    EXPECT_EQ(ui.LayoutPassCount(), passes);
}

TEST_F(UiDirty, OnlyTheChangedSubtreeIsRecomputed) {
    uint64_t rects = ui.RectRecomputeCount();
    a_[1]->SetAnchoredPosition({350.0f, 100.0f});
    ui.UpdateLayout();
    EXPECT_EQ(ui.RectRecomputeCount() - rects, 2u);  // A1 and B1
    // A1's centre moves to (560 + 350, 240 + 100) = (910,340), so it spans (860,290)-(960,390),
    // and B1 lies 5 inside it.
    ExpectRect(b_[1]->Rect(), {865, 295}, {955, 385});

    // A leaf change that leaves its size and place the same recomputes only the leaf.
    rects = ui.RectRecomputeCount();
    b_[2]->SetPivot({0.0f, 0.0f});
    // Together with the new pivot this describes the same box as the insets of 5 did. Two setters
    // have run, yet the leaf is recomputed once, because the work is done per pass and not per
    // call.
    b_[2]->SetAnchoredPosition({5.0f, 5.0f});
    ui.UpdateLayout();
    EXPECT_EQ(ui.RectRecomputeCount() - rects, 1u);

    // The panel's size reaches everything under it.
    rects = ui.RectRecomputeCount();
    panel->SetSizeDelta({900.0f, 600.0f});
    ui.UpdateLayout();
    // The panel, three boxes and their three children. The canvas above the panel is not
    // recomputed.
    EXPECT_EQ(ui.RectRecomputeCount() - rects, 7u);
}

TEST_F(UiDirty, ReparentingMovesTheElementAndItsChildren) {
    const uint64_t rebuilds = ui.RebuildCount();
    // Passing false keeps the local values and not the place on screen. B0 therefore applies its
    // insets of 5 to A2 and lands exactly on B2.
    b_[0]->GetEntity().GetTransform().SetParent(&a_[2]->GetEntity().GetTransform(), false);
    ui.UpdateLayout();
    // A new parent changes the structure, so the element list is rebuilt, and only once for the
    // move.
    EXPECT_EQ(ui.RebuildCount(), rebuilds + 1);
    ExpectRect(b_[0]->Rect(), b_[2]->Rect().min, b_[2]->Rect().max);
    int under = 0;
    // A node names its parent by index into the same list, so the index is read from B0's node and
    // then looked up to find A2.
    for (const engine::UiNode& n : ui.Nodes())
        if (n.rect == b_[0]) under = n.parent >= 0 ? static_cast<int>(n.parent) : -1;
    EXPECT_EQ(ui.Nodes()[static_cast<size_t>(under)].rect, a_[2]);
}

TEST_F(UiDirty, ShowingAndHidingChangesTheElementList) {
    const size_t all = ui.Nodes().size();
    EXPECT_EQ(all, 8u);  // canvas, panel, 3 x 2
    // An inactive entity takes its whole subtree out of the list, here A0 and B0, and activating
    // it brings both back.
    a_[0]->GetEntity().Activate(false);
    ui.UpdateLayout();
    EXPECT_EQ(ui.Nodes().size(), all - 2);
    a_[0]->GetEntity().Activate(true);
    ui.UpdateLayout();
    EXPECT_EQ(ui.Nodes().size(), all);
    world.Destroy(&a_[1]->GetEntity());
    // The world is stepped before the count is read, so the test does not ask for the elements to
    // vanish inside Destroy itself.
    world.Step(0.02f);
    ui.UpdateLayout();
    EXPECT_EQ(ui.Nodes().size(), all - 2);
    // Disabling the canvas component is enough to empty the list, although the entities under it
    // stay active.
    canvas->SetEnabled(false);
    ui.UpdateLayout();
    EXPECT_EQ(ui.Nodes().size(), 0u);
    EXPECT_EQ(ui.CanvasCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Canvas groups

struct GroupCase {
    const char* name;
    // The outer group sits on the panel and the inner one on its child. The expected values at the
    // end are those seen by a leaf below both.
    float outerAlpha, innerAlpha;
    bool outerInteractable, innerInteractable;
    bool outerBlocks, innerBlocks;
    bool innerIgnoresParents;
    bool outerEnabled;
    float alpha;
    bool interactable, blocks;
};

class CanvasGroups : public UiLayout, public ::testing::WithParamInterface<GroupCase> {};

// The leaf has no group of its own, so what it reports comes from walking up through its
// ancestors. The static queries and the values stored by the layout pass are two routes to one
// answer and must not drift apart.
TEST_P(CanvasGroups, CombineDownTheTree) {
    const GroupCase& c = GetParam();
    CanvasGroup* outer = panel->GetEntity().Add<CanvasGroup>();
    UiRect* mid = CreateRect(world, "Mid", &panel->GetEntity());
    CanvasGroup* inner = mid->GetEntity().Add<CanvasGroup>();
    UiRect* leaf = CreateRect(world, "Leaf", &mid->GetEntity());
    outer->SetAlpha(c.outerAlpha);
    outer->SetInteractable(c.outerInteractable);
    outer->SetBlocksInput(c.outerBlocks);
    outer->SetEnabled(c.outerEnabled);
    inner->SetAlpha(c.innerAlpha);
    inner->SetInteractable(c.innerInteractable);
    inner->SetBlocksInput(c.innerBlocks);
    inner->SetIgnoreParentGroups(c.innerIgnoresParents);
    ui.UpdateLayout();

    const engine::Entity& e = leaf->GetEntity();
    EXPECT_NEAR(CanvasGroup::AlphaInTree(e), c.alpha, 1e-6f) << c.name;
    EXPECT_EQ(CanvasGroup::InteractableInTree(e), c.interactable) << c.name;
    EXPECT_EQ(CanvasGroup::BlocksInputInTree(e), c.blocks) << c.name;
    // The layout pass works out the same for the drawer and hit tests.
    for (const engine::UiNode& n : ui.Nodes())
        if (n.rect == leaf) {
            EXPECT_NEAR(n.alpha, c.alpha, 1e-6f) << c.name;
            EXPECT_EQ(n.interactable, c.interactable) << c.name;
            EXPECT_EQ(n.blocksInput, c.blocks) << c.name;
        }
}

// Alphas multiply, 0.5 * 0.5 = 0.25, while the two flags hold only if both groups allow them.
// Ignoring parents stops the combination at the inner group, so 0.8 survives an outer alpha of 0.
// A disabled group is skipped, which leaves the inner 0.5.
INSTANTIATE_TEST_SUITE_P(
    Inheritance, CanvasGroups,
    ::testing::Values(
        GroupCase{"all open", 1, 1, true, true, true, true, false, true, 1, true, true},
        GroupCase{"alphas multiply", 0.5f, 0.5f, true, true, true, true, false, true, 0.25f, true, true},
        GroupCase{"outer not interactable", 1, 1, false, true, true, true, false, true, 1, false, true},
        GroupCase{"inner not interactable", 1, 1, true, false, true, true, false, true, 1, false, true},
        GroupCase{"outer not blocking", 1, 1, true, true, false, true, false, true, 1, true, false},
        GroupCase{"hidden screen", 0, 1, false, true, false, true, false, true, 0, false, false},
        GroupCase{"inner ignores a hidden parent", 0, 0.8f, false, true, false, true, true, true, 0.8f, true, true},
        GroupCase{"disabled outer group counts for nothing", 0, 0.5f, false, true, false, true, false, false, 0.5f, true, true}));

TEST_F(UiLayout, GroupAlphaIsClampedAndVisibilitySwitchesAllThree) {
    CanvasGroup* g = panel->GetEntity().Add<CanvasGroup>();
    // Alpha is held within 0 to 1, so 1.7 is stored as 1 and, further down, -0.2 as 0.
    g->SetAlpha(1.7f);
    EXPECT_EQ(g->Alpha(), 1.0f);
    g->SetAlpha(-0.2f);
    EXPECT_EQ(g->Alpha(), 0.0f);
    // SetVisible overwrites the stored alpha with 0 or 1. It does not restore an earlier partial
    // value.
    g->SetVisible(true);
    EXPECT_EQ(g->Alpha(), 1.0f);
    EXPECT_TRUE(g->Interactable());
    EXPECT_TRUE(g->BlocksInput());
    g->SetVisible(false);
    EXPECT_EQ(g->Alpha(), 0.0f);
    EXPECT_FALSE(g->Interactable());
    EXPECT_FALSE(g->BlocksInput());
}

// Clipping: what a clipping rect's children show and can be hit on is cut to it.
TEST_F(UiLayout, ClippingRectCutsItsChildren) {
    panel->SetClipChildren(true);
    // The centre is given from the panel's lower-left corner, so the image lies around (960,540)
    // and spans x 360 to 1560, wider than the panel on both sides.
    engine::Image* img = Picture("Wide", &panel->GetEntity(), {400.0f, 300.0f}, {1200.0f, 100.0f});
    ui.UpdateLayout();
    for (const engine::UiNode& n : ui.Nodes())
        if (n.image == img) ExpectRect(n.clip, {560, 240}, {1360, 840});
    // Hit tests take screen pixels, which equal canvas units here because the screen has the
    // reference size.
    EXPECT_TRUE(ui.HitTest({600.0f, 540.0f}));
    EXPECT_FALSE(ui.HitTest({400.0f, 540.0f}));  // on the image, outside the panel
}

}  // namespace
