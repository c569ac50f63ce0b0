#pragma once
// Shared by the engine core's tests: a world per test, a component that
// writes every step it receives to one journal ("Name.step"), and a scene
// list built by code.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine::core_test {

// Every step of every Recorder, in the order they happened.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

inline void note(std::string line) { journal().push_back(std::move(line)); }

class Recorder : public Component {
 public:
  std::string label;  // the object's name when empty
  int value = 0;
  Ref<SceneObject> target;
  Ref<Recorder> peer;
  // Extra behaviour run right after a step is written down, by step name.
  std::map<std::string, std::function<void(Recorder&)>> then;

  std::string name() const { return label.empty() ? object().name() : label; }
  void step(const std::string& s) {
    note(name() + "." + s);
    // A copy: the behaviour may replace or erase itself.
    if (auto it = then.find(s); it != then.end()) std::function<void(Recorder&)>(it->second)(*this);
  }

  void onCreate() override { step("create"); }
  void onEnable() override { step("enable"); }
  void onDisable() override { step("disable"); }
  void onStart() override { step("start"); }
  void onFrame() override { step("frame"); }
  void onPhysicsStep() override { step("physics"); }
  void onLateFrame() override { step("late"); }
  void onGui() override { step("gui"); }
  void onDestroy() override { step("destroy"); }
  void onQuit() override { step("quit"); }

  void ping() { step("ping"); }
  void pong() { step("pong"); }
  void say(std::string s) { step("say:" + s); }
  void flag(bool b) { step(b ? "flag:true" : "flag:false"); }

  static void describe(Describe<Recorder>& d) {
    d.field("label", &Recorder::label)
        .field("value", &Recorder::value)
        .field("target", &Recorder::target)
        .field("peer", &Recorder::peer)
        .method("ping", &Recorder::ping)
        .method("pong", &Recorder::pong)
        .method("say", &Recorder::say)
        .method("flag", &Recorder::flag);
  }
};

// A component type nobody registered.
class Unlisted : public Component {};

// Scenes "A", "B", "C" built by code: each is one root "<Name>Root" with a
// Recorder and a child "<Name>Child" with a Recorder.
class TestScenes : public SceneSource {
 public:
  int builds = 0;
  int failAt = -1;  // build() of this index throws

  std::vector<std::string> names() const override { return {"A", "B", "C"}; }
  std::vector<std::shared_ptr<SceneObject>> build(int index, const std::shared_ptr<const void>&) override {
    ++builds;
    std::string n = names().at(static_cast<size_t>(index));
    if (index == failAt)
      throw std::runtime_error("scenes/" + n + ".json: object /" + n + "Root: field \"value\": broken");
    auto root = SceneObject::createDetached(n + "Root");
    root->addComponent<Recorder>();
    auto child = SceneObject::createDetached(n + "Child");
    child->addComponent<Recorder>();
    child->setParent(root.get(), false);
    return {root};
  }
};

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    TypeRegistry::global().addComponent<Recorder>("Recorder");
    journal().clear();
    clearLoggedLines();
    setLogEcho(false);
  }
  ~CoreTest() override { setLogEcho(true); }

  World world;

  void run(int frames, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) world.frame(dt);
  }

  // A new live object in the active scene (or under `parent`) with a Recorder.
  Recorder& recorder(std::string name, SceneObject* parent = nullptr) {
    return *SceneObject::create(std::move(name), parent).addComponent<Recorder>();
  }

  // The journal since the last take, then empties it.
  std::vector<std::string> take() { return std::exchange(journal(), {}); }

  // The journal's lines whose step is one of `steps`, then empties it.
  std::vector<std::string> take(std::initializer_list<std::string_view> steps) {
    std::vector<std::string> out;
    for (auto& line : take()) {
      std::string_view step = std::string_view(line).substr(line.find('.') + 1);
      if (std::find(steps.begin(), steps.end(), step) != steps.end()) out.push_back(line);
    }
    return out;
  }

  // Whether some logged line contains every one of `parts`.
  static bool logged(std::initializer_list<std::string_view> parts) {
    for (auto& line : loggedLines())
      if (std::all_of(parts.begin(), parts.end(),
                      [&](std::string_view p) { return line.find(p) != std::string::npos; }))
        return true;
    return false;
  }
};

using Lines = std::vector<std::string>;

// Counts frames for as long as it runs.
inline Routine ticker(int* ticks) {
  for (;;) {
    co_await nextFrame();
    ++*ticks;
  }
}

}  // namespace engine::core_test
