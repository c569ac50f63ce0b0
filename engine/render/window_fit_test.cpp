#include "engine/render/window_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string str(const PixelBox& b) {
  return std::to_string(b.width) + "x" + std::to_string(b.height) + " at " + std::to_string(b.x) + "," + std::to_string(b.y);
}

TEST(WindowFit, TheWindowTakesTheContentsShapeAsLargeAsTheUsableAreaAllowsCentred) {
  const WindowFrame none{}, titleBar{30, 1, 1, 1};
  const double portrait = contentAspect(Orientation::Portrait), landscape = contentAspect(Orientation::LandscapeLeft);
  struct Case {
    const char* screen;
    PixelBox usable;  // in window units: points where the desktop scales by 2
    WindowFrame frame;
    double aspect;
    PixelBox expected;
  } cases[] = {
      // A laptop with a 32-point panel at the bottom: the tab bar stays on the screen.
      {"1366x768 portrait", {0, 0, 1366, 736}, titleBar, portrait, {484, 30, 397, 705}},
      {"1366x768 landscape", {0, 0, 1366, 736}, titleBar, landscape, {56, 30, 1253, 705}},
      {"1920x1080 portrait", {0, 0, 1920, 1080}, none, portrait, {656, 0, 608, 1080}},
      {"1920x1080 landscape", {0, 0, 1920, 1080}, none, landscape, {0, 0, 1920, 1080}},
      {"1920x1080 landscape, panel on the left", {64, 0, 1856, 1080}, titleBar, landscape, {65, 33, 1854, 1043}},
      // 2560x1600 drawn at 2 pixels a point: SDL speaks of 1280x800 points,
      // the window's pixels are twice its size.
      {"2560x1600 at scale 2 portrait", {0, 0, 1280, 800}, none, portrait, {415, 0, 450, 800}},
      {"2560x1600 at scale 2 landscape", {0, 0, 1280, 800}, none, landscape, {0, 40, 1280, 720}},
      {"a second monitor to the right", {1920, 0, 2560, 1440}, none, portrait, {2795, 0, 810, 1440}},
      {"a screen smaller than the smallest window", {0, 0, 300, 200}, none, portrait, {60, 0, 180, 320}},
  };
  for (const Case& c : cases) {
    PixelBox got = fitWindow(c.usable, c.frame, c.aspect);
    EXPECT_EQ(got, c.expected) << c.screen << ": " << str(got) << ", expected " << str(c.expected);
    if (c.usable.width >= 180 && c.usable.height >= 320) {
      EXPECT_GE(got.x - c.frame.left, c.usable.x) << c.screen;
      EXPECT_GE(got.y - c.frame.top, c.usable.y) << c.screen;
      EXPECT_LE(got.x + got.width + c.frame.right, c.usable.x + c.usable.width) << c.screen;
      EXPECT_LE(got.y + got.height + c.frame.bottom, c.usable.y + c.usable.height) << c.screen;
    }
  }
}

TEST(WindowFit, ContentIsDrawnWholeAndCentredWithBarsOnTheSidesLeftOver) {
  struct Case {
    int width, height;
    Orientation shape;
    PixelBox expected;
  } cases[] = {
      {540, 960, Orientation::Portrait, {0, 0, 540, 960}},
      {1920, 1080, Orientation::Portrait, {656, 0, 608, 1080}},  // a maximised window: bars left and right
      {540, 1200, Orientation::Portrait, {0, 120, 540, 960}},    // a tall one: bars above and below
      {1024, 768, Orientation::LandscapeLeft, {0, 96, 1024, 576}},  // 4:3: the pitch stays whole
      {2880, 1800, Orientation::LandscapeLeft, {0, 90, 2880, 1620}},
      {1, 1, Orientation::Portrait, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    PixelBox got = letterbox(c.width, c.height, contentAspect(c.shape));
    EXPECT_EQ(got, c.expected) << c.width << "x" << c.height << ": " << str(got);
  }
}

}  // namespace
}  // namespace engine
