/*
 * Drives a World frame by frame and checks what clips do to objects: sampled poses, playback and
 * its end, events, looping, logged mistakes and refused files. A typical test writes clip JSON
 * into a temporary resource root, loads it through Resources, gives it to an Animation and
 * advances the clock with runSeconds(). Two small components stand at the receiving end: one
 * records the methods that events call by name, the other holds the colour that tint tracks write.
 * The fixture installs the AnimationSystem before any object exists and clears the log, so
 * logged() searches this test's lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/files/object_reader.h"
#include "engine/files/resources.h"
#include "engine/render/tintable.h"

namespace engine {
namespace {

// Writes down the event methods it receives, with the clock's time.
class Listener : public Component {
 public:
  // In call order; the second value is the world's clock at the moment of the call, not the clip's
  // own time.
  std::vector<std::pair<std::string, double>> calls;
  // Optional hook that runs inside the event call itself, so a test can start another clip or
  // destroy the object while events are still being handed out.
  std::function<void(const std::string&)> then;

  void note(const std::string& what) {
    calls.emplace_back(what, World::current().time());
    if (then) then(what);
  }
  void OnGrown() { note("OnGrown"); }
  void Finished() { note("Finished"); }
  void Say(std::string s) { note("Say:" + s); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : calls) out.push_back(n);
    return out;
  }

  // Events find methods through these names, so a method left out here could not be called from a
  // clip. Say takes a string, which is what makes an event without "arg" fail for it.
  static void describe(Describe<Listener>& d) {
    d.method("OnGrown", &Listener::OnGrown).method("Finished", &Listener::Finished).method("Say", &Listener::Say);
  }
};

// The smallest possible target for color and alpha tracks: it only stores the colour, so a test
// can read back exactly what was written.
class Swatch : public Component, public Tintable {
 public:
  Color colour{1, 1, 1, 1};
  Color tint() const override { return colour; }
  void setTint(const Color& c) override { colour = c; }
};

class AnimationTest : public ::testing::Test {
 protected:
  // The old resource root is saved before it is replaced, because the root outlives the fixture
  // and the destructor has to put it back. The same holds for the log echo, which is switched off
  // here and on again there.
  AnimationTest() {
    registerAnimationTypes();
    TypeRegistry::global().addComponent<Listener>("AnimationTestListener");
    // The process id and test name keep tests that run at the same time in separate directories. A
    // directory left behind under the same name is removed first, so no old clip file can be
    // picked up.
    dir_ = std::filesystem::temp_directory_path() /
           ("tavi-anim-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previousRoot_ = Resources::root();
    Resources::setRoot(dir_);
    clearLoggedLines();
    setLogEcho(false);
    AnimationSystem::install(world);
  }
  ~AnimationTest() override {
    setLogEcho(true);
    Resources::setRoot(previousRoot_);
    std::filesystem::remove_all(dir_);
  }

  void write(const std::string& resourcePath, const std::string& json) {
    auto p = dir_ / (resourcePath + ".json");
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << json;
  }
  // Goes through the real loader and fills in both halves of the reference, as a reference read
  // from a file would name its path. A failed load is reported but does not end the test.
  AssetRef<AnimationClip> clip(const std::string& resourcePath, const std::string& json) {
    write(resourcePath, json);
    AssetRef<AnimationClip> ref;
    ref.asset = Resources::load<AnimationClip>(resourcePath);
    ref.path = resourcePath;
    EXPECT_TRUE(ref.asset) << resourcePath;
    return ref;
  }
  // Automatic playing is switched off before any frame runs, so playback begins only where the
  // test calls play().
  Animation& animate(SceneObject& o, std::vector<AssetRef<AnimationClip>> clips) {
    auto* a = o.addComponent<Animation>();
    a->playAutomatically = false;
    a->clips = std::move(clips);
    return *a;
  }
  // Frames of 1/8 s add up to exact times.
  void runSeconds(double seconds, double frame = 0.125) {
    // The number of frames is rounded to the nearest whole one, so the time that passes can differ
    // from the time asked for: 2 s in frames of 1/3 s gives 6 frames, while 0.25 s gives 0.75,
    // rounded to one full frame of 1/3 s.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) world.frame(frame);
  }
  // All parts must occur in one and the same line; parts spread over several lines do not count.
  static bool logged(std::initializer_list<std::string_view> parts) {
    for (auto& line : loggedLines())
      if (std::all_of(parts.begin(), parts.end(), [&](std::string_view p) { return line.find(p) != std::string::npos; }))
        return true;
    return false;
  }

  World world;
  std::filesystem::path dir_, previousRoot_;
};

// Covers each property once, on the object itself and on descendants, by sampling at chosen times
// without any frame running.
TEST_F(AnimationTest, EachTrackShowsItsPropertyAtTheSampledTime) {
  auto grow = clip("Anim/Window", R"({"type": "AnimationClip", "name": "Open", "length": 1, "tracks": [
      {"property": "scale", "keys": [[0, 0, 0, 1], [0.5, 1, 1, 1], [1, 2, 4, 1]]},
      {"path": "Panel", "property": "position", "keys": [[0, 0, 0, 0], [1, 10, -20, 4]]},
      {"property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 0, 90]]},
      {"path": "Panel", "property": "color", "keys": [[0, 1, 1, 1, 1], [1, 0, 0.5, 1, 0]]},
      {"property": "alpha", "keys": [[0, 1], [1, 0.2]]},
      {"path": "Panel/Close", "property": "active", "keys": [[0, false], [0.5, true], [0.75, 0]]}]})");
  auto& root = SceneObject::create("Window");
  auto& panel = SceneObject::create("Panel", &root);
  auto& close = SceneObject::create("Close", &panel);
  auto* own = root.addComponent<Swatch>();
  own->colour = {0.1f, 0.2f, 0.3f, 1};
  auto* panelSwatch = panel.addComponent<Swatch>();
  auto& anim = animate(root, {grow});

  struct Case {
    float time;
    Vec3 scale, position;
    float angle;
    Color panelColour;
    float ownAlpha;
    bool closeShown;
  };
  // At 0.7 the scale is 0.4 of the way from the key at 0.5 to the key at 1, so x is 1 + 0.4 * 1 =
  // 1.4 and y is 1 + 0.4 * 3 = 2.2. Tracks with two keys are simply 0.7 of the way: position x 7,
  // angle 63, own alpha 1 - 0.7 * 0.8 = 0.44. The active track steps instead, so Close is still
  // shown at 0.7 and hidden exactly at 0.75. Time 3 lies past the length of 1 and shows the last
  // keys.
  const Case cases[] = {
      {0, {0, 0, 1}, {0, 0, 0}, 0, {1, 1, 1, 1}, 1, false},
      {0.25f, {0.5f, 0.5f, 1}, {2.5f, -5, 1}, 22.5f, {0.75f, 0.875f, 1, 0.75f}, 0.8f, false},
      {0.5f, {1, 1, 1}, {5, -10, 2}, 45, {0.5f, 0.75f, 1, 0.5f}, 0.6f, true},
      {0.7f, {1.4f, 2.2f, 1}, {7, -14, 2.8f}, 63, {0.3f, 0.65f, 1, 0.3f}, 0.44f, true},
      {0.75f, {1.5f, 2.5f, 1}, {7.5f, -15, 3}, 67.5f, {0.25f, 0.625f, 1, 0.25f}, 0.4f, false},
      {3, {2, 4, 1}, {10, -20, 4}, 90, {0, 0.5f, 1, 0}, 0.2f, false},
  };
  for (auto& c : cases) {
    anim.sample("Open", c.time);
    const std::string at = "at " + std::to_string(c.time);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(root.localScale()[i], c.scale[i], 1e-5) << at;
      EXPECT_NEAR(panel.localPosition()[i], c.position[i], 1e-5) << at;
    }
    EXPECT_NEAR(root.localEulerAngles().z, c.angle, 1e-3) << at;
    EXPECT_NEAR(panelSwatch->colour.g, c.panelColour.g, 1e-5) << at;
    EXPECT_NEAR(panelSwatch->colour.a, c.panelColour.a, 1e-5) << at;
    EXPECT_NEAR(own->colour.a, c.ownAlpha, 1e-5) << at;
    // The object starts with red 0.1 so that an alpha track that overwrote the whole colour,
    // rather than its last component, would be noticed.
    EXPECT_FLOAT_EQ(own->colour.r, 0.1f) << at << ": alpha leaves the colour alone";
    EXPECT_EQ(close.activeSelf(), c.closeShown) << at;
  }
  EXPECT_FALSE(anim.isPlaying()) << "sampling plays nothing";
  EXPECT_FLOAT_EQ(anim.clipLength("Open"), 1);
}

// Follows one clip that does not loop through start, middle, end and restart, with key times that
// fall exactly on frame boundaries.
TEST_F(AnimationTest, APlayingClipReachesItsEndHoldsTheLastFrameAndStops) {
  auto grow = clip("Anim/MenuGrow", R"({"type": "AnimationClip", "length": 0.5,
      "tracks": [{"property": "scale", "keys": [[0, 0, 0, 0], [0.5, 1, 1, 1]]}]})");
  auto& menu = SceneObject::create("Menu");
  auto& anim = animate(menu, {grow});
  anim.play("MenuGrow");  // the name defaults to the file's
  EXPECT_EQ(menu.localScale(), Vec3(0)) << "the first frame shows at once";
  // Two frames of 1/8 s are half of the 0.5 s clip, so the scale is halfway from 0 to 1.
  runSeconds(0.25);
  EXPECT_NEAR(menu.localScale().x, 0.5f, 1e-6);
  EXPECT_TRUE(anim.isPlaying("MenuGrow"));
  runSeconds(0.25);
  EXPECT_EQ(menu.localScale(), Vec3(1));
  EXPECT_FALSE(anim.isPlaying());
  // A clip that ran out is still the current one although it no longer plays; stop(), further
  // down, is what clears the name.
  EXPECT_EQ(anim.currentClip(), "MenuGrow");
  // A value the clip never produces tells a stopped clip from one that keeps writing its last pose
  // each frame.
  menu.setLocalScale(Vec3(3));
  runSeconds(0.5);
  EXPECT_EQ(menu.localScale(), Vec3(3)) << "a stopped clip no longer writes";
  // Playing again restarts from the start.
  anim.play("MenuGrow");
  // One frame is 0.125 of 0.5 s, so a clip that starts over shows 0.25, while one that stayed at
  // its end would show 1.
  runSeconds(0.125);
  EXPECT_NEAR(menu.localScale().x, 0.25f, 1e-6);
  anim.stop();
  EXPECT_EQ(anim.currentClip(), "");
}

TEST_F(AnimationTest, EventsFireOnceWhenPlaybackPassesThemEvenWithinOneLongFrame) {
  // The events are listed out of order on purpose; the calls must still come in time order.
  auto jump = clip("Anim/Jump", R"({"type": "AnimationClip", "length": 1, "events": [
      {"time": 1, "method": "Finished"}, {"time": 0, "method": "OnGrown"},
      {"time": 0.1, "method": "Say", "arg": "haut"}, {"time": 0.2, "method": "Say", "arg": "bas"}]})");
  // With frames of 1/3 s the first one passes the events at 0, 0.1 and 0.2 together, and each must
  // still be called once and in order. Running for 2 s, twice the length, shows that none is
  // repeated after the end.
  for (double frame : {0.125, 1.0 / 3.0}) {
    auto& o = SceneObject::create("Vehicle");
    auto* listener = o.addComponent<Listener>();
    auto& anim = animate(o, {jump});
    // The same world serves both frame sizes and its clock runs on, so call times are measured
    // from here.
    const double start = world.time();
    anim.play("Jump");
    runSeconds(2, frame);
    EXPECT_EQ(listener->names(), (std::vector<std::string>{"OnGrown", "Say:haut", "Say:bas", "Finished"}))
        << "frame " << frame;
    if (frame == 0.125) {
      // play() itself calls nothing: the event at 0 comes with the first frame, at 0.125, together
      // with the one at 0.1. The event at 0.2 waits for the second frame, at 0.25, and the one at
      // 1 falls on the eighth.
      const double expected[] = {0.125, 0.125, 0.25, 1};
      for (size_t i = 0; i < listener->calls.size(); ++i)
        EXPECT_DOUBLE_EQ(listener->calls[i].second - start, expected[i]) << listener->calls[i].first;
    }
    world.destroyImmediate(o);
  }
}

TEST_F(AnimationTest, AnEventMayPlayAnotherClipOrDestroyItsObject) {
  auto driveIn = clip("Anim/DriveIn", R"({"type": "AnimationClip", "length": 0.5, "events": [
      {"time": 0.25, "method": "OnGrown"}, {"time": 0.5, "method": "Finished"}]})");
  auto driveOut = clip("Anim/DriveOut", R"({"type": "AnimationClip", "length": 0.5,
      "tracks": [{"property": "position", "keys": [[0, 0, 0, 0], [0.5, 5, 0, 0]]}],
      "events": [{"time": 0.5, "method": "Finished"}]})");
  auto& car = SceneObject::create("Car");
  // The car may be gone by the end of the test, so its life is checked through a Ref; the plain
  // references must not be used after that.
  Ref<SceneObject> ref(&car);
  auto* listener = car.addComponent<Listener>();
  auto& anim = animate(car, {driveIn, driveOut});
  // Both actions happen while the Animation is in the middle of calling an event: one replaces the
  // clip being played, the other destroys the Animation along with its object.
  listener->then = [&](const std::string& what) {
    if (what == "OnGrown") anim.play("DriveOut");
    if (what == "Finished") world.destroyImmediate(*ref);
  };
  anim.play("DriveIn");
  runSeconds(0.25, 1.0 / 3.0);  // one frame passes both of DriveIn's events
  EXPECT_EQ(listener->names(), std::vector<std::string>{"OnGrown"}) << "the replaced clip's later event is dropped";
  EXPECT_EQ(anim.currentClip(), "DriveOut");
  // DriveOut reaches its end after 0.5 s and destroys the car there; the remaining frames show
  // that the world goes on without it.
  runSeconds(1);
  EXPECT_FALSE(ref.alive());
}

TEST_F(AnimationTest, ALoopingClipWrapsAndFiresItsEventsEachPass) {
  auto winds = clip("Anim/Winds", R"({"type": "AnimationClip", "loop": true, "length": 1,
      "tracks": [{"property": "scale", "keys": [[0, 0, 0, 0], [1, 1, 1, 1]]}],
      "events": [{"time": 0.5, "method": "OnGrown"}, {"time": 1, "method": "Finished"}]})");
  auto& o = SceneObject::create("Winds");
  auto* listener = o.addComponent<Listener>();
  auto& anim = animate(o, {winds});
  anim.play("Winds");
  // 2.25 s are two full passes and a quarter of the third, so scale and time() both read 0.25, and
  // neither event has come up a third time.
  runSeconds(2.25);
  EXPECT_NEAR(o.localScale().x, 0.25f, 1e-6);
  EXPECT_NEAR(anim.time(), 0.25, 1e-9);
  EXPECT_TRUE(anim.isPlaying("Winds"));
  // An event placed exactly at the length belongs to the pass that ends there: it is called once
  // per wrap, neither lost nor doubled.
  EXPECT_EQ(listener->names(), (std::vector<std::string>{"OnGrown", "Finished", "OnGrown", "Finished"}));
}

TEST_F(AnimationTest, UnknownClipsAndMissingMethodsAreLoggedWithTheObject) {
  // The clip's name differs from its file on purpose: play() looks for "MenuGrow", while messages
  // about the clip's content must name "Anim/Grow". "Late" at 0.9 lies beyond the length of 0.5,
  // so playback can never reach it.
  auto grow = clip("Anim/Grow", R"({"type": "AnimationClip", "name": "MenuGrow", "length": 0.5, "events": [
      {"time": 0.1, "method": "Vanish"}, {"time": 0.2, "method": "Say"}, {"time": 0.9, "method": "Late"}],
      "tracks": [{"path": "Gone", "property": "scale", "keys": [[0, 1, 1, 1]]}]})");
  auto& parent = SceneObject::create("Canvas");
  auto& o = SceneObject::create("Menu", &parent);
  o.addComponent<Listener>();
  auto& anim = animate(o, {grow});
  anim.play("MenuGrow");
  runSeconds(0.5);
  // The message must hold the name asked for, the object's full path and the clip the object does
  // have.
  anim.play("MenuShrink");
  EXPECT_TRUE(logged({"no clip named \"MenuShrink\"", "/Canvas/Menu", "MenuGrow"}));
  EXPECT_EQ(anim.currentClip(), "MenuGrow") << "an unknown name changes nothing";
  EXPECT_TRUE(logged({"Anim/Grow", "/Canvas/Menu", "no component", "\"Vanish\""}));
  EXPECT_TRUE(logged({"Say", "needs a string argument"}));
  EXPECT_TRUE(logged({"no object at \"Gone\""}));
  EXPECT_TRUE(logged({"Anim/Grow", "\"Late\"", "after the clip's length"}));
  EXPECT_EQ(anim.clipLength("Nope"), 0);
  EXPECT_TRUE(logged({"no clip named \"Nope\""}));
}

TEST_F(AnimationTest, ClipFilesWithMistakesAreRefusedNamingTheFileAndTheMistake) {
  struct Case {
    const char* what;
    const char* json;
    std::vector<const char*> mustMention;
  };
  // Misspellings such as "propery" and "lenght" are the mistakes under test. Where a name is
  // wrong, the message must also contain a valid one, for instance "scale" for the unknown
  // property "size".
  const Case cases[] = {
      {"misspelt track field", R"({"type": "AnimationClip", "tracks": [{"propery": "scale", "keys": [[0, 1, 1, 1]]}]})",
       {"track 0", "\"propery\"", "no such field"}},
      {"unknown property", R"({"type": "AnimationClip", "tracks": [{"property": "size", "keys": [[0, 1]]}]})",
       {"track 0", "unknown property \"size\"", "scale"}},
      {"too few values", R"({"type": "AnimationClip", "tracks": [{"property": "scale", "keys": [[0, 1, 1, 1], [1, 2]]}]})",
       {"track 0", "key 1", "[time, x, y, z]", "[1,2]"}},
      {"colour without alpha", R"({"type": "AnimationClip", "tracks": [{"property": "color", "keys": [[0, 1, 0, 0]]}]})",
       {"key 0", "[time, r, g, b, a]"}},
      {"keys out of order", R"({"type": "AnimationClip", "tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})",
       {"key 1", "time order"}},
      {"no keys", R"({"type": "AnimationClip", "tracks": [{"property": "alpha", "keys": []}]})", {"\"keys\"", "one or more"}},
      {"event without method", R"({"type": "AnimationClip", "events": [{"time": 0.3}]})", {"event 0", "\"method\""}},
      {"negative event time", R"({"type": "AnimationClip", "events": [{"time": -1, "method": "A"}]})", {"event 0", "negative"}},
      {"misspelt clip field", R"({"type": "AnimationClip", "lenght": 1})", {"\"lenght\"", "length"}},
  };
  for (auto& c : cases) {
    write("Anim/Bad", c.json);
    // Every case rewrites the same path, so the cache is emptied to make each load read the new
    // text.
    Resources::clearCache();
    // Stays empty when nothing is thrown, and then the searches below fail and report the case.
    std::string message;
    try {
      Resources::load("Anim/Bad");
    } catch (const LoadError& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("Bad.json"), std::string::npos) << c.what << ": " << message;
    for (auto* part : c.mustMention) EXPECT_NE(message.find(part), std::string::npos) << c.what << ": " << message;
  }
}

TEST_F(AnimationTest, AClipNamedInAFilePlaysByItselfAndDisablingFreezesIt) {
  write("Anim/Idle", R"({"type": "AnimationClip", "length": 1,
      "tracks": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 4, 0, 0]]}],
      "events": [{"time": 1, "method": "Finished"}]})");
  auto roots = readObjects(Json::parse(R"([{"name": "Vehicle", "components": [
      {"type": "AnimationTestListener"},
      {"type": "Animation", "clips": ["Anim/Idle"], "defaultClip": "Idle"}],
      "children": [{"name": "Body"}]}])"),
                           "inline");
  // The objects read from JSON join the world here; the clip then starts without any call to
  // play(), through "defaultClip".
  auto& vehicle = world.attach(roots.at(0));
  auto* body = vehicle.findChild("Body");
  auto* anim = vehicle.getComponent<Animation>();
  auto* listener = vehicle.getComponent<Listener>();
  ASSERT_TRUE(anim && listener);
  runSeconds(0.25);  // starts in the first frame, moves with it
  // x runs from 0 to 4 in one second, so 0.25 s gives 1. This holds only if the first frame counts
  // in full.
  EXPECT_NEAR(body->localPosition().x, 1, 1e-6);
  anim->setEnabled(false);
  // Half a second passes while disabled and must not count: after the next half second the clip
  // stands at 0.75, where x is 3, not at its end.
  runSeconds(0.5);
  EXPECT_NEAR(body->localPosition().x, 1, 1e-6);
  EXPECT_TRUE(anim->isPlaying("Idle"));
  anim->setEnabled(true);  // goes on where it was, does not start over
  runSeconds(0.5);
  EXPECT_NEAR(body->localPosition().x, 3, 1e-6);
  runSeconds(0.5);
  EXPECT_EQ(listener->names(), std::vector<std::string>{"Finished"});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// 0.2 is not exact in float or double: twelve 1/60 s frames land on the end
// only within rounding. The clip must still end there, even when its last
// pose switches its own object off.
TEST_F(AnimationTest, AClipEndsOnTheFrameThatReachesItsLengthWithinRounding) {
  // Length and keys are stored as float, where 0.2 is about 0.200000003, slightly more than twelve
  // frames of 1/60 s add up to. The active track has no path, so the last pose switches off the
  // very object that carries the Animation, and the clip must still count as ended.
  auto shrink = clip("Anim/Shrink", R"({"type": "AnimationClip", "length": 0.2,
      "tracks": [{"property": "scale", "keys": [[0, 1, 1, 1], [0.2, 0, 0, 1]]},
                 {"property": "active", "keys": [[0, true], [0.2, false]]}]})");
  auto& menu = SceneObject::create("Menu");
  auto& anim = animate(menu, {shrink});
  anim.play("Shrink");
  for (int i = 0; i < 12; ++i) world.frame(1.0 / 60);
  EXPECT_FALSE(menu.activeSelf());
  EXPECT_FALSE(anim.isPlaying());
}

}  // namespace
}  // namespace engine
