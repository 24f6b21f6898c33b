/*
 * Checks the painting of a window in memory: a background with buttons, a bar and labels on top.
 * Window holds one set of controls in plain colours; a test changes their state, paints and reads
 * single pixels. The later tests cover partial repaints: PaintArea must agree with the full frame,
 * and BarChange must name the columns that a new value alters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/linux/gui/frame_painter.h"
#include "skin/bmp_codec.h"

namespace zeltar::x11 {
namespace {

std::unique_ptr<SkinImage> Solid(int width, int height, uint32_t colour) {
    RgbPixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.pixels.assign(static_cast<size_t>(width) * height, colour);
    return std::make_unique<PixelImage>(std::move(pixels));
}

// Pixels are stored row by row: in a frame 40 wide, (2, 3) is at 3 * 40 + 2 = 122.
uint32_t At(const RgbPixels& frame, int x, int y) { return frame.pixels[static_cast<size_t>(y) * frame.width + x]; }

// The colours all differ, so one pixel tells which layer and which button face was painted there.
constexpr uint32_t kBackground = 0x101010;
constexpr uint32_t kNormal = 0x0000AA;
constexpr uint32_t kHover = 0x0000BB;
constexpr uint32_t kPressed = 0x0000CC;
constexpr uint32_t kBarEmpty = 0x202020;
constexpr uint32_t kBarFull = 0x00FF00;
constexpr uint32_t kSlice = 0x303030;

struct Window {
    std::unique_ptr<SkinImage> background = Solid(40, 20, kBackground);
    SkinButton button;
    SkinBar bar;
    SkinLabel label;

    // The controls are not made visible here; a test switches on the ones it needs.
    Window() {
        button.rect = {2, 2, 4, 3};
        button.normal = Solid(4, 3, kNormal);
        button.hover = Solid(4, 3, kHover);
        button.pressed = Solid(4, 3, kPressed);
        bar.rect = {0, 10, 20, 4};
        bar.background = Solid(20, 4, kBarEmpty);
        bar.fill = Solid(20, 4, kBarFull);
        label.rect = {30, 2, 5, 5};
        label.slice = Solid(5, 5, kSlice);
    }
    RgbPixels Paint() const { return PaintFrame(background.get(), {&button}, bar, {&label}); }
};

TEST(FramePainter, HiddenControlsLeaveTheBackground) {
    Window window;
    const RgbPixels frame = window.Paint();
    ASSERT_EQ(frame.width, 40);
    ASSERT_EQ(frame.height, 20);
    for (uint32_t pixel : frame.pixels) EXPECT_EQ(pixel, kBackground);
}

TEST(FramePainter, AButtonShowsTheFaceOfItsState) {
    Window window;
    window.button.visible = true;
    EXPECT_EQ(At(window.Paint(), 2, 2), kNormal);
    window.button.tracker.OnMouseMove(true, false);
    EXPECT_EQ(At(window.Paint(), 5, 4), kHover);
    window.button.tracker.OnButtonDown();
    const RgbPixels pressed = window.Paint();
    EXPECT_EQ(At(pressed, 5, 4), kPressed);
    // The button covers x 2 to 5 and y 2 to 4, so this pixel and the next lie just outside its
    // right and bottom edges.
    EXPECT_EQ(At(pressed, 6, 4), kBackground);
    EXPECT_EQ(At(pressed, 5, 5), kBackground);
}

TEST(FramePainter, ABarRevealsAsMuchFillAsItsValue) {
    struct Case {
        int value;
        // The value is a percentage of the 20 columns, rounded down and kept within 0 to 100: 33
        // gives 6.6, so 6 columns, and 101 gives 20.
        int filledColumns;
    } cases[] = {{0, 0}, {-5, 0}, {50, 10}, {33, 6}, {100, 20}, {101, 20}};
    for (const Case& c : cases) {
        Window window;
        window.bar.visible = true;
        window.bar.value = c.value;
        const RgbPixels frame = window.Paint();
        for (int x = 0; x < 20; ++x) {
            // Row 11 lies inside the bar, which covers rows 10 to 13.
            EXPECT_EQ(At(frame, x, 11), x < c.filledColumns ? kBarFull : kBarEmpty) << "value " << c.value << " x " << x;
        }
    }
}

TEST(FramePainter, ALabelShowsItsSliceInItsRectangleOnly) {
    Window window;
    window.label.visible = true;
    const RgbPixels frame = window.Paint();
    EXPECT_EQ(At(frame, 30, 2), kSlice);
    EXPECT_EQ(At(frame, 34, 6), kSlice);
    EXPECT_EQ(At(frame, 35, 6), kBackground);
    EXPECT_EQ(At(frame, 29, 2), kBackground);
}

TEST(FramePainter, ImagesAreClippedToTheFrame) {
    Window window;
    window.button.visible = true;
    // Only 2 by 2 pixels of the button fit in the 40 by 20 frame; writing the rest would run past
    // the row or the buffer.
    window.button.rect = {38, 18, 4, 3};
    const RgbPixels frame = window.Paint();
    EXPECT_EQ(At(frame, 39, 19), kNormal);
    EXPECT_EQ(frame.pixels.size(), 40u * 20u);
}

TEST(FramePainter, NoBackgroundGivesAnEmptyFrame) {
    Window window;
    window.background.reset();
    EXPECT_TRUE(window.Paint().pixels.empty());
}

TEST(FramePainter, AnAreaHoldsThePixelsTheWholeFrameHasThere) {
    Window window;
    window.button.visible = true;
    window.button.tracker.OnMouseMove(true, false);
    window.bar.visible = true;
    // Fills 9 columns, so the area that starts at x 8 holds the end of the fill, as well as rows
    // above and below the bar.
    window.bar.value = 45;
    window.label.visible = true;
    const RgbPixels whole = window.Paint();
    const ControlRect areas[] = {{0, 0, 40, 20}, {3, 3, 2, 1}, {0, 10, 20, 4}, {8, 9, 3, 6}, {29, 1, 11, 19}, {39, 19, 1, 1}};
    for (const ControlRect& area : areas) {
        const RgbPixels part = PaintArea(area, window.background.get(), {&window.button}, window.bar, {&window.label});
        ASSERT_EQ(part.width, area.width);
        ASSERT_EQ(part.height, area.height);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                // The part has its origin at the area's top left corner, so the offset is added
                // only on the side of the whole frame.
                EXPECT_EQ(At(part, x, y), At(whole, area.x + x, area.y + y))
                    << "area at " << area.x << "," << area.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(FramePainter, ABarChangesOnlyWhereItsFillEnds) {
    struct Case {
        // 50 fills 10 columns and 55 fills 11, so only column 10 changes, in either direction. 75
        // fills 15, and 150 stops at 20, which leaves 5 columns from x 15.
        int from, to;
        ControlRect change;
    } cases[] = {
        {0, 50, {0, 10, 10, 4}}, {50, 55, {10, 10, 1, 4}}, {55, 50, {10, 10, 1, 4}},
        {51, 52, {}},  // the same column: nothing to paint
        {75, 150, {15, 10, 5, 4}},
    };
    Window window;
    for (const Case& c : cases) {
        const ControlRect change = BarChange(window.bar, c.from, c.to);
        EXPECT_EQ(change.x, c.change.x) << c.from << " to " << c.to;
        EXPECT_EQ(change.width, c.change.width) << c.from << " to " << c.to;
        // An empty change paints nothing, so its height does not matter.
        if (!c.change.Empty()) {
            EXPECT_EQ(change.height, c.change.height);
        }
    }
}

TEST(ControlRectTest, UnionAndIntersection) {
    const ControlRect a{0, 0, 10, 10};
    const ControlRect b{5, 8, 10, 4};
    const ControlRect u = Union(a, b);
    EXPECT_EQ((std::vector<int>{u.x, u.y, u.width, u.height}), (std::vector<int>{0, 0, 15, 12}));
    const ControlRect i = Intersection(a, b);
    EXPECT_EQ((std::vector<int>{i.x, i.y, i.width, i.height}), (std::vector<int>{5, 8, 5, 2}));
    // The second rectangle starts at x 10, where the first has just ended: touching edges share no
    // pixel.
    EXPECT_TRUE(Intersection(a, ControlRect{10, 0, 5, 5}).Empty());
    // An empty rectangle must add nothing; taking its corner into account would stretch the result
    // beyond b.
    const ControlRect withEmpty = Union(ControlRect{}, b);
    EXPECT_EQ((std::vector<int>{withEmpty.x, withEmpty.y, withEmpty.width, withEmpty.height}),
              (std::vector<int>{5, 8, 10, 4}));
}

}  // namespace
}  // namespace zeltar::x11
