// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
namespace {

// The main window's outer frame, 728 x 472 with a 4-pixel frame and a 23-pixel caption; its
// row of six buttons, of which the first two always stay clear.
constexpr int MainWidth = 728, MainHeight = 472;
// Takes the place of the outer frame, so every offset from it counts from the frame's corner and
// not from the client area.
ScreenArea mainAt(Spot at) { return {at.left, at.top, MainWidth, MainHeight}; }
// The row starts 8 pixels right of the 4-pixel frame and 6 below frame and caption (4 + 23 + 6 =
// 33). Both areas share that corner, and the 163 pixels of the first two buttons lie within the
// row's 496, so covering them also covers part of the row.
KeptInView rowOf(Spot main) {
    return {.row = {main.left + 12, main.top + 33, 496, 32}, .always = {main.left + 12, main.top + 33, 163, 32}};
}

// An outer size, frame included, as the opening window is measured against the screen and the row.
struct Size {
    int width = 0;
    int height = 0;
};
// The tests' expected numbers are reckoned from these sizes, so changing one means working the
// cases out anew.
constexpr Size FileSelection{515, 463}, AutoNumber{304, 191};

// Gives a window opened over a main window at the given spot, with the row moving along with it.
// The tests that need no row, or a window beside an area, fill in their Opening by hand.
Opening childOf(Spot main, Size child, Spot design, ScreenArea screen,
                Placement placement = Placement::AtDesign) {
    return {.placement = placement, .design = design, .width = child.width, .height = child.height,
            .screen = screen, .parent = mainAt(main), .keepInView = rowOf(main)};
}

// The overlap in square pixels, 0 where the two only touch. Both lengths are tested because two
// negative ones would multiply to a positive area. Example: a 515 x 463 window at (50, 50) and the
// row of a main window at (300, 300) share 565 - 312 = 253 across and 32 down, so 8096.
std::int64_t covered(Spot at, Size size, const ScreenArea& area) {
    const std::int64_t across = std::min(at.left + size.width, area.left + area.width) - std::max(at.left, area.left);
    const std::int64_t down = std::min(at.top + size.height, area.top + area.height) - std::max(at.top, area.top);
    return across > 0 && down > 0 ? across * down : 0;
}

// Makes a spot readable in the failure messages.
std::string shown(Spot spot) { return "(" + std::to_string(spot.left) + ", " + std::to_string(spot.top) + ")"; }

TEST(OpeningSpot, TriesEachPlaceInTurn) {
    // The size called scaled is 1366 x 768 divided by 1.25, in whole pixels.
    const ScreenArea small{0, 0, 1024, 768}, wide{0, 0, 1280, 720}, scaled{0, 0, 1093, 614}, tall{0, 0, 1280, 1024};
    struct Case {
        const char* behaviour;
        Opening opening;
        Spot expected;
    };
    // The places keep a gap of 8 pixels. Right of a main window at 10: 10 + 728 + 8 = 746. Left of
    // one at 552: 552 - 8 - 515 = 29. Below a row that ends at 65: 73. Above a row that starts at
    // 585: 585 - 8 - 463 = 114. Where right would be 736 on a screen 1093 wide, the window moves
    // back to 1093 - 515 = 578, still clear of the row's end at 508.
    const Case cases[] = {
        {"the designed place, clear of the row", childOf({50, 521}, FileSelection, {50, 50}, tall), {50, 50}},
        {"right of the main window, level with its top",
         childOf({10, 300}, FileSelection, {50, 50}, {0, 0, 1366, 768}), {746, 300}},
        {"left of the main window where the right has no room", childOf({552, 0}, FileSelection, {50, 50}, wide),
         {29, 0}},
        {"below the row, at the designed left", childOf({300, 0}, FileSelection, {50, 50}, small), {50, 73}},
        {"above the row", childOf({300, 552}, FileSelection, {50, 200}, tall), {50, 114}},
        {"right of the main window, moved back onto the screen over it",
         childOf({0, 142}, FileSelection, {50, 50}, scaled), {578, 142}},
        {"left of the main window, moved onto the screen over it", childOf({515, 100}, FileSelection, {50, 50}, wide),
         {0, 100}},
        {"moved onto the screen first", childOf({50, 521}, FileSelection, {-40, -40}, tall), {0, 0}},
        {"centred over the main window", childOf({100, 100}, AutoNumber, {50, 50}, small, Placement::CentredOverParent),
         {312, 241}},
        // The main window partly below the screen: centred, the dialog is pushed up onto the row.
        {"a centred dialog that would cover the row goes right of the main window",
         childOf({100, 700}, AutoNumber, {50, 50}, small, Placement::CentredOverParent), {720, 577}},
        // No place clears the row: right of "确定改名", as far right as the screen goes.
        {"the least cover where no place clears the row", childOf({300, 300}, FileSelection, {50, 50}, small),
         {509, 50}},
        {"the least cover at the bottom middle of 1366 x 768 at 125 %",
         childOf({182, 142}, FileSelection, {50, 50}, scaled), {578, 50}},
        {"a window larger than the screen keeps its top-left corner on it",
         childOf({0, 0}, {1500, 900}, {50, 50}, small), {0, 0}},
        {"without a row to keep clear, the designed place",
         {.design = {600, 500}, .width = 515, .height = 463, .screen = small}, {509, 305}},
    };
    // The centred case expects a top of 241, which is 100 + 236 - 95 with both halves cut to whole
    // numbers first; halving the difference of 281 would give 240. In the case at 125 %, the spot
    // (578, 50) leaves 690 - 578 = 112 pixels of the row covered, but none of the first two
    // buttons.
    for (const Case& c : cases) {
        EXPECT_EQ(openingSpot(c.opening), c.expected) << c.behaviour << ": got " << shown(openingSpot(c.opening));
    }
}

TEST(OpeningSpot, AWindowBesideAnAreaGoesRightOfItThenBelowItThenWhereDesigned) {
    // The area is the file selection window at its designed place; here the main window is the one
    // being placed.
    const ScreenArea area{50, 50, 515, 463};
    struct Case {
        const char* behaviour;
        ScreenArea screen;
        Spot expected;
    };
    // Right of the area is 50 + 515 + 8 = 573, which needs a screen 573 + 728 = 1301 wide, so 1280
    // is too narrow. Below it is 50 + 463 + 8 = 521, which needs 993 in height, so 768 is too low.
    const Case cases[] = {
        {"right", {0, 0, 1920, 1080}, {573, 50}},
        {"below", {0, 0, 1280, 1024}, {50, 521}},
        {"designed, moved onto the screen", {0, 0, 1024, 768}, {50, 50}},
        {"designed, moved onto a small screen", {0, 0, 700, 400}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Opening opening{.placement = Placement::Beside, .design = {50, 50}, .beside = area, .width = MainWidth,
                              .height = MainHeight, .screen = c.screen};
        EXPECT_EQ(openingSpot(opening), c.expected) << c.behaviour << ": got " << shown(openingSpot(opening));
    }
}

TEST(OpeningSpot, AWindowFramedLargerThanReckonedMovesOnlyWhereThatCoversLess) {
    const ScreenArea scaled{0, 0, 1093, 614}, tall{0, 0, 1280, 1024};
    // Framed 533 x 498 where 515 x 463 was reckoned with: pushed up onto the row by the window
    // manager, or left where it was shown.
    constexpr Size Framed{533, 498};
    // The field at is where the window really stands; an empty expected means that it is not to be
    // moved.
    struct Case {
        const char* behaviour;
        Opening opening;
        Spot at;
        std::optional<Spot> expected;
    };
    // For the main window at (178, 78) the row spans 190 to 686 across and 111 to 143 down. The
    // farthest right a 533-pixel window can stand is 1093 - 533 = 560, and the lowest is 614 - 498
    // = 116. At (560, 116) it covers 126 x 27 = 3402 square pixels of the row, at (500, 116) 186 x
    // 27 = 5022. In the first case the window ends at 548, above the row's top at 554, so even a
    // gap under 8 pixels is left alone.
    const Case cases[] = {
        {"clear of the row: it stays", childOf({50, 521}, Framed, {50, 50}, tall), {50, 50}, std::nullopt},
        {"over the first two buttons: where it covers least",
         childOf({178, 78}, Framed, {50, 50}, scaled), {50, 116}, Spot{560, 116}},
        {"covering more of the row than the screen's right edge: there",
         childOf({178, 78}, Framed, {50, 50}, scaled), {500, 116}, Spot{560, 116}},
        {"covering as little as any place: it stays", childOf({178, 78}, Framed, {50, 50}, scaled), {560, 116},
         std::nullopt},
        {"with no row to keep clear: it stays", {.design = {50, 50}, .width = 533, .height = 498, .screen = scaled},
         {50, 116}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(betterSpot(c.opening, c.at), c.expected) << c.behaviour;
}

// Wherever the main window stands, the window opens on the screen; it clears the row wherever
// some place does, and otherwise no place on the screen covers less of the row, nor clears the
// first two buttons where it does not. Every place on the screen is tried, pixel by pixel.
TEST(OpeningSpot, NoPlaceOnTheScreenCoversLessOfTheRow) {
    // The last screen does not start at (0, 0), so a place reckoned without the screen's own
    // corner fails here.
    const ScreenArea screens[] = {{0, 0, 1093, 614}, {0, 0, 1280, 720}, {100, 30, 1024, 738}};
    const Size children[] = {FileSelection, AutoNumber, {515 + 2, 463 + 21}};
    for (const ScreenArea& screen : screens) {
        for (const Size& child : children) {
            // Steps 0, 1 and 2 put the main window at the left, middle and right, and likewise
            // down: on 1093 pixels its left is 0, 182 or 365.
            for (int across = 0; across <= 2; ++across) {
                for (int down = 0; down <= 2; ++down) {
                    const Spot main{screen.left + across * (screen.width - MainWidth) / 2,
                                    screen.top + down * (screen.height - MainHeight) / 2};
                    const KeptInView keep = rowOf(main);
                    const Spot at = openingSpot(childOf(main, child, {50, 50}, screen));
                    const std::string where = "main at " + shown(main) + " on " + std::to_string(screen.width) + " x " +
                                              std::to_string(screen.height) + ", window of " +
                                              std::to_string(child.width) + " x " + std::to_string(child.height) +
                                              " at " + shown(at);
                    // Every child is smaller than every screen here, so all four edges can be held
                    // at once.
                    EXPECT_GE(at.left, screen.left) << where;
                    EXPECT_GE(at.top, screen.top) << where;
                    EXPECT_LE(at.left + child.width, screen.left + screen.width) << where;
                    EXPECT_LE(at.top + child.height, screen.top + screen.height) << where;
                    // -1 means that no place has been tried yet; a covered area cannot be
                    // negative.
                    std::int64_t leastRow = -1, leastAlways = -1;
                    // The bounds include the last place that still fits: 515 x 463 on 1093 x 614
                    // gives 579 x 152 = 88008 places.
                    for (int x = screen.left; x + child.width <= screen.left + screen.width; ++x) {
                        for (int y = screen.top; y + child.height <= screen.top + screen.height; ++y) {
                            const std::int64_t always = covered({x, y}, child, keep.always);
                            const std::int64_t row = covered({x, y}, child, keep.row);
                            // The first two buttons count before the row as a whole: a place that
                            // covers less of them wins even if it covers more of the row. So
                            // leastRow is the least among the places with leastAlways, not the
                            // least of all.
                            if (leastAlways < 0 || always < leastAlways || (always == leastAlways && row < leastRow)) {
                                leastAlways = always;
                                leastRow = row;
                            }
                        }
                    }
                    // This has to hold for the next check to mean anything, since leastRow was
                    // found only among places equal in this respect.
                    EXPECT_EQ(covered(at, child, keep.always), leastAlways) << where;
                    EXPECT_LE(covered(at, child, keep.row), leastRow) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace platform
