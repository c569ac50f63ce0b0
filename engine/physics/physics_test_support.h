#pragma once
// Shared by the physics tests: a world with physics on the virtual clock,
// builders for balls, walls and areas, and a probe that writes down every
// contact and trigger callback it gets.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_test {

// Writes down each callback as "contact enter", "trigger stay", ... with the
// other object's name and the physics step it came after.
class Probe : public Component {
 public:
  struct Call {
    std::string what;
    std::string other;
    std::string otherTag;
    Contact contact;
    std::int64_t step = 0;
  };
  std::vector<Call> calls;
  // Run after a call is written down, with the call's name.
  std::function<void(Probe&, const std::string&)> then;

  int count(std::string_view what) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
  }
  const Call* first(std::string_view what) const {
    for (auto& c : calls)
      if (c.what == what) return &c;
    return nullptr;
  }
  std::vector<std::int64_t> steps(std::string_view what) const {
    std::vector<std::int64_t> out;
    for (auto& c : calls)
      if (c.what == what) out.push_back(c.step);
    return out;
  }

  void onContactEnter(const Contact& c) override { note("contact enter", *c.other, c); }
  void onContactStay(const Contact& c) override { note("contact stay", *c.other, c); }
  void onContactExit(const Contact& c) override { note("contact exit", *c.other, c); }
  void onTriggerEnter(Collider& other) override { note("trigger enter", other, {}); }
  void onTriggerStay(Collider& other) override { note("trigger stay", other, {}); }
  void onTriggerExit(Collider& other) override { note("trigger exit", other, {}); }

 private:
  void note(const std::string& what, Collider& other, const Contact& contact) {
    calls.push_back({what, other.object().name(), other.object().tag(), contact,
                     PhysicsWorld::current().stepCount()});
    if (then) then(*this, what);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    registerPhysicsTypes();
    clearLoggedLines();
    setLogEcho(false);
  }
  ~PhysicsTest() override { setLogEcho(true); }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(1.0 / 60);
  }
  // Frames of 1/60 s until the physics has stepped `n` more times.
  void runSteps(int n) {
    const auto target = physics.stepCount() + n;
    while (physics.stepCount() < target) world.frame(1.0 / 60);
  }

  SceneObject& object(const std::string& name, Vec3 at, const std::string& tag = "Untagged",
                      SceneObject* parent = nullptr) {
    SceneObject& o = SceneObject::create(name, parent);
    o.setTag(tag);
    o.setPosition(at);
    return o;
  }
  Probe& probe(SceneObject& o) { return *o.addComponent<Probe>(); }

  Body2D& body(SceneObject& o, BodyType type = BodyType::Dynamic, float mass = 1) {
    Body2D& b = *o.addComponent<Body2D>();
    b.setType(type);
    b.setMass(mass);
    return b;
  }
  CircleCollider2D& circle(SceneObject& o, float radius, float restitution = 0, bool trigger = false) {
    CircleCollider2D& c = *o.addComponent<CircleCollider2D>();
    c.setRadius(radius);
    c.setRestitution(restitution);
    c.setTrigger(trigger);
    return c;
  }
  BoxCollider2D& box(SceneObject& o, Vec2 size, bool trigger = false) {
    BoxCollider2D& c = *o.addComponent<BoxCollider2D>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
  }

  // A dynamic ball of radius 0.5 tagged "ball".
  Body2D& ball(Vec3 at, float mass = 1, float restitution = 0) {
    SceneObject& o = object("Ball", at, "ball");
    Body2D& b = body(o, BodyType::Dynamic, mass);
    circle(o, 0.5f, restitution);
    return b;
  }

  // Whether some logged line contains every one of `parts`.
  static bool logged(std::initializer_list<std::string_view> parts) {
    for (auto& line : loggedLines())
      if (std::all_of(parts.begin(), parts.end(),
                      [&](std::string_view p) { return line.find(p) != std::string::npos; }))
        return true;
    return false;
  }
  static int loggedCount(std::string_view part) {
    auto lines = loggedLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
};

}  // namespace engine::physics_test
