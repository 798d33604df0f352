// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace platform {
namespace {

int right(const ScreenArea& area) { return area.left + area.width; }
int bottom(const ScreenArea& area) { return area.top + area.height; }

ScreenArea widened(const ScreenArea& area, int by) {
    return {area.left - by, area.top - by, area.width + 2 * by, area.height + 2 * by};
}

bool contains(const ScreenArea& outer, const ScreenArea& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && right(inner) <= right(outer) &&
           bottom(inner) <= bottom(outer);
}

std::int64_t overlap(int from, int to, int otherFrom, int otherTo) {
    return std::max(0, std::min(to, otherTo) - std::max(from, otherFrom));
}

std::int64_t coveredArea(const ScreenArea& window, const ScreenArea& area) {
    return overlap(window.left, right(window), area.left, right(area)) *
           overlap(window.top, bottom(window), area.top, bottom(area));
}

// Wholly on the screen wherever it fits, its top-left corner first where it does not.
int keptWithin(int at, int size, int from, int length) { return std::max(from, std::min(at, from + length - size)); }

Spot keptOnScreen(Spot at, const Opening& opening) {
    const ScreenArea& screen = opening.screen;
    return {keptWithin(at.left, opening.width, screen.left, screen.width),
            keptWithin(at.top, opening.height, screen.top, screen.height)};
}

ScreenArea frameAt(Spot at, const Opening& opening) { return {at.left, at.top, opening.width, opening.height}; }

Spot designedSpot(const Opening& opening) {
    switch (opening.placement) {
        case Placement::AtDesign: break;
        case Placement::CentredOverParent:
            if (const auto& parent = opening.parent) {
                return {parent->left + parent->width / 2 - opening.width / 2,
                        parent->top + parent->height / 2 - opening.height / 2};
            }
            break;
        case Placement::Beside: {
            const ScreenArea& area = opening.beside;
            for (Spot spot : {Spot{right(area) + WindowGap, area.top}, Spot{area.left, bottom(area) + WindowGap}}) {
                if (contains(opening.screen, frameAt(spot, opening))) return spot;
            }
            break;
        }
    }
    return opening.design;
}

// The places tried in turn, each moved onto the screen. Beside the parent and moved back onto the
// screen over it, a window stands as far from the row as the screen lets it: no place beside the
// row clears it where these do not.
std::vector<Spot> placesToTry(Spot designed, const Opening& opening, const KeptInView& keep) {
    const int w = opening.width, h = opening.height;
    std::vector<Spot> places{designed};
    if (const auto& parent = opening.parent) {
        places.push_back({right(*parent) + WindowGap, parent->top});
        places.push_back({parent->left - WindowGap - w, parent->top});
    }
    const ScreenArea& row = keep.row;
    places.push_back({designed.left, bottom(row) + WindowGap});
    places.push_back({designed.left, row.top - WindowGap - h});
    for (Spot& place : places) place = keptOnScreen(place, opening);
    return places;
}

// Every place where the cover of the row, or of its `always` part, can be least: for each axis
// the screen's edges and the spots where the window just clears either area, with or without
// the gap; and the designed spot, the nearest of places that cover alike.
std::vector<Spot> placesOfLeastCover(Spot designed, const Opening& opening, const KeptInView& keep) {
    std::vector<int> lefts{designed.left, opening.screen.left, right(opening.screen) - opening.width};
    std::vector<int> tops{designed.top, opening.screen.top, bottom(opening.screen) - opening.height};
    for (const ScreenArea& area : {keep.row, keep.always}) {
        for (int gap : {0, WindowGap}) {
            lefts.push_back(area.left - gap - opening.width);
            lefts.push_back(right(area) + gap);
            tops.push_back(area.top - gap - opening.height);
            tops.push_back(bottom(area) + gap);
        }
    }
    std::vector<Spot> places;
    for (int left : lefts) {
        for (int top : tops) places.push_back(keptOnScreen({left, top}, opening));
    }
    return places;
}

Spot leastCovering(Spot designed, const Opening& opening, const KeptInView& keep) {
    const ScreenArea wideRow = widened(keep.row, WindowGap), wideAlways = widened(keep.always, WindowGap);
    auto cost = [&](Spot at) {
        const ScreenArea frame = frameAt(at, opening);
        const std::int64_t dx = at.left - designed.left, dy = at.top - designed.top;
        return std::tuple(coveredArea(frame, keep.always), coveredArea(frame, keep.row),
                          coveredArea(frame, wideAlways), coveredArea(frame, wideRow), dx * dx + dy * dy);
    };
    const std::vector<Spot> places = placesOfLeastCover(designed, opening, keep);
    return *std::min_element(places.begin(), places.end(),
                             [&](Spot a, Spot b) { return cost(a) < cost(b); });
}

// How much a window covers of the parts to keep in view: first of `always`, then of the row.
std::tuple<std::int64_t, std::int64_t> coverOf(Spot at, const Opening& opening) {
    if (!opening.keepInView) return {0, 0};
    const ScreenArea frame = frameAt(at, opening);
    return {coveredArea(frame, opening.keepInView->always), coveredArea(frame, opening.keepInView->row)};
}

}  // namespace

std::optional<Spot> betterSpot(const Opening& opening, Spot at) {
    const Spot best = openingSpot(opening);
    if (coverOf(at, opening) <= coverOf(best, opening)) return std::nullopt;
    return best;
}

Spot openingSpot(const Opening& opening) {
    const Spot designed = keptOnScreen(designedSpot(opening), opening);
    if (!opening.keepInView) return designed;
    const KeptInView& keep = *opening.keepInView;
    const ScreenArea clear = widened(keep.row, WindowGap);
    for (Spot place : placesToTry(designed, opening, keep)) {
        if (coveredArea(frameAt(place, opening), clear) == 0) return place;
    }
    return leastCovering(designed, opening, keep);
}

}  // namespace platform
