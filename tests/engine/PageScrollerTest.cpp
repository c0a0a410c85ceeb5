// The snapping page scroller: page placement, GoToPage with and without animation on real
// time, dragging and swiping through the UI system, clamping at the ends, the page-changed
// event firing once per change, buttons on pages, a vertical strip and pages going away.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageScroller.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::Button;
using engine::PageScroller;
using engine::UiRect;
using enginetest::ExpectRect;

// Drives a four-page scroller by calls and by pointer events, then compares the current page, the
// scroll position and the logged page changes. The fixture builds the strip, subscribes the log
// and steps the world once so that the pages are laid out. The target page is decided at once
// while the position follows over later frames, so tests of an animated move step the world before
// they check where the strip came to rest.
constexpr float kDt = 0.02f;

// Each test gets a fresh world, strip and log, so changes starts empty and the scroller starts on
// page 0.
class PageScrollerTest : public enginetest::UiFixture {
protected:
    PageScrollerTest() {
        // A 400x200 strip centred at (960,540): x 760..1160, y 440..640.
        engine::Image* bg = Picture("Strip", nullptr, {960.0f, 540.0f}, {400.0f, 200.0f});
        scroller = bg->GetEntity().Add<PageScroller>();
        content = engine::UiTree::CreateRect(world, "Content", &bg->GetEntity());
        // The scroller takes its pages from the children of this rect.
        scroller->settings.content = content;
        for (int i = 0; i < 4; ++i) {
            engine::Image* page = engine::UiTree::Create<engine::Image>(world, "Page" + std::to_string(i), &content->GetEntity());
            pages.push_back(page->Get<UiRect>());
        }
        // Subscribed before the first step, so an event fired by the initial layout would show up
        // in the log and break the tests that compare all of it.
        token = scroller->onPageChanged.Subscribe([this](int p) { changes.push_back(p); });
        // Lays the pages out; the first test reads their rects without stepping again.
        world.Step(kDt);
    }
    // Drags from the strip's centre by dx (canvas units = screen pixels here) and lets go.
    void Swipe(float dx, int steps = 4) {
        const glm::vec2 from(960.0f, 540.0f);
        ui.PointerDown(from, 0);
        // The drag is cut into equal moves with a frame after each. For dx = -60 and 4 steps the
        // pointer is at -15, -30, -45 and -60, over 4 * 0.02 = 0.08 s.
        for (int i = 1; i <= steps; ++i) {
            ui.PointerMove(from + glm::vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0.0f), 0);
            world.Step(kDt);
        }
        ui.PointerUp(from + glm::vec2(dx, 0.0f), 0);
    }
    // 30 * 0.02 = 0.6 s. This has to outlast the snap, or the position checks after it would read
    // a strip that is still moving.
    void Settle() { world.StepFrames(30, kDt); }

    PageScroller* scroller;
    UiRect* content;
    std::vector<UiRect*> pages;
    std::vector<int> changes;
    engine::EventToken token;
};

TEST_F(PageScrollerTest, PagesSitSideBySideTheSizeOfTheStrip) {
    EXPECT_EQ(scroller->PageCount(), 4);
    EXPECT_EQ(scroller->CurrentPage(), 0);
    EXPECT_FLOAT_EQ(scroller->PageStep(), 400.0f);
    // Page i starts at x = 760 + 400 * i, so page 1 covers 1160..1560 and begins exactly where
    // page 0 ends.
    for (int i = 0; i < 4; ++i)
        ExpectRect(pages[static_cast<size_t>(i)]->Rect(), {760.0f + 400.0f * static_cast<float>(i), 440.0f},
                   {1160.0f + 400.0f * static_cast<float>(i), 640.0f});
    // Only the page on show can be hit: the strip clips the others.
    EXPECT_EQ(ui.HitTest({900.0f, 540.0f}).GetEntity(), &pages[0]->GetEntity());
    // x = 1300 lies inside page 1's rect but outside the strip, which ends at 1160.
    EXPECT_NE(ui.HitTest({1300.0f, 540.0f}).GetEntity(), &pages[1]->GetEntity());
}

TEST_F(PageScrollerTest, GoToPageWithoutAnimationJumps) {
    scroller->GoToPage(2, false);
    EXPECT_EQ(scroller->CurrentPage(), 2);
    // Two pages of 400 each, reached without stepping the world in between.
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 800.0f);
    ExpectRect(pages[2]->Rect(), {760, 440}, {1160, 640});
    // Going to the page already shown, with or without animation, must not fire the event again;
    // the log keeps its single 2.
    scroller->GoToPage(2, false);
    scroller->GoToPage(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(ui.HitTest({960.0f, 540.0f}).GetEntity(), &pages[2]->GetEntity());
}

TEST_F(PageScrollerTest, AnimatedSnapRunsOnRealTimeAndLandsExactly) {
    // Game time stands still from here on, so a snap that ran on scaled time would never move.
    world.GetTime().SetTimeScale(0.0f);
    scroller->settings.transitionTime = 0.2f;
    scroller->GoToPage(1);
    EXPECT_EQ(scroller->CurrentPage(), 1);  // decided at once
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_TRUE(scroller->IsSnapping());
    world.StepFrames(5, kDt);  // half way in time, more than half way in place (eased out)
    EXPECT_GT(scroller->ScrollPosition(), 200.0f);
    EXPECT_LT(scroller->ScrollPosition(), 400.0f);
    // Ten frames of 0.02 s make up the full 0.2 s, so the strip must be exactly on 400 here and
    // not merely near it.
    world.StepFrames(5, kDt);
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 400.0f);
    EXPECT_FALSE(scroller->IsSnapping());
    ExpectRect(pages[1]->Rect(), {760, 440}, {1160, 640});
    // Runs on after the landing to show that the end of the snap does not report the page a second
    // time.
    Settle();
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(PageScrollerTest, DragPastHalfAPageSnapsToTheNext) {
    ui.PointerDown({960.0f, 540.0f}, 0);
    // The pointer also strays 5 units upwards, which must not matter to a horizontal strip. In all
    // it moves 960 - 710 = 250 to the left, and that is the scroll position.
    ui.PointerMove({800.0f, 545.0f}, 0);
    ui.PointerMove({710.0f, 545.0f}, 0);
    EXPECT_TRUE(scroller->IsDragging());
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 250.0f);  // follows the finger
    EXPECT_TRUE(changes.empty());                         // nothing is decided while dragging
    ui.PointerUp({710.0f, 545.0f}, 0);
    // 250 of 400 is past the half, so page 1 is chosen on release, before the strip has moved
    // there.
    EXPECT_EQ(scroller->CurrentPage(), 1);
    Settle();
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 400.0f);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

// A negative dx drags the strip to the left, towards higher pages. The field page is the one
// expected after the strip has settled.
struct SwipeCase {
    const char* name;
    int startPage;
    float dx;
    int page;
};

class PageSwipes : public PageScrollerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PageSwipes, LandOnTheExpectedPage) {
    const SwipeCase& c = GetParam();
    scroller->GoToPage(c.startPage, false);
    // Drops the event of the jump to the start page, so that only the swipe's own changes are
    // compared.
    changes.clear();
    Swipe(c.dx);
    Settle();
    EXPECT_EQ(scroller->CurrentPage(), c.page) << c.name;
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 400.0f * static_cast<float>(c.page)) << c.name;
    // A swipe that falls back to its start page must not fire the event, even though the strip
    // moved.
    if (c.page == c.startPage)
        EXPECT_TRUE(changes.empty()) << c.name;
    else
        EXPECT_EQ(changes, (std::vector<int>{c.page})) << c.name;
}

// The long drags go to the nearest page: 700 / 400 = 1.75 gives page 2, and from page 2 (800 -
// 260) / 400 = 1.35 gives page 1. The 60 unit flicks are far below half a page and still turn it,
// while 30 is too little. The two drags beyond the ends stay on pages 0 and 3.
INSTANTIATE_TEST_SUITE_P(
    Drags, PageSwipes,
    ::testing::Values(SwipeCase{"short flick forward", 0, -60.0f, 1}, SwipeCase{"short flick back", 2, 60.0f, 1},
                      SwipeCase{"too short", 1, -30.0f, 1}, SwipeCase{"long drag two pages", 0, -700.0f, 2},
                      SwipeCase{"past the first page", 0, 300.0f, 0}, SwipeCase{"past the last page", 3, -500.0f, 3},
                      SwipeCase{"back past half", 2, 260.0f, 1}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) {
        std::string s = info.param.name;
        // Spaces are not allowed in test names, so "short flick back" becomes "short_flick_back".
        // The cast to unsigned char is needed because isalnum is undefined for negative values.
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(PageScrollerTest, NextAndPreviousStopAtTheEnds) {
    scroller->PreviousPage();
    EXPECT_EQ(scroller->CurrentPage(), 0);
    // Three calls reach the last page, the other three change nothing.
    for (int i = 0; i < 6; ++i) scroller->NextPage(false);
    EXPECT_EQ(scroller->CurrentPage(), 3);
    scroller->GoToPage(-4, false);
    EXPECT_EQ(scroller->CurrentPage(), 0);
    scroller->GoToPage(99);
    EXPECT_EQ(scroller->CurrentPage(), 3);
    // The log holds the page reached and not the one asked for: -4 gives 0 and 99 gives 3. The
    // calls made at either end add no entry.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 0, 3}));
}

TEST_F(PageScrollerTest, SwipingOverAButtonDoesNotPressIt) {
    Button* b = pages[0]->GetEntity().Add<Button>();
    int clicks = 0;
    auto t = b->onClick.Subscribe([&] { ++clicks; });
    // Page 0 fills the strip, so the press lands on the button before the movement turns into a
    // drag.
    Swipe(-120.0f);
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(scroller->CurrentPage(), 1);
    // Jumps back without animation so that the button is under the pointer at once for the tap.
    scroller->GoToPage(0, false);
    ui.Tap({960.0f, 540.0f}, 0);
    EXPECT_EQ(clicks, 1);
    // A wobble under the drag threshold is still a tap.
    ui.PointerDown({960.0f, 540.0f}, 0);
    // 5 left and 3 up is a distance of about 5.8.
    ui.PointerMove({955.0f, 543.0f}, 0);
    ui.PointerUp({955.0f, 543.0f}, 0);
    EXPECT_EQ(clicks, 2);
    // The taps and the wobble add no page changes.
    EXPECT_TRUE(changes.size() == 2u);  // to 1 and back to 0
}

TEST_F(PageScrollerTest, VerticalStripStacksPagesDownwards) {
    scroller->settings.axis = PageScroller::Axis::Vertical;
    // The new axis takes effect on the next step. The y axis points up, so page 1, below the
    // 440..640 strip, sits at 240..440.
    world.Step(kDt);
    ExpectRect(pages[1]->Rect(), {760, 240}, {1160, 440});
    ui.PointerDown({960.0f, 540.0f}, 0);
    ui.PointerMove({960.0f, 600.0f}, 0);  // pushing up brings the next page in
    ui.PointerMove({960.0f, 660.0f}, 0);
    // 120 of the page height of 200 is 0.6, past the half.
    ui.PointerUp({960.0f, 660.0f}, 0);
    Settle();
    EXPECT_EQ(scroller->CurrentPage(), 1);
    ExpectRect(pages[1]->Rect(), {760, 440}, {1160, 640});
}

TEST_F(PageScrollerTest, LosingPagesBringsTheStripBack) {
    scroller->GoToPage(3, false);
    pages[3]->GetEntity().Activate(false);
    pages[2]->GetEntity().Activate(false);
    // The step notices that pages 2 and 3 are gone and moves the current page from 3 to the last
    // one left, 1.
    world.Step(kDt);
    EXPECT_EQ(scroller->PageCount(), 2);
    EXPECT_EQ(scroller->CurrentPage(), 1);
    Settle();
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 400.0f);
    // The forced move back is reported like any other change.
    EXPECT_EQ(changes, (std::vector<int>{3, 1}));
    // No content at all: nothing to go to, and nothing breaks.
    scroller->settings.content = nullptr;
    scroller->GoToPage(1);
    world.Step(kDt);
    EXPECT_EQ(scroller->PageCount(), 0);
    // The current page drops from 1 to 0 when there are no pages left.
    EXPECT_EQ(scroller->CurrentPage(), 0);
}

}  // namespace
