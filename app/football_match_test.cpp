// The football game in the real app, driven through the automation protocol:
// the level list as the card count and the passed levels open it, a won
// level, a match lost life by life, and the win at the last open level.
//
// The winning drags are found by playing the level in this process (the
// shot search) and turned into pointer points on the app's screen. The app
// mirrors each level at random, so a script cannot know beforehand where the
// figure stands: it makes the winning drag of each of the four orientations
// in turn. Each press lands on the figure in one orientation only (checked
// below), so exactly one of them shoots and the others press on empty pitch.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/e2e_support.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/files/json_file.h"
#include "engine/files/resources.h"
#include "engine/store/progress_store.h"
#include "football/shot_search.h"

namespace {

using tavi::e2e::Json;
namespace req = tavi::e2e::req;
using Vec2 = engine::Vec2;
using Vec3 = engine::Vec3;

// ---------------------------------------------------------------- the script

// Requests in order; add() gives the index of the request's reply.
class Script {
 public:
  size_t add(Json request) {
    requests_.push_back(std::move(request));
    return requests_.size() - 1;
  }
  size_t run(double seconds) { return add(req::run(seconds)); }
  size_t load(const char* scene) { return add(req::load(scene)); }
  size_t click(const std::string& path) { return add(req::click(path)); }
  size_t object(const std::string& path) { return add(req::object(path)); }
  size_t get(const std::string& path, const char* component, const char* field) {
    return add(req::get(path, component, field));
  }
  size_t find(const char* key, const std::string& value) {
    return add({{"op", "find"}, {key, value}, {"active", true}});
  }
  size_t storeGet(const std::string& key) { return add(req::storeGet(key)); }
  void storeSet(const std::string& key, const Json& value) {
    add({{"op", "store.set"}, {"key", key}, {"type", value.is_string() ? "string" : "int"}, {"value", value}});
  }
  const std::vector<Json>& requests() const { return requests_; }

 private:
  std::vector<Json> requests_;
};

// The level list: one page of eight buttons per star tier.
const std::string kPanel = "/Canvas/LevelPanel";
const std::string kViewport = kPanel + "/Pager/Viewport";
int pageOf(int level) { return (level - 1) / 8; }
std::string pagePath(int page) { return kViewport + "/Content/Page_" + std::to_string(page + 1); }
std::string levelPath(int level) { return pagePath(pageOf(level)) + "/Grid/Level_" + std::to_string(level); }

// ---------------------------------------------------------------- shots on the screen

// Where the football scene's camera puts a pitch point on the landscape screen.
class PitchScreen {
 public:
  PitchScreen() {
    const Json scene = engine::readJsonFile(engine::Resources::root() / "scenes" / "Football.json");
    for (const Json& o : scene["objects"]) {
      if (o.value("name", "") != "Camera") continue;
      eye_ = {o["position"][0].get<float>(), o["position"][1].get<float>()};
      for (const Json& c : o["components"])
        if (c.value("type", "") == "Camera") size_ = c["orthographicSize"].get<float>();
    }
  }
  Vec2 operator()(Vec3 p) const {
    const float ppu = kHeight / (2 * size_);
    return {kWidth / 2 + (p.x - eye_.x) * ppu, kHeight / 2 + (p.y - eye_.y) * ppu};
  }

 private:
  static constexpr float kWidth = 1920, kHeight = 1080;  // the headless screen turned to landscape
  Vec2 eye_{0, 0};
  float size_ = 1;
};

// The shot search plays levels in this process: it needs the app's types,
// quiet sounds and a store of its own for the levels it passes.
class Searcher {
 public:
  Searcher() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    static const bool registered = [] {
      tavi::registerTypes();
      engine::AudioSystem::registerFileTypes();
      return true;
    }();
    (void)registered;
    engine::AudioSystem::setSilent(true);
    engine::setLogEcho(false);  // the played shots' log lines are not the test's output
    store_ = engine::ProgressStore::open(data_.path);
    engine::ProgressStore::setCurrent(store_.get());
  }
  ~Searcher() {
    engine::ProgressStore::setCurrent(nullptr);
    engine::setLogEcho(true);
  }

  struct Plan {
    std::vector<Json> drags;     // one per orientation; only the right one shoots
    std::vector<Vec2> presses;   // where each drag presses
    double goalSeconds = 0;      // the slowest goal of the four, after its release
  };

  // The four drags of one shot at `levelPath`: a winning one (when `win`),
  // or one of the first figure away from the ball.
  Plan plan(const std::string& levelPath, bool win) {
    auto level = engine::Resources::loadTemplate(levelPath);
    if (!level) throw std::runtime_error("no level template at " + levelPath);
    const auto& all = football::allMirrorings();
    std::vector<std::vector<Vec3>> figures;
    for (const auto& m : all) figures.push_back(football::playerPositions(*level, m));
    Plan p;
    for (size_t i = 0; i < all.size(); ++i) {
      football::Shot shot;
      if (win) {
        football::SearchResult r = football::findWinningShot(*level, all[i]);
        if (!r.shot) throw std::runtime_error(levelPath + " has no winning shot " + all[i].describe());
        shot = *r.shot;
        p.goalSeconds = std::max(p.goalSeconds, r.best.seconds);
      } else {
        shot = missingShot(*level, all[i], figures[i]);
      }
      const Vec3 from = figures[i][static_cast<size_t>(shot.figure)];
      const Vec3 to = from + Vec3{shot.drag.x, shot.drag.y, 0};
      const Vec2 a = screen_(from), b = screen_(to);
      p.presses.push_back(a);
      p.drags.push_back({{"op", "drag"}, {"from", {a.x, a.y}}, {"to", {b.x, b.y}}, {"seconds", 0.25}});
      // The press must find no figure in any other orientation.
      for (size_t j = 0; j < all.size(); ++j)
        for (const Vec3& other : figures[j])
          if (j != i && std::hypot(other.x - from.x, other.y - from.y) < kFigureReach)
            throw std::runtime_error(levelPath + ": the press of the shot " + all[i].describe() +
                                     " would also land on a figure " + all[j].describe() +
                                     "; pick a level whose figures stand apart from their mirror images");
    }
    return p;
  }
  const PitchScreen& screen() const { return screen_; }

 private:
  // A figure's radius and a margin.
  static constexpr float kFigureReach = 0.8f;

  // A full-strength drag towards the ball: the figure runs away from it.
  static football::Shot missingShot(const engine::SceneObject& level, football::Mirroring m,
                                    const std::vector<Vec3>& figures) {
    auto ball = [&] {
      for (auto& c : level.children())
        if (c->compareTag("ball")) {
          Vec3 p = c->localPosition();
          return Vec3{p.x * static_cast<float>(m.x), p.y * static_cast<float>(m.y), p.z};
        }
      throw std::runtime_error(level.name() + " has no ball");
    }();
    const Vec3 toward = ball - figures.front();
    const float length = std::hypot(toward.x, toward.y);
    football::Shot shot{0, {toward.x / length * 3, toward.y / length * 3}};
    if (football::playShot(level, m, shot).goal)
      throw std::runtime_error(level.name() + ": a shot away from the ball scores " + m.describe());
    return shot;
  }

  tavi::e2e::DataDir data_;
  std::unique_ptr<engine::ProgressStore> store_;
  PitchScreen screen_;
};

bool near(const Json& screenRect, Vec2 p) {
  return std::abs(screenRect[0].get<float>() - p.x) < 1.5f && std::abs(screenRect[1].get<float>() - p.y) < 1.5f;
}

// ---------------------------------------------------------------- the level list

// Which page of the list is shown: the one lined up with the viewport.
class ShownPage {
 public:
  explicit ShownPage(Script& s) : viewport_(s.object(kViewport)) {
    for (int page = 0; page < 4; ++page) pages_.push_back(s.object(pagePath(page)));
  }
  // The page's index, or -1 when none lines up (the list is still moving).
  int in(const tavi::e2e::Run& r) const {
    const float left = r.at(viewport_)["screenRect"][0].get<float>();
    for (size_t i = 0; i < pages_.size(); ++i)
      if (std::abs(r.at(pages_[i])["screenRect"][0].get<float>() - left) < 1.0f) return static_cast<int>(i);
    return -1;
  }

 private:
  size_t viewport_;
  std::vector<size_t> pages_;
};

// Presses the list's next arrow `times` times, waiting out the arrows' lock after each.
void pressNext(Script& s, int times) {
  for (int i = 0; i < times; ++i) {
    s.click(kPanel + "/Next");
    s.run(0.5);
  }
}

struct ListCase {
  const char* name;
  int cards;
  std::set<int> passed;
  std::set<int> opened;     // shown open (the others closed or passed)
  std::set<int> clickable;  // the buttons a click starts
  int page;                 // the page the list opens on: the next level to play
};

TEST(FootballMatch, TheLevelListOpensWithTheCardCountAndThePassedLevels) {
  auto range = [](int from, int to) {
    std::set<int> s;
    for (int n = from; n <= to; ++n) s.insert(n);
    return s;
  };
  auto without = [](std::set<int> s, std::set<int> gone) {
    for (int n : gone) s.erase(n);
    return s;
  };
  const ListCase cases[] = {
      {"no card", 0, {}, range(1, 8), {1}, 0},
      {"ten cards", 10, {}, range(1, 16), {1}, 0},
      // A level passed above the tier shows passed; it is clickable only
      // once the level before it is passed.
      {"ten cards, levels 1, 2 and 20 passed", 10, {1, 2, 20}, without(range(1, 16), {1, 2}), {1, 2, 3}, 0},
      // Level 9 passed shows passed and may be played again, though closed
      // by the tier; the list opens on the last open level, 8.
      {"no card, levels 1 to 9 passed", 0, range(1, 9), {}, range(1, 9), 0},
      {"thirty cards, levels 1 to 20 passed", 30, range(1, 20), range(21, 32), range(1, 21), 2},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    tavi::e2e::DataDir data;
    Script s;
    s.storeSet("CardOpen", c.cards);
    for (int n : c.passed) s.storeSet("FootballLevel_" + std::to_string(n), "passed");
    s.load("Football");
    s.run(0.2);
    // Buttons on the other pages are there all the same, with their states.
    std::map<int, size_t> state, clickable, number;
    for (int n = 1; n <= 32; ++n) {
      const std::string path = levelPath(n);
      state[n] = s.get(path, "LevelButton", "_currentState");
      clickable[n] = s.get(path, "Button", "interactable");
      number[n] = s.object(path + "/Number");
    }
    const ShownPage opening(s);
    const size_t previous = s.get(kPanel + "/Previous", "Button", "interactable");
    const size_t next = s.get(kPanel + "/Next", "Button", "interactable");
    // The last clickable level, when it is on another page, cannot be
    // reached before the list is paged to it.
    const int lastClickable = *c.clickable.rbegin();
    const bool elsewhere = pageOf(lastClickable) != c.page;
    if (elsewhere) s.click(levelPath(lastClickable));
    const size_t panelAfterHidden = s.object(kPanel);
    // A click on a button that may not be clicked leaves the list up.
    const int locked = 1 + static_cast<int>(c.clickable.size());
    ASSERT_EQ(c.clickable.count(locked), 0u);
    ASSERT_GE(pageOf(locked), c.page);
    pressNext(s, pageOf(locked) - c.page);
    s.click(levelPath(locked));
    const size_t panel = s.object(kPanel);
    auto r = tavi::e2e::runTavi(data.path, s.requests());
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    for (int n = 1; n <= 32; ++n) {
      SCOPED_TRACE("level " + std::to_string(n));
      const int expected = c.passed.count(n) ? 2 : c.opened.count(n) ? 1 : 0;
      EXPECT_EQ(r.at(state[n])["value"], expected);
      EXPECT_EQ(r.at(clickable[n])["value"], c.clickable.count(n) == 1);
      EXPECT_EQ(r.at(number[n])["active"], expected != 0) << "a closed button shows no number";
    }
    EXPECT_EQ(opening.in(r), c.page);
    EXPECT_EQ(r.at(previous)["value"], c.page > 0) << "the previous arrow works from the second page on";
    EXPECT_EQ(r.at(next)["value"], c.page < 3);
    if (elsewhere) {
      EXPECT_EQ(r.at(panelAfterHidden)["activeInHierarchy"], true)
          << "level " << lastClickable << " was clicked on a page not shown";
    }
    EXPECT_EQ(r.at(panel)["activeInHierarchy"], true) << "level " << locked << " was clicked";
  }
}

TEST(FootballMatch, TheArrowsPageTheListOnePageAtATimeAndItComesBackOnTheLevelPlayed) {
  tavi::e2e::DataDir data;
  Script s;
  s.storeSet("CardOpen", 10);
  for (int n = 1; n <= 8; ++n) s.storeSet("FootballLevel_" + std::to_string(n), "passed");
  s.load("Football");
  s.run(0.2);
  const ShownPage opening(s);  // level 9, the next to play
  s.click(kPanel + "/Previous");
  s.run(0.5);
  const ShownPage afterPrevious(s);
  // Level 3 again, then back to the list: it shows level 3's page.
  s.click(levelPath(3));
  s.run(0.6);
  const size_t playing = s.get("/Canvas/Hud/LevelNumber", "Label", "text");
  s.click("/Canvas/Hud/LevelsButton");
  s.run(0.3);
  const ShownPage back(s);
  // Two presses within 0.4 s: the second finds the arrows locked.
  s.click(kPanel + "/Next");
  const size_t locked = s.get(kPanel + "/Next", "Button", "interactable");
  s.run(0.1);
  s.click(kPanel + "/Next");
  s.run(0.5);
  const ShownPage afterTwoPresses(s);
  const size_t unlockedNext = s.get(kPanel + "/Next", "Button", "interactable");
  const size_t unlockedPrevious = s.get(kPanel + "/Previous", "Button", "interactable");
  s.click(levelPath(9));
  s.run(0.6);
  const size_t panel = s.object(kPanel);
  const size_t started = s.get("/Canvas/Hud/LevelNumber", "Label", "text");
  const size_t figures = s.find("tag", "Player");
  auto r = tavi::e2e::runTavi(data.path, s.requests());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(opening.in(r), 1);
  EXPECT_EQ(afterPrevious.in(r), 0);
  EXPECT_EQ(r.at(playing)["value"], "3");
  EXPECT_EQ(back.in(r), 0) << "the list comes back on the page of the level played";
  EXPECT_EQ(r.at(locked)["value"], false);
  EXPECT_EQ(afterTwoPresses.in(r), 1) << "the second press within the lock moved the list again";
  EXPECT_EQ(r.at(unlockedNext)["value"], true);
  EXPECT_EQ(r.at(unlockedPrevious)["value"], true);
  EXPECT_EQ(r.at(panel)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(started)["value"], "9");
  EXPECT_EQ(r.at(figures)["paths"], Json::array({"/Level_09/Figure_1"}));
}

// ---------------------------------------------------------------- matches

TEST(FootballMatch, AWinningDragPassesLevelOneShowsTheBannerAndBuildsLevelTwo) {
  Searcher searcher;
  const Searcher::Plan plan = searcher.plan("Football/Levels/Level_01", true);
  tavi::e2e::DataDir data;
  Script s;
  s.load("Football");
  s.run(0.2);
  s.click(levelPath(1));
  s.run(0.6);  // the level grows in over 0.3 s, then the figures may shoot
  const size_t figure = s.object("/Level_01/Figure_1");
  const size_t before = s.storeGet("FootballLevel_1");
  for (const Json& d : plan.drags) s.add(d);
  s.run(plan.goalSeconds + 0.6);  // the banner comes 0.5 s after the goal
  const size_t passed = s.storeGet("FootballLevel_1");
  const size_t banner = s.find("name", "GoalBanner");
  const size_t label = s.get("/Canvas/Hud/LevelNumber", "Label", "text");
  s.run(1.5);
  const size_t next = s.find("tag", "Player");
  const size_t lives = s.get("/Match", "GlobalGameManager", "_playerHealth");
  auto r = tavi::e2e::runTavi(data.path, s.requests());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;

  int pressedOnFigure = 0;
  for (Vec2 p : plan.presses) pressedOnFigure += near(r.at(figure)["screenRect"], p);
  EXPECT_EQ(pressedOnFigure, 1) << "one of the four drags presses on the figure as the app mirrored it";
  EXPECT_TRUE(r.at(before)["value"].is_null()) << "not passed before the shot";
  EXPECT_EQ(r.at(passed)["value"], "passed");
  EXPECT_EQ(r.at(banner)["paths"], Json::array({"/GoalBanner"}));
  EXPECT_EQ(r.at(label)["value"], "2");
  EXPECT_EQ(r.at(next)["paths"], Json::array({"/Level_02/Figure_1"}));
  EXPECT_EQ(r.at(lives)["value"], 1) << "a first match with no preset chosen has one life";
}

TEST(FootballMatch, MissingUntilTheLivesRunOutShowsTheLosePanel) {
  Searcher searcher;
  const Searcher::Plan miss = searcher.plan("Football/Levels/Level_01", false);
  tavi::e2e::DataDir data;
  Script s;
  s.load("Football");
  s.run(0.2);
  const size_t markBefore = s.object(kPanel + "/StandardButton/Chosen");
  s.click(kPanel + "/StandardButton");  // three lives
  s.run(0.1);
  std::map<std::string, size_t> marks;
  for (const char* button : {"EasyButton", "StandardButton", "HardButton"})
    marks[button] = s.object(kPanel + "/" + button + "/Chosen");
  s.click(levelPath(1));
  s.run(0.6);
  struct Miss {
    size_t lives, banner, losePanel;
  };
  std::vector<Miss> misses;
  for (int i = 0; i < 3; ++i) {
    for (const Json& d : miss.drags) s.add(d);
    s.run(5.2);  // the shot window of 5 s runs out
    misses.push_back({s.get("/Match", "GlobalGameManager", "_playerHealth"), s.find("name", "TryAgainBanner"),
                      s.object("/Canvas/LosePanel")});
    s.run(1.5);  // the same level again, 1 s after the banner, grown in over 0.3 s
  }
  const size_t figures = s.find("tag", "Player");
  const size_t passed = s.storeGet("FootballLevel_1");
  auto r = tavi::e2e::runTavi(data.path, s.requests());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("miss " + std::to_string(i + 1));
    const Miss& m = misses[static_cast<size_t>(i)];
    EXPECT_EQ(r.at(m.lives)["value"], 2 - i);
    EXPECT_EQ(r.at(m.banner)["paths"].size(), i < 2 ? 1u : 0u) << "no try-again banner once the last life is gone";
    EXPECT_EQ(r.at(m.losePanel)["activeInHierarchy"], i == 2);
  }
  EXPECT_EQ(r.at(markBefore)["active"], false) << "no preset is shown chosen before one is";
  for (const auto& [button, mark] : marks) EXPECT_EQ(r.at(mark)["active"], button == "StandardButton") << button;
  EXPECT_EQ(r.at(figures)["paths"], Json::array({"/Level_01/Figure_1"})) << "the lost level stays on screen";
  EXPECT_TRUE(r.at(passed)["value"].is_null());
}

struct LastLevelCase {
  int cards;
  int lastOpen;  // 8 levels per star tier
};

TEST(FootballMatch, AGoalAtTheLastOpenLevelShowsTheWinPanelAndStartsOverAtLevelOne) {
  for (const LastLevelCase c : {LastLevelCase{0, 8}, LastLevelCase{10, 16}}) {
    SCOPED_TRACE(std::to_string(c.cards) + " cards");
    const std::string number = std::to_string(c.lastOpen);
    Searcher searcher;
    const Searcher::Plan win =
        searcher.plan(std::string("Football/Levels/Level_") + (c.lastOpen < 10 ? "0" : "") + number, true);
    tavi::e2e::DataDir data;
    Script s;
    s.storeSet("CardOpen", c.cards);
    for (int n = 1; n < c.lastOpen; ++n) s.storeSet("FootballLevel_" + std::to_string(n), "passed");
    s.load("Football");
    s.run(0.2);
    s.click(levelPath(c.lastOpen));
    s.run(0.6);
    for (const Json& d : win.drags) s.add(d);
    s.run(win.goalSeconds + 0.2);
    const size_t beforeWin = s.object("/Canvas/WinPanel");
    s.run(1.6);  // the win comes 1.5 s after the goal
    const size_t panel = s.object("/Canvas/WinPanel");
    const size_t level = s.get("/Match", "GlobalGameManager", "level");
    const size_t label = s.get("/Canvas/Hud/LevelNumber", "Label", "text");
    const size_t passed = s.storeGet("FootballLevel_" + number);
    const size_t next = s.storeGet("FootballLevel_" + std::to_string(c.lastOpen + 1));
    auto r = tavi::e2e::runTavi(data.path, s.requests());
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.at(beforeWin)["activeInHierarchy"], false);
    EXPECT_EQ(r.at(panel)["activeInHierarchy"], true);
    EXPECT_EQ(r.at(level)["value"], 0);
    EXPECT_EQ(r.at(label)["value"], "1");
    EXPECT_EQ(r.at(passed)["value"], "passed");
    EXPECT_TRUE(r.at(next)["value"].is_null());
  }
}

}  // namespace
