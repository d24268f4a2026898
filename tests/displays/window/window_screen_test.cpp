// SPDX-License-Identifier: MIT
#include "displays/window/window_screen.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

TEST(WindowPlaceTest, TheFirstWindowFitsTheUsableAreaWithItsFrame) {
  struct Case {
    const char* what;
    SDL_Rect usable;
    SDL_Rect place;
  };
  // Each expected place lies in the middle of the usable area, counted from that area's own
  // corner: under the panel y is 30 + (1050 - 960) / 2 = 75. In the last case 416 is 480 less 32
  // at the top and at the bottom, and 554 is 416 * 4 / 3 with the fraction dropped.
  const Case cases[] = {
      {"2560 x 1440 without a panel", {0, 0, 2560, 1440}, {640, 240, 1280, 960}},
      {"1920 x 1080 under a panel", {0, 30, 1920, 1050}, {320, 75, 1280, 960}},
      {"1280 x 1024: one unit, the frame leaves no room for two",
       {0, 0, 1280, 1024},
       {320, 272, 640, 480}},
      {"a second monitor to the right", {1920, 0, 1024, 768}, {2112, 144, 640, 480}},
      {"smaller than one unit: the largest 4:3 that fits", {0, 0, 640, 480}, {43, 32, 554, 416}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Rect place = FirstWindowPlace(c.usable);
    EXPECT_EQ(place.x, c.place.x);
    EXPECT_EQ(place.y, c.place.y);
    EXPECT_EQ(place.w, c.place.w);
    EXPECT_EQ(place.h, c.place.h);
    // With the frame, it stays inside.
    EXPECT_LE(place.y + place.h + 32, c.usable.y + c.usable.h);
  }
}

}  // namespace
}  // namespace zdn
