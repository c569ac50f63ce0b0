#pragma once
// A physics body: what lets an object move by physics. Its colliders are
// those of its own object and of children without a Body2D of their own.
// The Box2D body exists while the component is enabled on an active object;
// disabling or deactivating removes it (its velocity is lost), enabling
// makes a new one where the object is.
//
// Fields (scene files): type ("Dynamic", "Kinematic", "Static"), mass (kg),
// drag, angularDrag, gravityScale, fixedRotation, bullet, canSleep.
// Values written into the fields through reflection are taken at the next
// physics step; the setters take effect at once.
//
// Units: scene units, seconds, kilograms; angles in degrees (the engine's
// Euler angles are degrees too).

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/physics/body_link.h"

namespace engine {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

// Read from scene files by name ("Dynamic"); the position number is accepted too.
template <>
struct Codec<BodyType> {
  static std::string typeName() { return "string"; }
  static void read(const Json& j, BodyType& v, ReadContext&);
  static Json write(BodyType v);
};

const char* bodyTypeName(BodyType type);

class Body2D : public Component {
 public:
  // Dynamic: moved by physics. Kinematic: moved by its velocity or by code,
  // pushes dynamic bodies, is never pushed. Static: moved only by code.
  BodyType type() const { return type_; }
  void setType(BodyType type);
  // The whole body's mass, whatever the size of its colliders: the fixtures'
  // densities are set so they add up to it. Triggers weigh nothing.
  float mass() const { return mass_; }
  void setMass(float kg);
  // Linear damping, passed to Box2D unchanged. Box2D applies it each step
  // as v *= 1 / (1 + dt * drag) (dt = 0.02 s), so a body left alone keeps
  // 1 / (1 + 0.02 * drag) of its speed per step: drag 0.7 keeps 98.6 %,
  // drag 2 keeps 96.2 %, drag 10 keeps 83.3 %.
  float drag() const { return drag_; }
  void setDrag(float drag);
  // Angular damping, applied the same way to the turning speed.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool fixed);
  // Continuous collision against other moving bodies, for the fast ball
  // (every body already gets it against static ones).
  bool bullet() const { return bullet_; }
  void setBullet(bool bullet);
  // A body at rest falls asleep after half a second and costs nothing
  // until something touches it, moves it or wakes it.
  bool canSleep() const { return canSleep_; }
  void setCanSleep(bool canSleep);

  // Whether the Box2D body exists (enabled on an active object).
  bool hasBody() const { return link_.body != nullptr; }
  // Without a body these report the object's position and zero motion.
  Vec2 position() const;
  float angle() const;  // degrees
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degreesPerSecond);
  // Teleports body and object (the object keeps its depth).
  void setPosition(Vec2 position);
  void setAngle(float degrees);

  // Changes the velocity at once by impulse / mass (at the centre of mass).
  void addImpulse(Vec2 impulse);
  // An impulse at a world point: it also turns the body.
  void addImpulseAt(Vec2 impulse, Vec2 worldPoint);
  // A force acting during the next physics step only.
  void addForce(Vec2 force);

  bool isAwake() const;
  void wakeUp();
  void sleep();

  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<Body2D>& d);

 private:
  friend class PhysicsWorld;
  struct Settings {
    BodyType type = BodyType::Dynamic;
    float mass = 1, drag = 0, angularDrag = 0, gravityScale = 1;
    bool fixedRotation = false, bullet = false, canSleep = true;
    bool operator==(const Settings&) const = default;
  };
  // The fields, with refused values replaced (and logged).
  Settings validated();
  b2BodyDef definition(const Settings& s) const;
  // Pushes fields that changed since they were last applied.
  void apply();
  // Spreads the mass over the solid fixtures.
  void applyMass();
  // Whether a value given by code can be used; logs why not.
  bool finite(const char* what, Vec2 value) const;
  bool finite(const char* what, float value) const;
  bool present(const char* what) const;
  // Logs a refused field value and puts `fallback` in its place.
  void refuse(float& value, float fallback, const char* name, const char* rule);

  BodyType type_ = BodyType::Dynamic;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1;
  bool fixedRotation_ = false;
  bool bullet_ = false;
  bool canSleep_ = true;

  PhysicsWorld* world_ = nullptr;
  BodyLink link_;
  Settings applied_;
};

}  // namespace engine
