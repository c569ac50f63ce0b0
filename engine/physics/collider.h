#pragma once
// The base of the 2D colliders. A collider gives its object a shape in the
// physics plane. It rides on the Body2D of its own object or of the nearest
// parent that has one; without any, it gets a static body of its own that
// follows the object when code moves it. Its shape follows the object's
// scale (and mirroring) and is rebuilt when that changes.
//
// Fields (scene files): isTrigger, friction, restitution, offset.
// Box2D mixes two touching colliders' values: friction as the square root
// of the product, restitution as the larger one; a collision slower than
// 1 unit/s does not bounce.

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/physics/body_link.h"
#include "engine/physics/fixture_recipe.h"

namespace engine {

class Body2D;
class PhysicsWorld;

// Files may give sizes, radii and offsets up to this many units. Box2D is
// tuned for shapes of about 0.1 to 10 and gives up on far larger ones; the
// pitch is under 30 wide.
inline constexpr double kMaxColliderExtent = 1000;

class Collider : public Component {
 public:
  // A trigger reports what enters, stays in and leaves it, and blocks nothing.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  float friction() const { return friction_; }
  void setFriction(float friction);
  // Bounciness: 0 stops dead, 1 bounces back at the same speed.
  float restitution() const { return restitution_; }
  void setRestitution(float restitution);
  // Centre of the shape in the object's own space (scaled with it).
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset);

  // The Body2D carrying this collider; nullptr when it has a static body of its own.
  Body2D* body() const { return attached_; }
  // The object whose body carries this collider: the Body2D's object, or its own.
  SceneObject& attachedObject() const;
  // Whether a Box2D fixture exists now (no while inactive or shrunk to nothing).
  bool hasShape() const { return fixture_ != nullptr; }
  // Order of entering the physics world (breaks ties in queries); 0 outside it.
  std::uint64_t physicsSerial() const { return serial_; }

  void onEnable() override;
  void onDisable() override;

  // What the collider covers in world space now; an empty outline when its
  // size is refused (logged) or has shrunk to nothing.
  virtual ShapeOutline worldOutline() = 0;
  // The fixture this collider wants on a body whose pose is `frame`.
  FixtureRecipe recipe(const b2Transform& frame);

 protected:
  template <class T>
  static void describeCommon(Describe<T>& d) {
    d.field("isTrigger", &T::isTrigger_)
        .field("friction", &T::friction_)
        .field("restitution", &T::restitution_)
        .field("offset", &T::offset_)
        .range(-kMaxColliderExtent, kMaxColliderExtent);
  }
  // Logs `problem` once (naming the object); the same problem is not repeated.
  void report(const std::string& problem);
  // Re-reads the shape at once, so queries see a change made by code.
  void refresh();
  Mat4 toWorld() const;

  bool isTrigger_ = false;
  float friction_ = 0.2f;
  float restitution_ = 0;
  Vec2 offset_{0, 0};

 private:
  friend class PhysicsWorld;
  float checkedMaterial(float& value, const char* name);

  PhysicsWorld* world_ = nullptr;
  Body2D* attached_ = nullptr;
  BodyLink own_;  // the static body of its own, when no Body2D carries it
  b2Fixture* fixture_ = nullptr;
  FixtureRecipe built_;
  std::uint64_t serial_ = 0;
  std::set<std::string> reported_;
};

// The collider a fixture was built for; nullptr for one being discarded.
inline Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

}  // namespace engine
