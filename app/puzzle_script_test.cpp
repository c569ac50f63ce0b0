// The jigsaw game driven by an automation script of the real program: a
// board saved half-done comes back with its placed pieces, hints and time;
// a drag by the pointer snaps a piece home and is saved; the tip button and
// Escape act; the way back leaves the time running.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;
namespace req = tavi::e2e::req;

// The puzzle scene's view: 1920 x 1080 pixels showing 12.4 world units of height around the board.
constexpr double kPixelsPerUnit = 1080 / 12.4;
Json screenPoint(double x, double y) { return Json::array({960 + x * kPixelsPerUnit, 540 + y * kPixelsPerUnit}); }
// The first board's cells: 163 pixels at 70 per unit.
constexpr double kCell = 163.0 / 70;
double homeX(int piece) { return (piece % 3 - 1) * kCell; }
double homeY(int piece) { return (1 - piece / 3) * kCell; }

TEST(PuzzleScript, ABoardSavedHalfDoneComesBackAndADragSnapsAPieceHome) {
  const std::string positions = "0,0,0;-7.5,0,1;-7.5,-3,2;7.5,3,3;7.5,0,4;7.5,-3,5;-4.6,-4,6;4.6,-4,7;0,-4.3,8";
  std::vector<Json> steps = {
      req::storeString("Tutorial", "true"), req::storeString("Games", "true"), req::storeString("Puzzle", "true"),
      req::storeString("JigsawBoard_01", "100000000"), req::storeString("JigsawBoard_01_Positions", positions),
      req::storeInt("JigsawBoard_01_hints", 2),
      Json{{"op", "store.set"}, {"key", "JigsawBoard_01_timer"}, {"type", "float"}, {"value", 77.6}},
      req::load("MainMenu"), req::frames(3),
      req::click("/Canvas/PuzzlePanel/Levels/Level_01"), req::frames(3),                       // +9, +10
      req::op("scene"),                                                                          // +11
      req::text("/Canvas/Hud/Timer/Text"), req::text("/Canvas/Hud/HintButton/Count/Text"),       // +12, +13
      req::object("/JigsawBoard_01/Piece_1"), req::object("/JigsawBoard_01/Piece_5"),           // +14, +15
      Json{{"op", "drag"}, {"from", screenPoint(7.5, 0)}, {"to", screenPoint(homeX(4) + 0.15, homeY(4) - 0.1)}, {"seconds", 0.3}},
      req::frames(2),
      req::object("/JigsawBoard_01/Piece_5"), req::storeGet("JigsawBoard_01"),                  // +18, +19
      req::click("/Canvas/Hud/TipButton"), req::object("/BackgroundTip"),                       // +20, +21
      Json{{"op", "key"}, {"key", "Escape"}}, req::frames(2), req::object("/Canvas/PausePanel"),  // +22..+24
      req::click("/Canvas/PausePanel/Window/MenuButton"), req::frames(3), req::op("scene"),      // +25..+27
      req::run(0.5), req::run(1.0),                                                               // +28, +29
      req::object("/Canvas/PuzzlePanel"), req::storeGet("JigsawBoard_01_hints", "int"),         // +30, +31
  };
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(11)["name"], "Puzzle");
  EXPECT_EQ(r.at(12)["value"], "1:18") << "the time left, in whole seconds";
  EXPECT_EQ(r.at(13)["value"], "2");
  EXPECT_NEAR(r.at(14)["position"][0].get<double>(), homeX(0), 1e-3) << "the placed piece is home";
  EXPECT_NEAR(r.at(14)["position"][1].get<double>(), homeY(0), 1e-3);
  EXPECT_NEAR(r.at(15)["position"][0].get<double>(), 7.5, 1e-3) << "the loose piece where it was left";
  EXPECT_NEAR(r.at(18)["position"][0].get<double>(), homeX(4), 1e-3) << "snapped home";
  EXPECT_NEAR(r.at(18)["position"][1].get<double>(), homeY(4), 1e-3);
  EXPECT_EQ(r.at(19)["value"], "100010000");
  EXPECT_EQ(r.at(21)["active"], false) << "the first press hides the tip";
  EXPECT_EQ(r.at(24)["active"], true) << "Escape pauses";
  EXPECT_EQ(r.at(27)["name"], "MainMenu");
  EXPECT_NEAR(r.at(29)["time"].get<double>() - r.at(28)["time"].get<double>(), 1.0, 0.02) << "left while paused, the clock runs again";
  EXPECT_EQ(r.at(30)["activeInHierarchy"], true) << "the way back opens the puzzle panel";
  EXPECT_EQ(r.at(31)["value"], 2);
}

}  // namespace
