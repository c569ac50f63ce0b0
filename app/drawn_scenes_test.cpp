// The pictures of the real scenes must be on the screen: the program is run
// headless at three screen sizes, each scene is drawn to a PNG file, and the
// pixels that must be there are looked at. A picture the renderer refuses
// (it refuses a whole mesh for one texture coordinate a hair outside the
// picture) leaves the background where the pitch, a card or a frame should
// be, and the log says so.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/e2e_support.h"
#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;
using tavi::e2e::Json;
using namespace tavi::e2e::req;

fs::path cardPicture(int id) {
  return fs::path(TAVI_SOURCE_ASSETS) / "Cards" / "Pictures" / ((id < 10 ? "card_0" : "card_") + std::to_string(id) + ".png");
}

// A 640 x 480 camera frame with card `id` upright in its middle, a third of it high.
fs::path cameraFrame(const fs::path& dir, int id) {
  cv::Mat card = cv::imread(cardPicture(id).string(), cv::IMREAD_COLOR);
  if (card.empty()) throw std::runtime_error("cannot read " + cardPicture(id).string());
  cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(104, 112, 96));
  cv::Mat small;
  cv::resize(card, small, cv::Size(card.cols * 300 / card.rows, 300), 0, 0, cv::INTER_AREA);
  small.copyTo(frame(cv::Rect((640 - small.cols) / 2, 90, small.cols, small.rows)));
  fs::path file = dir / "camera.png";
  if (!cv::imwrite(file.string(), frame)) throw std::runtime_error("cannot write " + file.string());
  return file;
}

// A screenshot and the share of sample points in a screen rectangle
// (pixels, origin bottom left) whose colour is one of `colours`.
struct Shot {
  std::shared_ptr<engine::Texture> picture;

  double share(double x, double y, double width, double height, std::vector<Color32> colours, int tolerance) const {
    int hits = 0, samples = 0;
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        int px = static_cast<int>(x + width * (i + 0.5) / 24), py = static_cast<int>(y + height * (j + 0.5) / 24);
        if (px < 0 || py < 0 || px >= picture->width() || py >= picture->height()) continue;
        Color32 got = picture->pixel(px, picture->height() - 1 - py);
        ++samples;
        for (Color32 c : colours)
          if (std::abs(got.r - c.r) <= tolerance && std::abs(got.g - c.g) <= tolerance && std::abs(got.b - c.b) <= tolerance) {
            ++hits;
            break;
          }
      }
    return samples ? static_cast<double>(hits) / samples : 0;
  }
  double share(const Json& screenRect, std::vector<Color32> colours, int tolerance) const {
    return share(screenRect[0].get<double>(), screenRect[1].get<double>(), screenRect[2].get<double>(),
                 screenRect[3].get<double>(), std::move(colours), tolerance);
  }
};

Json screenshot(const fs::path& file) { return Json{{"op", "screenshot"}, {"file", file.string()}}; }

Shot readShot(const fs::path& file) {
  Shot s{engine::Texture::loadFile(file.string())};
  if (!s.picture) throw std::runtime_error("no screenshot at " + file.string());
  return s;
}

class DrawnScenes : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawnScenes, ThePitchTheScanPopupAndTheGameCardsAreOnTheScreen) {
  const Color32 runnerBlue{0x3C, 0x78, 0xDC, 255}, levelWhite{255, 255, 255, 255};
  const Color32 popupFrame{250, 172, 89, 255};
  const Color32 stripeLight{52, 152, 86, 255}, stripeDark{47, 143, 78, 255};
  const char* size = GetParam();
  tavi::e2e::DataDir data, pictures;
  const fs::path games = pictures.path / "games.png", popup = pictures.path / "popup.png", pitch = pictures.path / "pitch.png";
  std::vector<Json> steps = {storeString("Plicity", "true"), storeString("Tutorial", "true"), storeInt("Notif_10", 10),
                             storeInt("CardOpen", 10), load("MainMenu"), frames(2), click("/Canvas/Header/GamesTab"),
                             frames(2), object("/Canvas/GamesPanel/RunnerButton"), object("/Canvas/GamesPanel/Level"),
                             screenshot(games)};
  const size_t runner = 8, level = 9;
  const size_t card = steps.size() + 4;
  for (const Json& j : std::vector<Json>{load("Scanning"), run(2.0), camera({cameraFrame(pictures.path, 5).string()}), run(4.3),
                                   object("/Canvas/Popup/Card"), screenshot(popup)})
    steps.push_back(j);
  for (const Json& j : std::vector<Json>{load("Football"), run(0.2), click("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_1"),
                                   run(0.6), screenshot(pitch)})
    steps.push_back(j);
  const size_t log = steps.size();
  steps.push_back(op("log"));
  auto r = tavi::e2e::runTavi(data.path, steps, {"--screen", size});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  for (size_t i = 0; i <= log; ++i) ASSERT_EQ(r.at(i)["ok"], true) << i << ": " << r.at(i).dump();
  for (const Json& line : r.at(log)["lines"])
    EXPECT_EQ(line.get<std::string>().find("could not be drawn"), std::string::npos) << line;

  Shot g = readShot(games);
  EXPECT_GT(g.share(r.at(runner)["screenRect"], {runnerBlue}, 4), 0.5) << "the runner's card";
  EXPECT_GT(g.share(r.at(level)["screenRect"], {levelWhite}, 3), 0.5) << "the level card";

  // The card's frame: a band inside its left and right edges.
  Shot p = readShot(popup);
  const Json rect = r.at(card)["screenRect"];
  ASSERT_TRUE(rect.is_array()) << r.at(card).dump();
  double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  EXPECT_GT(p.share(x + 0.005 * w, y + 0.2 * h, 0.015 * w, 0.6 * h, {popupFrame}, 8), 0.8) << "the left of the frame";
  EXPECT_GT(p.share(x + 0.98 * w, y + 0.2 * h, 0.015 * w, 0.6 * h, {popupFrame}, 8), 0.8) << "the right of the frame";

  // Inside the pitch, away from its lines: both colours of its stripes.
  Shot f = readShot(pitch);
  double pw = f.picture->width(), ph = f.picture->height();
  EXPECT_GT(f.share(0.15 * pw, 0.12 * ph, 0.7 * pw, 0.3 * ph, {stripeLight, stripeDark}, 6), 0.7) << "the pitch";
  EXPECT_GT(f.share(0.15 * pw, 0.12 * ph, 0.7 * pw, 0.3 * ph, {stripeLight}, 6), 0.2) << "its light stripes";
  EXPECT_GT(f.share(0.15 * pw, 0.12 * ph, 0.7 * pw, 0.3 * ph, {stripeDark}, 6), 0.2) << "its dark stripes";
  // A crack between the pieces a large picture is cut into shows the dark
  // background as a long straight line across the stripes; the figures and
  // the ball are far shorter than that. Rows count as inside the pitch when
  // the stripes show a little above and below them on both sides.
  auto colour = [&](int x, int y) { return f.picture->pixel(x, y); };
  auto stripe = [&](int x, int y) {
    if (y < 0 || y >= f.picture->height()) return false;
    Color32 c = colour(x, y);
    for (Color32 s : {stripeLight, stripeDark})
      if (std::abs(c.r - s.r) <= 6 && std::abs(c.g - s.g) <= 6 && std::abs(c.b - s.b) <= 6) return true;
    return false;
  };
  auto darker = [&](int x, int y) {
    Color32 c = colour(x, y);
    return c.r + c.g + c.b + 30 < stripeDark.r + stripeDark.g + stripeDark.b;
  };
  const int x0 = static_cast<int>(0.2 * pw), x1 = static_cast<int>(0.8 * pw);
  const int longest = static_cast<int>(0.1 * pw);
  std::vector<int> inside;
  for (int y = 0; y < static_cast<int>(ph); ++y)
    if (stripe(x0, y - 4) && stripe(x0, y + 4) && stripe(x1, y - 4) && stripe(x1, y + 4)) inside.push_back(y);
  ASSERT_GT(inside.size(), 0.2 * ph) << "the pitch's rows";
  for (int y : inside) {
    int run = 0;
    for (int x = x0; x < x1 && run < longest; ++x) run = darker(x, y) ? run + 1 : 0;
    ASSERT_LT(run, longest) << "a crack across the pitch at row " << y;
  }
  for (int x = x0; x < x1; ++x) {
    int run = 0;
    for (int y : inside) run = darker(x, y) ? run + 1 : 0;
    ASSERT_LT(run, longest) << "a crack across the pitch at column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, DrawnScenes, ::testing::Values("540x960", "1080x1920", "960x540", "1920x1080"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name[name.find('x')] = '_';
                           return name;
                         });

}  // namespace
