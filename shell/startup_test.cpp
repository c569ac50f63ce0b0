// The components that start the app and move it between scenes, driven by a
// world on a virtual clock over a scene list built by code.

#include "shell/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/test_files.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/store/progress_store.h"
#include "engine/text/text_types.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_types.h"
#include "shell/shell_test_support.h"
#include "shell/shell_types.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using Roots = std::vector<std::shared_ptr<SceneObject>>;

using shelltest::kFrame;  // 60 frames a second

using engine::test::TempDir;

// The parent folders are made first because an ofstream does not create them. Binary mode keeps
// line ends as given, and truncation means a second write replaces the old contents. A failed open
// or write is not reported here and shows only when a test looks at the file.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A file that is missing or cannot be opened reads as an empty string, so tests that care about
// existence check that separately.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every change of visibility of the watched objects, in order.
std::vector<std::string>& journal() {
  // One list for the whole process, made on first use. It outlives each test, which is why the
  // fixture clears it, and why tests clear it again after a load whose own lines they do not want
  // to compare.
  static std::vector<std::string> lines;
  return lines;
}

// Writes "<object> shown" / "<object> hidden" when its object's visibility
// changes; the teardown of a scene is not a change anyone asked for.
class Watch : public engine::Component {
 public:
  void onEnable() override { journal().push_back(object().name() + " shown"); }
  void onDisable() override {
    // A scene load tears down the old scene's objects after a test has already cleared the
    // journal. Without this check, arriving in a second scene would start with hidden lines from
    // the first one.
    if (!object().isDestroyed()) journal().push_back(object().name() + " hidden");
  }
};

// A detached object, optionally under a detached parent.
std::shared_ptr<SceneObject> node(std::string name, bool active = true, SceneObject* parent = nullptr) {
  auto o = SceneObject::createDetached(std::move(name));
  o->setActive(active);
  // The parent keeps the child alive once this has run: callers may drop the returned pointer, as
  // the NoDestroy test does with its Settings object. The parent itself is only borrowed here, so
  // the caller must hold it until the call returns.
  if (parent) o->setParent(parent, false);
  return o;
}

// A watched detached object.
std::shared_ptr<SceneObject> watched(std::string name, bool active, SceneObject* parent = nullptr) {
  auto o = node(std::move(name), active, parent);
  // The watcher goes on after the object has its active state and parent, so setting those up
  // writes no lines. An active object writes its shown line when it becomes part of a world.
  o->addComponent<Watch>();
  return o;
}

// The scene list: names with the code that builds each scene's roots.
class CodeScenes : public engine::SceneSource {
 public:
  using Builder = std::function<Roots()>;
  // A scene added without a builder still gets a root to look for, named after the scene: "Next"
  // yields one object called "NextRoot".
  void add(std::string name, Builder build = {}) {
    names_.push_back(std::move(name));
    builders_.push_back(std::move(build));
  }
  std::vector<std::string> names() const override { return names_; }
  // The builder runs anew on each load, so a reload gives new objects rather than the earlier
  // ones. Builders read fixture fields at that moment, which lets a test set options just before
  // loading. An index outside the list throws from at().
  Roots build(int index, const std::shared_ptr<const void>&) override {
    auto& b = builders_.at(static_cast<size_t>(index));
    if (b) return b();
    return {node(names_.at(static_cast<size_t>(index)) + "Root")};
  }

 private:
  // Runs in step with builders_: the same position in both is the scene's index, counted from 0 in
  // the order of the add calls.
  std::vector<std::string> names_;
  std::vector<Builder> builders_;
};

// Common ground for the tests: a temporary folder, a progress store inside it, a scene list that
// tests fill before loading, and a world that moves only when frame is called. The current store
// and the logged lines are process-wide, so the constructor sets them anew for each test.
class StartupTest : public ::testing::Test {
 protected:
  // The members declared below are initialised before this body runs, so the store is already open
  // when it is made current and the world exists when it gets its scene source.
  StartupTest() {
    registerShellTypes();
    engine::registerUiTypes();
    engine::registerImageType();
    engine::registerTextTypes();
    engine::ProgressStore::setCurrent(store.get());
    world.setSceneSource(scenes);
    engine::clearLoggedLines();
    journal().clear();
  }
  // This body runs before the members are destroyed, so the global current store is cleared while
  // the store still exists and does not keep a dangling pointer for the next test.
  ~StartupTest() override { engine::ProgressStore::setCurrent(nullptr); }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  // Loads a scene before any frame runs, as the app does at launch.
  void open(const std::string& name) {
    // loadScene only queues the load, which otherwise takes effect in the next frame. Applying it
    // at once makes the following frame the scene's first, so frame counts in the tests start from
    // 1.
    world.loadScene(name);
    world.applyPendingLoad();
  }
  std::string active() { return world.activeScene().name(); }

  // Declared before the store, which is opened from its path; members are destroyed in reverse, so
  // the folder also outlasts the store that writes into it.
  TempDir dir;
  std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::open(dir.path() / "data");
  std::shared_ptr<CodeScenes> scenes = std::make_shared<CodeScenes>();
  engine::World world;  // last, so its objects go before the store they use
};

// ------------------------------------------------------------------ Splash

struct SplashCase {
  const char* name;
  // Both in seconds; the frame numbers below follow from them at 60 frames a second.
  float animationTime, stayTime;
  // Frames (1-based) on which the state first reads 1, 2 and 3, and the
  // first frame that runs in the next scene.
  int holdFrom, fadeOutFrom, leaveFrom, nextSceneFrom;
  float peak;  // alpha at the end of the fade-in
};

// Worked by hand at 60 frames a second, A = 60 x animationTime, S = 60 x stayTime.
// The start step runs on frame 1 (t = 1/60) and sets the end to t + A/60; the fade-in
// adds on every frame up to and including that end, A + 1 frames, so the peak is
// (A + 1)/60. The first frame past it turns to the hold (A + 2), which ends S frames
// later; the next frame turns to the fade-out (A + S + 3), which removes A/60 over A
// frames; the next one turns to leave (2A + S + 4); the one after requests the next
// scene, which the frame after that runs in (2A + S + 6).
const SplashCase kSplashCases[] = {
    {"defaults", 1, 2, 62, 183, 244, 246, 61.0f / 60},
    {"two-second fades", 2, 2, 122, 243, 364, 366, 121.0f / 60},
    {"short", 0.25f, 0.5f, 17, 48, 64, 66, 16.0f / 60},
};

TEST_F(StartupTest, SplashFadesInHoldsFadesOutAndThenLoadsTheNextScene) {
  // Take the "short" row: A = 15 and S = 30, so the hold starts on frame 17, the fade-out on 48,
  // the leave state on 64, and the next scene runs from frame 66, with a peak of 16/60.
  for (const auto& c : kSplashCases) {
    SCOPED_TRACE(c.name);
    engine::Ref<engine::Image> picture;
    engine::Ref<Splash> splash;
    // Each case has its own scene list and world, so its clock starts at zero and the frame
    // numbers in the table hold for every row.
    auto source = std::make_shared<CodeScenes>();
    source->add("Splash", [&] {
      auto logo = node("Logo");
      auto* image = logo->addComponent<engine::Image>();
      // Three different colour values make a swapped or overwritten channel visible. Alpha starts
      // at 1 but must read 1/60 after the first frame, so the fade has to begin from zero whatever
      // the picture was given.
      image->color = {0.25f, 0.5f, 0.75f, 1};
      picture = engine::Ref<engine::Image>(image);
      auto flow = node("Flow");
      auto* s = flow->addComponent<Splash>();
      s->splashTexture = picture;
      s->animationTime = c.animationTime;
      s->stayTime = c.stayTime;
      splash = engine::Ref<Splash>(s);
      return Roots{logo, flow};
    });
    source->add("Next");
    engine::World w;
    w.setSceneSource(source);
    w.loadScene(0);
    w.applyPendingLoad();

    std::vector<int> states;
    std::vector<float> alphas;
    int nextSceneFrom = 0;
    // The limit only stops a splash that does not leave; the longest row needs 366 frames. In that
    // case nextSceneFrom stays 0 and the check after the loop fails.
    for (int frame = 1; frame <= 1000; ++frame) {
      w.frame(kFrame);
      // Checked before the splash and picture are read, because once the next scene is active the
      // objects behind those references have gone with the old one.
      if (w.activeScene().index() == 1) {
        nextSceneFrom = frame;
        break;
      }
      states.push_back(splash->currentState());
      alphas.push_back(picture->color.a);
      ASSERT_FLOAT_EQ(picture->color.r, 0.25f);
      ASSERT_FLOAT_EQ(picture->color.g, 0.5f);
      ASSERT_FLOAT_EQ(picture->color.b, 0.75f);
    }
    // This has to stop the test on a mismatch: the code below reads one alpha for each frame
    // before c.nextSceneFrom, and at() would throw if fewer had been recorded.
    ASSERT_EQ(nextSceneFrom, c.nextSceneFrom);

    std::vector<int> expectedStates;
    for (int frame = 1; frame < c.nextSceneFrom; ++frame)
      expectedStates.push_back(frame < c.holdFrom ? 0 : frame < c.fadeOutFrom ? 1 : frame < c.leaveFrom ? 2 : 3);
    EXPECT_EQ(states, expectedStates);

    // Frames count from 1 while the vector counts from 0, so frame 1 is element 0.
    auto alphaAfter = [&](int frame) { return alphas.at(static_cast<size_t>(frame - 1)); };
    const float step = static_cast<float>(kFrame);
    constexpr float kRounding = 1e-4f;  // float sums of 1/60
    EXPECT_FLOAT_EQ(alphaAfter(1), step) << "the start frame already fades in";
    EXPECT_NEAR(alphaAfter(c.holdFrom - 1), c.peak, kRounding) << "not clamped at 1";
    for (int frame = 2; frame < c.nextSceneFrom; ++frame) {
      float change = alphaAfter(frame) - alphaAfter(frame - 1);
      // The frame that turns to the fade-out changes nothing, hence the strict comparison with
      // fadeOutFrom. In the "short" row the alpha falls on frames 49 to 63, which is 15 frames or
      // 0.25 seconds; during the hold and the leave state it stands still.
      float expected = frame < c.holdFrom ? step : (frame > c.fadeOutFrom && frame < c.leaveFrom) ? -step : 0;
      ASSERT_NEAR(change, expected, 1e-6f) << "frame " << frame;
    }
    // The fade-in adds one step more than the fade-out removes, so the picture ends at about 1/60
    // rather than at 0. For "short" that is 16/60 - 15/60.
    EXPECT_NEAR(alphaAfter(c.leaveFrom - 1), c.peak - c.animationTime, kRounding) << "falls back by the fade time";
  }
}

TEST_F(StartupTest, SplashWithoutAPictureLoadsTheNextSceneOnItsFirstFrameAtNormalSpeed) {
  scenes->add("Splash", [] {
    auto flow = node("Flow");
    flow->addComponent<Splash>();
    return Roots{flow};
  });
  scenes->add("Privacy");
  open("Splash");
  // Set before the first frame, so that the reading of 1 after it can only come from the splash's
  // own start step. The scene still reads "Splash" then, because the requested load takes effect
  // one frame later.
  world.setTimeScale(0.25);
  run(1);
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_EQ(active(), "Splash");
  run(1);
  EXPECT_EQ(active(), "Privacy");
}

// ------------------------------------------------------------------ Initialization

class OtherRecord : public engine::Asset {
 public:
  // A registered asset type other than Data, so that a file can be well formed and readable and
  // still not be a configuration record.
  int value = 0;
  static void describe(engine::Describe<OtherRecord>& d) { d.field("value", &OtherRecord::value); }
};

class ConfigurationTest : public StartupTest {
 protected:
  // The resource root is process-wide and the tests move it into their temporary folder, so the
  // old value is kept here and put back in the destructor.
  ConfigurationTest() : savedRoot(engine::Resources::root()) {
    engine::TypeRegistry::global().addAsset<OtherRecord>("ShellTestOtherRecord");
  }
  // The record is static and would otherwise be seen by whichever test runs next in this process.
  ~ConfigurationTest() override {
    engine::Resources::setRoot(savedRoot);
    Initialization::data = nullptr;
  }
  fs::path savedRoot;
};

struct ConfigCase {
  const char* name;
  std::optional<std::string> file;  // the contents of Data/Data.json; none: no file
  bool loads;
  bool logs;
};

// A missing file, another asset type and a template each leave the record empty without a log
// line, while text that cannot be parsed or a field of the wrong kind is also logged. The two
// flags are separate columns because loads being false does not imply a log line.
const ConfigCase kConfigCases[] = {
    {"a configuration record", R"({"type": "Data", "rateGame": {"minStars": 4, "productName": "fr.tavi"}})", true, false},
    {"no file", std::nullopt, false, false},
    {"an asset of another type", R"({"type": "ShellTestOtherRecord", "value": 3})", false, false},
    {"a template", R"({"template": {"name": "Data"}})", false, false},
    {"broken text", R"({"type": "Data", "rateGame": )", false, true},
    {"a field of the wrong kind", R"({"type": "Data", "rateGame": {"minStars": "four"}})", false, true},
};

TEST_F(ConfigurationTest, CreationLoadsTheRecordOrLeavesNothing) {
  int round = 0;
  for (const auto& c : kConfigCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, assets0, assets1 and so on. The "no file" case would
    // otherwise find the record that the case before it wrote to the same place.
    fs::path root = dir.path() / ("assets" + std::to_string(round++));
    fs::create_directories(root);
    if (c.file) writeFile(root / "Data" / "Data.json", *c.file);
    engine::Resources::setRoot(root);
    Initialization::data = std::make_shared<Data>();  // a record from before must not survive a failed load
    engine::clearLoggedLines();

    // No frame runs before the checks, so the loading has to happen while the component is being
    // created, not in its start step.
    SceneObject::create("App").addComponent<Initialization>();

    if (c.loads) {
      ASSERT_NE(Initialization::data, nullptr);
      EXPECT_EQ(Initialization::data->rateGame.minStars, 4);
      EXPECT_EQ(Initialization::data->rateGame.productName, "fr.tavi");
    } else {
      EXPECT_EQ(Initialization::data, nullptr);
    }
    bool logged = false;
    // Only the resource path is searched for, which leaves the wording of the message free to
    // change.
    for (auto& line : engine::loggedLines()) logged |= line.find("Data/Data") != std::string::npos;
    EXPECT_EQ(logged, c.logs);
  }
}

TEST_F(ConfigurationTest, TheRecordOutlivesTheSceneThatLoadedIt) {
  writeFile(dir.path() / "assets" / "Data" / "Data.json", R"({"type": "Data", "active": {"rateGame": true}})");
  engine::Resources::setRoot(dir.path() / "assets");
  scenes->add("Splash", [] {
    auto app = node("App");
    app->addComponent<Initialization>();
    return Roots{app};
  });
  scenes->add("Menu");
  // Opening the scene is enough to create the component and load the record. The move to Menu then
  // destroys that component, and the record must still be there because it is held statically, not
  // by the scene.
  open("Splash");
  world.loadScene("Menu");
  run(2);
  EXPECT_EQ(active(), "Menu");
  ASSERT_NE(Initialization::data, nullptr);
  EXPECT_TRUE(Initialization::data->active.rateGame);
}

// ------------------------------------------------------------------ SceneChange and load

class SceneFlowTest : public StartupTest {
 protected:
  SceneFlowTest() {
    for (const char* name : {"Menu", "Game", "Scanning"}) {
      // The name is captured by value because the loop variable is gone when the builder runs. It
      // points to a string literal, so the copied pointer stays valid.
      scenes->add(name, [this, name] {
        auto flow = node(std::string(name) + "Flow");
        // Each load points changer at the new scene's component, so tests must fetch it again
        // through the field after a load rather than keep an earlier pointer.
        changer = engine::Ref<SceneChange>(flow->addComponent<SceneChange>());
        return Roots{flow};
      });
    }
  }
  engine::Ref<SceneChange> changer;  // the one of the scene loaded last
};

struct ChangeCase {
  const char* from;
  const char* method;
  const char* argument;  // nullptr: none
  const char* scene;
  const char* games;   // stored under "Games" afterwards; nullptr: absent
  const char* puzzle;  // stored under "Puzzle" afterwards; nullptr: absent
};

const ChangeCase kChangeCases[] = {
    {"Menu", "Change", "Game", "Game", nullptr, nullptr},
    {"Menu", "Scaner", nullptr, "Scanning", nullptr, nullptr},
    {"Game", "backFromGame", "Menu", "Menu", "true", nullptr},
    {"Game", "backFromGamePuzzle", "Menu", "Menu", "true", "true"},
};

TEST_F(SceneFlowTest, BoundCallsLoadTheirSceneAndLeaveTheReturnMarks) {
  for (const auto& c : kChangeCases) {
    SCOPED_TRACE(c.method);
    // The marks would carry over between rows: backFromGame leaves "Games" behind, and the
    // backFromGamePuzzle row could then pass without writing it.
    store->deleteKey("Games");
    store->deleteKey("Puzzle");
    open(c.from);
    run(1);
    engine::callMethod(*changer, c.method, c.argument ? engine::Json(c.argument) : engine::Json(nullptr));
    EXPECT_EQ(active(), c.from) << "the load waits for the next frame";
    run(1);
    EXPECT_EQ(active(), c.scene);
    // Presence is checked apart from the value, because getString gives an empty string for an
    // absent key and so cannot by itself tell absent from stored empty.
    EXPECT_EQ(store->hasKey("Games"), c.games != nullptr);
    EXPECT_EQ(store->hasKey("Puzzle"), c.puzzle != nullptr);
    EXPECT_EQ(store->getString("Games"), c.games ? c.games : "");
    EXPECT_EQ(store->getString("Puzzle"), c.puzzle ? c.puzzle : "");
  }
}

TEST_F(SceneFlowTest, TimerChangeLoadsTheScanningSceneOneSecondLater) {
  open("Menu");
  run(1);  // t = 1/60
  engine::callMethod(*changer, "timerChange");
  // Due at 61/60 s: the call runs in frame 61 and its load in frame 62.
  run(60);
  EXPECT_EQ(active(), "Menu");
  run(1);
  EXPECT_EQ(active(), "Scanning");
}

struct DelayCase {
  const char* name;
  std::optional<float> delay;  // none: the default
  int sceneFrom;               // the first frame that runs in the loaded scene
};

// The start step runs in frame 1 (t = 1/60): the load starts in the frame
// where t reaches 1/60 + delay, and takes effect in the frame after it.
const DelayCase kDelayCases[] = {
    {"default of three seconds", std::nullopt, 182},
    {"half a second", 0.5f, 32},
    {"no delay", 0.0f, 2},
};

TEST_F(StartupTest, LoadStartsAnAsynchronousLoadOfItsSceneIndexAfterTheDelay) {
  for (const auto& c : kDelayCases) {
    SCOPED_TRACE(c.name);
    auto source = std::make_shared<CodeScenes>();
    source->add("Privacy", [&] {
      auto loader = node("Loader");
      auto* l = loader->addComponent<load>();
      // Index 2 is Menu. Splash lies between at index 1, so a loader that simply went to the
      // following scene would end in the wrong one.
      l->scneneID = 2;
      // Left untouched when the case has no delay, so that the component's own default is
      // measured: 1/60 + 3 seconds is frame 181, and the scene runs from frame 182. With 0.5 the
      // load starts in frame 31 and shows in frame 32.
      if (c.delay) l->delay = *c.delay;
      return Roots{loader};
    });
    source->add("Splash");
    source->add("Menu");
    engine::World w;
    w.setSceneSource(source);
    w.loadScene(0);
    w.applyPendingLoad();
    int sceneFrom = 0;
    for (int frame = 1; frame <= 1000 && !sceneFrom; ++frame) {
      w.frame(kFrame);
      if (w.activeScene().index() != 0) sceneFrom = frame;
    }
    EXPECT_EQ(sceneFrom, c.sceneFrom);
    EXPECT_EQ(w.activeScene().name(), "Menu");
  }
}

// ------------------------------------------------------------------ NoDestroy

TEST_F(StartupTest, NoDestroyKeepsItsObjectAcrossScenesAndAReloadMakesASecondCopy) {
  scenes->add("Splash", [] {
    auto app = node("App");
    app->addComponent<NoDestroy>();
    node("Settings", true, app.get());
    return Roots{app, node("Logo")};
  });
  scenes->add("Menu");
  // Counts by name over all objects in the world, since find gives back only one and could not
  // show that there are two copies.
  auto count = [&](const std::string& name) {
    int n = 0;
    world.forEachObject([&](SceneObject& o) { n += o.name() == name; });
    return n;
  };
  open("Splash");
  // Tied to this very object rather than its name, which tells the original App from the copy that
  // the reload creates.
  engine::Ref<SceneObject> first(world.find("App"));
  world.loadScene("Menu");
  run(1);
  EXPECT_EQ(active(), "Menu");
  EXPECT_TRUE(first.alive());
  EXPECT_NE(world.find("/App/Settings"), nullptr) << "its children go with it";
  EXPECT_EQ(count("Logo"), 0);
  // Splash is built again, with a new App that also carries NoDestroy. Nothing merges it with the
  // one kept earlier, so both survive the next move to Menu and the count is 2.
  world.loadScene("Splash");
  run(1);
  world.loadScene("Menu");
  run(1);
  EXPECT_TRUE(first.alive());
  EXPECT_EQ(count("App"), 2);
}

// ------------------------------------------------------------------ Tools

class ToolsTest : public StartupTest {
 protected:
  ToolsTest() {
    const char* old = ::getenv("XDG_CACHE_HOME");
    // Copied into a string at once, as the setenv below may invalidate the pointer from getenv.
    // The optional keeps an unset variable apart from one set to an empty value, so the destructor
    // can restore either state.
    savedCache = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
    // A static pointer that may still refer to a component of an earlier test's world, so it is
    // cleared before this test reads it.
    Tools::tools = nullptr;
  }
  ~ToolsTest() override {
    if (savedCache)
      ::setenv("XDG_CACHE_HOME", savedCache->c_str(), 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
  }
  // A cache with files, a folder tree, and links out of it: to a file and to
  // the folder that holds the progress.
  void fillCache() {
    fs::path cache = engine::platform::cacheFolder();
    // Confirms that the cache folder lies inside the temporary directory before anything is
    // written to it. ASSERT leaves only this function on failure, which is also why the function
    // returns void.
    ASSERT_EQ(cache, dir.path() / "cache" / "tavi" / "tmp");
    writeFile(cache / "card.jpg", "jpg");
    writeFile(cache / "frames" / "deep" / "f1.raw", "raw");
    writeFile(dir.path() / "outside.txt", "keep");
    // Emptying the cache must remove the links themselves and not follow them. Following the first
    // would touch outside.txt, and following the second would delete the progress store's files.
    fs::create_symlink(dir.path() / "outside.txt", cache / "link");
    fs::create_directory_symlink(dir.path() / "data", cache / "progress");
  }
  std::optional<std::string> savedCache;
};

TEST_F(ToolsTest, QuittingWithToolsLoadedEmptiesTheCacheButKeepsItAndTheProgress) {
  fillCache();
  store->setString("Tutorial", "true");
  // The component is created before quitting because the clean-up hangs on its presence; the test
  // after this one quits without it and finds the files still there.
  SceneObject::create("App").addComponent<Tools>();
  run(1);
  world.quit();
  fs::path cache = dir.path() / "cache" / "tavi" / "tmp";
  ASSERT_TRUE(fs::is_directory(cache));
  EXPECT_TRUE(fs::is_empty(cache));
  EXPECT_EQ(readFile(dir.path() / "outside.txt"), "keep");
  EXPECT_TRUE(fs::exists(store->file()));
  EXPECT_EQ(store->getString("Tutorial"), "true");
}

TEST_F(ToolsTest, QuittingWithoutToolsLeavesTheCacheAlone) {
  fillCache();
  run(1);
  world.quit();
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / "tavi" / "tmp" / "card.jpg"));
}

TEST_F(ToolsTest, TheLastCreatedIsKeptAndStartingClearsCompleted) {
  // Set to true first, so that the test can see when it is cleared. It is still true after both
  // components are created and turns false only once a frame has run their start step.
  Tools::completed = true;
  auto* first = SceneObject::create("First").addComponent<Tools>();
  EXPECT_EQ(Tools::tools, first);
  auto* second = SceneObject::create("Second").addComponent<Tools>();
  EXPECT_EQ(Tools::tools, second);
  EXPECT_TRUE(Tools::completed) << "cleared by the start step, not at creation";
  run(1);
  EXPECT_FALSE(Tools::completed);
}

TEST_F(ToolsTest, RestartGameReloadsTheActiveSceneAndExitGameAsksToQuit) {
  scenes->add("Tutorial");
  scenes->add("Zoro Reru");
  // The second scene in the list, so that a restart that went to the first scene would be noticed.
  open("Zoro Reru");
  // The reloaded root has the same name as the old one, so only a reference to the old object can
  // show that it was replaced.
  engine::Ref<SceneObject> before(world.find("Zoro ReruRoot"));
  run(1);
  // Called on the class with no Tools component in the world, so neither this nor ExitGame may
  // depend on Tools::tools being set.
  Tools::RestartGame();
  run(1);
  EXPECT_EQ(active(), "Zoro Reru");
  EXPECT_FALSE(before.alive()) << "a fresh copy of the scene";
  EXPECT_NE(world.find("Zoro ReruRoot"), nullptr);

  EXPECT_FALSE(world.quitRequested());
  Tools::ExitGame();
  EXPECT_TRUE(world.quitRequested());
}

// ------------------------------------------------------------------ Policity

class PrivacyTest : public StartupTest {
 protected:
  PrivacyTest() {
    scenes->add("Privacy", [this] {
      // panelStartsActive is read when the scene is built, so a test has to set it before open;
      // changing it later affects only the next load.
      auto panel = watched("PrivacyPanel", panelStartsActive);
      auto loader = watched("Loader", false);
      auto gate = node("Gate");
      auto* p = gate->addComponent<Policity>();
      p->policity = engine::Ref<SceneObject>(panel.get());
      p->loader = engine::Ref<SceneObject>(loader.get());
      gate_ = engine::Ref<Policity>(p);
      return Roots{panel, loader, gate};
    });
  }
  engine::Ref<Policity> gate_;
  bool panelStartsActive = false;
};

TEST_F(PrivacyTest, AFirstRunShowsThePrivacyPanel) {
  open("Privacy");
  journal().clear();
  engine::callMethod(*gate_, "cheack");
  EXPECT_EQ(journal(), (std::vector<std::string>{"PrivacyPanel shown"}));
}

TEST_F(PrivacyTest, AfterAnAgreementInAnEarlierRunTheLoaderShowsAndThePanelStaysAsTheSceneSetIt) {
  {
    // A second world stands for the earlier run. It shares the scene list and the store with the
    // fixture, and building its scene points gate_ at its own component until the next open
    // replaces it.
    engine::World earlier;
    earlier.setSceneSource(scenes);
    earlier.loadScene("Privacy");
    earlier.applyPendingLoad();
    earlier.frame(kFrame);
    engine::callMethod(*gate_, "cheack");
    // The check just before showed the privacy panel, because nothing was stored yet. Clearing
    // here leaves only what accept itself changes, which is nothing visible.
    journal().clear();
    engine::callMethod(*gate_, "accept");
    EXPECT_TRUE(journal().empty()) << "accepting only records the agreement";
    EXPECT_EQ(store->getString("Plicity"), "true");
  }
  // The next run opens the store afresh.
  engine::ProgressStore::setCurrent(nullptr);
  // The store is closed before the same folder is opened again, so the agreement found afterwards
  // must have come from disk and not from memory. The current pointer was cleared first, since it
  // would otherwise point at the closed store.
  store.reset();
  store = engine::ProgressStore::open(dir.path() / "data");
  engine::ProgressStore::setCurrent(store.get());
  for (bool startsActive : {false, true}) {
    SCOPED_TRACE(startsActive ? "panel shown by the scene" : "panel hidden by the scene");
    panelStartsActive = startsActive;
    open("Privacy");
    journal().clear();
    engine::callMethod(*gate_, "cheack");
    EXPECT_EQ(journal(), (std::vector<std::string>{"Loader shown"}));
    EXPECT_EQ(world.findPath("/PrivacyPanel")->activeSelf(), startsActive);
  }
}

// ------------------------------------------------------------------ TutuorCheak

// The main menu: the tutorial, the player, the header with the games tab,
// the puzzle panel, then the menu logic.
class MainMenuTest : public StartupTest {
 protected:
  MainMenuTest() {
    // The menu component is added to a detached object and only then given its references. Its
    // creation step therefore has to run when the scene enters the world; running inside
    // addComponent, it would find none of the panels.
    scenes->add("MainMenu", [this] {
      auto canvas = node("Canvas");
      auto tutorial = watched("Tutorial", tutorialStartsActive, canvas.get());
      auto player = watched("Player", false, canvas.get());
      auto header = watched("Header", false, canvas.get());
      auto tab = node("GamesTab", true, header.get());
      auto* toggle = tab->addComponent<engine::Toggle>();
      // Set directly and before the listener is added, so the starting value writes no line. Only
      // later changes of the tab reach the journal.
      toggle->isOn = tabStartsOn;
      toggle->onValueChanged.addListener([](bool on) { journal().push_back(on ? "games tab on" : "games tab off"); });
      gamesTab = engine::Ref<engine::Toggle>(toggle);
      auto puzzle = watched("Puzzle", false, canvas.get());
      auto menu = node("Menu");
      auto* check = menu->addComponent<TutuorCheak>();
      // A disabled component still goes through its creation step: the case with the menu logic
      // disabled shows the header and uses up the marks, but the tab is not switched on.
      check->setEnabled(menuEnabled);
      check->tutuorial = engine::Ref<SceneObject>(tutorial.get());
      check->player = engine::Ref<SceneObject>(player.get());
      check->headmenu = engine::Ref<SceneObject>(header.get());
      check->gameTog = gamesTab;
      check->Puzzle = engine::Ref<SceneObject>(puzzle.get());
      auto flow = node("Flow");
      changer = engine::Ref<SceneChange>(flow->addComponent<SceneChange>());
      return Roots{canvas, menu, flow};
    });
    scenes->add("Game", [this] {
      auto flow = node("Flow");
      changer = engine::Ref<SceneChange>(flow->addComponent<SceneChange>());
      return Roots{flow};
    });
  }
  // Arrives in the main menu and gives what was shown on the way in.
  std::vector<std::string> arrive() {
    // Cleared before the load is queued, because the panels are shown during the single frame that
    // applies it. What is returned is thus exactly what that arrival wrote.
    journal().clear();
    world.loadScene("MainMenu");
    run(1);
    return journal();
  }
  void expectMarksConsumed() {
    // True after every arrival in these tests, even where the mark was absent or held "false"
    // before, so the tutorial is offered only once.
    EXPECT_EQ(store->getString("Tutorial"), "true");
    EXPECT_FALSE(store->hasKey("Games"));
    EXPECT_FALSE(store->hasKey("Puzzle"));
  }
  bool tutorialStartsActive = false;
  bool tabStartsOn = false;
  bool menuEnabled = true;
  engine::Ref<engine::Toggle> gamesTab;
  engine::Ref<SceneChange> changer;
};

struct MenuCase {
  const char* name;
  // Key and value pairs put in the store before the arrival; keys that are not listed are absent.
  std::vector<std::pair<const char*, const char*>> stored;
  bool tutorialStartsActive, tabStartsOn, menuEnabled;
  std::vector<std::string> shown;
  bool tabOn;
};

// The games mark decides first, even over a missing tutorial mark, and the puzzle mark counts only
// together with it. In the jigsaw case the header and tab open as for any game and are then
// replaced by the puzzle panel. In the disabled case the tab starts on and ends off, so creation
// switches it off and a later step, skipped when disabled, switches it on.
const MenuCase kMenuCases[] = {
    {"first run", {}, false, false, true, {"Tutorial shown"}, false},
    {"later visit", {{"Tutorial", "true"}}, false, false, true, {"Player shown", "Header shown"}, false},
    {"later visit, tutorial shown by the scene",
     {{"Tutorial", "true"}},
     true, false, true,
     {"Tutorial shown", "Tutorial hidden", "Player shown", "Header shown"},
     false},
    {"back from a game", {{"Tutorial", "true"}, {"Games", "true"}}, false, false, true,
     {"Header shown", "games tab on"}, true},
    {"back from the jigsaw game",
     {{"Tutorial", "true"}, {"Games", "true"}, {"Puzzle", "true"}},
     false, false, true,
     {"Header shown", "games tab on", "Header hidden", "Puzzle shown"},
     true},
    {"back from a game with the menu logic disabled",
     {{"Tutorial", "true"}, {"Games", "true"}},
     false, true, false,
     {"Header shown", "games tab off"},
     false},
    {"a puzzle mark without a games mark", {{"Tutorial", "true"}, {"Puzzle", "true"}}, false, false, true,
     {"Player shown", "Header shown"}, false},
    {"a games mark before the tutorial was ever shown", {{"Games", "true"}}, false, false, true,
     {"Header shown", "games tab on"}, true},
    {"a tutorial mark that is neither empty nor true", {{"Tutorial", "false"}}, false, false, true, {}, false},
};

TEST_F(MainMenuTest, CreationPicksTheFirstPanelFromTheStoredMarksAndConsumesThem) {
  for (const auto& c : kMenuCases) {
    SCOPED_TRACE(c.name);
    // Each arrival leaves "Tutorial" stored as true, so without this the rows that expect no
    // tutorial mark would inherit one from the row before.
    for (const char* key : {"Tutorial", "Games", "Puzzle"}) store->deleteKey(key);
    for (auto& [key, value] : c.stored) store->setString(key, value);
    tutorialStartsActive = c.tutorialStartsActive;
    tabStartsOn = c.tabStartsOn;
    menuEnabled = c.menuEnabled;
    EXPECT_EQ(arrive(), c.shown);
    EXPECT_EQ(gamesTab->isOn, c.tabOn);
    expectMarksConsumed();
  }
}

TEST_F(MainMenuTest, TheTutorialShowsOnTheFirstCreationOnlyAndAReturnOpensTheGamesHubOnce) {
  EXPECT_EQ(arrive(), (std::vector<std::string>{"Tutorial shown"}));
  EXPECT_EQ(arrive(), (std::vector<std::string>{"Player shown", "Header shown"}));

  // This uses the main menu's changer; the frame after it loads Game, whose builder points changer
  // at its own component for the return call.
  engine::callMethod(*changer, "Change", "Game");
  run(1);
  engine::callMethod(*changer, "backFromGame", "MainMenu");
  // The return marks are already stored, but the scene changes only in the next frame, so clearing
  // here loses nothing of the arrival.
  journal().clear();
  run(1);
  EXPECT_EQ(active(), "MainMenu");
  EXPECT_EQ(journal(), (std::vector<std::string>{"Header shown", "games tab on"}));
  EXPECT_TRUE(gamesTab->isOn);
  expectMarksConsumed();

  EXPECT_EQ(arrive(), (std::vector<std::string>{"Player shown", "Header shown"})) << "no new return, no games hub";
  EXPECT_FALSE(gamesTab->isOn);
}

TEST_F(MainMenuTest, AReturnFromTheJigsawGameOpensThePuzzlePanelAndLeavesNoMark) {
  store->setString("Tutorial", "true");
  world.loadScene("Game");
  run(1);
  engine::callMethod(*changer, "backFromGamePuzzle", "MainMenu");
  // The marks are written by the call itself, before the load takes effect, so the menu finds them
  // when it is created.
  EXPECT_EQ(store->getString("Games"), "true");
  EXPECT_EQ(store->getString("Puzzle"), "true");
  journal().clear();
  run(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Header shown", "games tab on", "Header hidden", "Puzzle shown"}));
  expectMarksConsumed();
}

// ------------------------------------------------------------------ SetActivation

TEST_F(StartupTest, SetParamShowsTheFirstListInOrderThenHidesTheSecond) {
  auto a = watched("A", false);
  auto b = watched("B", false);
  auto both = watched("Both", false);
  auto c = watched("C", true);
  auto d = watched("D", true);
  // C and D are active and write shown lines when they enter the world, which is why the journal
  // is cleared before the call under test.
  for (auto& o : {a, b, both, c, d}) world.attach(o);
  auto* set = SceneObject::create("Switcher").addComponent<SetActivation>();
  // The order A, Both, B differs from the order of creation, so the journal shows that the list
  // decides. "Both" stands in both lists: it is shown first and hidden afterwards, and so ends
  // hidden.
  set->Activ = {engine::Ref<SceneObject>(a.get()), engine::Ref<SceneObject>(both.get()), engine::Ref<SceneObject>(b.get())};
  set->Deactiv = {engine::Ref<SceneObject>(d.get()), engine::Ref<SceneObject>(both.get()), engine::Ref<SceneObject>(c.get())};
  journal().clear();
  engine::callMethod(*set, "SetParam");
  EXPECT_EQ(journal(), (std::vector<std::string>{"A shown", "Both shown", "B shown", "D hidden", "Both hidden", "C hidden"}));
}

// ------------------------------------------------------------------ OpensURL

TEST_F(StartupTest, OpenHandsTheLinkToTheOpenerAsOneArgumentWithoutAShell) {
  fs::path out = dir.path() / "opened";
  fs::path opener = dir.path() / "opener";
  // The script writes the number of its arguments and then each one on its own line. It writes to
  // a .part file and renames it at the end, so once the final name exists the contents are
  // complete.
  writeFile(opener,
            "#!/bin/sh\n"
            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                out.string() + ".part' && mv '" + out.string() + ".part' '" + out.string() + "'\n");
  fs::permissions(opener, fs::perms::owner_all);
  engine::platform::setLinkOpener(opener.string());
  // The space, ampersand, semicolon, backticks and command substitution would each be split or
  // expanded if the link went through a shell. As a single argument it must arrive unchanged.
  const std::string link = "https://tavi.example/carte?nom=Jo Lo&x=$(touch " + (dir.path() / "ran").string() + ");`id`";

  auto* urls = SceneObject::create("Links").addComponent<OpensURL>();
  engine::callMethod(*urls, "open", link);

  // The opener is a separate process that runs in real time, so the virtual clock cannot wait for
  // it. The loop polls for up to ten seconds and ends as soon as the file appears.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Done before the ASSERT, which leaves the test on failure and would otherwise let this script
  // stay set as the opener for later tests.
  engine::platform::setLinkOpener("");
  ASSERT_TRUE(fs::exists(out)) << "the opener never ran";
  EXPECT_EQ(readFile(out), "1\n" + link + "\n");
  // A shell expanding the link would have run its touch command and created this file.
  EXPECT_FALSE(fs::exists(dir.path() / "ran"));
}

// ------------------------------------------------------------------ ChangeOrintation

TEST_F(StartupTest, ChangeOrintationTurnsTheScreenAtItsFirstFrame) {
  const auto saved = engine::Screen::orientation();
  for (bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    const auto wanted = portrait ? engine::Orientation::Portrait : engine::Orientation::LandscapeLeft;
    // Starts from the opposite orientation, so the turn is a real change in both rounds.
    engine::Screen::setOrientation(portrait ? engine::Orientation::LandscapeLeft : engine::Orientation::Portrait);
    auto* turn = SceneObject::create("Orientation").addComponent<ChangeOrintation>();
    // Set after the component is created but before a frame runs. The component must read it in
    // its start step, which is why the screen is still unturned at the check below.
    turn->portrait = portrait;
    EXPECT_NE(engine::Screen::orientation(), wanted);
    run(1);
    EXPECT_EQ(engine::Screen::orientation(), wanted);
    EXPECT_EQ(engine::Screen::height() >= engine::Screen::width(), portrait);
  }
  // The orientation is process-wide, so the value from before the test is put back for later ones.
  engine::Screen::setOrientation(saved);
}

// ------------------------------------------------------------------ stored defaults

// What a fresh installation reads, with the defaults the readers pass.
TEST_F(StartupTest, AFreshInstallationReadsTheReadersDefaults) {
  struct IntKey {
    const char* key;
    int readerDefault;
  };
  const IntKey ints[] = {
      {"CardOpen", 0}, {"Notif_10", 0}, {"Notif_20", 0}, {"Notif_30", 0}, {"Notif_35", 0},
      {"Skin", 2}, {"hairColor", 0}, {"hairType", 0}, {"shorts", 1}, {"background", 2},
      {"LevelPuzzleComplete", 0}, {"Highscore", 0}, {"Wallet", 0}, {"SelectedVehicle", 0}, {"RateGame", 0},
      {"Memory_6_Pairs", 0},
  };
  for (const auto& k : ints) EXPECT_EQ(store->getInt(k.key, k.readerDefault), k.readerDefault) << k.key;
  // The same key is listed above with a default of 2: the stored value is absent, so each reader
  // sees its own default, and one that passes none gets 0.
  EXPECT_EQ(store->getInt("background"), 0) << "the avatar editor passes no default";
  for (const char* key : {"Plicity", "Tutorial", "Games", "Puzzle", "FootballLevel_1", "Jo Lo"})
    EXPECT_EQ(store->getString(key), "") << key;
  EXPECT_EQ(store->getString("UserName", "Pseudo"), "Pseudo");
  EXPECT_FALSE(store->hasKey("MusicPlayer"));
}

}  // namespace
