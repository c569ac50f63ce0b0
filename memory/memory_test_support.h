#pragma once
// Shared by the memory game's tests: a world on a virtual clock with physics
// and a fresh progress store, a camera, and a game controller with plain
// pictures (faces told apart by their colour), plus a pointer that clicks
// cards where the camera shows them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_view.h"
#include "engine/store/progress_store.h"
#include "memory/card_properties.h"
#include "memory/game_controller.h"
#include "memory/memory_types.h"

namespace memory_test {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;
// The back picture's size: the grid's unit.
constexpr int kCardW = 24, kCardH = 32;

inline std::shared_ptr<const engine::Sprite> plainPicture(int w, int h, engine::Color32 c) {
  return std::make_shared<engine::Sprite>(engine::Texture::filled(w, h, c));
}

class MemoryTest : public ::testing::Test {
 protected:
  MemoryTest() : data_("tavi-memory") {
    engine::registerRenderTypes();
    engine::registerPhysicsTypes();
    registerMemoryTypes();
    engine::Screen::setSize(1920, 1080);
    store_ = engine::ProgressStore::open(data_.path());
    engine::ProgressStore::setCurrent(store_.get());
    engine::PhysicsWorld::install(world);
    engine::clearLoggedLines();
    SceneObject& cam = SceneObject::create("Camera");
    cam.setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>()->orthographicSize = 5;
  }
  ~MemoryTest() override { engine::ProgressStore::setCurrent(nullptr); }

  // A controller with `faces` faces and the scene's usual fields.
  memo::GameController& controller(int faces = 35) {
    SceneObject& o = SceneObject::create("Game");
    auto* c = o.addComponent<memo::GameController>();
    c->spriteCardsBack = {{plainPicture(kCardW, kCardH, {20, 60, 200, 255}), "back"}};
    for (int i = 0; i < faces; ++i)
      c->spriteCardsFront.push_back({plainPicture(kCardW, kCardH, {static_cast<std::uint8_t>(i), 200, 40, 255}), "face"});
    c->spriteCardShadow = {plainPicture(kCardW, kCardH, {0, 0, 0, 90}), "shadow"};
    return *c;
  }

  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  // A board of `pairs` pairs, dealt to the end.
  memo::GameController& dealt(int pairs, int faces = 35) {
    auto& c = controller(faces);
    c.setPairCount(pairs);
    c.CreateDeck();
    for (int i = 0; i < 10000 && c.IsDealing(); ++i) world.frame(kFrame);
    frames(2);
    return c;
  }

  // Positions equal but for float rounding through the scaled parents.
  static bool near(const Vec3& a, const Vec3& b) { return glm::length(a - b) <= 1e-5f * std::max(1.0f, glm::length(b)); }

  std::vector<SceneObject*> cards() const { return world.findAllWithTag("Card"); }
  static int pairOf(const SceneObject* card) { return card->getComponent<memo::CardProperties>()->Pair(); }
  // The card showing its face: the face is drawn over the back.
  static bool faceUp(const SceneObject* card) {
    auto* face = card->child(0).getComponent<engine::SpriteView>();
    auto* back = card->child(1).getComponent<engine::SpriteView>();
    return face->sortingOrder > back->sortingOrder;
  }
  // The two cards of pair `p`.
  std::vector<SceneObject*> pairCards(int p) const {
    std::vector<SceneObject*> out;
    for (SceneObject* c : cards())
      if (pairOf(c) == p) out.push_back(c);
    return out;
  }
  // Two cards of different pairs.
  std::vector<SceneObject*> mismatch() const {
    auto all = cards();
    for (SceneObject* c : all)
      if (pairOf(c) != pairOf(all[0])) return {all[0], c};
    return {};
  }

  // Presses the pointer on the card where the camera shows it, for one frame.
  void click(const SceneObject& card) {
    auto& input = world.input();
    input.moveMouse(engine::Camera::main(world)->worldToScreen(card.position()));
    input.pressMouse(0);
    world.frame(kFrame);
    input.releaseMouse(0);
    world.frame(kFrame);
  }
  // Clicks a card and lets its turn (and any resolution) run out.
  void turn(const SceneObject& card) {
    click(card);
    seconds(1.2);
  }

  int stored(int pairs) const { return store_->getInt(memo::GameController::bestKey(pairs), 0); }
  void store(int pairs, int moves) { store_->setInt(memo::GameController::bestKey(pairs), moves); }
  static bool loggedError(const std::string& part) {
    for (auto& l : engine::loggedLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  engine::World world;
  engine::test::TempDir data_;
  std::unique_ptr<engine::ProgressStore> store_;
};

}  // namespace memory_test
