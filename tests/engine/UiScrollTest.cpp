// Layout groups (vertical and horizontal stacks, padding, spacing, alignment, fitting the
// content) and scroll views (dragging within bounds, the wheel, scroll bars both ways, buttons
// in a list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::LayoutGroup;
using engine::ScrollView;
using engine::UiRect;
using enginetest::ExpectRect;

constexpr float kDt = 0.02f;

class UiLayoutGroup : public enginetest::UiFixture {
protected:
    UiLayoutGroup() {
        // A 300x500 box at (960,540): x 810..1110, y 290..790.
        group = Box("List", nullptr, {960.0f, 540.0f}, {300.0f, 500.0f})->GetEntity().Add<LayoutGroup>();
        // The order is left, right, top, bottom. Rows therefore span x from 810 + 10 = 820 to 1110
        // - 20 = 1090, and the first one starts at 790 - 5 = 785.
        group->settings.padding = {10.0f, 20.0f, 5.0f, 15.0f};
        group->settings.spacing = 8.0f;
        // The width of 100 shows only when stretching across the stack is off, since otherwise the
        // group sets the width itself.
        for (float h : {50.0f, 80.0f, 30.0f}) {
            UiRect* r = engine::UiTree::CreateRect(world, "Row", &group->GetEntity());
            r->SetSizeDelta({100.0f, h});
            rows.push_back(r);
        }
    }
    LayoutGroup* group;
    std::vector<UiRect*> rows;
};

TEST_F(UiLayoutGroup, StacksChildrenFromTheTop) {
    world.Step(kDt);
    // Going down from 785, the first row ends at 735, a gap of 8 leads to 727, the second ends at
    // 647, and the third runs from 639 to 609.
    ExpectRect(rows[0]->Rect(), {820, 735}, {1090, 785});
    ExpectRect(rows[1]->Rect(), {820, 647}, {1090, 727});
    ExpectRect(rows[2]->Rect(), {820, 609}, {1090, 639});
    EXPECT_FLOAT_EQ(group->ContentLength(), 5 + 50 + 8 + 80 + 8 + 30 + 15);

    // A hidden row leaves no gap.
    rows[1]->GetEntity().Activate(false);
    world.Step(kDt);
    ExpectRect(rows[2]->Rect(), {820, 697}, {1090, 727});
}

TEST_F(UiLayoutGroup, AlignsChildrenThatKeepTheirWidth) {
    group->settings.stretchCrossAxis = false;
    group->settings.crossAlign = LayoutGroup::Align::Center;
    // The settings are plain fields, so writing them triggers nothing. Arrange applies them at
    // once, without stepping the world.
    group->Arrange();
    // Centred between the paddings: (820 + 1090) / 2 = 955.
    ExpectRect(rows[0]->Rect(), {905, 735}, {1005, 785});
    group->settings.crossAlign = LayoutGroup::Align::End;
    group->Arrange();
    ExpectRect(rows[0]->Rect(), {990, 735}, {1090, 785});
}

TEST_F(UiLayoutGroup, RowsAndFittedContent) {
    group->settings.axis = LayoutGroup::Axis::Horizontal;
    group->settings.padding = {4.0f, 4.0f, 10.0f, 10.0f};
    group->settings.spacing = 2.0f;
    // The height is left at 0 because the group stretches across its axis: 290 + 10 = 300 up to
    // 790 - 10 = 780.
    rows[0]->SetSizeDelta({40.0f, 0.0f});
    rows[1]->SetSizeDelta({60.0f, 0.0f});
    rows[2]->SetSizeDelta({20.0f, 0.0f});
    group->settings.fitContent = true;
    group->Arrange();
    const float width = 4 + 40 + 2 + 60 + 2 + 20 + 4;
    EXPECT_FLOAT_EQ(group->ContentLength(), width);
    // Fitting shrinks the box from 300 to 132 and moves its left edge, so the row is checked
    // against the measured edge: 4 + 40 + 2 = 46, and 60 more is 106.
    const engine::Rect2D box = group->Get<UiRect>()->Rect();
    EXPECT_FLOAT_EQ(box.Width(), width);
    ExpectRect(rows[1]->Rect(), {box.min.x + 46.0f, 300.0f}, {box.min.x + 106.0f, 780.0f});
}

// ---------------------------------------------------------------------------------------------
// Scroll views

class UiScrollView : public enginetest::UiFixture {
protected:
    UiScrollView() {
        // A 400x300 view at (960,540): x 760..1160, y 390..690, with 10 entries of 60.
        engine::Image* bg = Picture("Shop", nullptr, {960.0f, 540.0f}, {400.0f, 300.0f});
        view = bg->GetEntity().Add<ScrollView>();
        content = engine::UiTree::CreateRect(world, "Content", &bg->GetEntity());
        // Anchors and pivot on the view's top edge make the content grow downwards. A position of
        // zero then means scrolled to the top, whatever the height.
        content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0.0f, 0.0f});
        list = content->GetEntity().Add<LayoutGroup>();
        // The content gets its height from its entries, 10 * 60 = 600 in a view of 300, which
        // leaves 300 to scroll.
        list->settings.fitContent = true;
        view->settings.content = content;
        for (int i = 0; i < 10; ++i) {
            Button* b = Widget<Button>("Item" + std::to_string(i), &content->GetEntity(), {0.0f, 0.0f}, {100.0f, 60.0f});
            // The copy gives each handler its own index. Capturing the loop variable by reference
            // would leave it dangling after the loop.
            const int k = i;
            tokens.push_back(b->onClick.Subscribe([this, k] { clicked.push_back(k); }));
        }
        // One step lets the list arrange itself, so tests start with a content height that is
        // already known.
        world.Step(kDt);
    }
    // Plays a whole gesture with one pointer and then steps the world. The last move already
    // reaches the end point, so the release adds no distance.
    void Drag(glm::vec2 from, glm::vec2 by) {
        ui.PointerDown(from, 0);
        ui.PointerMove(from + by * 0.5f, 0);
        ui.PointerMove(from + by, 0);
        ui.PointerUp(from + by, 0);
        world.Step(kDt);
    }
    using Button = engine::Button;
    ScrollView* view;
    UiRect* content;
    LayoutGroup* list;
    std::vector<int> clicked;
    std::vector<engine::EventToken> tokens;
};

TEST_F(UiScrollView, ContentStartsAtTheTopAndDragsWithinBounds) {
    EXPECT_FLOAT_EQ(content->Size().y, 600.0f);
    // Vertically 1 is the top and 0 the bottom. Across there is nothing to scroll, and the
    // position reads 0.
    EXPECT_EQ(view->NormalizedPosition(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(ui.HitTest({960.0f, 660.0f}).GetEntity()->Name(), "Item0");

    Drag({960.0f, 500.0f}, {30.0f, 100.0f});  // up by 100 (sideways is off)
    // The position is a share of the scrollable length, 600 - 300 = 300, and not of the content
    // height.
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f - 100.0f / 300.0f, 1e-4f);
    // Entry i now spans 790 - 60 (i + 1) .. 790 - 60 i.
    EXPECT_EQ(ui.HitTest({960.0f, 660.0f}).GetEntity()->Name(), "Item2");
    EXPECT_FLOAT_EQ(content->Rect().min.x, 760.0f);

    // The pointer starts on the view and leaves it on the way, but the drag goes on and stops at
    // the bound.
    Drag({960.0f, 450.0f}, {0.0f, 900.0f});  // far past the end
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(content->Rect().min.y, 390.0f);  // the last entry sits on the bottom
    Drag({960.0f, 600.0f}, {0.0f, -2000.0f});
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(content->Rect().max.y, 690.0f);
    // Dragging the list clicked nothing; a tap does.
    EXPECT_TRUE(clicked.empty());
    ui.Tap({960.0f, 660.0f}, 0);
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    // Entries scrolled out of the view cannot be hit below it.
    EXPECT_FALSE(ui.HitTest({960.0f, 380.0f}));
}

TEST_F(UiScrollView, WheelAndPositionAndReports) {
    std::vector<glm::vec2> seen;
    auto tok = view->onValueChanged.Subscribe([&](glm::vec2 p) { seen.push_back(p); });
    // Each wheel unit moves 40, so the position drops by 80 / 300.
    ui.PointerScroll({960.0f, 540.0f}, -2.0f);  // towards the bottom by 2 x 40
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f - 80.0f / 300.0f, 1e-4f);
    ui.PointerScroll({100.0f, 100.0f}, -2.0f);  // not over the view
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f - 80.0f / 300.0f, 1e-4f);
    view->SetNormalizedPosition({0.0f, 0.25f});
    EXPECT_NEAR(view->NormalizedPosition().y, 0.25f, 1e-4f);
    world.StepFrames(3, kDt);
    // One report for the wheel and one for the position set in code. The scroll beside the view
    // and the idle frames add none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].y, 0.25f, 1e-4f);
}

TEST_F(UiScrollView, ScrollBarFollowsAndDrives) {
    engine::ScrollBar* bar = Widget<engine::ScrollBar>("Bar", nullptr, {1180.0f, 540.0f}, {20.0f, 300.0f});
    // With this direction a bar value of 1 is at the top, which matches the view's own vertical
    // position.
    bar->SetDirection(engine::ScrollBar::Direction::BottomToTop);
    view->settings.verticalBar = bar;
    view->SetEnabled(false);  // bars are taken up when enabled
    view->SetEnabled(true);
    world.Step(kDt);
    // The handle's size is the visible share of the content, 300 / 600.
    EXPECT_FLOAT_EQ(bar->Size(), 0.5f);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    Drag({960.0f, 500.0f}, {0.0f, 150.0f});
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
    // Now the bar leads: the content has to follow at once, with no step in between.
    bar->SetValue(0.0f);
    EXPECT_NEAR(view->NormalizedPosition().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(content->Rect().min.y, 390.0f);
}

TEST_F(UiScrollView, ShortContentStaysAtTheTop) {
    // Hiding entries does not renumber the children, so the loop can go by index. Three entries of
    // 60 remain, less than the view's 300, and a drag has no range to move in.
    for (int i = 3; i < 10; ++i) content->GetEntity().GetTransform().Child(i)->GetEntity().Activate(false);
    world.Step(kDt);
    EXPECT_FLOAT_EQ(content->Size().y, 180.0f);
    Drag({960.0f, 600.0f}, {0.0f, 100.0f});
    EXPECT_FLOAT_EQ(content->Rect().max.y, 690.0f);
    EXPECT_EQ(view->NormalizedPosition(), glm::vec2(0.0f, 1.0f));
}

}  // namespace
